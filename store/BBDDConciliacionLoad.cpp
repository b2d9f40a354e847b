// Reading reconciliations back: headers, kept files found on disk, layouts and differences.
#include <QDir>
#include <QFileInfo>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "store/BBDDHelpers.h"
#include "store/BBDDUtil.h"
#include "store/DbQuery.h"
#include "store/SqlText.h"

using bbdd::showError;

// Fills one output per file type: 1 statement, 2 ledger, 3 report, 4 attachment; other types are
// ignored. Outputs are not cleared first, so a type with no row leaves the caller's value, and if
// a type has several rows the last one read wins.
bool TBBDDUtil::loadFicheros(const TBBDDContext& db, int id, QString& ficheroExtracto,
                             QString& ficheroMayor, QString& ficheroInforme,
                             QString& ficheroAdjunto) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT tipo,nombre  FROM Fichero WHERE idConciliacion = ") +
                       QString::number(id));
        for (q.open(); !q.eof(); q.next()) {
            switch (q.asInt(0)) {
                case 1:
                    ficheroExtracto = q.asText(1);
                    break;
                case 2:
                    ficheroMayor = q.asText(1);
                    break;
                case 3:
                    ficheroInforme = q.asText(1);
                    break;
                case 4:
                    ficheroAdjunto = q.asText(1);
                    break;
                default:
                    break;
            }
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido cargar los ficheros de la conciliación: "),
                  e);
        return false;
    }
}

// When no row matches, the outputs are left as they were and the call still succeeds, which is why
// callers seed them with their current values.
bool TBBDDUtil::loadFicherosColumns(const TBBDDContext& db, int id, int tipo,
                                    QString& ficheroNombre, int& startLine, int& colAsiento,
                                    int& colFecha, int& colConcepto, int& colDebe, int& colHaber,
                                    std::int64_t& idApertura, std::int64_t& idRegu,
                                    std::int64_t& idCierre) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT nombre,startLine,colAsiento,colFecha,colConcepto,"
                                  "colDebe,colHaber,idApertura,idRegu,idCierre  FROM Fichero "
                                  "WHERE idConciliacion = ") +
                       QString::number(id) + QStringLiteral(" and tipo=") + QString::number(tipo));
        q.open();
        if (!q.eof()) {
            ficheroNombre = q.asText(0);
            startLine = q.asInt(1);
            colAsiento = q.asInt(2);
            colFecha = q.asInt(3);
            colConcepto = q.asInt(4);
            colDebe = q.asInt(5);
            colHaber = q.asInt(6);
            idApertura = q.asInt(7);
            idRegu = q.asInt(8);
            idCierre = q.asInt(9);
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido cargar las columnas del mayor contable: "),
                  e);
        return false;
    }
}

// If the count fails, the error is shown and true is returned, so the reconciliation is treated as
// having differences.
bool TBBDDUtil::hasConciliacionDiferencias(const TBBDDContext& db, int id) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT count(id) FROM Diferencias WHERE idconciliacion = ") +
                       QString::number(id));
        q.open();
        // An empty result counts as no differences.
        return !q.eof() && q.asInt64(0) > 0;
    } catch (const TDbError& e) {
        showError(
            db, QStringLiteral("No se han podido contar las diferencias de la conciliación: "), e);
        return true;
    }
}

// Each difference is keyed by its database id, which is also kept as text in fId, the form
// updateDiferencia binds.
bool TBBDDUtil::loadDiferencias(const TBBDDContext& db, int idConciliacion,
                                TDiferenciasDict& nodosDict) {
    nodosDict.clear();
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT id,idconciliacion,fecha,concepto,cobros,pagos,debe,"
                                  "haber,observaciones,realizadoPor,realizadoFecha  FROM "
                                  "diferencias WHERE idconciliacion=") +
                       QString::number(idConciliacion));
        for (q.open(); !q.eof(); q.next()) {
            auto n = std::make_unique<TNodoCon>();
            n->fBBDDId = q.asInt(0);
            n->fId = QString::number(n->fBBDDId);
            n->fFechaD = q.asDate(2);
            n->fConcepto = q.asText(3);
            n->fCobros = q.asMoney(4);
            n->fPagos = q.asMoney(5);
            n->fDebe = q.asMoney(6);
            n->fHaber = q.asMoney(7);
            n->fObservaciones = q.asText(8);
            n->fRealizadoPor = q.asText(9);
            n->fRealizadoFechaD = q.asDateTime(10);
            // fFecha is the date as text with '/' separators, the same form the headers use.
            n->fFecha = TCustomDateUtils::dateToString(n->fFechaD, QStringLiteral("/"));
            int year = 0;
            decodeDate(n->fFechaD, year, n->fMonth, n->fDay);
            // Short years are lifted into this century: 24 becomes 2024, while 2023 stays as it
            // is.
            n->fYear = year < 2000 ? year + 2000 : year;
            n->fTrimestre = trimestreOf(n->fMonth);
            n->fNivel = 1;
            const int key = n->fBBDDId;
            nodosDict[key] = std::move(n);
        }
    } catch (const TDbError&) {
        // The rows read so far stay; nothing is shown.
    }
    return true;
}

// The three lookup dicts are loaded first because a header stores only codes. cbDict maps the
// account number to its bank id, ebDict maps that id to the bank text kept in fEntidadBancaria,
// and ccDict gives the ledger account's name. If any lookup fails, the error is shown and true is
// returned with conDict empty.
bool TBBDDUtil::loadConciliaciones(const TBBDDContext& db, const QString& codEmpresa,
                                   TConciliacionDict& conDict, TStringDict& ccDict,
                                   TStringDict& cbDict, TStringDict& ebDict) {
    conDict.clear();
    ccDict.clear();
    cbDict.clear();
    ebDict.clear();
    if (!loadEntidadesBancarias(db, ebDict)) {
        showError(db, QStringLiteral("Error.No se han podido cargar las entidades bancarias"));
        return true;
    }
    if (!loadCuentasBancarias(db, codEmpresa, cbDict)) {
        showError(db, QStringLiteral("Error.No se han podido cargar las cuentas bancarias"));
        return true;
    }
    if (!loadCuentasContables(db, codEmpresa, ccDict)) {
        showError(db, QStringLiteral("Error.No se han podido cargar las cuentas contables"));
        return true;
    }

    bool result = true;
    try {
        // quotedStr places the company code in the SQL as a quoted literal.
        TDbQuery q(db.adoConnection,
                   QStringLiteral(
                       "SELECT c.id,c.nombre,c.idCuentaBancaria,c.idCuentaContable,c.fechaInicio,"
                       "c.fechaFin,c.periodicidad,c.saldoExtracto,c.saldoContabilidad,"
                       "c.realizadoBy,c.realizadoFecha,c.nota,c.notarealizadopor,"
                       "c.notarealizadofecha,c.needUpdate  FROM conciliacion c WHERE "
                       "c.codEmpresa = ") +
                       quotedStr(codEmpresa));
        const QString slash = QStringLiteral("/");
        for (q.open(); !q.eof(); q.next()) {
            auto con = std::make_unique<TConciliacion>();
            con->fId = q.asInt(0);
            con->fNombre = q.asText(1);
            con->fNumeroCuentaE = q.asText(2);
            // An account missing from cbDict leaves both the bank id and the bank name empty.
            if (cbDict.contains(con->fNumeroCuentaE)) {
                con->fIdEntidadBancaria = cbDict.value(con->fNumeroCuentaE);
                if (ebDict.contains(con->fIdEntidadBancaria))
                    con->fEntidadBancaria = ebDict.value(con->fIdEntidadBancaria);
            }
            con->fcodigoCuentaC = q.asText(3);
            if (ccDict.contains(con->fcodigoCuentaC))
                con->fnombreCuentaC = ccDict.value(con->fcodigoCuentaC);
            con->fFechaInicioD = q.asDate(4);
            con->fFechaFinD = q.asDate(5);
            con->fFechaInicio = TCustomDateUtils::dateToString(con->fFechaInicioD, slash);
            con->fFechaFin = TCustomDateUtils::dateToString(con->fFechaFinD, slash);
            con->fPeriodicidad = q.asInt(6);
            con->fSaldoExtracto = q.asMoney(7);
            con->fSaldoContabilidad = q.asMoney(8);
            con->fRealizadoBy = q.asText(9);
            con->fFechaInformeD = q.asDate(10);
            con->fFechaInforme = TCustomDateUtils::dateToString(con->fFechaInformeD, slash);
            con->fNotas = q.asText(11);
            con->fNotasRealizadoPor = q.asText(12);
            con->fNotasRealizadoFechaD = q.asDate(13);
            con->fNeedUpdate = q.asInt(14);

            // The path fields are cleared so that only files found on disk below fill them.
            con->fRutaExtracto.clear();
            con->fRutaMayor.clear();
            con->fRutaInforme.clear();
            con->fRutaAdjunto.clear();
            QString extracto, mayor, informe, adjunto;
            // A failure here stops the whole load with false; reconciliations already placed in
            // conDict stay there.
            if (!loadFicheros(db, con->fId, extracto, mayor, informe, adjunto)) {
                showError(db, QStringLiteral("Error.No se han podido cargar los archivos "
                                             "referentes a la conciliación: ") +
                                  con->fNombre);
                return false;
            }

            // Kept files are looked up by their stored name inside this reconciliation's folder.
            const QString folder = TDiskLayout::reconciliationFolder(codEmpresa, con->fId);
            // A name that is blank or missing on disk leaves its fields empty.
            auto onDisk = [&folder](const QString& name, QString& path) {
                if (name.trimmed().isEmpty())
                    return false;
                const QFileInfo info(QDir(folder).filePath(name));
                if (!info.isFile())
                    return false;
                path = QDir::toNativeSeparators(info.filePath());
                return true;
            };
            // The statement layout is taken only when its debit column is above 0; otherwise con
            // keeps the layout it already had. Whether the query itself succeeded is not checked
            // here.
            if (onDisk(extracto, con->fRutaExtracto)) {
                con->fFicheroExtracto = extracto;
                QString nombre;
                int startLine = con->fStartLine_e, colAsiento = con->fColAsientoIdx_e,
                    colFecha = con->fColFechaIdx_e, colConcepto = con->fColConceptoIdx_e,
                    colDebe = con->fColDebeIdx_e, colHaber = con->fColHaberIdx_e;
                std::int64_t apertura = con->fIdApertura_e, regu = con->fIdRegu_e,
                             cierre = con->fIdCierre_e;
                loadFicherosColumns(db, con->fId, 1, nombre, startLine, colAsiento, colFecha,
                                    colConcepto, colDebe, colHaber, apertura, regu, cierre);
                if (colDebe > 0) {
                    con->fStartLine_e = startLine;
                    con->fColAsientoIdx_e = colAsiento;
                    con->fColFechaIdx_e = colFecha;
                    con->fColConceptoIdx_e = colConcepto;
                    con->fColDebeIdx_e = colDebe;
                    con->fColHaberIdx_e = colHaber;
                    con->fIdApertura_e = apertura;
                    con->fIdRegu_e = regu;
                    con->fIdCierre_e = cierre;
                }
            }
            if (onDisk(adjunto, con->fRutaAdjunto))
                con->fFicheroAdjunto = adjunto;
            // The ledger layout is taken whenever the query succeeds; with no row, the locals
            // still hold con's own values, so nothing changes. A failing query shows an error and
            // makes the load return false, but the loop carries on.
            if (onDisk(mayor, con->fRutaMayor)) {
                con->fFicheroContabilidad = mayor;
                QString nombre;
                int startLine = con->fStartLine, colAsiento = con->fColAsientoIdx,
                    colFecha = con->fColFechaIdx, colConcepto = con->fColConceptoIdx,
                    colDebe = con->fColDebeIdx, colHaber = con->fColHaberIdx;
                std::int64_t apertura = con->fIdApertura_m, regu = con->fIdRegu_m,
                             cierre = con->fIdCierre_m;
                if (loadFicherosColumns(db, con->fId, 2, nombre, startLine, colAsiento, colFecha,
                                        colConcepto, colDebe, colHaber, apertura, regu, cierre)) {
                    con->fStartLine = startLine;
                    con->fColAsientoIdx = colAsiento;
                    con->fColFechaIdx = colFecha;
                    con->fColConceptoIdx = colConcepto;
                    con->fColDebeIdx = colDebe;
                    con->fColHaberIdx = colHaber;
                    con->fIdApertura_m = apertura;
                    con->fIdRegu_m = regu;
                    con->fIdCierre_m = cierre;
                } else {
                    showError(db, QStringLiteral("Error.No se han podido cargar las preferencias "
                                                 "del fichero contable: ") +
                                      mayor);
                    result = false;
                }
            }
            if (onDisk(informe, con->fRutaInforme))
                con->fFicheroInforme = informe;

            // Each reconciliation runs its own count query.
            con->fHasDiferencias = hasConciliacionDiferencias(db, con->fId);
            const int key = con->fId;
            conDict[key] = std::move(con);
        }
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido cargar las conciliaciones: "), e);
        return false;
    }
    // Returns true unless a ledger layout failed to load.
    return result;
}
