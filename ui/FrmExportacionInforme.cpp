/*
 * The full options form of a new reconciliation: the base fields plus bank, account number and
 * subaccount code and name, inserted just after the name row. The bank is either picked in an
 * editable combo of the dictionary's names or, when the checkbox says it is not a bank, typed in a
 * plain edit. Loading shows one of the two, and validating and saving read the one the checkbox
 * names. show runs the whole cycle: load from con, run modally, and write back only when
 * confirmed.
 */
#include "ui/FrmExportacionInforme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Characters outside a to z, accented letters included, are kept as they are, e.g. "banco ñ"
// becomes "BANCO ñ".
QString upperAZ(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

TfrmExportacionInforme::TfrmExportacionInforme(TDialogKit& kit, const TStringDict& ebDict,
                                               QWidget* parent)
    : TFrmExportacionBase(kit, QStringLiteral("Generación Informe"),
                          QStringLiteral("&Generar Informe"), parent),
      febDict(ebDict) {
    resize(573, 464);
    // The base form's body widget, parent of eNombre, hosts the new rows.
    QWidget* body = eNombre->parentWidget();
    QFormLayout* form = campos();
    // Rows are inserted from index 1, so they land between the name row and the dates, in the
    // order built here.
    int fila = 1;  // after the name

    lExtractoEB = new QLabel(QStringLiteral("Entidad Bancaria:"), body);
    cbEB = new QComboBox(body);
    cbEB->setEditable(true);
    eNombreEB = new QLineEdit(body);
    // The combo box and the edit share one place.
    auto* lugar = new QWidget(body);
    auto* pila = new QHBoxLayout(lugar);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->addWidget(cbEB, 1);
    pila->addWidget(eNombreEB, 1);
    cbIsEB = new QCheckBox(QStringLiteral("Entidad bancaria"), body);
    // Checked by default; loadFormulario then sets it from the reconciliation.
    cbIsEB->setChecked(true);
    lEBR = marcador(QStringLiteral("* Campo requerido"), body);
    auto* filaEB = new QHBoxLayout;
    filaEB->addWidget(lugar, 1);
    filaEB->addWidget(cbIsEB);
    filaEB->addWidget(lEBR);
    form->insertRow(fila++, lExtractoEB, filaEB);

    lExtractoCuenta = new QLabel(QStringLiteral("Número cuenta:"), body);
    eNumeroCuentaEB = new QLineEdit(body);
    lNumeroCuentaR = marcador(QStringLiteral("* Campo requerido"), body);
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(eNumeroCuentaEB, 1);
    filaCuenta->addWidget(lNumeroCuentaR);
    form->insertRow(fila++, lExtractoCuenta, filaCuenta);

    eCodigoSubcuenta = new QLineEdit(body);
    lCodigoSubcuentaR = marcador(QStringLiteral("* Campo requerido"), body);
    auto* filaCodigo = new QHBoxLayout;
    filaCodigo->addWidget(eCodigoSubcuenta, 1);
    filaCodigo->addWidget(lCodigoSubcuentaR);
    form->insertRow(fila++, QStringLiteral("Código subcuenta:"), filaCodigo);

    eNombreSubcuenta = new QLineEdit(body);
    lNombreSubcuentaR = marcador(QStringLiteral("* Campo requerido"), body);
    auto* filaNombre = new QHBoxLayout;
    filaNombre->addWidget(eNombreSubcuenta, 1);
    filaNombre->addWidget(lNombreSubcuentaR);
    form->insertRow(fila++, QStringLiteral("Nombre subcuenta:"), filaNombre);
    // Both cbEB and eNombreEB are listed because either one may be the visible one.
    ordenTabulacion({cbEB, eNombreEB, cbIsEB, eNumeroCuentaEB, eCodigoSubcuenta, eNombreSubcuenta});
}

void TfrmExportacionInforme::show(TDialogKit& kit, TConciliacion& con, const TStringDict& ebDict,
                                  bool& saved, QWidget* parent) {
    TfrmExportacionInforme form(kit, ebDict, parent);
    // Only a confirmation sets fSave, so closing the window counts as cancelling.
    form.fSave = false;
    form.loadFormulario(con);
    form.exec();
    saved = form.fSave;
    // The form writes back only when confirmed, so a cancelled form leaves con as it was.
    if (saved)
        form.saveFormulario(con);
}

void TfrmExportacionInforme::ocultarMarcadores() {
    for (QLabel* l :
         {lNombreR, lEBR, lNumeroCuentaR, lCodigoSubcuentaR, lNombreSubcuentaR, lFechasR})
        l->hide();
}

void TfrmExportacionInforme::loadFormulario(const TConciliacion& con) {
    cbEB->clear();
    int elegido = -1;
    // The dictionary is ordered by identifier; the last name that matches is selected.
    for (auto it = febDict.cbegin(); it != febDict.cend(); ++it) {
        cbEB->addItem(it.value());
        if (upperAZ(it.value()) == upperAZ(con.fEntidadBancaria))
            elegido = cbEB->count() - 1;
    }
    // An index of -1 leaves no item selected in the combo.
    cbEB->setCurrentIndex(elegido);
    // A bank typed on the statement page that is not listed yet stays as typed: saving the
    // reconciliation creates it.
    if (elegido < 0)
        cbEB->setEditText(con.fEsEB ? con.fEntidadBancaria : QString());
    // A freshly loaded form shows no markers.
    ocultarMarcadores();
    eNombre->setText(con.fNombre);
    // fEsEB decides which of the two bank widgets is visible, and relabels the first two rows for
    // a subaccount.
    if (con.fEsEB) {
        cbIsEB->setChecked(true);
        cbEB->show();
        eNombreEB->hide();
        lExtractoEB->setText(QStringLiteral("Entidad bancaria : "));
        lExtractoCuenta->setText(QStringLiteral("Número de cuenta : "));
    } else {
        cbIsEB->setChecked(false);
        cbEB->hide();
        eNombreEB->show();
        eNombreEB->setText(con.fEntidadBancaria);
        lExtractoEB->setText(QStringLiteral("Subcuenta : "));
        lExtractoCuenta->setText(QStringLiteral("Nombre : "));
    }
    eNumeroCuentaEB->setText(con.fNumeroCuentaE);
    eNombreSubcuenta->setText(con.fnombreCuentaC);
    eCodigoSubcuenta->setText(con.fcodigoCuentaC);
    loadFechas(con);
}

bool TfrmExportacionInforme::validarFormulario() {
    ocultarMarcadores();
    bool ok = validarComunes();
    // The bank text comes from whichever widget the checkbox selects; the other widget's content
    // is ignored.
    const QString eb = cbIsEB->isChecked() ? cbEB->currentText() : eNombreEB->text();
    const std::pair<QString, QLabel*> requeridos[] = {
        {eb, lEBR},
        {eNumeroCuentaEB->text(), lNumeroCuentaR},
        {eCodigoSubcuenta->text(), lCodigoSubcuentaR},
        {eNombreSubcuenta->text(), lNombreSubcuentaR},
    };
    for (const auto& [texto, marca] : requeridos) {
        // Text made only of whitespace counts as empty.
        if (texto.trimmed().isEmpty()) {
            marca->show();
            ok = false;
        }
    }
    // All four fields are checked even after one fails, so every missing field is marked at once.
    return ok;
}

QString TfrmExportacionInforme::getIdEntidadPorNombre(const QString& nombre) const {
    const QString buscado = upperAZ(nombre);
    // Scans in dictionary order and returns the first matching key; no match gives an empty
    // identifier.
    for (auto it = febDict.cbegin(); it != febDict.cend(); ++it)
        if (upperAZ(it.value()) == buscado)
            return it.key();
    return {};
}

void TfrmExportacionInforme::saveFormulario(TConciliacion& con) const {
    saveComunes(con);
    con.fEsEB = cbIsEB->isChecked();
    // Only the bank case looks up an identifier; otherwise fIdEntidadBancaria keeps whatever con
    // already held.
    if (con.fEsEB) {
        con.fEntidadBancaria = cbEB->currentText();
        con.fIdEntidadBancaria = getIdEntidadPorNombre(con.fEntidadBancaria);
    } else {
        con.fEntidadBancaria = eNombreEB->text();
    }
    con.fNumeroCuentaE = eNumeroCuentaEB->text();
    con.fnombreCuentaC = eNombreSubcuenta->text();
    con.fcodigoCuentaC = eCodigoSubcuenta->text();
}
