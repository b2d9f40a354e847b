/*
 * Lets the user map the columns of an imported file onto the fields of an accounting entry, with
 * the file's first rows shown in a read-only grid. The dialog has two steps: first the column
 * selectors, then the identifiers of the opening, regularization and closing entries. Siguiente is
 * offered only when asientoElegido accepts the entry-number selector; otherwise Guardar appears on
 * the first step. Guardar passes every choice as raw text to saveColumnChoices, which either fills
 * fileInfo or returns a message and keeps the dialog open. An optional proposal preselects columns
 * and shows where it came from. The mapper runs the dialog and keeps whether it was saved.
 */
#include "ui/FrmInsercionFileInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/DialogKit.h"
#include "ui/GradientPanel.h"

void TPreviewModel::setPreview(TPreviewFichero preview) {
    // The reset makes the view drop its old rows and columns, since the new preview may have a
    // different column count.
    beginResetModel();
    preview_ = std::move(preview);
    endResetModel();
}

void TPreviewModel::clear() {
    // Replaces the preview with a default-built one, emptying the grid.
    setPreview({});
}

int TPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(preview_.filas.size());
}

int TPreviewModel::columnCount(const QModelIndex& parent) const {
    // The column count comes from the preview's own field, not from the widest row.
    return parent.isValid() ? 0 : preview_.columnas;
}

QVariant TPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QStringList& fila = preview_.filas.at(index.row());
    // A line with fewer fields than the grid has columns shows nothing there.
    return index.column() < fila.size() ? fila.at(index.column()) : QString();
}

QVariant TPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return QString::number(section + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

TfrmInsercionFileInfo::TfrmInsercionFileInfo(TDialogKit& kit, const QString& aHeader,
                                             TFileDataInfo& fileInfo, bool isExtracto,
                                             QWidget* parent, const TPropuestaColumnas* propuesta)
    : QDialog(parent), kit_(kit), fileInfo_(fileInfo) {
    setWindowTitle(QStringLiteral("Conciliación C43"));
    resize(980, 640);

    Header = new TGradientPanel(this);
    Header->setFixedHeight(61);
    Header->setVertical(false);
    Header->setColors(QColor(166, 202, 240), QColor(185, 209, 234));
    QFont hf = font();
    hf.setPixelSize(22);
    Header->setCaptionFont(hf);
    Header->setCaption(aHeader);
    lPropuesta = new QLabel(this);
    lPropuesta->setContentsMargins(8, 4, 8, 0);
    // Hidden until a proposal fills it.
    lPropuesta->hide();

    preview = new TPreviewModel(this);
    vst = new QTreeView(this);
    vst->setRootIsDecorated(false);
    vst->setModel(preview);
    vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vst->header()->setMinimumHeight(20);
    vst->header()->setDefaultSectionSize(80);
    vst->header()->setSectionResizeMode(QHeaderView::Interactive);
    vst->header()->setStretchLastSection(false);

    gColumnas = new QGroupBox(this);
    auto* grid = new QGridLayout(gColumnas);
    int row = 0;
    // Each selector takes two cells on the current row: the label at col, the box at col + 1. The
    // label pointer is written back through the reference.
    auto addSelector = [&](QLabel*& label, const QString& text, QComboBox*& box, int col) {
        label = new QLabel(text, gColumnas);
        box = makeSelector();
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
    };
    // Labels that are never changed later share this throwaway pointer.
    QLabel* tmp = nullptr;
    addSelector(lAsiento, QStringLiteral(" Número de Asiento:"), cbAsiento, 0);
    addSelector(tmp, QStringLiteral("  * Fecha del Asiento:"), cbFecha, 2);
    ++row;
    addSelector(tmp, QStringLiteral(" Código Subcuenta:"), cbSubcuenta, 0);
    addSelector(tmp, QStringLiteral("  Descripción línea Diario:"), cbConcepto, 2);
    ++row;
    addSelector(tmp, QStringLiteral("  Nombre Subcuenta:"), cbNombreSubcuenta, 0);
    addSelector(tmp, QStringLiteral("  Documento:"), cbDocumento, 2);
    ++row;
    // The debit and credit captions depend on whether the file is a statement.
    const TCaptionsImporte captions = captionsImporte(isExtracto);
    addSelector(lDebe, captions.debe, cbDebe, 0);
    addSelector(lHaber, captions.haber, cbHaber, 2);
    ++row;

    auto separator = [&](const QString& text, const QString& value, const QString& allowed,
                         int col) {
        auto* l = new QLabel(text, gColumnas);
        auto* e = new QLineEdit(value, gColumnas);
        // Takes at most one character, and the validator allows only the listed characters or
        // nothing, e.g. "." or "," for thousands.
        e->setMaxLength(1);
        e->setFixedWidth(32);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[%1]?").arg(allowed)), e));
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1, Qt::AlignLeft);
        return e;
    };
    edThousandSeparator =
        separator(QStringLiteral("Separador miles:"), QStringLiteral("."), QStringLiteral(".,"), 0);
    edDecimalSeparator = separator(QStringLiteral("Separador decimales:"), QStringLiteral(","),
                                   QStringLiteral(".,"), 2);
    ++row;
    // The allowed characters sit inside a character class; the hyphen is escaped so the class
    // reads it literally.
    edFechaDateSeparator = separator(QStringLiteral("Separador Fecha:"), QStringLiteral("/"),
                                     QStringLiteral("./\\-"), 0);
    grid->addWidget(new QLabel(QStringLiteral("Formato Fecha:"), gColumnas), row, 2);
    cbFormatoFecha = new QComboBox(gColumnas);
    cbFormatoFecha->addItems({QStringLiteral("dia / mes / año"), QStringLiteral("mes / dia / año"),
                              QStringLiteral("año / mes / dia")});
    cbFormatoFecha->setCurrentIndex(0);
    grid->addWidget(cbFormatoFecha, row, 3);
    // Column 4 stretches so the label and selector pairs stay packed to the left.
    grid->setColumnStretch(4, 1);
    cbHeader = new QCheckBox(QStringLiteral("La tabla tiene fila de encabezados"), this);
    cbHeader->setChecked(true);

    gEspeciales = new QGroupBox(QStringLiteral("Asientos especiales"), this);
    auto* eg = new QGridLayout(gEspeciales);
    auto especial = [&](const QString& text, int r) {
        // Each special-entry identifier starts at 0.
        auto* e = new QLineEdit(QStringLiteral("0"), gEspeciales);
        e->setMaximumWidth(160);
        eg->addWidget(new QLabel(text, gEspeciales), r, 0);
        eg->addWidget(e, r, 1);
        return e;
    };
    eApertura = especial(QStringLiteral("Apertura"), 0);
    eRegularizacion = especial(QStringLiteral("Regularización"), 1);
    eCierre = especial(QStringLiteral("Cierre"), 2);
    eg->setColumnStretch(2, 1);

    bClose = new QPushButton(QStringLiteral("Salir"), this);
    bSave = new QPushButton(QStringLiteral("Guardar y salir"), this);
    bSiguiente = new QPushButton(QStringLiteral("Siguiente"), this);
    bAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    for (QPushButton* b : {bClose, bSave, bSiguiente, bAnterior}) {
        // With no button ever becoming the default, Enter typed in a selector neither saves nor
        // closes the dialog.
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bAnterior);
    buttons->addWidget(bSiguiente);
    buttons->addWidget(bSave);
    buttons->addWidget(bClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Header);
    layout->addWidget(lPropuesta);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(vst, 1);
    body->addWidget(gColumnas);
    body->addWidget(gEspeciales);
    body->addWidget(cbHeader);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(bClose, &QPushButton::clicked, this, &TfrmInsercionFileInfo::bCloseClick);
    connect(bSave, &QPushButton::clicked, this, &TfrmInsercionFileInfo::bSaveClick);
    connect(bSiguiente, &QPushButton::clicked, this, &TfrmInsercionFileInfo::showPasoEspeciales);
    connect(bAnterior, &QPushButton::clicked, this, &TfrmInsercionFileInfo::showPasoColumnas);
    // Picking or typing the entry-number column decides, on the first step, whether Siguiente or
    // Guardar is offered.
    connect(cbAsiento, &QComboBox::currentTextChanged, this,
            &TfrmInsercionFileInfo::updateSiguiente);

    // Order matters. The file's own detection fills the preview and the debit and credit selectors
    // first. A proposal then overrides selectors. Last, showPasoColumnas picks the buttons from
    // the final entry-number choice.
    fillPreview();
    if (propuesta)
        applyPropuesta(*propuesta);
    showPasoColumnas();
}

namespace {

// A selector holds "0" until the user picks a column: focusing it selects the text, so typing
// a number replaces the 0 instead of making "01".
class TSelectAllOnFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The combo box takes the focus and hands its events to the line edit directly.
        if (event->type() == QEvent::FocusIn) {
            // Deferred to the event loop so that selectAll runs after the focus-in has been
            // delivered to the line edit.
            if (auto* box = qobject_cast<QComboBox*>(watched); box && box->lineEdit())
                QTimer::singleShot(0, box->lineEdit(), &QLineEdit::selectAll);
        }
        // The event is never consumed; the combo box still handles it.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QComboBox* TfrmInsercionFileInfo::makeSelector() {
    auto* box = new QComboBox(gColumnas);
    box->setEditable(true);
    // The filter is a child of the box and is destroyed with it.
    box->installEventFilter(new TSelectAllOnFocus(box));
    // Thirteen items, 0 to 12, where the index equals the value, so setCurrentIndex(n) shows n.
    for (int i = 0; i <= 12; ++i)
        box->addItem(QString::number(i));
    box->setCurrentIndex(0);
    box->setMinimumWidth(70);
    return box;
}

void TfrmInsercionFileInfo::fillPreview() {
    TPreviewFichero p = loadPreview(fileInfo_);
    auto select = [](QComboBox* box, int column) {
        // A column beyond the list leaves the selector empty: saving then asks for a number.
        if (column <= 12)
            box->setCurrentIndex(column);
        else
            box->setCurrentText(QString());
    };
    // Only a detected column (above 0) overrides the selector and replaces its label's caption.
    if (p.columnaDebe > 0) {
        select(cbDebe, p.columnaDebe);
        lDebe->setText(p.captionDebe);
    }
    if (p.columnaHaber > 0) {
        select(cbHaber, p.columnaHaber);
        lHaber->setText(p.captionHaber);
    }
    // The preview is moved only after its debit and credit fields have been read.
    preview->setPreview(std::move(p));
    // Every column starts 80 pixels wide; the user can resize them.
    for (int c = 0; c < preview->columnCount(); ++c)
        vst->setColumnWidth(c, 80);
}

void TfrmInsercionFileInfo::applyPropuesta(const TPropuestaColumnas& propuesta) {
    const TFileDataInfo& l = propuesta.layout;
    const TPatternColumns& p = l.fPatternColumns;
    // Proposal positions count from 0 and selectors from 1, e.g. fFechaPos 2 selects "3".
    // Subaccount, name and document keep their values.
    auto select = [](QComboBox* box, int pos) { box->setCurrentText(QString::number(pos + 1)); };
    select(cbAsiento, p.fIdAsientoPos);
    select(cbFecha, p.fFechaPos);
    select(cbConcepto, p.fConceptoPos);
    select(cbDebe, p.fDebePos);
    select(cbHaber, p.fHaberPos);
    cbHeader->setChecked(p.fHasHeader);
    eApertura->setText(QString::number(l.fidApertura));
    eRegularizacion->setText(QString::number(l.fidRegu));
    eCierre->setText(QString::number(l.fidCierre));
    lPropuesta->setText(propuesta.origen);
    lPropuesta->show();
}

void TfrmInsercionFileInfo::showPasoColumnas() {
    especiales_ = false;
    gColumnas->show();
    gEspeciales->hide();
    // The first step has nothing to go back to.
    bAnterior->hide();
    updateSiguiente();
}

void TfrmInsercionFileInfo::showPasoEspeciales() {
    especiales_ = true;
    gColumnas->hide();
    gEspeciales->show();
    bAnterior->show();
    // Guardar always shows on the second step, whatever the first step showed.
    bSave->show();
    bSiguiente->hide();
}

void TfrmInsercionFileInfo::updateSiguiente() {
    // Ignored on the second step so the buttons are never swapped there.
    if (especiales_)
        return;
    const bool asiento = asientoElegido(cbAsiento->currentText());
    // On the first step exactly one of Siguiente and Guardar is visible.
    bSiguiente->setVisible(asiento);
    bSave->setVisible(!asiento);
}

TColumnChoices TfrmInsercionFileInfo::choices() const {
    // Every field is passed as raw text; parsing and checking happen in saveColumnChoices.
    TColumnChoices c;
    c.header = cbHeader->isChecked();
    c.asiento = cbAsiento->currentText();
    c.subcuenta = cbSubcuenta->currentText();
    c.nombreSubcuenta = cbNombreSubcuenta->currentText();
    c.concepto = cbConcepto->currentText();
    c.debe = cbDebe->currentText();
    c.haber = cbHaber->currentText();
    c.fecha = cbFecha->currentText();
    c.documento = cbDocumento->currentText();
    c.separadorMiles = edThousandSeparator->text();
    c.separadorDecimal = edDecimalSeparator->text();
    c.separadorFecha = edFechaDateSeparator->text();
    c.apertura = eApertura->text();
    c.regularizacion = eRegularizacion->text();
    c.cierre = eCierre->text();
    return c;
}

void TfrmInsercionFileInfo::bSaveClick() {
    QString error;
    // On failure the message is shown and the dialog stays open for correction.
    if (!saveColumnChoices(choices(), fileInfo_, error)) {
        kit_.mostrarMensaje(error);
        return;
    }
    accept();
}

void TfrmInsercionFileInfo::bCloseClick() {
    reject();
}

bool TfrmInsercionFileInfo::showV2(TDialogKit& kit, const QString& aHeader, TFileDataInfo& fileInfo,
                                   bool isExtracto, QWidget* parent,
                                   const TPropuestaColumnas* propuesta) {
    TfrmInsercionFileInfo window(kit, aHeader, fileInfo, isExtracto, parent, propuesta);
    // Only Guardar's accept counts as saved; Salir, Escape or closing the window give false.
    const bool guardado = window.exec() == QDialog::Accepted;
    window.preview->clear();
    return guardado;
}

void TInsercionFileInfoMapper::showV2(const QString& aHeader, TFileDataInfo& fileInfo,
                                      bool isExtracto) {
    // The result stays in guardado_ for the caller to read after the call.
    guardado_ = TfrmInsercionFileInfo::showV2(kit_, aHeader, fileInfo, isExtracto, parent_);
}

void TInsercionFileInfoMapper::showV2Propuesta(const QString& aHeader, TFileDataInfo& fileInfo,
                                               bool isExtracto,
                                               const TPropuestaColumnas* propuesta) {
    // The same as showV2 plus a proposal; a null proposal behaves exactly like showV2.
    guardado_ =
        TfrmInsercionFileInfo::showV2(kit_, aHeader, fileInfo, isExtracto, parent_, propuesta);
}
