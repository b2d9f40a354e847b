/*
 * Builds the shared layout of the new-reconciliation option dialogs: a header band, then a form
 * that subclasses extend by inserting rows into campos(), then a bottom bar with author, today's
 * date and the buttons. Confirming runs the subclass's validarFormulario, which relies on
 * validarComunes for the shared checks. Only a yes to the confirmation question accepts the dialog
 * with fSave set. Subclasses fill the dates with loadFechas, write back with saveComunes, and call
 * ordenTabulacion again after adding their own widgets.
 */
#include "ui/FrmExportacionBase.h"
#include "ui/PeriodicidadRadios.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "ui/DateField.h"
#include "ui/GradientPanel.h"

TFrmExportacionBase::TFrmExportacionBase(TDialogKit& kit, const QString& caption,
                                         const QString& textoGuardar, QWidget* parent)
    : QDialog(parent), kit_(kit) {
    setWindowTitle(caption);
    setModal(true);

    Header = new TGradientPanel(this);
    Header->setFixedHeight(50);
    Header->setVertical(false);
    Header->setColors(QColor(40, 90, 160), QColor(166, 202, 240));
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    Header->setCaptionFont(f);
    Header->setCaption(caption);

    auto* body = new QWidget(this);
    campos_ = new QFormLayout(body);
    campos_->setContentsMargins(20, 14, 20, 8);
    campos_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    eNombre = new QLineEdit(body);
    // Each marker starts hidden; only a failed validation shows it.
    lNombreR = marcador(QStringLiteral("* Campo  requerido"), body);
    auto* filaNombre = new QHBoxLayout;
    filaNombre->addWidget(eNombre, 1);
    filaNombre->addWidget(lNombreR);
    campos_->addRow(QStringLiteral("Nombre :"), filaNombre);

    dtFechaInicio = new TDateField(body);
    dtFechaFin = new TDateField(body);
    lFechasR = marcador(QStringLiteral("* Fechas incorrectas"), body);
    auto* filaInicio = new QHBoxLayout;
    filaInicio->addWidget(dtFechaInicio);
    filaInicio->addWidget(lFechasR);
    filaInicio->addStretch();
    campos_->addRow(QStringLiteral("Fecha Inicio:"), filaInicio);
    auto* filaFin = new QHBoxLayout;
    filaFin->addWidget(dtFechaFin);
    filaFin->addStretch();
    campos_->addRow(QStringLiteral("Fecha Fin:"), filaFin);

    rMensual = new QRadioButton(QStringLiteral("Mensual"), body);
    rTrimestral = new QRadioButton(QStringLiteral("Trimestral"), body);
    rAnual = new QRadioButton(QStringLiteral("Anual"), body);
    // Monthly is the default periodicity.
    rMensual->setChecked(true);
    auto* filaPeriodo = new QHBoxLayout;
    filaPeriodo->addWidget(rMensual);
    filaPeriodo->addWidget(rTrimestral);
    filaPeriodo->addWidget(rAnual);
    filaPeriodo->addStretch();
    campos_->addRow(QStringLiteral("Periodicidad:"), filaPeriodo);

    auto* bottom = new TGradientPanel(this);
    bottom->setFixedHeight(56);
    bottom->setColors(Qt::white, QColor(166, 202, 240));
    eRealizadoPor = new QLineEdit(bottom);
    // Today: the date recorded is the moment of confirmation.
    lFechaRealizado =
        new QLabel(TCustomDateUtils::dateToString(nowDateTime(), QStringLiteral("/")), bottom);
    bGuardar = new QPushButton(textoGuardar, bottom);
    bSalir = new QPushButton(QStringLiteral("&Cancelar"), bottom);
    // Enter anywhere in the form triggers Guardar.
    bGuardar->setDefault(true);
    auto* barra = new QHBoxLayout(bottom);
    barra->setContentsMargins(12, 8, 12, 8);
    barra->addWidget(new QLabel(QStringLiteral("Realizado por :"), bottom));
    barra->addWidget(eRealizadoPor);
    barra->addWidget(new QLabel(QStringLiteral("Fecha :"), bottom));
    barra->addWidget(lFechaRealizado);
    barra->addStretch();
    barra->addWidget(bGuardar);
    barra->addWidget(bSalir);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Header);
    layout->addWidget(body, 1);
    layout->addWidget(bottom);

    connect(bGuardar, &QPushButton::clicked, this, &TFrmExportacionBase::bGuardarClick);
    connect(bSalir, &QPushButton::clicked, this, &TFrmExportacionBase::bSalirClick);
    // The default order without form-specific widgets; subclasses call it again with theirs.
    ordenTabulacion({});
    eNombre->setFocus();
}

void TFrmExportacionBase::ordenTabulacion(const QList<QWidget*>& propios) {
    // Each widget is chained to the next. With an empty list, eNombre leads straight to
    // dtFechaInicio and bSalir ends the chain.
    QList<QWidget*> orden{eNombre};
    orden += propios;
    orden +=
        {dtFechaInicio, dtFechaFin, rMensual, rTrimestral, rAnual, eRealizadoPor, bGuardar, bSalir};
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

QLabel* TFrmExportacionBase::marcador(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Red text, hidden until a check fails.
    l->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    l->hide();
    return l;
}

void TFrmExportacionBase::bGuardarClick() {
    if (!validarFormulario()) {
        QString texto = QStringLiteral("No se puede generar. Existen errores en el formulario");
        // The date details go under the general refusal so the user sees which field is wrong.
        if (!fechasMal_.isEmpty())
            texto += QLatin1Char('\n') + fechasMal_;
        kit_.mostrarError(texto, QStringLiteral("  Error"));
        return;
    }
    // When the user answers no, fSave stays false and the dialog stays open.
    fSave = kit_.mostrarConfirmacionSiNo(
        QStringLiteral("Se va a proceder a generar el informe. ¿ Desea continuar ?"),
        QStringLiteral("  Confirmar"));
    if (fSave)
        accept();
}

void TFrmExportacionBase::bSalirClick() {
    // Cancelling clears fSave, so the caller's show does not write back.
    fSave = false;
    reject();
}

void TFrmExportacionBase::loadFechas(const TConciliacion& con) {
    dtFechaInicio->setDate(toQDate(con.fFechaInicioD));
    dtFechaFin->setDate(toQDate(con.fFechaFinD));
}

bool TFrmExportacionBase::validarComunes() {
    bool ok = true;
    // This method only shows markers; the subclass hides them before calling it.
    if (eNombre->text().trimmed().isEmpty()) {
        lNombreR->show();
        ok = false;
    }
    // Cleared on every run, so a message about a date that has since been corrected never
    // survives.
    fechasMal_.clear();
    const std::pair<TDateField*, QString> fechas[] = {
        {dtFechaInicio, QStringLiteral("Fecha Inicio")}, {dtFechaFin, QStringLiteral("Fecha Fin")}};
    for (const auto& [campo, nombre] : fechas) {
        if (campo->isValid())
            continue;
        if (!fechasMal_.isEmpty())
            fechasMal_ += QLatin1Char('\n');
        // An empty field gives "Falta la fecha…". Text that is not a date is quoted back, e.g.
        // typing «abc» in Fecha Inicio names both the text and the field.
        fechasMal_ += campo->text().trimmed().isEmpty()
                          ? QStringLiteral("Falta la fecha del campo «%1».").arg(nombre)
                          : QStringLiteral(
                                "«%1» no es una fecha válida en el campo «%2» "
                                "(escriba DD/MM/AAAA).")
                                .arg(campo->text(), nombre);
    }
    // A start after the end also fails, but it adds no text to fechasMal_, so the refusal then
    // shows only the general line.
    if (!fechasMal_.isEmpty() || dtFechaInicio->date() > dtFechaFin->date()) {
        lFechasR->show();
        ok = false;
    }
    return ok;
}

void TFrmExportacionBase::saveComunes(TConciliacion& con) const {
    con.fNombre = eNombre->text();
    con.fFechaInicioD = fromQDate(dtFechaInicio->date());
    // Each date is stored twice: as a TDate and as its text with "/" separators.
    con.fFechaInicio = TCustomDateUtils::dateToString(con.fFechaInicioD, QStringLiteral("/"));
    con.fFechaFinD = fromQDate(dtFechaFin->date());
    con.fFechaFin = TCustomDateUtils::dateToString(con.fFechaFinD, QStringLiteral("/"));
    // The periodicity is read from the trimestral and anual radios and stored as its code.
    con.fPeriodicidad = codigoPeriodicidad(periodicidadElegida(rTrimestral, rAnual));
    con.fRealizadoBy = eRealizadoPor->text();
    // The report date is taken at save time, not from the label shown when the form opened.
    con.fFechaInformeD = nowDateTime();
    con.fFechaInforme = TCustomDateUtils::dateToString(con.fFechaInformeD, QStringLiteral("/"));
}
