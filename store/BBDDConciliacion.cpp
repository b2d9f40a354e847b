#include <QDir>
#include <QFileInfo>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "store/BBDDHelpers.h"
#include "store/BBDDUtil.h"
#include "store/DbQuery.h"
#include "store/SqlText.h"

using bbdd::showError;

namespace {

// Commit and roll back act only when a transaction is open. A commit that fails undoes the
// transaction instead and counts as a failed step.
bool commitIfOpen(TDbConnection& con) {
    if (!con.inTransaction())
        return true;
    try {
        con.commitTrans();
        return true;
    } catch (const TDbError&) {
        if (con.inTransaction()) {
            try {
                con.rollbackTrans();
            } catch (const TDbError&) {
            }
        }
        return false;
    }
}

void rollbackIfOpen(TDbConnection& con) {
    if (!con.inTransaction())
        return;
    try {
        con.rollbackTrans();
    } catch (const TDbError&) {
    }
}

// Everything after the last folder separator of either kind.
QString fileNamePart(const QString& nombre) {
    const qsizetype cut =
        std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    return nombre.mid(cut + 1);
}

}  // namespace

bool TBBDDUtil::insertConciliacion(const TBBDDContext& db, const QString& codEmpresa,
                                   TConciliacion& con, bool isNew) {
    TDbConnection& c = db.adoConnection;
    try {
        // 1. A clean transaction of our own.
        commitIfOpen(c);
        c.beginTrans();

        // 2. The bank, found by name or created.
        if (con.fIdEntidadBancaria.isEmpty()) {
            QString id = getIdEntidadBancaria(db, con.fEntidadBancaria);
            if (id.isEmpty())
                id = insertEntidadBancaria(db, con.fEntidadBancaria);
            if (id.trimmed().isEmpty()) {
                showError(db, QStringLiteral("No se ha podido crear la entidad bancaria para ") +
                                  con.fEntidadBancaria);
                rollbackIfOpen(c);
                return false;
            }
            con.fIdEntidadBancaria = id;
        }

        // 3. The bank account.
        bool ok = true;
        if (!existsCuentaBancaria(db, codEmpresa, con.fNumeroCuentaE, con.fIdEntidadBancaria))
            ok = insertCuentaBancaria(db, con.fNumeroCuentaE, QString(), codEmpresa,
                                      con.fIdEntidadBancaria);
        if (ok)
            commitIfOpen(c);
        else
            rollbackIfOpen(c);
        c.beginTrans();

        // 4. The ledger sub-account.
        if (!existsCuentaContable(db, codEmpresa, con.fcodigoCuentaC))
            ok = insertCuentaContable(db, con.fcodigoCuentaC, con.fnombreCuentaC, codEmpresa);
        if (ok)
            commitIfOpen(c);
        else
            rollbackIfOpen(c);
        c.beginTrans();

        // 5. The identifier of a new reconciliation.
        if (isNew) {
            try {
                TDbQuery q(
                    c, QStringLiteral("select gen_id(GEN_CONCILIACION_ID, 1) from rdb$database"));
                q.open();
                if (q.eof())
                    throw TDbError(QStringLiteral("El generador no ha devuelto ningún valor"));
                con.fId = q.asInt(0);
            } catch (const TDbError& e) {
                showError(db, QStringLiteral("No se ha podido recuperar el idConciliacion: "), e);
                rollbackIfOpen(c);
                return false;
            }
        }

        // 6. The header.
        commitIfOpen(c);
        c.beginTrans();
        bool saved = true;
        try {
            TDbQuery q(c, QStringLiteral(
                              "UPDATE OR INSERT INTO conciliacion(nombre,idCuentaBancaria,"
                              "idCuentaContable,fechaInicio,fechaFin,periodicidad,saldoExtracto,"
                              "saldoContabilidad,realizadoBy,realizadoFecha,nota,codEmpresa,id)  "
                              "VALUES(:nombre,:idCuentaBancaria,:idCuentaContable,:fechaInicio,"
                              ":fechaFin,:periodicidad,:saldoExtracto,:saldoContabilidad,"
                              ":realizadoBy,:realizadoFecha,:nota,:codEmpresa,:id) matching(id)"));
            q.bindText(0, con.fNombre);
            q.bindText(1, con.fNumeroCuentaE);
            q.bindText(2, con.fcodigoCuentaC);
            q.bindDate(3, con.fFechaInicioD);
            q.bindDate(4, con.fFechaFinD);
            q.bindInt(5, con.fPeriodicidad);
            q.bindMoney(6, con.fSaldoExtracto);
            q.bindMoney(7, con.fSaldoContabilidad);
            q.bindText(8, con.fRealizadoBy);
            q.bindDate(9, con.fFechaInformeD);
            q.bindText(10, QString());  // a saved header never carries a note
            q.bindText(11, codEmpresa);
            q.bindInt(12, con.fId);
            q.execute();
        } catch (const TDbError& e) {
            showError(db, QStringLiteral("No se podido guardar la conciliación: "), e);
            rollbackIfOpen(c);
            saved = false;
        }

        // 7. The file rows, kept only together with the report row.
        commitIfOpen(c);
        c.beginTrans();
        if (saved && !isNew) {
            insertFichero(db, con.fId, 1, con.fFicheroExtracto, QString(), con.fStartLine_e,
                          con.fColAsientoIdx_e, con.fColFechaIdx_e, con.fColConceptoIdx_e,
                          con.fColDebeIdx_e, con.fColHaberIdx_e, con.fIdApertura_e, con.fIdRegu_e,
                          con.fIdCierre_e);
            insertFichero(db, con.fId, 2, con.fFicheroContabilidad, QString(), con.fStartLine,
                          con.fColAsientoIdx, con.fColFechaIdx, con.fColConceptoIdx,
                          con.fColDebeIdx, con.fColHaberIdx, con.fIdApertura_m, con.fIdRegu_m,
                          con.fIdCierre_m);
            if (insertFichero(db, con.fId, 3, con.fFicheroInforme, QString(), 0, 0, 0, 0, 0, 0, 0,
                              0, 0))
                commitIfOpen(c);
            else
                rollbackIfOpen(c);
        } else if (!saved) {
            rollbackIfOpen(c);
        } else {
            commitIfOpen(c);
        }
        return saved;
    } catch (const TDbError& e) {
        // Only a lost connection gets here: beginning a transaction failed.
        showError(db, QStringLiteral("No se podido guardar la conciliación: "), e);
        rollbackIfOpen(c);
        return false;
    }
}

bool TBBDDUtil::insertFichero(const TBBDDContext& db, int idConciliacion, int tipo,
                              const QString& nombre, const QString& hash, int startLine,
                              int colAsiento, int colFecha, int colConcepto, int colDebe,
                              int colHaber, std::int64_t idApertura, std::int64_t idRegu,
                              std::int64_t idCierre) {
    if (nombre.trimmed().isEmpty())
        return true;
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral(
                       "UPDATE OR INSERT INTO fichero(idconciliacion,tipo,nombre,hash,colAsiento,"
                       "colFecha,colConcepto,colDebe,colHaber,startLine,idapertura,idregu,"
                       "idcierre)  VALUES(:idconciliacion,:tipo,:nombre,:hash,:colAsiento,"
                       ":colFecha,:colConcepto,:colDebe,:colHaber,:startLine,:idApertura,:idRegu,"
                       ":idCierre) MATCHING(idconciliacion,tipo)"));
        q.bindInt(0, idConciliacion);
        q.bindInt(1, tipo);
        q.bindText(2, fileNamePart(nombre));
        q.bindText(3, hash);
        q.bindInt(4, colAsiento);
        q.bindInt(5, colFecha);
        q.bindInt(6, colConcepto);
        q.bindInt(7, colDebe);
        q.bindInt(8, colHaber);
        q.bindInt(9, startLine);
        // Entry numbers beyond the column's 32 bits are refused by the engine, never wrapped.
        q.bindInt64(10, idApertura);
        q.bindInt64(11, idRegu);
        q.bindInt64(12, idCierre);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se podido guardar el fichero: "), e);
        return false;
    }
}

bool TBBDDUtil::insertDiferencias(const TBBDDContext& db, int idConciliacion,
                                  const std::vector<const TNodoCon*>& nodosInOrder) {
    TDbConnection& c = db.adoConnection;
    // One transaction for all rows: with forced writes every commit waits for the disk.
    const bool ownTransaction = !c.inTransaction();
    try {
        if (ownTransaction)
            c.beginTrans();
    } catch (const TDbError&) {
        return false;
    }
    bool allWritten = true;
    try {
        TDbQuery q(c, QStringLiteral(
                          "INSERT INTO DIFERENCIAS(idconciliacion,fecha,concepto,cobros,pagos,debe,"
                          "haber,observaciones,realizadoPor,realizadoFecha)  VALUES(:idCon,:fecha,"
                          ":concepto,:cobros,:pagos,:debe,:haber,:observaciones,:realizadoPor,"
                          ":realizadoFecha)"));
        q.prepare();
        for (const TNodoCon* n : nodosInOrder) {
            try {
                q.bindInt(0, idConciliacion);
                q.bindDate(1, n->fFechaD);
                q.bindText(2, n->fConcepto);
                q.bindMoney(3, n->fCobros);
                q.bindMoney(4, n->fPagos);
                q.bindMoney(5, n->fDebe);
                q.bindMoney(6, n->fHaber);
                q.bindText(7, n->fObservaciones);
                q.bindText(8, n->fRealizadoPor);
                q.bindDateTime(9, n->fRealizadoFechaD);
                q.execute();
            } catch (const TDbError&) {
                allWritten = false;  // the row is skipped; the others are still stored
            }
        }
    } catch (const TDbError&) {
        allWritten = false;
    }
    if (ownTransaction && !commitIfOpen(c))
        return false;
    return allWritten;
}

bool TBBDDUtil::updateDiferencia(const TBBDDContext& db, int /*idConciliacion*/,
                                 const TNodoCon& nodo) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE DIFERENCIAS SET fecha=:fecha,concepto=:concepto,"
                                  "cobros=:cobros,pagos=:pagos,debe=:debe,haber=:haber,"
                                  "observaciones=:observaciones,realizadoPor=:realizadoPor,"
                                  "realizadoFecha=:realizadoFecha WHERE id=:id"));
        q.bindDate(0, nodo.fFechaD);
        q.bindText(1, nodo.fConcepto);
        q.bindMoney(2, nodo.fCobros);
        q.bindMoney(3, nodo.fPagos);
        q.bindMoney(4, nodo.fDebe);
        q.bindMoney(5, nodo.fHaber);
        q.bindText(6, nodo.fObservaciones);
        q.bindText(7, nodo.fRealizadoPor);
        q.bindDateTime(8, nodo.fRealizadoFechaD);
        q.bindText(9, nodo.fId);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se pudo actualizar la conciliación. Error: "), e);
        return false;
    }
}

bool TBBDDUtil::updateConciliacionNotas(const TBBDDContext& db, const TConciliacion& con) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE CONCILIACION SET nota=:nota,notarealizadoPor="
                                  ":realizadoPor,notarealizadoFecha=:realizadoFecha WHERE id=:id"));
        q.bindText(0, con.fNotas);
        q.bindText(1, con.fNotasRealizadoPor);
        q.bindDate(2, con.fNotasRealizadoFechaD);
        q.bindInt(3, con.fId);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se pudo actualizar la nota de la conciliación. Error: "),
                  e);
        return false;
    }
}

bool TBBDDUtil::setNeedUpdate(const TBBDDContext& db, int idConciliacion, int needUpdate) {
    return bbdd::execute(db,
                         QStringLiteral("UPDATE CONCILIACION SET needUpdate=") +
                             QString::number(needUpdate) + QStringLiteral(" WHERE id=") +
                             QString::number(idConciliacion),
                         QStringLiteral("No se pudo actualizar/marcar la conciliación. Error: "));
}

bool TBBDDUtil::deleteConciliacion(const TBBDDContext& db, int idConciliacion) {
    return bbdd::execute(
        db, QStringLiteral("DELETE FROM conciliacion WHERE id=") + QString::number(idConciliacion),
        QStringLiteral("No se han podido eliminar las conciliación solicitada: "));
}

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

bool TBBDDUtil::hasConciliacionDiferencias(const TBBDDContext& db, int id) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT count(id) FROM Diferencias WHERE idconciliacion = ") +
                       QString::number(id));
        q.open();
        return !q.eof() && q.asInt64(0) > 0;
    } catch (const TDbError& e) {
        showError(
            db, QStringLiteral("No se han podido contar las diferencias de la conciliación: "), e);
        return true;
    }
}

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
            n->fFecha = TCustomDateUtils::dateToString(n->fFechaD, QStringLiteral("/"));
            int year = 0;
            decodeDate(n->fFechaD, year, n->fMonth, n->fDay);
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

            con->fRutaExtracto.clear();
            con->fRutaMayor.clear();
            con->fRutaInforme.clear();
            con->fRutaAdjunto.clear();
            QString extracto, mayor, informe, adjunto;
            if (!loadFicheros(db, con->fId, extracto, mayor, informe, adjunto)) {
                showError(db, QStringLiteral("Error.No se han podido cargar los archivos "
                                             "referentes a la conciliación: ") +
                                  con->fNombre);
                return false;
            }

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

            con->fHasDiferencias = hasConciliacionDiferencias(db, con->fId);
            const int key = con->fId;
            conDict[key] = std::move(con);
        }
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido cargar las conciliaciones: "), e);
        return false;
    }
    return result;
}
