// The main window's side of the reconciliation run, the result and movement views, the
// selected reconciliation with its observations and note, and the report button.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "desk/ConModel.h"
#include "desk/ConciliacionRun.h"
#include "desk/MovimientosModel.h"
#include "desk/MovimientosSortProxy.h"
#include "desk/ProyectoModel.h"
#include "reports/CryptUtils.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"
#include "ui/DateField.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"
#include "ui/FrmMain2.h"
#include "ui/MemoDialog.h"
#include "ui/PeriodicidadRadios.h"

namespace {

// The captions start with two spaces, and every message shown from this file takes one of them as
// its title.
const QString kCaptionConfirmar = QStringLiteral("  Confirmar");
const QString kCaptionInformacion = QStringLiteral("  Información");
const QString kCaptionError = QStringLiteral("  Error");
// Shown when a note is saved after the dates or files have changed. A yes starts a new
// reconciliation that carries the note.
const QString kCambiosParametros = QStringLiteral(
    "Se han cambiado parámetros de la conciliación, para añadir observaciones tendrá que "
    "generar una nueva conciliación ");

// Formats the field's date with "/" as separator, so it can be compared as text with a
// reconciliation's stored fFechaInicio and fFechaFin strings.
QString fechaTexto(const TDateField* e) {
    return TCustomDateUtils::dateToString(fromQDate(e->date()), QStringLiteral("/"));
}

// Digest of a file, empty when it is missing or cannot be read.
QString digest(const QString& path) {
    // A blank path, or one that is not a regular file, gives an empty digest. Callers read an
    // empty digest as no file to compare.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        return {};
    // A hashing failure does not reach the caller. It comes back as an empty digest, like a
    // missing file.
    try {
        // Trimmed so that surrounding whitespace never makes two equal digests compare unequal.
        return TCryptUtils::getSHA1FromFile(path).trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// Wires the run's signals and the window's controls. It dereferences escritorio_, the models and
// the views' headers and selection models, so they must exist first.
void TfrmMain2::bindRun() {
    connect(&escritorio_->cambios(), &TCambios::changed, this, &TfrmMain2::onCambio);
    connect(escritorio_.get(), &TEscritorio::conciliacionTerminada, this,
            &TfrmMain2::onConciliacionTerminada);

    connect(bGenerarInforme, &QToolButton::clicked, this, &TfrmMain2::bGenerarInformeClick);
    connect(bExcel, &QToolButton::clicked, this, &TfrmMain2::bExcelClick);
    connect(rMensual, &QRadioButton::clicked, this, &TfrmMain2::rMensualClick);
    connect(rTrimestral, &QRadioButton::clicked, this, &TfrmMain2::rTrimestralClick);
    connect(rAnual, &QRadioButton::clicked, this, &TfrmMain2::rAnualClick);
    connect(bGuardar, &QPushButton::clicked, this, &TfrmMain2::bGuardarClick);
    // No arrow until the first click: the rows are in load order.
    for (QTreeView* v : {vstExtracto, vstMayor, vstCon}) {
        v->header()->setSortIndicator(-1, Qt::AscendingOrder);
        // Column -1 marks no section. The indicator is still enabled, so the first
        // setSortIndicator from a header click draws its arrow.
        v->header()->setSortIndicatorShown(true);
    }
    // Each view's header click goes to its own handler below, which sorts and sets the arrow
    // itself.
    connect(vstExtracto->header(), &QHeaderView::sectionClicked, this,
            &TfrmMain2::vstExtractoHeaderClick);
    connect(vstMayor->header(), &QHeaderView::sectionClicked, this,
            &TfrmMain2::vstMayorHeaderClick);
    connect(vstCon->header(), &QHeaderView::sectionClicked, this, &TfrmMain2::vstConHeaderClick);
    // Selecting a line of a proposed group highlights the whole group.
    connect(vstCon->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                conModel_->setGrupoResaltado(conModel_->grupoDe(current));
            });
    connect(vstCon, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // The click first makes the row current, because vstConColumnClick reads the clicked line
        // through currentIndex.
        vstCon->setCurrentIndex(index);
        vstConColumnClick(index.column());
    });
    connect(
        vstProyecto->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // The flag is set while restaurarFilaSeleccionada puts the row back. That selection
            // must not load the reconciliation again.
            if (restaurandoFila_)
                return;
            const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(current);
            // Only level-3 nodes are reconciliations. A bank or account row, or no row, selects id
            // 0. For example, moving to a bank row calls seleccionarConciliacion(0).
            seleccionarConciliacion(nodo && nodo->datos.fNivel == 3 ? nodo->datos.fId.toInt() : 0);
        });
    connect(escritorio_.get(), &TEscritorio::seleccionCambiada, this, [this](int id) {
        // Only deselection is handled here. A nonzero id is shown through seleccionarConciliacion.
        if (id == 0)
            mostrarSinSeleccion();
    });
}

void TfrmMain2::mostrarSinSeleccion() {
    // Nothing of a reconciliation that is no longer selected stays on screen, and the next
    // one starts monthly.
    edNotas->clear();
    eRealizadoPor->clear();
    lFechaRealizado->clear();
    rMensual->setChecked(true);
    // A reconciliation's row lets go too; a bank or account row the user went to stays.
    const TArbolConciliaciones::Nodo* nodo = proyectoModel_->nodo(vstProyecto->currentIndex());
    if (nodo && nodo->datos.fNivel == 3) {
        vstProyecto->setCurrentIndex(QModelIndex());
        vstProyecto->clearSelection();
    }
    // Lays the panes out again from the current step and selection, now that the fields are empty.
    applySeleccion();
}

void TfrmMain2::restaurarFilaSeleccionada() {
    // A rebuilt tree has no current row: the selected reconciliation gets its row back, or is
    // let go when it is gone.
    const int id = state().fConciliacionSelected;
    if (id == 0)
        return;
    // The tree is searched by the id as text. An invalid index means the reconciliation is not in
    // the rebuilt tree.
    const QModelIndex index = proyectoModel_->indexOf(state().arbol.find(QString::number(id)));
    if (!index.isValid()) {
        escritorio_->limpiarSeleccion();
        return;
    }
    // Raised around setCurrentIndex so the currentChanged handler in bindRun returns early. It
    // must be lowered right after, or later row changes would be ignored.
    restaurandoFila_ = true;
    vstProyecto->setCurrentIndex(index);
    restaurandoFila_ = false;
}

void TfrmMain2::onConciliacionTerminada() {
    // A finished run moves the window to the reports step.
    setPaso(TPaso::Informes, false);
}

void TfrmMain2::bGenerarInformeClick() {
    // Copies the extract and ledger paths, the account code and name, and both forms of the bank
    // field from the window, and leaves the generation to escritorio_.
    TCamposGenerar c;
    c.rutaExtracto = edFileName->fileName();
    c.rutaMayor = edFileNameMayor->fileName();
    c.codigoCuentaC = eMayorCodigoCuenta->text();
    c.nombreCuentaC = eMayorCuentaName->text();
    c.esEB = cEntidadBancaria->isChecked();
    c.entidadEdit = eExtractoEB->text();
    c.entidadCombo = cbExtractoEB->currentText();
    c.numeroCuentaE = eExtractoCuenta->text();
    escritorio_->generarInforme(c);
}

void TfrmMain2::doNuevoInforme(TConciliacion& con) {
    escritorio_->nuevoInforme(con);
    // The window now shows the copies the run reloaded.
    edFileName->setFileName(carga().fFileNameExtracto);
    edFileNameMayor->setFileName(carga().fFileNameMayor);
}

void TfrmMain2::doNuevaConciliacion(const TConciliacion& con) {
    nuevaConciliacionDesde(con);
}

void TfrmMain2::nuevaConciliacionDesde(const TConciliacion& con) {
    // Resets the window first. Each stored file is then reloaded only if it still exists, and its
    // AfterDialog handler runs as if it had been picked in the file dialog.
    bNuevaConciliacionClick();
    if (QFileInfo(con.fRutaExtracto).isFile()) {
        edFileName->setFileName(con.fRutaExtracto);
        edFileNameAfterDialog();
    }
    // The bank and account of the node the user started from.
    if (!con.fEntidadBancaria.isEmpty() && cEntidadBancaria->isChecked())
        cbExtractoEB->setCurrentText(con.fEntidadBancaria);
    if (!con.fNumeroCuentaE.isEmpty() && cEntidadBancaria->isChecked())
        eExtractoCuenta->setText(con.fNumeroCuentaE);
    if (QFileInfo(con.fRutaMayor).isFile()) {
        edFileNameMayor->setFileName(con.fRutaMayor);
        edFileNameMayorAfterDialog();
    }
    // Whatever got filled, the window ends on the extract-loading step.
    setPaso(TPaso::CargarExtracto, false);
}

void TfrmMain2::seleccionarConciliacion(int id) {
    // When seleccionar returns null the fields keep their values. The differences, the layout and
    // the scroll are still refreshed below.
    if (const TConciliacion* con = escritorio_->seleccionar(id)) {
        // Its kept copies are its inputs, as when its report is written again, so that its
        // note and observations compare with what it was made from.
        edFileName->setFileName(con->fRutaExtracto);
        edFileNameMayor->setFileName(con->fRutaMayor);
        // Its own periodicity and dates, so that its stored differences can be shown.
        marcarPeriodicidad(con->fPeriodicidad, rMensual, rTrimestral, rAnual);
        eFechaInicio->setDate(toQDate(con->fFechaInicioD));
        eFechaFin->setDate(toQDate(con->fFechaFinD));
        edNotas->setPlainText(con->fNotas);
        eRealizadoPor->setText(con->fNotasRealizadoPor);
        // A non-positive date leaves the label empty.
        lFechaRealizado->setText(
            con->fNotasRealizadoFechaD > 0
                ? TCustomDateUtils::dateToString(con->fNotasRealizadoFechaD, QStringLiteral("/"))
                : QString());
    }
    // Reads the periodicity and dates just written, so it must come after them.
    refreshDiferencias();
    applySeleccion();
    // Resets both scroll positions, so each selection starts at the top-left of the differences.
    vstCon->scrollToTop();
    vstCon->horizontalScrollBar()->setValue(0);
}

void TfrmMain2::refreshDiferencias() {
    // Gets the chosen period and the two dates. True shows the result tree in place of the
    // activity view; false shows the activity view.
    if (escritorio_->mostrarDiferencias(periodicidadElegida(rTrimestral, rAnual),
                                        fromQDate(eFechaInicio->date()),
                                        fromQDate(eFechaFin->date()))) {
        vstActividad->hide();
        vstCon->show();
    } else {
        vstActividad->show();
        vstCon->hide();
    }
}

void TfrmMain2::applySeleccion() {
    auto* grid = qobject_cast<QGridLayout*>(centralArea->layout());
    auto* abajo = qobject_cast<QVBoxLayout*>(panelDiferencias->layout());
    // A selection counts only in the reports step and with a positive id.
    const bool seleccion = paso_ == TPaso::Informes && state().fConciliacionSelected > 0;
    // Step 0 with a reconciliation selected: its differences in the pane under the tree, with
    // the period filter, and the note with its "Guardar" button; otherwise the result tree
    // shares the views' place.
    if (seleccion && vstCon->parentWidget() != panelDiferencias) {
        // The one vstCon widget moves between layouts. With a selection it goes into the
        // differences pane; without one it goes back to cell 0,0 of the central grid.
        grid->removeWidget(vstCon);
        abajo->addWidget(vstCon, 1);
    } else if (!seleccion && vstCon->parentWidget() != centralArea) {
        abajo->removeWidget(vstCon);
        vstCon->setParent(centralArea);
        grid->addWidget(vstCon, 0, 0);
        // Keeps vstCon below vstMayor in the place they share.
        vstCon->stackUnder(vstMayor);
    }
    // Recomputed because vstCon may have changed parent.
    ordenTabulacion();
    panelDiferencias->setVisible(seleccion);
    if (paso_ == TPaso::Informes) {
        vstActividad->hide();
        // The result tree is shown only with a selection and when conciliador can show amounts.
        vstCon->setVisible(seleccion && conciliador().canShowImportes());
        // A height of 0 collapses the period filter. With a selection it gets 28 pixels.
        pFiltroPeriodo->setFixedHeight(seleccion ? 28 : 0);
        rTrimestral->setVisible(seleccion);
        rAnual->setVisible(seleccion);
        panelNotas->setVisible(seleccion);
        for (QWidget* w : std::initializer_list<QWidget*>{lNotas, lRealizadoPor, eRealizadoPor,
                                                          lFecha, lFechaRealizado, bGuardar})
            w->setVisible(seleccion);
    }
    // Run last, after all the visibility changes above.
    ajustarSplitter();
}

void TfrmMain2::regroupDiferencias() {
    // Only the selected reconciliation's stored differences are regrouped; nothing is paired.
    if (state().fConciliacionSelected == 0)
        return;
    refreshDiferencias();
    // Re-applies the step that is already current after the differences are regrouped.
    setPaso(paso_, false);
}

// The three period buttons differ only in which radio they check before regrouping.
void TfrmMain2::rMensualClick() {
    rMensual->setChecked(true);
    regroupDiferencias();
}

void TfrmMain2::rTrimestralClick() {
    rTrimestral->setChecked(true);
    regroupDiferencias();
}

void TfrmMain2::rAnualClick() {
    rAnual->setChecked(true);
    regroupDiferencias();
}

int TfrmMain2::checkCambiosConciliacion(const TConciliacion& con) {
    // Returns 4 when the chosen period's code differs from the stored one, and otherwise the
    // result of checkCambiosEntradas. Because the period is tested first, a period change hides
    // any other change.
    if (codigoPeriodicidad(periodicidadElegida(rTrimestral, rAnual)) != con.fPeriodicidad)
        return 4;
    return checkCambiosEntradas(con);
}

int TfrmMain2::checkCambiosEntradas(const TConciliacion& con) {
    // Codes are checked in this order: 3 dates differ, 5 stored extract missing, 6 stored ledger
    // missing, 1 loaded extract differs, 2 loaded ledger differs, 0 no change. Codes 5 and 6 also
    // show an error.
    if (fechaTexto(eFechaInicio) != con.fFechaInicio || fechaTexto(eFechaFin) != con.fFechaFin)
        return 3;
    if (!QFileInfo(con.fRutaExtracto).isFile()) {
        kit_.mostrarError(QStringLiteral("No existe el extracto de esta conciliación!"),
                          kCaptionError);
        return 5;
    }
    if (!QFileInfo(con.fRutaMayor).isFile()) {
        kit_.mostrarError(
            QStringLiteral("No existe el fichero de contabilidad de esta conciliación"),
            kCaptionError);
        return 6;
    }
    // An empty digest of the loaded file skips that comparison, so having no file loaded never
    // counts as a change.
    const QString extracto = digest(edFileName->fileName());
    if (!extracto.isEmpty() && extracto != digest(con.fRutaExtracto))
        return 1;
    const QString mayor = digest(edFileNameMayor->fileName());
    if (!mayor.isEmpty() && mayor != digest(con.fRutaMayor))
        return 2;
    return 0;
}

void TfrmMain2::vstConColumnClick(int column) {
    // Only the observations cell of a level-1 line opens the memo dialog.
    if (column != TConModel::ColObservaciones)
        return;
    TNodoCon* linea = conModel_->nodo(vstCon->currentIndex());
    if (!linea || linea->fNivel != 1)
        return;
    // Another period above the tree only regroups the selected reconciliation's own stored
    // lines: an observation on one of them is still an observation on that reconciliation.
    TConciliacion* con = escritorio_->seleccionada();
    QString texto = linea->fObservaciones;
    QString autor = linea->fRealizadoPor;
    // Set by the dialog. If it stays false, nothing is taken from the dialog.
    bool saved = false;
    TMemoDialog::Mostrar(texto, autor, saved, linea->fRealizadoFechaD, this);
    if (!saved)
        return;
    const bool cambiada =
        linea->fObservaciones.toUpper() != texto || linea->fRealizadoPor.toUpper() != autor;
    // The line takes the dialog's values even when nothing changed. Only a change is repainted and
    // written.
    linea->fObservaciones = texto;
    linea->fRealizadoPor = autor;
    if (!cambiada)
        return;
    conModel_->nodoChanged(linea);
    const TBBDDContext db{connection(), kit_};
    // Written only when a reconciliation is selected. fNeedUpdate becomes 1 in memory only after
    // both database writes succeed, and bExcelClick then regenerates the report.
    if (con && TBBDDUtil::updateDiferencia(db, con->fId, *linea) &&
        TBBDDUtil::setNeedUpdate(db, con->fId, 1))
        con->fNeedUpdate = 1;
}

void TfrmMain2::bGuardarClick() {
    // A note needs a selected reconciliation whose dates and files still match. Otherwise a new
    // reconciliation is offered that carries the note, signed with the current time.
    TConciliacion* con = escritorio_->seleccionada();
    if (!con) {
        kit_.mostrarError(
            QStringLiteral("Para guardar una nota necesitará generar una nueva conciliación"),
            kCaptionError);
        return;
    }
    // The period filter only regroups what is shown; the note is the reconciliation's.
    if (checkCambiosEntradas(*con) != 0) {
        if (kit_.mostrarConfirmacionSiNo(kCambiosParametros, kCaptionConfirmar)) {
            // Built from the window's fields, then given the note.
            TConciliacion nueva = conciliacionDesdeCampos();
            nueva.fNotas = edNotas->toPlainText();
            nueva.fNotasRealizadoPor = eRealizadoPor->text();
            nueva.fNotasRealizadoFechaD = nowDateTime();
            nuevaConciliacionDesde(nueva);
        }
        return;
    }
    // The note is trimmed before comparing, so text that differs only by surrounding whitespace
    // counts as unchanged and is not saved.
    if (edNotas->toPlainText().trimmed() == con->fNotas &&
        eRealizadoPor->text() == con->fNotasRealizadoPor) {
        kit_.mostrarError(
            QStringLiteral("No se ha guardado la nota, al no existir diferencias en la misma"),
            kCaptionError);
        return;
    }
    // The record and the label change before the database write, and they stay changed even if
    // updateConciliacionNotas fails. Only success shows the confirmation.
    con->fNotas = edNotas->toPlainText();
    con->fNotasRealizadoPor = eRealizadoPor->text();
    con->fNotasRealizadoFechaD = nowDateTime();
    lFechaRealizado->setText(
        TCustomDateUtils::dateToString(con->fNotasRealizadoFechaD, QStringLiteral("/")));
    if (TBBDDUtil::updateConciliacionNotas({connection(), kit_}, *con))
        kit_.mostrarInformacion(QStringLiteral("Nota guardada correctamente"), kCaptionInformacion);
}

bool TfrmMain2::regenerarSiHaceFalta(TConciliacion& con) {
    // Returns true at once when fNeedUpdate is not 1 or there is no report file. Otherwise it
    // returns whether the kept inputs reloaded.
    if (con.fNeedUpdate != 1 || !QFileInfo(con.fRutaInforme).isFile())
        return true;
    // The report is written from the window's trees: they must hold this reconciliation's
    // stored differences and its kept inputs read as the run read them, not whatever was
    // loaded last.
    const bool cargado = escritorio_->recargarEntradas(con);
    edFileName->setFileName(con.fRutaExtracto);
    edFileNameMayor->setFileName(con.fRutaMayor);
    // Also restores the reconciliation's period, dates and stored differences into the window.
    seleccionarConciliacion(con.fId);
    return cargado;
}

void TfrmMain2::bExcelClick() {
    TConciliacion* s = escritorio_->seleccionada();
    // abrir dereferences s, so it is called only on paths where hayInforme holds.
    const bool hayInforme = s && QFileInfo(s->fRutaInforme).isFile();
    const QString actualExtracto = digest(edFileName->fileName());
    const QString actualMayor = digest(edFileNameMayor->fileName());
    const auto abrir = [&] {
        // Regenerates only when flagged and the inputs reloaded. After a successful generation the
        // attachment is copied and the flag is cleared, both in memory and in the database.
        if (regenerarSiHaceFalta(*s) && s->fNeedUpdate == 1) {
            bool ok = false;
            {
                // The guard is scoped to the generation alone. It ends before the attachment copy
                // and the file display.
                TEsperaGuard espera(kit_, TConciliacionRun::kEsperaInforme);
                ok = informe().doGenerateReport(*s, true);
            }
            if (ok) {
                informe().doCopyAttachment(*s);
                s->fNeedUpdate = 0;
                (void)TBBDDUtil::setNeedUpdate({connection(), kit_}, s->fId, 0);
                // Opened or declined when the generation asked.
                if (informe().abrirRespondido())
                    return;
            }
        }
        (void)informe().doShowFileCopy(s->fRutaInforme, TTipoFichero::Informe);
    };
    // When either loaded file is missing or unreadable there is nothing to compare, so the stored
    // report is opened as it is, if there is one.
    if (actualExtracto.isEmpty() || actualMayor.isEmpty()) {
        if (!hayInforme)
            kit_.mostrarError(QStringLiteral("No existe informe a visualizar"), kCaptionError);
        else
            abrir();
        return;
    }
    TConciliacion nueva = conciliacionDesdeCampos();
    if (hayInforme) {
        QString pregunta;
        const int filtro = codigoPeriodicidad(periodicidadElegida(rTrimestral, rAnual));
        // Checked in this order: extract, ledger, dates, period. The first change found picks the
        // question.
        if (actualExtracto != digest(s->fRutaExtracto))
            pregunta = QStringLiteral(
                "Ha cambiado el extracto. ¿ Desea generar una nueva "
                "conciliación ?");
        else if (actualMayor != digest(s->fRutaMayor))
            pregunta = QStringLiteral(
                "Ha cambiado el mayor contable. ¿ Desea generar una nueva "
                "conciliación ?");
        else if (s->fFechaInicio != fechaTexto(eFechaInicio) ||
                 s->fFechaFin != fechaTexto(eFechaFin))
            pregunta = QStringLiteral(
                "Han cambiado las fechas de conciliación. ¿ Desea generar "
                "una nueva conciliación ?");
        else if (filtro != s->fPeriodicidad)
            pregunta = QStringLiteral(
                "Ha cambiado la periodicidad. ¿ Desea generar una nueva "
                "conciliación ?");
        // No change opens the report. A yes starts a new reconciliation from the fields, and a no
        // does nothing.
        if (pregunta.isEmpty())
            abrir();
        else if (kit_.mostrarConfirmacionSiNo(pregunta, kCaptionConfirmar))
            nuevaConciliacionDesde(nueva);
        return;
    }
    // With no report yet, a new reconciliation starts from the fields without asking.
    nuevaConciliacionDesde(nueva);
}

void TfrmMain2::vstExtractoHeaderClick(int column) {
    extractoSort_->headerClick(column);
    // The proxy flips its order first, so the arrow shows the opposite of next(), which is the
    // order just applied. For example, if next() is ascending, the column now sorts descending.
    vstExtracto->header()->setSortIndicator(
        column, extractoSort_->headerSort().next() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder);
}

void TfrmMain2::vstMayorHeaderClick(int column) {
    mayorSort_->headerClick(column);
    vstMayor->header()->setSortIndicator(
        column, mayorSort_->headerSort().next() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                      : Qt::AscendingOrder);
}

void TfrmMain2::vstConHeaderClick(int column) {
    // The tree and grouping columns do not sort. Clicks on them change neither the order nor the
    // arrow.
    if (column == TConModel::ColArbol || column == TConModel::ColAgrupacion)
        return;
    conModel_->headerClick(column);
    vstCon->header()->setSortIndicator(column, conModel_->siguienteOrden() == Qt::AscendingOrder
                                                   ? Qt::DescendingOrder
                                                   : Qt::AscendingOrder);
}
