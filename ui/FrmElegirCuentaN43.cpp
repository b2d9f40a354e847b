/*
 * Shows the accounts found in a Norma 43 file in a read-only table model and lets the user pick
 * one in a modal dialog. TElegirCuentaVentana runs that dialog and returns the chosen row or -1.
 * The model holds its own copy of the vector, so a row number is an index into the list passed to
 * elegirCuenta. rellenarCuentaN43 copies an account's IBAN and bank name into statement-page
 * fields that are still empty.
 */
#include "ui/FrmElegirCuentaN43.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/CustomDateUtils.h"
#include "desk/ColumnTitles.h"

namespace {

// Header texts in the order of the Column enum, seven titles for the seven columns before
// ColumnCount.
const char* const kTitulos[] = {"Entidad", "Oficina", "Cuenta",     "Nombre",
                                "Desde",   "Hasta",   "Movimientos"};

// kNoDate shows as an empty cell rather than as a formatted date.
QString fecha(TDate d) {
    return d == kNoDate ? QString() : TCustomDateUtils::dateToString(d, QStringLiteral("/"));
}

}  // namespace

TCuentasN43Model::TCuentasN43Model(std::vector<TCuentaN43> cuentas, QObject* parent)
    : QAbstractTableModel(parent), cuentas_(std::move(cuentas)) {}

int TCuentasN43Model::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(cuentas_.size());
}

int TCuentasN43Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TCuentasN43Model::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value instead of indexing past the vector.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TCuentaN43& c = cuentas_[static_cast<std::size_t>(index.row())];
    // Alignment is answered for every column: the movement count is right-aligned like a number,
    // the rest left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColMovimientos ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                : int(Qt::AlignLeft | Qt::AlignVCenter);
    // The tooltip is the account's IBAN, whichever column the pointer is on.
    if (role == Qt::ToolTipRole)
        return c.iban();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case ColEntidad: {
            // The bank code followed by a space and the bank's name when a name is known; the bare
            // code otherwise.
            const QString banco = nombreEntidadBancaria(c.entidad);
            return banco.isEmpty() ? c.entidad : c.entidad + QStringLiteral(" ") + banco;
        }
        case ColOficina:
            return c.oficina;
        case ColCuenta:
            return c.cuenta;
        case ColNombre:
            return c.nombre;
        case ColDesde:
            return fecha(c.desde);
        case ColHasta:
            return fecha(c.hasta);
        case ColMovimientos:
            return c.movimientos;
        default:
            return {};
    }
}

QVariant TCuentasN43Model::headerData(int section, Qt::Orientation orientation, int role) const {
    return columnTitle(kTitulos, section, orientation, role, true);
}

TfrmElegirCuentaN43::TfrmElegirCuentaN43(const QString& fileName,
                                         const std::vector<TCuentaN43>& cuentas, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Elegir la cuenta del extracto"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The count is the vector's size, e.g. three accounts read "trae 3 cuentas".
    lFichero = new QLabel(QStringLiteral("El fichero %1 trae %2 cuentas. Elija la que quiere "
                                         "cargar:")
                              .arg(QFileInfo(fileName).fileName())
                              .arg(cuentas.size()),
                          this);
    lFichero->setWordWrap(true);
    layout->addWidget(lFichero);

    model_ = new TCuentasN43Model(cuentas, this);
    vstCuentas = new QTableView(this);
    vstCuentas->setModel(model_);
    vstCuentas->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    vstCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstCuentas->verticalHeader()->hide();
    // Every column fits its contents except Nombre, which takes the spare width.
    vstCuentas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    vstCuentas->horizontalHeader()->setSectionResizeMode(TCuentasN43Model::ColNombre,
                                                         QHeaderView::Stretch);
    vstCuentas->setAlternatingRowColors(true);
    layout->addWidget(vstCuentas);

    bCargar = new QPushButton(QStringLiteral("&Cargar"), this);
    bSalir = new QPushButton(QStringLiteral("&Salir"), this);
    // The default button, so Enter in the table loads the selected row.
    bCargar->setDefault(true);
    bCargar->setMinimumSize(100, 32);
    bSalir->setMinimumSize(100, 32);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bCargar);
    botones->addWidget(bSalir);
    layout->addLayout(botones);

    connect(bCargar, &QPushButton::clicked, this, &TfrmElegirCuentaN43::bCargarClick);
    connect(bSalir, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the same handler, which reads the view's current row.
    connect(vstCuentas, &QTableView::doubleClicked, this, &TfrmElegirCuentaN43::bCargarClick);
    // Preselects the first row so that Enter loads it at once; with no accounts nothing is
    // selected and Cargar does nothing.
    if (!cuentas.empty())
        vstCuentas->selectRow(0);
    vstCuentas->setFocus();
    // The height grows 30 pixels per account up to ten rows, e.g. 3 accounts give 120 + 90 = 210;
    // more than ten stay at 420 and the table scrolls.
    resize(820, 120 + 30 * static_cast<int>(std::min<std::size_t>(cuentas.size(), 10)));
}

void TfrmElegirCuentaN43::bCargarClick() {
    const QModelIndex current = vstCuentas->currentIndex();
    // With no current row the dialog stays open and elegida_ keeps its value.
    if (!current.isValid())
        return;
    elegida_ = current.row();
    accept();
}

int TElegirCuentaVentana::elegirCuenta(const QString& fileName,
                                       const std::vector<TCuentaN43>& cuentas) {
    TfrmElegirCuentaN43 frm(fileName, cuentas, parent_);
    // The result is read after exec: a row index when accepted, -1 when rejected or closed.
    frm.exec();
    return frm.cuentaElegida();
}

void rellenarCuentaN43(const TCuentaN43& cuenta, QLineEdit* numero, QComboBox* banco) {
    const QString iban = cuenta.iban();
    // A field counts as empty when it is blank after trimming. An account without an IBAN, or
    // without a known bank name, leaves that field alone.
    if (numero->text().trimmed().isEmpty() && !iban.isEmpty())
        numero->setText(iban);
    const QString nombre = nombreEntidadBancaria(cuenta.entidad);
    if (banco->currentText().trimmed().isEmpty() && !nombre.isEmpty())
        banco->setCurrentText(nombre);
}
