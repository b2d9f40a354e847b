// Saving, updating and deleting reconciliations and their differences.
#include <algorithm>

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
        // A failed commit may leave the transaction open. Rolling it back returns the connection
        // to no transaction, and a rollback error is dropped because false already reports the
        // failure.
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
        // Rollback errors are swallowed so cleanup never throws over the error that led here.
        con.rollbackTrans();
    } catch (const TDbError&) {
    }
}

// Everything after the last folder separator of either kind.
QString fileNamePart(const QString& nombre) {
    // lastIndexOf gives -1 when a separator is absent, so mid(0) returns the whole name. Example:
    // dir\sub/f.csv has '/' at 7 and '\' at 3, so the cut is 7 and the result is f.csv.
    const qsizetype cut =
        std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    return nombre.mid(cut + 1);
}

}  // namespace

// Saves in stages, each in its own transaction. An earlier stage stays committed when a later one
// fails, so a bank or account can be created even if the header is not saved. It fills
// con.fIdEntidadBancaria and, for a new reconciliation, con.fId. It returns whether the header was
// written; failures in the account stages or the file rows do not change the result.
bool TBBDDUtil::insertConciliacion(const TBBDDContext& db, const QString& codEmpresa,
                                   TConciliacion& con, bool isNew) {
    TDbConnection& c = db.adoConnection;
    try {
        // 1. A clean transaction of our own. Another seat saving at the same moment waits here
        // until this one has found or made its bank and account, so both end on the same rows.
        commitIfOpen(c);
        // A transaction the caller had left open has just been committed, not discarded, before
        // this one begins.
        c.beginTrans({QStringLiteral("entidadBancaria"), QStringLiteral("cuentaBancaria")});

        // Another seat may have deleted the company, or this reconciliation, meanwhile.
        const QString gone = bbdd::missingOwner(c, codEmpresa, isNew ? 0 : con.fId);
        // A new reconciliation has no id yet, so 0 is passed instead of con.fId; a non-empty
        // result is the reason the owner is gone.
        if (!gone.isEmpty()) {
            showError(db, QStringLiteral("No se podido guardar la conciliación: ") + gone);
            rollbackIfOpen(c);
            return false;
        }

        // 2. The bank, found by name or created.
        if (con.fIdEntidadBancaria.isEmpty()) {
            // An empty id means no bank of that name exists yet; a blank id after the insert means
            // creating it failed.
            QString id = getIdEntidadBancaria(db, con.fEntidadBancaria);
            if (id.isEmpty())
                id = insertEntidadBancaria(db, con.fEntidadBancaria);
            if (id.trimmed().isEmpty()) {
                showError(db, QStringLiteral("No se ha podido crear la entidad bancaria para ") +
                                  con.fEntidadBancaria);
                rollbackIfOpen(c);
                return false;
            }
            // Kept on con, so saving the same reconciliation again skips the lookup.
            con.fIdEntidadBancaria = id;
        }

        // 3. The bank account.
        bool ok = true;
        // A failed account insert only rolls this stage back; the save still goes on to the ledger
        // account and the header.
        if (!existsCuentaBancaria(db, codEmpresa, con.fNumeroCuentaE, con.fIdEntidadBancaria))
            ok = insertCuentaBancaria(db, con.fNumeroCuentaE, QString(), codEmpresa,
                                      con.fIdEntidadBancaria);
        if (ok)
            commitIfOpen(c);
        else
            rollbackIfOpen(c);
        // Each stage opens a transaction of its own because the previous one has just been
        // committed or rolled back.
        c.beginTrans({QStringLiteral("cuentaContable")});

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
                // Firebird generators are outside transaction control, so the number taken here
                // stays used even if the save is later rolled back.
                TDbQuery q(
                    c, QStringLiteral("select gen_id(GEN_CONCILIACION_ID, 1) from rdb$database"));
                q.open();
                // An empty result is turned into a TDbError so it reaches the same handler as a
                // failing query.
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
            // UPDATE OR INSERT with matching(id) overwrites the row with this id or adds it, so
            // re-saving an existing reconciliation replaces its header. Parameters are bound by
            // position in VALUES order, so idCuentaBancaria receives the account number and
            // idCuentaContable the ledger code.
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
            // saved set to false makes the file stage roll back and becomes the result.
            saved = false;
        }

        // 7. The file rows, kept only together with the report row.
        commitIfOpen(c);
        c.beginTrans();
        // File rows are written only when re-saving an existing reconciliation. Types 1, 2 and 3
        // are the statement, the ledger and the report, and only the first two carry a column
        // layout. Only the report's result decides the outcome: if the statement row fails but the
        // report succeeds, whatever else was written is committed.
        if (saved && !isNew) {
            insertFichero(db, con.fId, 1, con.fFicheroExtracto, QString(), con.fStartLine_e,
                          con.fColAsientoIdx_e, con.fColFechaIdx_e, con.fColConceptoIdx_e,
                          con.fColDebeIdx_e, con.fColHaberIdx_e, con.fIdApertura_e, con.fIdRegu_e,
                          con.fIdCierre_e);
            insertFichero(db, con.fId, 2, con.fFicheroContabilidad, QString(), con.fStartLine,
                          con.fColAsientoIdx, con.fColFechaIdx, con.fColConceptoIdx,
                          con.fColDebeIdx, con.fColHaberIdx, con.fIdApertura_m, con.fIdRegu_m,
                          con.fIdCierre_m);
            // insertFichero returns true for a blank name, so a reconciliation without a report
            // still commits the other two rows.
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
        // The result depends on the header alone.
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
    // A blank name writes nothing and counts as success.
    if (nombre.trimmed().isEmpty())
        return true;
    try {
        // MATCHING(idconciliacion,tipo) means saving the same file type for the same
        // reconciliation again updates that row instead of adding one.
        TDbQuery q(db.adoConnection,
                   QStringLiteral(
                       "UPDATE OR INSERT INTO fichero(idconciliacion,tipo,nombre,hash,colAsiento,"
                       "colFecha,colConcepto,colDebe,colHaber,startLine,idapertura,idregu,"
                       "idcierre)  VALUES(:idconciliacion,:tipo,:nombre,:hash,:colAsiento,"
                       ":colFecha,:colConcepto,:colDebe,:colHaber,:startLine,:idApertura,:idRegu,"
                       ":idCierre) MATCHING(idconciliacion,tipo)"));
        q.bindInt(0, idConciliacion);
        q.bindInt(1, tipo);
        // Only the file name is stored, without its folder; loading looks that name up in the
        // reconciliation's own folder.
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

// Example: with ancho 10, a 12-character text gives its first 7 characters plus "...", 10 in all,
// while a text of 10 or fewer characters comes back unchanged. With ancho under 3 the cut is 0 and
// the result is just "...".
QString TBBDDUtil::textoAjustado(const QString& texto, int ancho) {
    // The column counts characters, not UTF-16 units: a character outside the basic plane is
    // one character there.
    const QList<uint> puntos = texto.toUcs4();
    if (puntos.size() <= ancho)
        return texto;
    const int corte = std::max(0, ancho - 3);
    // toUcs4 yields 32-bit code points, so the list's data is read as char32_t and the first corte
    // of them are kept.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(puntos.constData()), corte) +
           QStringLiteral("...");
}

// Joins a transaction the caller already has open and commits only one it opened itself. A failing
// row is skipped and counted, and reason keeps the text of the last failure. If the statement
// cannot be prepared or its own commit fails, every row counts as failed. When the transaction
// cannot even begin, it returns false without touching noGuardadas.
bool TBBDDUtil::insertDiferencias(const TBBDDContext& db, int idConciliacion,
                                  const std::vector<const TNodoCon*>& nodosInOrder,
                                  TFilasNoGuardadas* noGuardadas) {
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
    int failed = 0;
    QString reason;
    try {
        TDbQuery q(c, QStringLiteral(
                          "INSERT INTO DIFERENCIAS(idconciliacion,fecha,concepto,cobros,pagos,debe,"
                          "haber,observaciones,realizadoPor,realizadoFecha)  VALUES(:idCon,:fecha,"
                          ":concepto,:cobros,:pagos,:debe,:haber,:observaciones,:realizadoPor,"
                          ":realizadoFecha)"));
        // Prepared once, then re-bound and executed for each row.
        q.prepare();
        for (const TNodoCon* n : nodosInOrder) {
            try {
                q.bindInt(0, idConciliacion);
                q.bindDate(1, n->fFechaD);
                // A longer concept is kept cut, so the line is stored; the report made from
                // the run keeps the whole text.
                q.bindText(2, textoAjustado(n->fConcepto, kAnchoConcepto));
                q.bindMoney(3, n->fCobros);
                q.bindMoney(4, n->fPagos);
                q.bindMoney(5, n->fDebe);
                q.bindMoney(6, n->fHaber);
                // No note is stored as NULL (read back as empty): an empty text blob per row
                // would cost a record of its own.
                if (n->fObservaciones.isEmpty())
                    q.bindNull(7);
                else
                    q.bindText(7, n->fObservaciones);
                q.bindText(8, textoAjustado(n->fRealizadoPor, kAnchoRealizadoPor));
                q.bindDateTime(9, n->fRealizadoFechaD);
                q.execute();
            } catch (const TDbError& e) {
                allWritten = false;  // the row is skipped; the others are still stored
                ++failed;
                reason = e.text();
            }
        }
    } catch (const TDbError& e) {
        allWritten = false;
        failed = static_cast<int>(nodosInOrder.size());
        reason = e.text();
    }
    // A failed commit undoes every row of this call, so all of them are reported as unsaved.
    if (ownTransaction && !commitIfOpen(c)) {
        failed = static_cast<int>(nodosInOrder.size());
        reason = QStringLiteral("no se ha podido confirmar la transacción");
        allWritten = false;
    }
    if (noGuardadas) {
        noGuardadas->count = failed;
        noGuardadas->reason = reason;
    }
    return allWritten;
}

// Matches the row by the difference's text id; idConciliacion is not used. A result of 0 from
// executeLastWins is taken to mean the row has been deleted.
bool TBBDDUtil::updateDiferencia(const TBBDDContext& db, int /*idConciliacion*/,
                                 const TNodoCon& nodo) {
    const QString message = QStringLiteral("No se pudo actualizar la conciliación. Error: ");
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE DIFERENCIAS SET fecha=:fecha,concepto=:concepto,"
                                  "cobros=:cobros,pagos=:pagos,debe=:debe,haber=:haber,"
                                  "observaciones=:observaciones,realizadoPor=:realizadoPor,"
                                  "realizadoFecha=:realizadoFecha WHERE id=:id"));
        q.bindDate(0, nodo.fFechaD);
        q.bindText(1, textoAjustado(nodo.fConcepto, kAnchoConcepto));
        q.bindMoney(2, nodo.fCobros);
        q.bindMoney(3, nodo.fPagos);
        q.bindMoney(4, nodo.fDebe);
        q.bindMoney(5, nodo.fHaber);
        q.bindText(6, nodo.fObservaciones);
        q.bindText(7, nodo.fRealizadoPor);
        q.bindDateTime(8, nodo.fRealizadoFechaD);
        q.bindText(9, nodo.fId);
        if (bbdd::executeLastWins(db.adoConnection, q) == 0) {
            showError(db, message + QStringLiteral("la diferencia %1 ya no existe (su conciliación "
                                                   "se ha eliminado en otro puesto)")
                                        .arg(nodo.fId));
            return false;
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

// When no row is updated, missingConciliacion supplies the text explaining why.
bool TBBDDUtil::updateConciliacionNotas(const TBBDDContext& db, const TConciliacion& con) {
    const QString message =
        QStringLiteral("No se pudo actualizar la nota de la conciliación. Error: ");
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE CONCILIACION SET nota=:nota,notarealizadoPor="
                                  ":realizadoPor,notarealizadoFecha=:realizadoFecha WHERE id=:id"));
        q.bindText(0, con.fNotas);
        q.bindText(1, con.fNotasRealizadoPor);
        q.bindDate(2, con.fNotasRealizadoFechaD);
        q.bindInt(3, con.fId);
        if (bbdd::executeLastWins(db.adoConnection, q) == 0) {
            showError(db, message + bbdd::missingConciliacion(db.adoConnection, con.fId));
            return false;
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

bool TBBDDUtil::setNeedUpdate(const TBBDDContext& db, int idConciliacion, int needUpdate) {
    const QString message = QStringLiteral("No se pudo actualizar/marcar la conciliación. Error: ");
    try {
        // Both values are ints, so the SQL built here holds only digits and at most a minus sign
        // for each.
        TDbQuery q(db.adoConnection, QStringLiteral("UPDATE CONCILIACION SET needUpdate=") +
                                         QString::number(needUpdate) +
                                         QStringLiteral(" WHERE id=") +
                                         QString::number(idConciliacion));
        if (bbdd::executeLastWins(db.adoConnection, q) == 0) {
            showError(db, message + bbdd::missingConciliacion(db.adoConnection, idConciliacion));
            return false;
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

bool TBBDDUtil::deleteConciliacion(const TBBDDContext& db, int idConciliacion) {
    return bbdd::execute(
        db, QStringLiteral("DELETE FROM conciliacion WHERE id=") + QString::number(idConciliacion),
        QStringLiteral("No se han podido eliminar las conciliación solicitada: "));
}
