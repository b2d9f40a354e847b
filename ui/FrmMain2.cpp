/*
 * Builds and runs the main window of the reconciliation tool: a header, a tool-page pager with one
 * page per step (reports tree, load statement, load ledger, generate report), a vertical splitter
 * holding stacked tree views, a differences panel and a notes panel, and a bottom bar with
 * "Cerrar". The TEscritorio held in escritorio_ does the database, loading and tree work. The
 * window sends it button, field and tree events, then reshapes the controls. Every change of step
 * goes through setPaso: computePaso turns the requested step and what is loaded (hechos) into a
 * TPasoVista, and applyPaso applies that to tabs, views and buttons. Splitter heights are read at
 * construction and saved on close.
 */
#include "ui/FrmMain2.h"
#include "ui/PeriodicidadRadios.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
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
#include "ui/AjustesVentana.h"
#include "ui/DateField.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmOpenProject.h"
#include "ui/GradientPanel.h"
#include "ui/ProyectoDelegate.h"
#include "ui/ToolBarPager.h"
#include "ui/UiResources.h"

namespace {

// Captions for the kit's message boxes; the text starts with two spaces.
const QString kCaptionConfirmar = QStringLiteral("  Confirmar");
const QString kCaptionInformacion = QStringLiteral("  Información");
const QString kCaptionError = QStringLiteral("  Error");
// Settings key for the window geometry; the two height keys below sit in the same group.
const QString kVentana = QStringLiteral("VentanaPrincipal");
const QString kAlturaDiferencias = QStringLiteral("VentanaPrincipal/alturaDiferencias");
const QString kAlturaNotas = QStringLiteral("VentanaPrincipal/alturaNotas");

// Right-aligned so that the text rests against the field in the next grid column.
QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A flat, read-only tree that selects whole rows, with a bold centred header. The last section
// does not stretch, so the column widths set in buildViews hold unless a column is given Stretch.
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

// The step buttons sit in three slots of one width at the right of every step page, so that a
// button keeps its place from one step to the next whether or not its neighbours show.
QHBoxLayout* navegacion(std::initializer_list<QToolButton*> botones) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QToolButton* b : botones) {
        // One fixed width for every step button, so the three slots line up across pages.
        b->setFixedWidth(140);
        QSizePolicy sp = b->sizePolicy();
        // Without this, a hidden button gives up its slot and the buttons after it slide left.
        sp.setRetainSizeWhenHidden(true);
        b->setSizePolicy(sp);
        row->addWidget(b, 0, Qt::AlignTop);
    }
    return row;
}

// A loading page: the file row (label, field, step buttons) above the detail rows, with the
// same label width on both pages so that the fields line up.
QGridLayout* paginaCarga(QWidget* page, QLabel* etiqueta, QWidget* fichero,
                         std::initializer_list<QToolButton*> botones) {
    // Columns: 0 holds labels (min 150), 1 holds fields (min 420, stretches), 2 is min 160 and
    // holds the statement page's check box, 3 is a stretching spacer, and 4 holds the buttons. The
    // file field spans 1–2. Row 3 stretches so that rows 0–2 stay packed at the top.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, 150);
    grid->setColumnMinimumWidth(1, 420);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 160);
    grid->setColumnStretch(3, 1);
    grid->addWidget(etiqueta, 0, 0);
    grid->addWidget(fichero, 0, 1, 1, 2);
    grid->addLayout(navegacion(botones), 0, 4, Qt::AlignTop | Qt::AlignRight);
    grid->setRowStretch(3, 1);
    return grid;
}

// Passes the tree's key and keyboard menu events to the window first.
class TTeclasArbol : public QObject {
  public:
    // The handler decides. Returning true consumes the event before the tree sees it.
    TTeclasArbol(QObject* parent, std::function<bool(QEvent*)> handler)
        : QObject(parent), handler_(std::move(handler)) {}
    // Only key presses and context-menu events reach the handler. Every other event, and any one
    // the handler declines, goes on normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ContextMenu) &&
            handler_(event))
            return true;
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool(QEvent*)> handler_;
};

// True for a blank or whitespace-only name, or for a path that exists. For example, "  " gives
// true, and a typed name with no file behind it gives false. Feeds the step rules through
// hechos().
bool blancoOExiste(const QString& fileName) {
    return fileName.trimmed().isEmpty() || QFileInfo::exists(fileName);
}

}  // namespace

// The desk gets the relay, not mapper_ itself, so setColumnMapper can later point the relay
// elsewhere while the desk keeps the same pointer.
TfrmMain2::TfrmMain2(TDialogKit& kit, QWidget* parent)
    : QMainWindow(parent),
      kit_(kit),
      mapper_(kit, this),
      relay_(&mapper_),
      elegirCuenta_(this),
      formularios_(kit, this),
      escritorio_(std::make_unique<TEscritorio>(kit, &relay_, &formularios_)),
      shellOpen_(desktopShellOpen()) {
    // The load state asks the account chooser owned by this window.
    escritorio_->carga().setElegirCuenta(&elegirCuenta_);
    initUiResources();
    setWindowIcon(QIcon(QStringLiteral(":/icons/pardelia.png")));
    // Starting size only; mostrarVentana restores the saved geometry or maximises.
    resize(1115, 757);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    // Header, pager and views must exist before the splitter and connectHandlers, which use them.
    buildHeader();
    buildPager();
    buildViews();
    // The period filter and the differences of the selected reconciliation sit below the tree,
    // so that selecting one never moves the tree.
    panelDiferencias = new QWidget(central);
    pFiltroPeriodo = new QWidget(panelDiferencias);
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
    // Zero height keeps the filter collapsed until applyPaso gives it alturaFiltroPeriodo. Only
    // "Mensual" is shown; the other two radios stay hidden.
    pFiltroPeriodo->setFixedHeight(0);
    auto* diferencias = new QVBoxLayout(panelDiferencias);
    diferencias->setContentsMargins(0, 0, 0, 0);
    diferencias->setSpacing(0);
    diferencias->addWidget(pFiltroPeriodo);
    // Hidden at start; ajustarSplitter only shares room among the panes that show.
    panelDiferencias->hide();
    buildNotas();

    panelBottom = new TGradientPanel(central);
    // Fixed height, so the splitter takes every change in window height.
    panelBottom->setFixedHeight(56);
    panelBottom->setColors(Qt::white, QColor(166, 202, 240));
    bSalir = new QPushButton(QStringLiteral("Ce&rrar"), panelBottom);
    bSalir->setMinimumSize(100, 32);
    auto* bottom = new QHBoxLayout(panelBottom);
    bottom->setContentsMargins(12, 8, 16, 8);
    bottom->addStretch();
    bottom->addWidget(bSalir);

    // The user sizes the views, the differences and the notes; the window remembers it.
    splitter = new QSplitter(Qt::Vertical, central);
    // No pane can be dragged to zero height.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(centralArea);
    splitter->addWidget(panelDiferencias);
    splitter->addWidget(panelNotas);
    // On resize the extra height goes 3:2 to the views and the differences, and none to the notes,
    // which keep their size.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 0);

    layout->addWidget(Header);
    layout->addWidget(atPages);
    layout->addWidget(splitter, 1);
    layout->addWidget(panelBottom);
    // Runs after every widget exists, since setTabOrder links existing widgets.
    ordenTabulacion();

    connectHandlers();
    // 0 means "no remembered height": ajustarSplitter then gives the differences 3/5 of the room
    // left. The notes default, 164, matches their starting height in buildNotas.
    alturaDiferencias_ = TAjustesVentana::leerEntero(kAlturaDiferencias, 0);
    alturaNotas_ = TAjustesVentana::leerEntero(kAlturaNotas, 164);
    // Records only panes that show, so a hidden pane's height never overwrites its remembered
    // value.
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        if (!panelDiferencias->isHidden())
            alturaDiferencias_ = panelDiferencias->height();
        if (!panelNotas->isHidden())
            alturaNotas_ = panelNotas->height();
    });

    // FormCreate: the values of a new window, then, when the database opens, the company of
    // the project record (none yet at start-up).
    state().reset();
    // The report object and the run are bound before the database opens, so anything loaded next
    // finds them wired.
    bindInforme();
    bindRun();
    // Without an open database the company and its reconciliations stay unloaded, and the header
    // keeps its default caption.
    if (escritorio_->abrirBaseDatos()) {
        loadEmpresa();
        loadConciliacionesEmpresa();
    }
    setCaptionVersion();
    // The first step is chosen only after all widgets, models and handlers are in place.
    setPaso(TPaso::Informes, false);
}

TfrmMain2::~TfrmMain2() {
    // The views read state that is destroyed before the base class deletes its children.
    delete takeCentralWidget();
}

// Horizontal gradient; showEmpresa later replaces the caption with the company name.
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

// The page indices kept here are what the tab and step-button handlers compare against.
void TfrmMain2::buildPager() {
    atPages = new TToolBarPager(centralWidget());
    pageProyecto = atPages->addPage(buildPageProyecto(), QStringLiteral("Informes"));
    pageCargaExtracto = atPages->addPage(buildPageExtracto(), QStringLiteral("Cargar extracto"));
    pageCargaMayor = atPages->addPage(buildPageMayor(), QStringLiteral("Cargar mayor"));
    pageConciliacion = atPages->addPage(buildPageConciliacion(), QStringLiteral("Generar informe"));
    // A second page with the same title holds the date fields. It is never shown; applyPaso hides
    // it again every time.
    pageConciliacionOld =
        atPages->addPage(buildPageConciliacionOld(), QStringLiteral("Generar informe"));
    atPages->setTabVisible(pageConciliacionOld, false);
    atPages->setFixedHeight(100);
}

// Three tool groups, each with one button, packed to the left.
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

// The bank combo and the sub-account field share cell (1,1), and cEntidadBancariaClick shows one
// of them. The step buttons stay hidden until a statement loads.
QWidget* TfrmMain2::buildPageExtracto() {
    auto* page = new QWidget;
    lFileName = label(QStringLiteral("Extracto a cargar:"), page);
    edFileName = new TFileNameEdit(page);
    edFileName->setFilter(QStringLiteral("Todos los ficheros (*)"));
    lExtractoEB = label(QStringLiteral("Entidad bancaria:"), page);
    cbExtractoEB = new QComboBox(page);
    cbExtractoEB->setEditable(true);
    cbExtractoEB->setMinimumWidth(260);
    eExtractoEB = new QLineEdit(page);
    eExtractoEB->hide();
    // Ticked by default, so the combo is the one of the pair that shows first.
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

    auto* grid = paginaCarga(page, lFileName, edFileName, {bAnteriorE, bSiguienteE, bCancelarE});
    grid->addWidget(lExtractoEB, 1, 0);
    grid->addWidget(cbExtractoEB, 1, 1);
    grid->addWidget(eExtractoEB, 1, 1);
    grid->addWidget(cEntidadBancaria, 1, 2);
    grid->addWidget(lExtractoCuenta, 2, 0);
    grid->addWidget(eExtractoCuenta, 2, 1);
    return page;
}

// The ledger detail fields stay hidden until edFileNameMayorAfterDialog loads a file. The filter
// lists both cases of each extension.
QWidget* TfrmMain2::buildPageMayor() {
    auto* page = new QWidget;
    lFileNameMayor = label(QStringLiteral("Mayor a cargar :"), page);
    edFileNameMayor = new TFileNameEdit(page);
    edFileNameMayor->setFilter(
        QStringLiteral("Mayor (*.csv *.CSV *.xls *.XLS *.xlsx *.XLSX);;Todos los ficheros (*)"));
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

    auto* grid =
        paginaCarga(page, lFileNameMayor, edFileNameMayor, {bAnteriorM, bSiguienteM, bCancelarM});
    grid->addWidget(lCodigoCuentaM, 1, 0);
    grid->addWidget(eMayorCodigoCuenta, 1, 1);
    grid->addWidget(lNombreCuentaM, 2, 0);
    grid->addWidget(eMayorCuentaName, 2, 1);
    return page;
}

// Report page: no fields, only the export button (hidden) and the step slots at the right.
QWidget* TfrmMain2::buildPageConciliacion() {
    auto* page = new QWidget;
    bAnteriorI = makeGlowButton(QStringLiteral("&Anterior"), QString(), page);
    bGenerarInforme = makeGlowButton(QStringLiteral("&Generar informe"),
                                     QStringLiteral(":/icons/spreadsheet.png"), page);
    bCancelarI = makeGlowButton(QStringLiteral("&Cancelar"), QString(), page);
    bExcel = makeGlowButton(QString(), QStringLiteral(":/icons/spreadsheet.png"), page);
    bExcel->setToolTip(QStringLiteral("Exportar a CSV"));
    bExcel->hide();
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(8, 6, 8, 6);
    row->addStretch();
    row->addWidget(bExcel);
    // "Generar informe" takes the place of "Siguiente": the forward step stays where it was.
    row->addLayout(navegacion({bAnteriorI, bGenerarInforme, bCancelarI}));
    row->setAlignment(Qt::AlignTop);
    return page;
}

// The date fields are still read by conciliacionDesdeCampos. eFechaFin is also the anchor of the
// tab chain in ordenTabulacion.
QWidget* TfrmMain2::buildPageConciliacionOld() {
    auto* page = new QWidget;
    eFechaInicio = new TDateField(page);
    eFechaFin = new TDateField(page);
    for (TDateField* e : {eFechaInicio, eFechaFin})
        e->setDate(QDate::currentDate());
    auto* row = new QHBoxLayout(page);
    row->addWidget(new QLabel(QStringLiteral("Desde:"), page));
    row->addWidget(eFechaInicio);
    row->addWidget(new QLabel(QStringLiteral("Hasta:"), page));
    row->addWidget(eFechaFin);
    row->addStretch();
    return page;
}

// All five views share one grid cell, and applyPaso shows at most one.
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

    // Every model gets the same change tracker from the desk.
    TCambios& cambios = escritorio_->cambios();
    extractoModel_ = new TMovimientosModel(carga().fExtracto, cambios, this);
    mayorModel_ = new TMovimientosModel(carga().fMayor, cambios, this);
    extractoSort_ = new TMovimientosSortProxy(this);
    mayorSort_ = new TMovimientosSortProxy(this);
    // Besides the source model, each proxy reads the raw movement list directly.
    extractoSort_->setMovimientos(&carga().fExtracto);
    mayorSort_->setMovimientos(&carga().fMayor);
    extractoSort_->setSourceModel(extractoModel_);
    mayorSort_->setSourceModel(mayorModel_);
    // Statement and ledger get the same layout, with the description column taking the spare
    // width.
    for (auto [view, model] : {std::pair{vstExtracto, extractoSort_}, {vstMayor, mayorSort_}}) {
        view->setModel(model);
        view->header()->setSectionsClickable(true);
        view->setColumnWidth(TMovimientosModel::ColFecha, 80);
        view->setColumnWidth(TMovimientosModel::ColConcepto, 500);
        view->setColumnWidth(TMovimientosModel::ColDebe, 100);
        view->setColumnWidth(TMovimientosModel::ColHaber, 100);
        view->header()->setSectionResizeMode(TMovimientosModel::ColConcepto, QHeaderView::Stretch);
    }

    actividadModel_ = new TActividadModel(conciliador().actividad(), cambios, this);
    vstActividad->setModel(actividadModel_);
    vstActividad->setItemDelegate(new TActividadDelegate(vstActividad));
    // Sized by ColumnCount: an extra value fails to compile, and a missing one leaves that column
    // at width 0. The same holds for the two arrays below.
    const int actividadWidths[TActividadModel::ColumnCount] = {10, 150, 250, 75, 75};
    for (int c = 0; c < TActividadModel::ColumnCount; ++c)
        vstActividad->setColumnWidth(c, actividadWidths[c]);

    conModel_ = new TConModel(conciliador().resultado(), cambios, this);
    conModel_->seguirPeriodicidad(&conciliador());
    vstCon->setModel(conModel_);
    // The results view shows expand markers, unlike the flat views from makeView.
    vstCon->setRootIsDecorated(true);
    vstCon->header()->setSectionsClickable(true);
    const int conWidths[TConModel::ColumnCount] = {10, 150, 400, 100, 100, 100, 100, 200, 90};
    for (int c = 0; c < TConModel::ColumnCount; ++c)
        vstCon->setColumnWidth(c, conWidths[c]);
    // The description takes what the other columns leave, so that the grid fills its width
    // and opens at its left edge.
    vstCon->header()->setSectionResizeMode(TConModel::ColConcepto, QHeaderView::Stretch);

    proyectoModel_ = new TProyectoModel(state().arbol, cambios, this);
    // The custom header reads the tree itself and must be set on the view before the model.
    proyectoHeader_ = new TProyectoHeader(state().arbol, vstProyecto);
    vstProyecto->setHeader(proyectoHeader_);
    vstProyecto->setModel(proyectoModel_);
    vstProyecto->setItemDelegate(new TProyectoDelegate(vstProyecto));
    // The view turns header clicks off when it takes the header; only our handler sorts.
    proyectoHeader_->setSectionsClickable(true);
    vstProyecto->setRootIsDecorated(true);
    // Needed for customContextMenuRequested, which connectHandlers uses to open the node menus.
    vstProyecto->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click runs only the column action; Enter toggles expansion instead.
    vstProyecto->setExpandsOnDoubleClick(false);
    QFont hf = proyectoHeader_->font();
    hf.setBold(true);
    proyectoHeader_->setFont(hf);
    const int widths[TProyectoModel::ColumnCount] = {230, 85, 85, 90, 70, 70, 105, 130, 140, 110};
    for (int c = 0; c < TProyectoModel::ColumnCount; ++c)
        vstProyecto->setColumnWidth(c, widths[c]);

    // PopUpEB serves level-1 nodes and PopUpCB level-2 nodes, as chosen in
    // vstProyectoGetPopupMenu.
    PopUpEB = new QMenu(this);
    PopUpCB = new QMenu(this);
    connect(PopUpEB->addAction(QStringLiteral("Nueva conciliación")), &QAction::triggered, this,
            &TfrmMain2::bNuevaConciliacionEBClick);
    connect(PopUpCB->addAction(QStringLiteral("Nueva conciliación")), &QAction::triggered, this,
            &TfrmMain2::bNuevaConciliacionCBClick);
    PopUpCon = new QMenu(this);
    // Each entry runs the double-click action of its column, so menu, mouse and Enter share one
    // path. "Nuevo informe..." uses the start-date column, which vstProyectoColumnDblClick sends
    // to doNuevoInforme.
    const std::pair<QString, int> acciones[] = {
        {QStringLiteral("Abrir informe\tIntro"), TProyectoModel::ColInforme},
        {QStringLiteral("Abrir Excel conciliación"), TProyectoModel::ColExcel},
        {QStringLiteral("Ver extracto"), TProyectoModel::ColExtracto},
        {QStringLiteral("Ver mayor"), TProyectoModel::ColMayor},
        {QStringLiteral("Nuevo informe con otras fechas o periodicidad..."),
         TProyectoModel::ColFechaInicio},
    };
    for (const auto& [texto, columna] : acciones)
        connect(PopUpCon->addAction(texto), &QAction::triggered, this,
                [this, columna = columna] { vstProyectoColumnDblClick(columna); });
    PopUpCon->addSeparator();
    // Works on the current node; non-reconciliation nodes get a message instead.
    connect(PopUpCon->addAction(QStringLiteral("Eliminar\tSupr")), &QAction::triggered, this,
            &TfrmMain2::bEliminarConciliacionClick);
}

void TfrmMain2::buildNotas() {
    panelNotas = new QWidget(centralWidget());
    panelNotas->setMinimumHeight(80);
    // Starting height 164, the same as the default remembered notes height.
    panelNotas->resize(panelNotas->width(), 164);
    lNotas = new QLabel(QStringLiteral("Notas:"), panelNotas);
    edNotas = new QPlainTextEdit(panelNotas);
    edNotas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab, so the tab chain in ordenTabulacion goes
    // through it.
    edNotas->setTabChangesFocus(true);
    lRealizadoPor = new QLabel(QStringLiteral("Realizado por :"), panelNotas);
    eRealizadoPor = new QLineEdit(panelNotas);
    lFecha = new QLabel(QStringLiteral("Fecha :"), panelNotas);
    lFechaRealizado = new QLabel(panelNotas);
    // Room for a date, so that the author's field keeps its width once one is shown.
    lFechaRealizado->setMinimumWidth(
        lFechaRealizado->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    bGuardar = new QPushButton(QStringLiteral("Guardar"), panelNotas);
    bBorrar = new QPushButton(QStringLiteral("Borrar"), panelNotas);
    // Everything but the memo starts hidden.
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
        // Without the blocker, setPlainText would emit textChanged again and re-enter this
        // handler.
        QSignalBlocker block(edNotas);
        edNotas->setPlainText(text.left(kNotasMaxLength));
        // setPlainText puts the cursor at the start; moving it to the end keeps typing where the
        // user was. A paste past the limit keeps only the first kNotasMaxLength characters.
        QTextCursor c = edNotas->textCursor();
        c.movePosition(QTextCursor::End);
        edNotas->setTextCursor(c);
    });
}

void TfrmMain2::connectHandlers() {
    connect(bSalir, &QPushButton::clicked, this, &TfrmMain2::bSalirClick);
    connect(atPages, &TToolBarPager::tabChanged, this, &TfrmMain2::atPagesTabChanged);
    // The three buttons of each kind share one handler, which acts on the active page. "Anterior"
    // on the report page therefore goes back to the ledger step.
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
    // Choosing a file in the dialog is what starts the load.
    connect(edFileName, &TFileNameEdit::afterDialog, this, &TfrmMain2::edFileNameAfterDialog);
    connect(edFileNameMayor, &TFileNameEdit::afterDialog, this,
            &TfrmMain2::edFileNameMayorAfterDialog);
    // Header clicks sort through the model, not through the view's own sorting.
    connect(proyectoHeader_, &QHeaderView::sectionClicked, this,
            &TfrmMain2::vstProyectoHeaderClick);
    connect(vstProyecto, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Made current first, because the column action reads the current index, not the clicked
        // one.
        vstProyecto->setCurrentIndex(index);
        vstProyectoColumnDblClick(index.column());
    });
    connect(vstProyecto, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Nodes are compared, not indexes, so a right-click on any column of the current row
        // counts. A click elsewhere opens nothing.
        if (proyectoModel_->nodo(vstProyecto->indexAt(pos)) ==
            proyectoModel_->nodo(vstProyecto->currentIndex()))
            abrirMenuConciliacion(pos);
    });
    // The keyboard reaches what the mouse does: Enter opens the report (or opens and closes a
    // bank or account), Delete deletes, the menu key and Shift+F10 show the node's menu.
    vstProyecto->installEventFilter(new TTeclasArbol(vstProyecto, [this](QEvent* event) {
        const QModelIndex actual = vstProyecto->currentIndex();
        if (event->type() == QEvent::ContextMenu) {
            // Mouse menus go on to the view, which then emits customContextMenuRequested.
            if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
                return false;
            abrirMenuConciliacion(vstProyecto->visualRect(actual).center());
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(actual);
        // Shift+F10 is checked before the modifier test below, which would turn Shift away.
        if (k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier)) {
            abrirMenuConciliacion(vstProyecto->visualRect(actual).center());
            return true;
        }
        // KeypadModifier is masked out, so keypad Enter counts; any other modifier leaves the key
        // to the view.
        if (!nodo || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Level 3 nodes are reconciliations and open their report. Other nodes toggle their
            // expansion, which the view keeps on the column-0 index.
            if (nodo->datos.fNivel == 3)
                vstProyectoColumnDblClick(TProyectoModel::ColInforme);
            else
                vstProyecto->setExpanded(actual.siblingAtColumn(0),
                                         !vstProyecto->isExpanded(actual.siblingAtColumn(0)));
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            bEliminarConciliacionClick();
            return true;
        }
        return false;
    }));
}

// Passing the current index as both pointer and focus makes the lookup depend on level alone.
// Level 3, which that lookup skips, gets PopUpCon here. pos is in viewport coordinates.
void TfrmMain2::abrirMenuConciliacion(const QPoint& pos) {
    const QModelIndex actual = vstProyecto->currentIndex();
    QMenu* menu = vstProyectoGetPopupMenu(actual);
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(actual);
    if (!menu && nodo && nodo->datos.fNivel == 3)
        menu = PopUpCon;
    if (menu)
        menu->exec(vstProyecto->viewport()->mapToGlobal(pos));
}

void TfrmMain2::setCaptionVersion() {
    setWindowTitle(QStringLiteral("zelto PARDELIA (v") + TAppObjects::project().fVersion +
                   QStringLiteral(")"));
}

// Closes the company and clears both inputs before reloading, then returns to the reports step.
void TfrmMain2::doUpdateProject() {
    escritorio_->cerrarEmpresa();
    clearExtracto();
    clearMayor();
    loadEmpresa();
    loadConciliacionesEmpresa();
    setCaptionVersion();
    setPaso(TPaso::Informes, false);
}

void TfrmMain2::loadEmpresa() {
    escritorio_->loadEmpresa();
    showEmpresa();
}

void TfrmMain2::showEmpresa() {
    // The pager grows from its starting 100 once a company shows.
    atPages->setFixedHeight(105);
    Header->setCaption(state().fEmpresa);
    // Paints now, not at the next event-loop pass.
    Header->repaint();
}

void TfrmMain2::loadConciliacionesEmpresa() {
    // The bank list is refilled only when the reconciliations were read.
    if (escritorio_->loadConciliacionesEmpresa())
        fillBancos();
}

void TfrmMain2::fillBancos() {
    cbExtractoEB->clear();
    // One entry per febDict value, in the dictionary's iteration order.
    for (auto it = state().febDict.cbegin(); it != state().febDict.cend(); ++it)
        cbExtractoEB->addItem(it.value());
}

void TfrmMain2::loadArbolConciliaciones() {
    escritorio_->loadArbolConciliaciones();
}

// partes is a set of flags, and each part touched reshapes its own view. The tree is re-expanded
// and its selected row restored, and the results are re-expanded.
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
    // The desk clears its data first, then the page fields are emptied to match.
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
    // A stored input opened from the tree is shown with viewing=true, so the reports tab stays
    // beside the load step.
    informe().setInputLoader([this](const TConciliacion& con, TTipoFichero tipo) {
        const bool ok = escritorio_->cargarEntrada(con, tipo);
        if (ok)
            setPaso(tipo == TTipoFichero::Extracto ? TPaso::CargarExtracto : TPaso::CargarMayor,
                    true);
        return ok;
    });
}

void TfrmMain2::setColumnMapper(TColumnMapper* mapper) {
    // A null mapper restores the window's own, so the relay always has a target.
    relay_.setTarget(mapper ? mapper : &mapper_);
}

void TfrmMain2::setShellOpen(TShellOpen open) {
    // Kept and passed on, so the report object and ShowFile calls use the same opener.
    shellOpen_ = std::move(open);
    informe().setShellOpen(shellOpen_);
}

TPasoHechos TfrmMain2::hechos() const {
    TPasoHechos h;
    // An input counts as loaded when its movement list is not empty.
    h.extractoCargado = !escritorio_->carga().fExtracto.empty();
    h.mayorCargado = !escritorio_->carga().fMayor.empty();
    h.extractoCampoBlancoOExiste = blancoOExiste(edFileName->fileName());
    h.mayorCampoBlancoOExiste = blancoOExiste(edFileNameMayor->fileName());
    return h;
}

void TfrmMain2::setPaso(TPaso paso, bool viendo) {
    // Viewing a stored input is the only case where steps 1 and 2 show the "Informes" tab.
    const auto carga = [](TPaso p) {
        return p == TPaso::CargarExtracto || p == TPaso::CargarMayor;
    };
    // Whether the previous view was a load step shown together with the reports tab.
    const bool viendoAntes = carga(paso_) && pasoVista_.tabProyecto;
    // True on a new step or a change of viewing mode. For example, going from CargarMayor with the
    // reports tab to CargarMayor with viendo=false compares false with true, so the focus moves.
    const bool otro = paso != paso_ || (viendo && carga(paso)) != viendoAntes;
    pasoVista_ = computePaso(paso, viendo, hechos());
    // The step kept is the one computePaso settles on, and the rest of the method reads that one.
    paso_ = pasoVista_.paso;
    if (paso_ == TPaso::GenerarInforme)
        escritorio_->loadActividad();
    applyPaso(pasoVista_);
    if (otro)
        enfocarPaso(true);
}

void TfrmMain2::applyPaso(const TPasoVista& v) {
    pFiltroPeriodo->setFixedHeight(v.alturaFiltroPeriodo);
    vstProyecto->setVisible(v.vista == TVista::Proyecto);
    vstExtracto->setVisible(v.vista == TVista::Extracto);
    vstMayor->setVisible(v.vista == TVista::Mayor);
    vstActividad->setVisible(v.vista == TVista::Actividad);
    // The results view is never shown by a step.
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
        // The old page has no tab of its own; its step opens the current report page.
        case TPagina::ConciliacionOld:
            atPages->setActivePage(pageConciliacion);
            break;
    }
    auto apply = [](QToolButton* b, const TBoton& s) {
        b->setVisible(s.visible);
        b->setEnabled(s.enabled);
    };
    // When a flag is off, the buttons keep what the load handlers gave them.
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
        // "Generar informe" is not touched here: only "Anterior" and "Cancelar" follow the step.
        apply(bCancelarI, v.cancelarI);
    }
    // Steps only hide details; the load handlers show them after a successful load.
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
    // Only set when the step asks for a height; otherwise the last height stays.
    if (v.alturaPager)
        atPages->setFixedHeight(*v.alturaPager);
    panelNotas->setVisible(v.panelNotas);
    applySeleccion();
    // false: moves the focus only if it sits on a control that went out of sight, or on "Cerrar".
    enfocarPaso(false);
}

void TfrmMain2::enfocarPaso(bool pasoNuevo) {
    // The keyboard follows the user into a new step, and within one a control that went out
    // of sight (or "Cerrar", where Qt moves the focus after the last view) hands it to the
    // step's own control.
    QWidget* actual = QApplication::focusWidget();
    // Leaves the focus alone while the window is hidden or another window, such as a dialog, has
    // it.
    if (!isVisible() || (actual && actual->window() != this))
        return;
    if (!pasoNuevo && actual && actual != bSalir && actual->isVisible())
        return;
    // Viewing a stored input shows the "Informes" tab with the step's: the view is the place.
    QWidget* destino = vstProyecto;
    // For example, CargarMayor with the reports tab focuses the ledger view, and without it the
    // ledger file field.
    if (paso_ == TPaso::CargarExtracto)
        destino = pasoVista_.tabProyecto ? static_cast<QWidget*>(vstExtracto) : edFileName;
    else if (paso_ == TPaso::CargarMayor)
        destino = pasoVista_.tabProyecto ? static_cast<QWidget*>(vstMayor) : edFileNameMayor;
    else if (paso_ == TPaso::GenerarInforme)
        destino = bGenerarInforme;
    destino->setFocus(Qt::OtherFocusReason);
}

void TfrmMain2::bSalirClick() {
    close();
}

// A zero differences height is not stored, so a panel never shown keeps the value saved earlier.
// The notes height is always stored.
void TfrmMain2::closeEvent(QCloseEvent* event) {
    TAjustesVentana::guardarGeometria(kVentana, *this);
    if (alturaDiferencias_ > 0)
        TAjustesVentana::guardarEntero(kAlturaDiferencias, alturaDiferencias_);
    TAjustesVentana::guardarEntero(kAlturaNotas, alturaNotas_);
    event->accept();
}

void TfrmMain2::mostrarVentana() {
    // No saved geometry opens the window maximised.
    if (TAjustesVentana::restaurarGeometria(kVentana, *this))
        show();
    else
        showMaximized();
}

void TfrmMain2::ajustarSplitter() {
    // The splitter shares out what is left between its handles in proportion to the sizes it
    // is given: only sizes that add up to that room are kept as they are.
    // A window not shown yet has no heights to share; the next step shown sets them.
    if (!splitter->isVisible())
        return;
    int visibles = 0;
    for (int i = 0; i < splitter->count(); ++i)
        visibles += splitter->widget(i)->isHidden() ? 0 : 1;
    // Room minus the handles between shown panes. For example, height 600, handles of 5 and three
    // panes shown give 590.
    const int total = splitter->height() - splitter->handleWidth() * std::max(visibles - 1, 0);
    QList<int> alturas{0, 0, 0};
    int resto = total;
    if (!panelNotas->isHidden()) {
        alturas[2] = alturaNotas_;
        resto -= alturas[2];
    }
    if (!panelDiferencias->isHidden()) {
        // The first time, most of the room goes to the differences: they are what the user
        // selected the reconciliation for.
        alturas[1] = alturaDiferencias_ > 0 ? alturaDiferencias_ : resto * 3 / 5;
        resto -= alturas[1];
    }
    // The views keep at least 100, even if the sizes then add up to more than the room.
    alturas[0] = std::max(resto, 100);
    // Signals are blocked while the sizes are set, so the handler that records heights does not
    // take these computed sizes as a user move.
    QSignalBlocker block(splitter);
    splitter->setSizes(alturas);
    // The row the user chose stays in sight when the panes below take room.
    QTimer::singleShot(0, vstProyecto, [this] {
        if (vstProyecto->isVisible() && vstProyecto->currentIndex().isValid())
            vstProyecto->scrollTo(vstProyecto->currentIndex());
    });
}

void TfrmMain2::ordenTabulacion() {
    // The tool pages come first (their fields before their step buttons, as they were made),
    // then the views, the period filter and differences, the notes and "Cerrar".
    const QList<QWidget*> abajo{vstActividad, vstCon,      vstMayor, vstExtracto, vstProyecto,
                                rMensual,     rTrimestral, rAnual,   edNotas,     eRealizadoPor,
                                bGuardar,     bBorrar,     bSalir};
    // Chained after the end-date field, the last page widget built.
    setTabOrder(eFechaFin, abajo.first());
    for (qsizetype i = 1; i < abajo.size(); ++i)
        setTabOrder(abajo[i - 1], abajo[i]);
}

// Only these two tabs change the step. The load steps are reached only through the step buttons
// and the tree.
void TfrmMain2::atPagesTabChanged(int index) {
    if (index == pageProyecto)
        setPaso(TPaso::Informes, false);
    else if (index == pageConciliacion)
        setPaso(TPaso::GenerarInforme, false);
}

// Decided by the active page: ledger goes back to statement and report goes back to ledger. On the
// statement page it does nothing.
void TfrmMain2::bAnteriorEClick() {
    const int page = atPages->activePage();
    if (page == pageCargaMayor)
        setPaso(TPaso::CargarExtracto, false);
    else if (page == pageConciliacion)
        setPaso(TPaso::CargarMayor, false);
}

void TfrmMain2::bSiguienteEClick() {
    const int page = atPages->activePage();
    if (page == pageCargaExtracto)
        setPaso(TPaso::CargarMayor, false);
    else if (page == pageCargaMayor)
        setPaso(TPaso::GenerarInforme, false);
}

// On "yes" the window returns to the reports step; the loaded inputs are not cleared here.
void TfrmMain2::bCancelarEClick() {
    if (kit_.mostrarConfirmacionSiNo(
            QStringLiteral("¿Desea cancelar la creación de la conciliación ?"), kCaptionConfirmar))
        setPaso(TPaso::Informes, false);
}

void TfrmMain2::bNuevaConciliacionClick() {
    // A new reconciliation owes nothing to the one selected in the tree.
    escritorio_->limpiarSeleccion();
    clearExtracto();
    clearMayor();
    escritorio_->clearActividad();
    setPaso(TPaso::CargarExtracto, false);
}

void TfrmMain2::bAbrirClick() {
    QString codigo;
    TfrmOpenProject::mostrar(kit_, codigo, this, state().fCodEmpresa);
    // An empty code means the dialog chose nothing.
    if (codigo.isEmpty())
        return;
    // The other company's inputs are not this one's.
    clearExtracto();
    clearMayor();
    escritorio_->clearActividad();
    // Tells whether the company's reconciliations were read. The header shows the company either
    // way.
    const bool leidas = escritorio_->abrirEmpresa(codigo);
    showEmpresa();
    if (leidas)
        fillBancos();
}

// Returns false when the id is not in the tree, or has no row in the model.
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
    // Only reconciliations (level 3) can be deleted; banks and accounts get a message.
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
    // The bank list is refilled after a deletion the desk reports done.
    if (escritorio_->eliminarConciliacion(d))
        fillBancos();
}

// File paths come from the load pages, dates from the old page's fields (as dates and as
// "/"-joined text), and the period code from the radio buttons.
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
    // A level-1 node is a bank: its name and unique id fill the bank fields.
    con.fEntidadBancaria = nodo->datos.fNombre;
    con.fIdEntidadBancaria = nodo->datos.fIdUnico;
    doNuevaConciliacion(con);
}

void TfrmMain2::bNuevaConciliacionCBClick() {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo)
        return;
    TConciliacion con = conciliacionDesdeCampos();
    // A level-2 node is an account: its own id is the account number and its parent id the bank
    // id. The bank name is taken only when the parent link exists.
    con.fNumeroCuentaE = nodo->datos.fIdUnico;
    con.fIdEntidadBancaria = nodo->datos.fIdParent;
    if (nodo->parent)
        con.fEntidadBancaria = nodo->parent->datos.fNombre;
    doNuevaConciliacion(con);
}

QMenu* TfrmMain2::vstProyectoGetPopupMenu(const QModelIndex& underPointer) const {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(underPointer);
    const TArbolConciliaciones::Nodo* focused = proyectoModel_->nodo(vstProyecto->currentIndex());
    // Only the current node gets a menu, so the menu always acts on the row that is selected.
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
    // The custom header draws from the tree, so it is repainted after the sort.
    proyectoHeader_->viewport()->update();
}

void TfrmMain2::vstProyectoColumnDblClick(int column) {
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (!nodo || nodo->datos.fNivel != 3)
        return;
    // Reconciliations are looked up by the node's id as a number; no match does nothing.
    TConciliacion* con = state().conciliacion(nodo->datos.fId.toInt());
    if (!con)
        return;
    switch (column) {
        // The date and period columns start a new report from this reconciliation.
        case TProyectoModel::ColFechaInicio:
        case TProyectoModel::ColFechaFin:
        case TProyectoModel::ColPeriodicidad:
            doNuevoInforme(*con);
            break;
        case TProyectoModel::ColExtracto:
            (void)informe().doOpenInput(*con, TTipoFichero::Extracto);
            break;
        case TProyectoModel::ColMayor:
            (void)informe().doOpenInput(*con, TTipoFichero::Mayor);
            break;
        case TProyectoModel::ColInforme:
            // If regenerarSiHaceFalta succeeds the report opens; otherwise an existing report file
            // is shown as a copy, and a missing one shows nothing.
            if (regenerarSiHaceFalta(*con))
                informe().doOpenInforme(*con);
            else if (QFileInfo(con->fRutaInforme).isFile())
                (void)informe().doShowFileCopy(con->fRutaInforme, TTipoFichero::Informe);
            break;
        case TProyectoModel::ColExcel:
            ShowFile(kit_, con->fRutaAdjunto, shellOpen_);
            break;
        default:
            break;
    }
}

// Also called right after a load, so the labels and the visible field of the pair follow the check
// box.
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
    // Taken before the load; the fields read below reflect the state after it.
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
            // A negative fCuentaExtracto leaves the account field empty instead of indexing.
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
        // 160 leaves room for the detail rows; the failure path returns to 100.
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
    // On failure the details hide, "Anterior" stays usable and "Siguiente" shows but is disabled,
    // so the user cannot go on without a ledger.
    if (escritorio_->cargarMayor(edFileNameMayor->fileName())) {
        eMayorCuentaName->setText(carga.fNombreCuentaM);
        eMayorCodigoCuenta->setText(carga.fCodigoCuentaM);
        for (QWidget* w :
             std::initializer_list<QWidget*>{eMayorCuentaName, eMayorCodigoCuenta, lNombreCuentaM,
                                             lCodigoCuentaM, bAnteriorM, bSiguienteM})
            w->show();
        bSiguienteM->setEnabled(true);
        // Same pager height as a loaded statement, to fit the two detail rows.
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
    // The desk does the work; its change report reaches the views through onCambio.
    escritorio_->resultadoCambiado();
}
