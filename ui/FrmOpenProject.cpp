/*
 * Provides the project-opening dialog and the flat model behind its list. TEmpresasModel holds a
 * vector of company records and serves them as a one-level table of code, name and year. The
 * dialog reloads that list from TOpenProjectData whenever the year combo or the search text
 * changes. It ends with fCodEmpresa set by selecting a row, double-clicking one, or creating a
 * company. The static mostrar connects, fills years then companies, centres and runs the dialog,
 * copies fCodEmpresa back, and disconnects.
 */
#include "ui/FrmOpenProject.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/DialogKit.h"
#include "desk/ColumnTitles.h"
#include "store/BBDDUtil.h"
#include "ui/FrmNewProject.h"
#include "ui/GradientPanel.h"
#include "ui/UiResources.h"

void TEmpresasModel::setEmpresas(std::vector<TNodoOP> empresas) {
    // A reset makes attached views drop every old index. The vector is moved in, not copied.
    beginResetModel();
    empresas_ = std::move(empresas);
    endResetModel();
}

const TNodoOP* TEmpresasModel::empresa(const QModelIndex& index) const {
    // A stale or out-of-range index gives null. The returned pointer is valid only until the next
    // setEmpresas.
    if (!index.isValid() || index.row() >= static_cast<int>(empresas_.size()))
        return nullptr;
    return &empresas_[static_cast<std::size_t>(index.row())];
}

QModelIndex TEmpresasModel::index(int row, int column, const QModelIndex& parent) const {
    // A flat list: any valid parent or any cell outside the grid gives an invalid index, so no row
    // has children.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TEmpresasModel::parent(const QModelIndex&) const {
    return {};
}

int TEmpresasModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(empresas_.size());
}

int TEmpresasModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TEmpresasModel::data(const QModelIndex& index, int role) const {
    // Every cell of a valid row has a white background. The year is right-aligned and the other
    // columns are left-aligned.
    const TNodoOP* e = empresa(index);
    if (!e)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case ColCodigo:
                    return e->fId;
                case ColNombre:
                    return e->fName;
                case ColAnyo:
                    return QString::number(e->fEjercicio);
                default:
                    return {};
            }
        case Qt::TextAlignmentRole:
            return index.column() == ColAnyo ? int(Qt::AlignRight | Qt::AlignVCenter)
                                             : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return QColor(Qt::white);
        default:
            return {};
    }
}

QVariant TEmpresasModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"Código", "Nombre", "Año"};
    return columnTitle(titles, section, orientation, role, false);
}

std::function<void()>& TfrmOpenProject::terminarAplicacion() {
    // Returns a function-local static by reference, so callers can replace it. The default queues
    // QCoreApplication::quit, so it runs after the current event instead of inside the click.
    static std::function<void()> hook = [] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return hook;
}

TfrmOpenProject::TfrmOpenProject(TDialogKit& kit, TOpenProjectData& data, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      kit_(kit),
      data_(data) {
    initUiResources();
    setWindowTitle(QStringLiteral("zelto PARDELIA"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/pardelia.png")));
    resize(907, 521);

    Header = new TGradientPanel(this);
    Header->setFixedHeight(61);
    Header->setVertical(false);
    Header->setColors(QColor(40, 90, 160), QColor(166, 202, 240));
    QFont hf = font();
    hf.setPixelSize(24);
    hf.setBold(true);
    Header->setCaptionFont(hf);
    Header->setCaptionIndent(72);
    Header->setCaption(QStringLiteral("Abrir proyecto"));
    auto* picture = new QLabel(Header);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/pardelia.png")).pixmap(48, 48));
    picture->setGeometry(12, 6, 48, 48);

    auto* tbEmpresas = new QWidget(this);
    lProyectos = new QLabel(QStringLiteral("Proyectos:"), tbEmpresas);
    bSeleccionar = new QPushButton(QStringLiteral("Seleccionar"), tbEmpresas);
    bNuevo = new QPushButton(QStringLiteral("Nuevo"), tbEmpresas);
    bEliminar = new QPushButton(QStringLiteral("Eliminar"), tbEmpresas);
    cbEjercicio = new QComboBox(tbEmpresas);
    cbEjercicio->setMinimumWidth(90);
    edBusqueda = new QLineEdit(tbEmpresas);
    edBusqueda->setMinimumWidth(180);
    // The search accepts only word characters and spaces.
    edBusqueda->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\w ]*")), edBusqueda));
    bSalir = new QPushButton(QStringLiteral("Salir"), tbEmpresas);
    // No push button becomes default on focus, so Enter in the search field triggers none of them.
    for (QPushButton* b : {bSeleccionar, bNuevo, bEliminar, bSalir})
        b->setAutoDefault(false);
    auto* tb = new QHBoxLayout(tbEmpresas);
    tb->setContentsMargins(8, 6, 8, 6);
    tb->addWidget(lProyectos);
    tb->addWidget(bSeleccionar);
    tb->addWidget(bNuevo);
    tb->addWidget(bEliminar);
    tb->addSpacing(16);
    tb->addWidget(new QLabel(QStringLiteral("Ejercicio"), tbEmpresas));
    tb->addWidget(cbEjercicio);
    tb->addSpacing(16);
    tb->addWidget(new QLabel(QStringLiteral("Buscar"), tbEmpresas));
    tb->addWidget(edBusqueda);
    tb->addStretch();
    tb->addWidget(bSalir);

    model = new TEmpresasModel(this);
    vst = new QTreeView(this);
    vst->setModel(model);
    vst->setRootIsDecorated(false);
    vst->setUniformRowHeights(true);
    vst->setSortingEnabled(false);
    vst->setSelectionBehavior(QAbstractItemView::SelectRows);
    vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vst->setStyleSheet(QStringLiteral(
        "QTreeView { background: white; } QTreeView::item { border-bottom: 1px solid #d8d8d8; } "
        "QHeaderView::section { font-weight: bold; }"));
    vst->header()->setStretchLastSection(false);
    QFont bold = vst->header()->font();
    bold.setBold(true);
    vst->header()->setFont(bold);
    vst->setColumnWidth(TEmpresasModel::ColCodigo, 100);
    vst->setColumnWidth(TEmpresasModel::ColNombre, 340);
    vst->setColumnWidth(TEmpresasModel::ColAnyo, 100);

    auto* bottom = new TGradientPanel(this);
    bottom->setFixedHeight(56);
    bottom->setColors(Qt::white, QColor(166, 202, 240));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header);
    layout->addWidget(tbEmpresas);
    layout->addWidget(vst, 1);
    layout->addWidget(bottom);

    connect(bSeleccionar, &QPushButton::clicked, this, &TfrmOpenProject::bSeleccionarClick);
    connect(bNuevo, &QPushButton::clicked, this, &TfrmOpenProject::bNuevoClick);
    connect(bEliminar, &QPushButton::clicked, this, &TfrmOpenProject::bEliminarClick);
    connect(bSalir, &QPushButton::clicked, this, &TfrmOpenProject::bSalirClick);
    connect(vst, &QTreeView::doubleClicked, this, &TfrmOpenProject::vstDblClick);
    // Every search edit and every year change reloads the list from data_.
    connect(edBusqueda, &QLineEdit::textChanged, this, &TfrmOpenProject::fillEmpresas);
    connect(cbEjercicio, &QComboBox::currentIndexChanged, this, &TfrmOpenProject::fillEmpresas);
}

void TfrmOpenProject::fillEjercicios() {
    // Blocked so that clearing and refilling does not call fillEmpresas at each change. Callers
    // run fillEmpresas afterwards.
    QSignalBlocker block(cbEjercicio);
    cbEjercicio->clear();
    cbEjercicio->addItems(data_.loadEjercicios());
    cbEjercicio->setCurrentIndex(0);
}

void TfrmOpenProject::fillEmpresas() {
    // Index 0 means no year filter, and an empty year is passed. At index 2 the combo's text is
    // passed as the year.
    const QString year = cbEjercicio->currentIndex() > 0 ? cbEjercicio->currentText() : QString();
    model->setEmpresas(data_.loadEmpresas(edBusqueda->text(), year));
}

void TfrmOpenProject::bSeleccionarClick() {
    const TNodoOP* e = model->empresa(vst->currentIndex());
    if (!e) {
        kit_.mostrarError(QStringLiteral("Debe seleccionar una empresa"),
                          QStringLiteral("  Error"));
        return;
    }
    fCodEmpresa = e->fId;
    accept();
}

void TfrmOpenProject::vstDblClick(const QModelIndex& index) {
    // The double-clicked row is made current first, so it is the one read.
    vst->setCurrentIndex(index);
    const TNodoOP* e = model->empresa(vst->currentIndex());
    if (!e)
        return;
    fCodEmpresa = e->fId;
    accept();
}

void TfrmOpenProject::bNuevoClick() {
    bool isSave = false;
    QString codigo;
    TfrmNewProject::show(kit_, isSave, codigo, this);
    // Only a stored company with a non-empty code closes this dialog, with that code as the
    // result.
    if (isSave && !codigo.isEmpty()) {
        fCodEmpresa = codigo;
        accept();
    }
}

void TfrmOpenProject::bEliminarClick() {
    const TNodoOP* e = model->empresa(vst->currentIndex());
    if (!e)
        return;
    // Copied because the record behind e may be replaced when the list is reloaded after deletion.
    const QString codigo = e->fId;
    const QString nombre = e->fName;
    if (data_.eliminarEmpresa(codigo, nombre)) {
        // On success the years and then the companies are reloaded.
        fillEjercicios();
        fillEmpresas();
    }
}

void TfrmOpenProject::bSalirClick() {
    // The quit is requested before reject. With the default hook it takes effect only once the
    // event loop runs again.
    terminarAplicacion()();
    reject();
}

void TfrmOpenProject::mostrar(TDialogKit& kit, QString& aCodEmpresa, QWidget* parent,
                              const QString& abierta) {
    TOpenProjectData data(kit);
    data.setEmpresaAbierta(abierta);
    QString why;
    if (!data.conectar(&why)) {
        // On a server, also which server, which database and the engine's reason: the user
        // must know what to tell whoever runs it.
        QString text = QStringLiteral(
            "TfrmOpenProject: error no se ha podido establecer la conexión con la BD");
        if (TBBDDUtil::settingsTarget().isServer())
            text += QLatin1Char('\n') + why;
        kit.mostrarError(text, QStringLiteral("  Error"));
        data.desconectar();
        return;
    }
    TfrmOpenProject window(kit, data, parent);
    // Starts as the caller's code, so closing without choosing hands the same code back.
    window.fCodEmpresa = aCodEmpresa;
    window.fillEjercicios();
    window.fillEmpresas();
    // Centred on the primary screen's available area when there is a primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = window.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        window.move(r.topLeft());
    }
    window.exec();
    aCodEmpresa = window.fCodEmpresa;
    data.desconectar();
}
