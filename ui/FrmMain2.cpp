#include "ui/FrmMain2.h"
#include "ui/PeriodicidadRadios.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "core/Global.h"
#include "desk/ActividadModel.h"
#include "desk/ConModel.h"
#include "desk/ConciliacionRun.h"
#include "desk/MovimientosModel.h"
#include "desk/MovimientosSortProxy.h"
#include "desk/ProyectoModel.h"
#include "reports/ShowFile.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"
#include "ui/ActividadDelegate.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmOpenProject.h"
#include "ui/GradientPanel.h"
#include "ui/ProyectoDelegate.h"
#include "ui/ToolBarPager.h"
#include "ui/UiResources.h"

namespace {

const QString kCaptionConfirmar = QStringLiteral("  Confirmar");
const QString kCaptionInformacion = QStringLiteral("  Información");
const QString kCaptionError = QStringLiteral("  Error");

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QTreeView* makeView(QWidget* parent) {
    auto* v = new QTreeView(parent);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAlternatingRowColors(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->setDefaultAlignment(Qt::AlignCenter);
    v->header()->setStretchLastSection(false);
    QFont hf = v->header()->font();
    hf.setBold(true);
    v->header()->setFont(hf);
    return v;
}

bool blancoOExiste(const QString& fileName) {
    return fileName.trimmed().isEmpty() || QFileInfo::exists(fileName);
}

}  // namespace

TfrmMain2::TfrmMain2(TDialogKit& kit, QWidget* parent)
    : QMainWindow(parent),
      kit_(kit),
      mapper_(kit, this),
      relay_(&mapper_),
      elegirCuenta_(this),
      formularios_(kit, this),
      escritorio_(std::make_unique<TEscritorio>(kit, &relay_, &formularios_)),
      shellOpen_(desktopShellOpen()) {
    escritorio_->carga().setElegirCuenta(&elegirCuenta_);
    initUiResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/pardelia.png")));
    resize(1115, 757);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildHeader();
    buildPager();
    pFiltroPeriodo = new QWidget(central);
    rMensual = new QRadioButton(QStringLiteral("Mensual"), pFiltroPeriodo);
    rTrimestral = new QRadioButton(QStringLiteral("Trimestral"), pFiltroPeriodo);
    rAnual = new QRadioButton(QStringLiteral("Anual"), pFiltroPeriodo);
    rMensual->setChecked(true);
    rTrimestral->hide();
    rAnual->hide();
    auto* filtro = new QHBoxLayout(pFiltroPeriodo);
    filtro->setContentsMargins(8, 0, 8, 0);
    filtro->addWidget(rMensual);
    filtro->addWidget(rTrimestral);
    filtro->addWidget(rAnual);
    filtro->addStretch();
    pFiltroPeriodo->setFixedHeight(0);
    buildViews();
    buildNotas();

    panelBottom = new TGradientPanel(central);
    panelBottom->setFixedHeight(56);
    panelBottom->setColors(Qt::white, QColor(166, 202, 240));
    bSalir = new QPushButton(QStringLiteral("&Cerrar"), panelBottom);
    bSalir->setMinimumSize(100, 32);
    auto* bottom = new QHBoxLayout(panelBottom);
    bottom->setContentsMargins(12, 8, 16, 8);
    bottom->addStretch();
    bottom->addWidget(bSalir);

    layout->addWidget(Header);
    layout->addWidget(atPages);
    layout->addWidget(pFiltroPeriodo);
    layout->addWidget(centralArea, 1);
    layout->addWidget(panelNotas);
    layout->addWidget(panelBottom);

    connectHandlers();

    // FormCreate: the values of a new window, then, when the database opens, the company of
    // the project record (none yet at start-up).
    state().reset();
    bindInforme();
    bindRun();
    if (escritorio_->abrirBaseDatos()) {
        loadEmpresa();
        loadConciliacionesEmpresa();
    }
    setCaptionVersion();
    setPaso(0, false);
}

TfrmMain2::~TfrmMain2() {
    // The views read state that is destroyed before the base class deletes its children.
    delete takeCentralWidget();
}

void TfrmMain2::buildHeader() {
    Header = new TGradientPanel(centralWidget());
    Header->setFixedHeight(65);
    Header->setVertical(false);
    Header->setColors(QColor(40, 90, 160), QColor(166, 202, 240));
    QFont f = font();
    f.setPixelSize(24);
    f.setBold(true);
    Header->setCaptionFont(f);
    Header->setCaptionIndent(20);
    Header->setCaption(QStringLiteral("Conciliación C43"));
}

void TfrmMain2::buildPager() {
    atPages = new TToolBarPager(centralWidget());
    pageProyecto = atPages->addPage(buildPageProyecto(), QStringLiteral("Informes"));
    pageCargaExtracto = atPages->addPage(buildPageExtracto(), QStringLiteral("Cargar extracto"));
    pageCargaMayor = atPages->addPage(buildPageMayor(), QStringLiteral("Cargar mayor"));
    pageConciliacion = atPages->addPage(buildPageConciliacion(), QStringLiteral("Generar informe"));
    pageConciliacionOld =
        atPages->addPage(buildPageConciliacionOld(), QStringLiteral("Generar informe"));
    atPages->setTabVisible(pageConciliacionOld, false);
    atPages->setFixedHeight(100);
}

QWidget* TfrmMain2::buildPageProyecto() {
    auto* page = new QWidget;
    gProyectos = new TToolGroup(QStringLiteral("Proyectos"), page);
    gNuevo = new TToolGroup(QStringLiteral("Nuevo"), page);
    gEliminar = new TToolGroup(QStringLiteral("Eliminar"), page);
    bAbrir = makeGlowButton(QStringLiteral("Proyectos"), QStringLiteral(":/icons/folder.png"),
                            gProyectos);
    bNuevaConciliacion =
        makeGlowButton(QStringLiteral("Nuevo"), QStringLiteral(":/icons/pin.png"), gNuevo);
    bEliminarConciliacion =
        makeGlowButton(QStringLiteral("Eliminar"), QStringLiteral(":/icons/delete.png"), gEliminar);
    gProyectos->addWidget(bAbrir);
    gNuevo->addWidget(bNuevaConciliacion);
    gEliminar->addWidget(bEliminarConciliacion);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(gProyectos);
    row->addWidget(gNuevo);
    row->addWidget(gEliminar);
    row->addStretch();
    return page;
}

QWidget* TfrmMain2::buildPageExtracto() {
    auto* page = new QWidget;
    lFileName = label(QStringLiteral("Extracto a cargar:"), page);
    edFileName = new TFileNameEdit(page);
    edFileName->setFilter(QStringLiteral("Todos los ficheros (*)"));
    edFileName->setMinimumWidth(420);
    lExtractoEB = label(QStringLiteral("Entidad bancaria:"), page);
    cbExtractoEB = new QComboBox(page);
    cbExtractoEB->setEditable(true);
    cbExtractoEB->setMinimumWidth(260);
    eExtractoEB = new QLineEdit(page);
    eExtractoEB->hide();
    cEntidadBancaria = new QCheckBox(QStringLiteral("Es entidad bancaria"), page);
    cEntidadBancaria->setChecked(true);
    lExtractoCuenta = label(QStringLiteral("Número de cuenta:"), page);
    eExtractoCuenta = new QLineEdit(page);
    bAnteriorE = makeGlowButton(QStringLiteral("&Anterior"), QString(), page);
    bSiguienteE = makeGlowButton(QStringLiteral("&Siguiente"), QString(), page);
    bCancelarE = makeGlowButton(QStringLiteral("&Cancelar"), QString(), page);
    bAnteriorE->hide();
    bSiguienteE->hide();
    bCancelarE->hide();

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(6);
    grid->addWidget(lFileName, 0, 0);
    grid->addWidget(edFileName, 0, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bAnteriorE);
    buttons->addWidget(bSiguienteE);
    buttons->addWidget(bCancelarE);
    grid->addLayout(buttons, 0, 3);
    grid->addWidget(lExtractoEB, 1, 0);
    grid->addWidget(cbExtractoEB, 1, 1);
    grid->addWidget(eExtractoEB, 1, 1);
    grid->addWidget(cEntidadBancaria, 1, 2);
    grid->addWidget(lExtractoCuenta, 2, 0);
    grid->addWidget(eExtractoCuenta, 2, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TfrmMain2::buildPageMayor() {
    auto* page = new QWidget;
    lFileNameMayor = label(QStringLiteral("Mayor a cargar :"), page);
    edFileNameMayor = new TFileNameEdit(page);
    edFileNameMayor->setFilter(
        QStringLiteral("Mayor (*.csv *.CSV *.xls *.XLS *.xlsx *.XLSX);;Todos los ficheros (*)"));
    edFileNameMayor->setMinimumWidth(420);
    lCodigoCuentaM = label(QStringLiteral("Código de cuenta:"), page);
    eMayorCodigoCuenta = new QLineEdit(page);
    lNombreCuentaM = label(QStringLiteral("Nombre cuenta:"), page);
    eMayorCuentaName = new QLineEdit(page);
    lCodigoCuentaM->hide();
    eMayorCodigoCuenta->hide();
    lNombreCuentaM->hide();
    eMayorCuentaName->hide();
    bAnteriorM = makeGlowButton(QStringLiteral("&Anterior"), QString(), page);
    bSiguienteM = makeGlowButton(QStringLiteral("&Siguiente"), QString(), page);
    bCancelarM = makeGlowButton(QStringLiteral("&Cancelar"), QString(), page);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(6);
    grid->addWidget(lFileNameMayor, 0, 0);
    grid->addWidget(edFileNameMayor, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bAnteriorM);
    buttons->addWidget(bSiguienteM);
    buttons->addWidget(bCancelarM);
    grid->addLayout(buttons, 0, 2);
    grid->addWidget(lCodigoCuentaM, 1, 0);
    grid->addWidget(eMayorCodigoCuenta, 1, 1);
    grid->addWidget(lNombreCuentaM, 2, 0);
    grid->addWidget(eMayorCuentaName, 2, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TfrmMain2::buildPageConciliacion() {
    auto* page = new QWidget;
    auto* group = new TToolGroup(QStringLiteral("Informe"), page);
    bGenerarInforme = makeGlowButton(QStringLiteral("&Generar informe"),
                                     QStringLiteral(":/icons/spreadsheet.png"), group);
    bAnteriorI = makeGlowButton(QStringLiteral("&Anterior"), QString(), group);
    bCancelarI = makeGlowButton(QStringLiteral("&Cancelar"), QString(), group);
    group->addWidget(bGenerarInforme);
    group->addWidget(bAnteriorI);
    group->addWidget(bCancelarI);
    bExcel = makeGlowButton(QString(), QStringLiteral(":/icons/spreadsheet.png"), group);
    bExcel->setToolTip(QStringLiteral("Exportar a CSV"));
    bExcel->hide();
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(group);
    row->addStretch();
    return page;
}

QWidget* TfrmMain2::buildPageConciliacionOld() {
    auto* page = new QWidget;
    eFechaInicio = new QDateEdit(page);
    eFechaFin = new QDateEdit(page);
    for (QDateEdit* e : {eFechaInicio, eFechaFin}) {
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        e->setDate(QDate::currentDate());
    }
    auto* row = new QHBoxLayout(page);
    row->addWidget(new QLabel(QStringLiteral("Desde:"), page));
    row->addWidget(eFechaInicio);
    row->addWidget(new QLabel(QStringLiteral("Hasta:"), page));
    row->addWidget(eFechaFin);
    row->addStretch();
    return page;
}

void TfrmMain2::buildViews() {
    centralArea = new QWidget(centralWidget());
    auto* grid = new QGridLayout(centralArea);
    grid->setContentsMargins(0, 0, 0, 0);
    // Creation order is stacking order: a later view covers an earlier one.
    vstActividad = makeView(centralArea);
    vstCon = makeView(centralArea);
    vstMayor = makeView(centralArea);
    vstExtracto = makeView(centralArea);
    vstProyecto = makeView(centralArea);
    for (QTreeView* v : {vstActividad, vstCon, vstMayor, vstExtracto, vstProyecto})
        grid->addWidget(v, 0, 0);

    TCambios& cambios = escritorio_->cambios();
    extractoModel_ = new TMovimientosModel(carga().fExtracto, cambios, this);
    mayorModel_ = new TMovimientosModel(carga().fMayor, cambios, this);
    extractoSort_ = new TMovimientosSortProxy(this);
    mayorSort_ = new TMovimientosSortProxy(this);
    extractoSort_->setMovimientos(&carga().fExtracto);
    mayorSort_->setMovimientos(&carga().fMayor);
    extractoSort_->setSourceModel(extractoModel_);
    mayorSort_->setSourceModel(mayorModel_);
    for (auto [view, model] : {std::pair{vstExtracto, extractoSort_}, {vstMayor, mayorSort_}}) {
        view->setModel(model);
        view->header()->setSectionsClickable(true);
        view->setColumnWidth(TMovimientosModel::ColFecha, 80);
        view->setColumnWidth(TMovimientosModel::ColConcepto, 500);
        view->setColumnWidth(TMovimientosModel::ColDebe, 100);
        view->setColumnWidth(TMovimientosModel::ColHaber, 100);
    }

    actividadModel_ = new TActividadModel(conciliador().actividad(), cambios, this);
    vstActividad->setModel(actividadModel_);
    vstActividad->setItemDelegate(new TActividadDelegate(vstActividad));
    const int actividadWidths[TActividadModel::ColumnCount] = {10, 150, 250, 75, 75};
    for (int c = 0; c < TActividadModel::ColumnCount; ++c)
        vstActividad->setColumnWidth(c, actividadWidths[c]);

    conModel_ = new TConModel(conciliador().resultado(), cambios, this);
    conModel_->seguirPeriodicidad(&conciliador());
    vstCon->setModel(conModel_);
    vstCon->setRootIsDecorated(true);
    vstCon->header()->setSectionsClickable(true);
    const int conWidths[TConModel::ColumnCount] = {10, 150, 400, 100, 100, 100, 100, 200, 90};
    for (int c = 0; c < TConModel::ColumnCount; ++c)
        vstCon->setColumnWidth(c, conWidths[c]);

    proyectoModel_ = new TProyectoModel(state().arbol, cambios, this);
    proyectoHeader_ = new TProyectoHeader(state().arbol, vstProyecto);
    vstProyecto->setHeader(proyectoHeader_);
    vstProyecto->setModel(proyectoModel_);
    vstProyecto->setItemDelegate(new TProyectoDelegate(vstProyecto));
    // The view turns header clicks off when it takes the header; only our handler sorts.
    proyectoHeader_->setSectionsClickable(true);
    vstProyecto->setRootIsDecorated(true);
    vstProyecto->setContextMenuPolicy(Qt::CustomContextMenu);
    vstProyecto->setExpandsOnDoubleClick(false);
    QFont hf = proyectoHeader_->font();
    hf.setBold(true);
    proyectoHeader_->setFont(hf);
    const int widths[TProyectoModel::ColumnCount] = {230, 85, 85, 90, 70, 70, 105, 130, 140, 110};
    for (int c = 0; c < TProyectoModel::ColumnCount; ++c)
        vstProyecto->setColumnWidth(c, widths[c]);

    PopUpEB = new QMenu(this);
    PopUpCB = new QMenu(this);
    connect(PopUpEB->addAction(QStringLiteral("Nueva conciliación")), &QAction::triggered, this,
            &TfrmMain2::bNuevaConciliacionEBClick);
    connect(PopUpCB->addAction(QStringLiteral("Nueva conciliación")), &QAction::triggered, this,
            &TfrmMain2::bNuevaConciliacionCBClick);
}

void TfrmMain2::buildNotas() {
    panelNotas = new QWidget(centralWidget());
    panelNotas->setFixedHeight(164);
    lNotas = new QLabel(QStringLiteral("Notas:"), panelNotas);
    edNotas = new QPlainTextEdit(panelNotas);
    edNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lRealizadoPor = new QLabel(QStringLiteral("Realizado por :"), panelNotas);
    eRealizadoPor = new QLineEdit(panelNotas);
    lFecha = new QLabel(QStringLiteral("Fecha :"), panelNotas);
    lFechaRealizado = new QLabel(panelNotas);
    bGuardar = new QPushButton(QStringLiteral("Guardar"), panelNotas);
    bBorrar = new QPushButton(QStringLiteral("Borrar"), panelNotas);
    for (QWidget* w : std::initializer_list<QWidget*>{lNotas, lRealizadoPor, eRealizadoPor, lFecha,
                                                      lFechaRealizado, bGuardar, bBorrar})
        w->hide();
    auto* grid = new QGridLayout(panelNotas);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(lNotas, 0, 0);
    grid->addWidget(edNotas, 1, 0, 1, 6);
    grid->addWidget(lRealizadoPor, 2, 0);
    grid->addWidget(eRealizadoPor, 2, 1);
    grid->addWidget(lFecha, 2, 2);
    grid->addWidget(lFechaRealizado, 2, 3);
    grid->addWidget(bGuardar, 2, 4);
    grid->addWidget(bBorrar, 2, 5);
    // The memo keeps at most 1024 characters, whatever way the text came in.
    connect(edNotas, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edNotas->toPlainText();
        if (text.size() <= kNotasMaxLength)
            return;
        QSignalBlocker block(edNotas);
        edNotas->setPlainText(text.left(kNotasMaxLength));
        QTextCursor c = edNotas->textCursor();
        c.movePosition(QTextCursor::End);
        edNotas->setTextCursor(c);
    });
}

void TfrmMain2::connectHandlers() {
    connect(bSalir, &QPushButton::clicked, this, &TfrmMain2::bSalirClick);
    connect(atPages, &TToolBarPager::tabChanged, this, &TfrmMain2::atPagesTabChanged);
    for (QToolButton* b : {bAnteriorE, bAnteriorM, bAnteriorI})
        connect(b, &QToolButton::clicked, this, &TfrmMain2::bAnteriorEClick);
    for (QToolButton* b : {bSiguienteE, bSiguienteM})
        connect(b, &QToolButton::clicked, this, &TfrmMain2::bSiguienteEClick);
    for (QToolButton* b : {bCancelarE, bCancelarM, bCancelarI})
        connect(b, &QToolButton::clicked, this, &TfrmMain2::bCancelarEClick);
    connect(bNuevaConciliacion, &QToolButton::clicked, this, &TfrmMain2::bNuevaConciliacionClick);
    connect(bAbrir, &QToolButton::clicked, this, &TfrmMain2::bAbrirClick);
    connect(bEliminarConciliacion, &QToolButton::clicked, this,
            &TfrmMain2::bEliminarConciliacionClick);
    connect(cEntidadBancaria, &QCheckBox::clicked, this, &TfrmMain2::cEntidadBancariaClick);
    connect(edFileName, &TFileNameEdit::afterDialog, this, &TfrmMain2::edFileNameAfterDialog);
    connect(edFileNameMayor, &TFileNameEdit::afterDialog, this,
            &TfrmMain2::edFileNameMayorAfterDialog);
    connect(proyectoHeader_, &QHeaderView::sectionClicked, this,
            &TfrmMain2::vstProyectoHeaderClick);
    connect(vstProyecto, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        vstProyecto->setCurrentIndex(index);
        vstProyectoColumnDblClick(index.column());
    });
    connect(vstProyecto, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QMenu* menu = vstProyectoGetPopupMenu(vstProyecto->indexAt(pos)))
            menu->exec(vstProyecto->viewport()->mapToGlobal(pos));
    });
}

void TfrmMain2::setCaptionVersion() {
    setWindowTitle(QStringLiteral("zelto PARDELIA (v") + TAppObjects::project().fVersion +
                   QStringLiteral(")"));
}

void TfrmMain2::doUpdateProject() {
    escritorio_->cerrarEmpresa();
    clearExtracto();
    clearMayor();
    loadEmpresa();
    loadConciliacionesEmpresa();
    setCaptionVersion();
    setPaso(0, false);
}

void TfrmMain2::loadEmpresa() {
    escritorio_->loadEmpresa();
    showEmpresa();
}

void TfrmMain2::showEmpresa() {
    atPages->setFixedHeight(105);
    Header->setCaption(state().fEmpresa);
    Header->repaint();
}

void TfrmMain2::loadConciliacionesEmpresa() {
    if (escritorio_->loadConciliacionesEmpresa())
        fillBancos();
}

void TfrmMain2::fillBancos() {
    cbExtractoEB->clear();
    for (auto it = state().febDict.cbegin(); it != state().febDict.cend(); ++it)
        cbExtractoEB->addItem(it.value());
}

void TfrmMain2::loadArbolConciliaciones() {
    escritorio_->loadArbolConciliaciones();
}

void TfrmMain2::onCambio(TPartes partes) {
    if (partes & TParte::Conciliaciones) {
        vstProyecto->expandAll();
        proyectoHeader_->viewport()->update();
        restaurarFilaSeleccionada();
    }
    if (partes & TParte::Resultado)
        vstCon->expandAll();
}

void TfrmMain2::clearExtracto() {
    escritorio_->clearExtracto();
    edFileName->setFileName(QString());
    cbExtractoEB->setCurrentText(QString());
    eExtractoEB->clear();
    eExtractoCuenta->clear();
}

void TfrmMain2::clearMayor() {
    escritorio_->clearMayor();
    edFileNameMayor->setFileName(QString());
    eMayorCodigoCuenta->clear();
    eMayorCuentaName->clear();
}

void TfrmMain2::bindInforme() {
    informe().setShellOpen(shellOpen_);
    informe().setInputLoader([this](const TConciliacion& con, int kind) {
        const bool ok = escritorio_->cargarEntrada(con, kind);
        if (ok)
            setPaso(kind == 1 ? 1 : 2, true);
        return ok;
    });
}

void TfrmMain2::setColumnMapper(TColumnMapper* mapper) {
    relay_.setTarget(mapper ? mapper : &mapper_);
}

void TfrmMain2::setShellOpen(TShellOpen open) {
    shellOpen_ = std::move(open);
    informe().setShellOpen(shellOpen_);
}

TPasoHechos TfrmMain2::hechos() const {
    TPasoHechos h;
    h.extractoCargado = !escritorio_->carga().fExtracto.empty();
    h.mayorCargado = !escritorio_->carga().fMayor.empty();
    h.extractoCampoBlancoOExiste = blancoOExiste(edFileName->fileName());
    h.mayorCampoBlancoOExiste = blancoOExiste(edFileNameMayor->fileName());
    return h;
}

void TfrmMain2::setPaso(int paso, bool viendo) {
    pasoVista_ = computePaso(paso, viendo, hechos());
    paso_ = pasoVista_.paso;
    if (paso_ == 3)
        escritorio_->loadActividad();
    applyPaso(pasoVista_);
}

void TfrmMain2::applyPaso(const TPasoVista& v) {
    pFiltroPeriodo->setFixedHeight(v.alturaFiltroPeriodo);
    vstProyecto->setVisible(v.vista == TVista::Proyecto);
    vstExtracto->setVisible(v.vista == TVista::Extracto);
    vstMayor->setVisible(v.vista == TVista::Mayor);
    vstActividad->setVisible(v.vista == TVista::Actividad);
    vstCon->setVisible(false);

    atPages->setTabVisible(pageProyecto, v.tabProyecto);
    atPages->setTabVisible(pageCargaExtracto, v.tabExtracto);
    atPages->setTabVisible(pageCargaMayor, v.tabMayor);
    atPages->setTabVisible(pageConciliacion, v.tabConciliacion);
    atPages->setTabVisible(pageConciliacionOld, false);
    switch (v.activa) {
        case TPagina::Proyecto:
            atPages->setActivePage(pageProyecto);
            break;
        case TPagina::CargaExtracto:
            atPages->setActivePage(pageCargaExtracto);
            break;
        case TPagina::CargaMayor:
            atPages->setActivePage(pageCargaMayor);
            break;
        case TPagina::Conciliacion:
        case TPagina::ConciliacionOld:
            atPages->setActivePage(pageConciliacion);
            break;
    }
    auto apply = [](QToolButton* b, const TBoton& s) {
        b->setVisible(s.visible);
        b->setEnabled(s.enabled);
    };
    if (v.tocaBotonesE) {
        apply(bAnteriorE, v.anteriorE);
        apply(bSiguienteE, v.siguienteE);
        apply(bCancelarE, v.cancelarE);
    }
    if (v.tocaBotonesM) {
        apply(bAnteriorM, v.anteriorM);
        apply(bSiguienteM, v.siguienteM);
        apply(bCancelarM, v.cancelarM);
    }
    if (v.tocaBotonesI) {
        apply(bAnteriorI, v.anteriorI);
        apply(bCancelarI, v.cancelarI);
    }
    if (v.ocultarDetallesExtracto) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{lExtractoEB, lExtractoCuenta, cbExtractoEB,
                                             eExtractoEB, eExtractoCuenta, cEntidadBancaria})
            w->hide();
    }
    if (v.ocultarDetallesMayor) {
        for (QWidget* w : std::initializer_list<QWidget*>{eMayorCodigoCuenta, eMayorCuentaName})
            w->hide();
    }
    if (v.alturaPager)
        atPages->setFixedHeight(*v.alturaPager);
    panelNotas->setVisible(v.panelNotas);
    applySeleccion();
}

void TfrmMain2::bSalirClick() {
    close();
}

void TfrmMain2::closeEvent(QCloseEvent* event) {
    event->accept();
}

void TfrmMain2::atPagesTabChanged(int index) {
    if (index == pageProyecto)
        setPaso(0, false);
    else if (index == pageConciliacion)
        setPaso(3, false);
}

void TfrmMain2::bAnteriorEClick() {
    const int page = atPages->activePage();
    if (page == pageCargaMayor)
        setPaso(1, false);
    else if (page == pageConciliacion)
        setPaso(2, false);
}

void TfrmMain2::bSiguienteEClick() {
    const int page = atPages->activePage();
    if (page == pageCargaExtracto)
        setPaso(2, false);
    else if (page == pageCargaMayor)
        setPaso(3, false);
}

void TfrmMain2::bCancelarEClick() {
    if (kit_.mostrarConfirmacionSiNo(
            QStringLiteral("¿Desea cancelar la creación de la conciliación ?"), kCaptionConfirmar))
        setPaso(0, false);
}

void TfrmMain2::bNuevaConciliacionClick() {
    // A new reconciliation owes nothing to the one selected in the tree.
    escritorio_->limpiarSeleccion();
    clearExtracto();
    clearMayor();
    escritorio_->clearActividad();
    setPaso(1, false);
}

void TfrmMain2::bAbrirClick() {
    QString codigo;
    TfrmOpenProject::mostrar(kit_, codigo, this, state().fCodEmpresa);
    if (codigo.isEmpty())
        return;
    // The other company's inputs are not this one's.
    clearExtracto();
    clearMayor();
    escritorio_->clearActividad();
    const bool leidas = escritorio_->abrirEmpresa(codigo);
    showEmpresa();
    if (leidas)
        fillBancos();
}

bool TfrmMain2::focusNodo(const QString& id) {
    const QModelIndex index = proyectoModel_->indexOf(state().arbol.find(id));
    if (!index.isValid())
        return false;
    vstProyecto->setCurrentIndex(index);
    return true;
}

void TfrmMain2::bEliminarConciliacionClick() {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo)
        return;
    const TNodoProject& d = nodo->datos;
    if (d.fNivel != 3) {
        kit_.mostrarInformacion(
            QStringLiteral("Funcionalidad no disponible. Debe eliminarlas una a una"),
            kCaptionInformacion);
        return;
    }
    if (!kit_.mostrarConfirmacionSiNo(QStringLiteral("¿Desea eliminar la conciliación \"") +
                                          d.fNombre + QStringLiteral("\" ?"),
                                      kCaptionConfirmar))
        return;
    if (escritorio_->eliminarConciliacion(d))
        fillBancos();
}

TConciliacion TfrmMain2::conciliacionDesdeCampos() const {
    TConciliacion con;
    con.fRutaExtracto = edFileName->fileName();
    con.fRutaMayor = edFileNameMayor->fileName();
    con.fFechaInicioD = fromQDate(eFechaInicio->date());
    con.fFechaFinD = fromQDate(eFechaFin->date());
    con.fFechaInicio = TCustomDateUtils::dateToString(con.fFechaInicioD, QStringLiteral("/"));
    con.fFechaFin = TCustomDateUtils::dateToString(con.fFechaFinD, QStringLiteral("/"));
    con.fPeriodicidad = codigoPeriodicidad(periodicidadElegida(rTrimestral, rAnual));
    return con;
}

void TfrmMain2::bNuevaConciliacionEBClick() {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo)
        return;
    TConciliacion con = conciliacionDesdeCampos();
    con.fEntidadBancaria = nodo->datos.fNombre;
    con.fIdEntidadBancaria = nodo->datos.fIdUnico;
    doNuevaConciliacion(con);
}

void TfrmMain2::bNuevaConciliacionCBClick() {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo)
        return;
    TConciliacion con = conciliacionDesdeCampos();
    con.fNumeroCuentaE = nodo->datos.fIdUnico;
    con.fIdEntidadBancaria = nodo->datos.fIdParent;
    if (nodo->parent)
        con.fEntidadBancaria = nodo->parent->datos.fNombre;
    doNuevaConciliacion(con);
}

QMenu* TfrmMain2::vstProyectoGetPopupMenu(const QModelIndex& underPointer) const {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(underPointer);
    const TArbolConciliaciones::Nodo* focused = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo || nodo != focused)
        return nullptr;
    switch (nodo->datos.fNivel) {
        case 1:
            return PopUpEB;
        case 2:
            return PopUpCB;
        default:
            return nullptr;
    }
}

void TfrmMain2::vstProyectoHeaderClick(int column) {
    proyectoModel_->sort(column);
    proyectoHeader_->viewport()->update();
}

void TfrmMain2::vstProyectoColumnDblClick(int column) {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo || nodo->datos.fNivel != 3)
        return;
    TConciliacion* con = state().conciliacion(nodo->datos.fId.toInt());
    if (!con)
        return;
    switch (column) {
        case TProyectoModel::ColFechaInicio:
        case TProyectoModel::ColFechaFin:
        case TProyectoModel::ColPeriodicidad:
            doNuevoInforme(*con);
            break;
        case TProyectoModel::ColExtracto:
            (void)informe().doOpenInput(*con, 1);
            break;
        case TProyectoModel::ColMayor:
            (void)informe().doOpenInput(*con, 2);
            break;
        case TProyectoModel::ColInforme:
            if (regenerarSiHaceFalta(*con))
                informe().doOpenInforme(*con);
            else if (QFileInfo(con->fRutaInforme).isFile())
                (void)informe().doShowFileCopy(con->fRutaInforme, 3);
            break;
        case TProyectoModel::ColExcel:
            ShowFile(kit_, con->fRutaAdjunto, shellOpen_);
            break;
        default:
            break;
    }
}

void TfrmMain2::cEntidadBancariaClick() {
    const bool eb = cEntidadBancaria->isChecked();
    cbExtractoEB->setVisible(eb);
    eExtractoEB->setVisible(!eb);
    lExtractoEB->setText(eb ? QStringLiteral("Entidad bancaria : ")
                            : QStringLiteral("Subcuenta : "));
    lExtractoCuenta->setText(eb ? QStringLiteral("Número de cuenta : ")
                                : QStringLiteral("Nombre : "));
}

void TfrmMain2::edFileNameAfterDialog() {
    const TEstadoCarga& carga = escritorio_->carga();
    if (escritorio_->cargarExtracto(edFileName->fileName())) {
        // The box follows the statement: a sub-account extract unticks it.
        cEntidadBancaria->setChecked(carga.fIsEB);
        cEntidadBancariaClick();
        for (QWidget* w : std::initializer_list<QWidget*>{lExtractoEB, lExtractoCuenta,
                                                          cEntidadBancaria, eExtractoCuenta})
            w->show();
        if (carga.fIsEB) {
            cbExtractoEB->show();
            cbExtractoEB->setCurrentText(QString());
            eExtractoEB->hide();
            eExtractoCuenta->clear();
            if (carga.fCuentaExtracto >= 0)
                rellenarCuentaN43(
                    carga.fCuentasExtracto[static_cast<std::size_t>(carga.fCuentaExtracto)],
                    eExtractoCuenta, cbExtractoEB);
        } else {
            cbExtractoEB->hide();
            eExtractoEB->show();
            eExtractoEB->setText(carga.fCodigoCuentaE);
            eExtractoCuenta->setText(carga.fNombreCuentaE);
        }
        // Also after a failed load, which hid it.
        bSiguienteE->show();
        bSiguienteE->setEnabled(true);
        atPages->setFixedHeight(160);
    } else {
        // The load ticked the box before it failed.
        cEntidadBancaria->setChecked(carga.fIsEB);
        cEntidadBancariaClick();
        eExtractoEB->clear();
        eExtractoCuenta->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{lExtractoEB, lExtractoCuenta, bSiguienteE,
                                                          cbExtractoEB})
            w->hide();
        atPages->setFixedHeight(100);
    }
}

void TfrmMain2::edFileNameMayorAfterDialog() {
    const TEstadoCarga& carga = escritorio_->carga();
    if (escritorio_->cargarMayor(edFileNameMayor->fileName())) {
        eMayorCuentaName->setText(carga.fNombreCuentaM);
        eMayorCodigoCuenta->setText(carga.fCodigoCuentaM);
        for (QWidget* w :
             std::initializer_list<QWidget*>{eMayorCuentaName, eMayorCodigoCuenta, lNombreCuentaM,
                                             lCodigoCuentaM, bAnteriorM, bSiguienteM})
            w->show();
        bSiguienteM->setEnabled(true);
        atPages->setFixedHeight(160);
    } else {
        eMayorCuentaName->clear();
        eMayorCodigoCuenta->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{eMayorCuentaName, eMayorCodigoCuenta,
                                                          lNombreCuentaM, lCodigoCuentaM})
            w->hide();
        bAnteriorM->show();
        bSiguienteM->show();
        bSiguienteM->setEnabled(false);
        atPages->setFixedHeight(100);
    }
}

void TfrmMain2::refreshDiferenciasVista() {
    escritorio_->resultadoCambiado();
}
