/*
 * Implements TBBDDUtil's connection, schema and lookup operations on top of TDbConnection and
 * TDbQuery. Opening goes through settingsTarget, which picks the server named in the global
 * settings or the embedded file from defaultDatabase; every getConnectionADOCod overload ends in
 * the one taking a TDbTarget. Each read or write builds its own TDbQuery on the context's
 * connection, turns a TDbError into the error dialog through showError, and returns its failure
 * value; loadDict and hasRows share that pattern for dictionary reads and existence checks.
 * deleteEmpresa chains the three per-company deletes and the company delete in one transaction,
 * owning it only when the caller has none open.
 */
#include "store/BBDDUtil.h"

#include <QDir>
#include <QSet>

#include "core/DiskLayout.h"
#include "core/Global.h"
#include "store/BBDDHelpers.h"
#include "store/DbQuery.h"
#include "store/SqlText.h"

using bbdd::showError;

// ---- connection and schema ----

QString TBBDDUtil::defaultDatabase() {
    // When the global settings object has not been created, the relative default path is returned
    // as is, without any separator conversion.
    if (!TAppObjects::exists())
        return TDiskLayout::databaseRelative();
    // The settings file is Windows-style: its paths may use either separator.
    QString path = TAppObjects::global().FPath.trimmed();
    // Backslashes become slashes first so toNativeSeparators sees one kind; for example
    // "C:\datos/C43.FDB" becomes "C:/datos/C43.FDB" and then the platform's native form.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(path.isEmpty() ? TDiskLayout::databaseRelative() : path);
}

TDbTarget TBBDDUtil::settingsTarget() {
    // Only a server setting uses the configured user and password; otherwise the target has an
    // empty server, the file from defaultDatabase and the built-in kDbUser/kDbPassword.
    if (TAppObjects::exists() && TAppObjects::global().usesServer()) {
        const TGlobal& g = TAppObjects::global();
        return {g.FServer.trimmed(), g.FPath.trimmed(), g.FUser, g.FPassword};
    }
    return {QString(), defaultDatabase(), kDbUser, kDbPassword};
}

bool TBBDDUtil::getConnectionADOCod(TDbConnection& adoConnection, bool isLocal, QString* why) {
    return getConnectionADOCod(adoConnection, isLocal, settingsTarget(), why);
}

bool TBBDDUtil::getConnectionADOCod(TDbConnection& adoConnection, bool isLocal,
                                    const QString& database) {
    // Wraps the bare file name in a target with no server and the built-in credentials; this
    // overload has no way to report why opening failed.
    return getConnectionADOCod(adoConnection, isLocal,
                               TDbTarget{QString(), database, kDbUser, kDbPassword});
}

bool TBBDDUtil::getConnectionADOCod(TDbConnection& adoConnection, bool /*isLocal*/,
                                    const TDbTarget& target, QString* why) {
    try {
        // Closing first lets the same connection object be reopened on another target, since
        // TDbConnection::attach refuses a connection that is already open.
        adoConnection.close();
        adoConnection.open(target);
        return true;
    } catch (const TDbError& e) {
        if (why)
            *why = QStringLiteral("No se ha podido conectar con %1: %2")
                       .arg(target.describe(), e.text());
        return false;
    }
}

// A probe that can select idapertura returns true without altering anything; any failure of the
// probe leads to the ALTER statements below.
bool TBBDDUtil::createC43DataBase(TDbConnection& adoConnection) {
    try {
        TDbQuery probe(adoConnection, QStringLiteral("SELECT idapertura FROM fichero"));
        probe.open();
        probe.close();
        return true;
    } catch (const TDbError&) {
    }
    const QString statements[] = {
        QStringLiteral("ALTER TABLE fichero ADD idapertura TCodigo DEFAULT 0"),
        QStringLiteral("ALTER TABLE fichero ADD idRegu TCodigo DEFAULT 0"),
        QStringLiteral("ALTER TABLE fichero ADD idCierre TCodigo DEFAULT 0"),
    };
    for (const QString& sql : statements) {
        try {
            // Each ALTER runs on its own, so a column added before a later one fails stays added;
            // the first failure ends the loop with false.
            adoConnection.executeImmediate(sql);
        } catch (const TDbError&) {
            return false;
        }
    }
    return true;
}

// ---- banks, accounts and companies ----

namespace {

// Fills `dict` from the first two columns of `sql`; a key read twice is a failure.
bool loadDict(const TBBDDContext& db, const QString& sql, TStringDict& dict,
              const QString& message) {
    // Cleared first, so after a failure the dictionary holds only the rows read before the error.
    dict.clear();
    try {
        TDbQuery q(db.adoConnection, sql);
        for (q.open(); !q.eof(); q.next()) {
            const QString key = q.asText(0);
            // A repeated first column raises a TDbError that the catch below turns into the
            // dialog, so a duplicate is reported just like an engine failure.
            if (dict.contains(key))
                throw TDbError(QStringLiteral("Clave duplicada: %1").arg(key));
            dict.insert(key, q.asText(1));
        }
        return true;
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

// True when `sql` gives at least one row; false with the message when it fails.
bool hasRows(const TBBDDContext& db, const QString& sql, const QString& message) {
    try {
        TDbQuery q(db.adoConnection, sql);
        q.open();
        // eof right after open means the query produced no row.
        return !q.eof();
    } catch (const TDbError& e) {
        showError(db, message, e);
        return false;
    }
}

// Capitals as the database's UPPER makes them: every letter by its own simple mapping (ñ, á,
// ü, ç...), one character for one. Upper-casing only a to z made "Caja España" miss its bank.
QString upperComoLaBase(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Working on UCS-4 code points keeps characters outside the basic plane whole; each
    // upper-cased code point is appended singly, so "caja españa" becomes "CAJA ESPAÑA" with the
    // same count of code points.
    for (const char32_t c : text.toUcs4()) {
        const char32_t upper = QChar::toUpper(c);
        out += QString::fromUcs4(&upper, 1);
    }
    return out;
}

}  // namespace

bool TBBDDUtil::loadEntidadesBancarias(const TBBDDContext& db, TStringDict& ebDict) {
    return loadDict(db, QStringLiteral("SELECT id,nombre  FROM EntidadBancaria order by id"),
                    ebDict, QStringLiteral("No se han podido cargar las entidades bancarias: "));
}

bool TBBDDUtil::loadCuentasBancarias(const TBBDDContext& db, const QString& codEmpresa,
                                     TStringDict& cbDict) {
    QString sql = QStringLiteral("SELECT id,idEntidad  FROM CuentaBancaria ");
    // Without a company code no WHERE clause is added, so the accounts of every company go into
    // one dictionary; an account number found in two companies then makes loadDict fail on its
    // duplicate key.
    if (!codEmpresa.isEmpty())
        sql += QStringLiteral("WHERE codEmpresa= ") + quotedStr(codEmpresa);
    return loadDict(db, sql, cbDict,
                    QStringLiteral("No se han podido cargar las cuentas bancarias: "));
}

bool TBBDDUtil::loadCuentasContables(const TBBDDContext& db, const QString& codEmpresa,
                                     TStringDict& ccDict) {
    return loadDict(db,
                    QStringLiteral("SELECT id,nombre FROM CuentaContable WHERE codEmpresa= ") +
                        quotedStr(codEmpresa),
                    ccDict, QStringLiteral("No se han podido cargar las cuentas contables: "));
}

QString TBBDDUtil::getIdEntidadBancaria(const TBBDDContext& db, const QString& nombre) {
    QString id;
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT id FROM entidadBancaria where upper(nombre)=:nombre"));
        // The stored name goes through the database's UPPER and the parameter through
        // upperComoLaBase, so both sides are compared in capitals.
        q.bindText(0, upperComoLaBase(nombre));
        // With several matching rows the id of the last row read is kept; no row leaves id empty,
        // the same value a failure returns.
        for (q.open(); !q.eof(); q.next())
            id = q.asText(0);
        return id;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se ha recuperar el id bancario: "), e);
        return {};
    }
}

bool TBBDDUtil::insertEntidadBancaria(const TBBDDContext& db, const QString& id,
                                      const QString& nombre) {
    try {
        // UPDATE OR INSERT with MATCHING(id) makes this an upsert: an existing id gets its name
        // replaced instead of raising a duplicate key error.
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE OR INSERT INTO entidadBancaria(id,nombre)  "
                                  "VALUES(:id,:nombre) MATCHING(id)"));
        q.bindText(0, id);
        q.bindText(1, nombre);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se podido guardar la entidad Bancaria: "), e);
        return false;
    }
}

QString TBBDDUtil::insertEntidadBancaria(const TBBDDContext& db, const QString& nombre) {
    // All existing ids are read once into memory so each candidate is checked without a query of
    // its own.
    QSet<QString> taken;
    try {
        TDbQuery q(db.adoConnection, QStringLiteral("SELECT id FROM entidadBancaria"));
        for (q.open(); !q.eof(); q.next())
            taken.insert(q.asText(0));
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido recopilar las entidades bencarias: "), e);
        return {};
    }
    // For "  Banco Uno" the trimmed prefix is "Banc", so the candidates are Banc_1, Banc_2 and so
    // on; a name shorter than four characters is used whole.
    const QString prefix = nombre.trimmed().left(4);
    QString id;
    // The loop stops at the first number not in `taken`, or after 9999 tries with id still empty.
    for (int n = 1; n <= 9999 && id.isEmpty(); ++n) {
        const QString candidate = prefix + QLatin1Char('_') + QString::number(n);
        if (!taken.contains(candidate))
            id = candidate;
    }
    if (id.isEmpty()) {
        showError(db,
                  QStringLiteral("No se ha podido generar la entidad bancaria para: ") + nombre);
        return {};
    }
    // A failed insert has already shown its own message, so only the empty result is returned
    // here.
    if (!insertEntidadBancaria(db, id, nombre))
        return {};
    return id;
}

bool TBBDDUtil::existsCuentaBancaria(const TBBDDContext& db, const QString& codEmpresa,
                                     const QString& numeroCuenta,
                                     const QString& /*idEntidadBancaria*/) {
    // Account number and company together select the row; hasRows turns any row into true.
    return hasRows(db,
                   QStringLiteral("SELECT id FROM CuentaBancaria WHERE id = ") +
                       quotedStr(numeroCuenta) + QStringLiteral(" and codEmpresa=") +
                       quotedStr(codEmpresa),
                   QStringLiteral("No se han podido consultar la cuenta bancaria: "));
}

bool TBBDDUtil::existsCuentaContable(const TBBDDContext& db, const QString& codEmpresa,
                                     const QString& codigoCuenta) {
    return hasRows(db,
                   QStringLiteral("SELECT id FROM CuentaContable WHERE id = ") +
                       quotedStr(codigoCuenta) + QStringLiteral(" and codEmpresa=") +
                       quotedStr(codEmpresa),
                   QStringLiteral("No se han podido consultar la cuenta contable: "));
}

bool TBBDDUtil::insertCuentaBancaria(const TBBDDContext& db, const QString& numeroCuenta,
                                     const QString& nombreCuenta, const QString& codEmpresa,
                                     const QString& idEntidadBancaria) {
    try {
        // MATCHING(id,codEmpresa) lets the same account number exist for several companies; saving
        // it again for one company replaces its bank and name.
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE OR INSERT INTO "
                                  "cuentaBancaria(id,codEmpresa,idEntidad,nombre)  "
                                  "VALUES(:id,:codEmpresa,:idEntidad,:nombre) "
                                  "MATCHING(id,codEmpresa)"));
        q.bindText(0, numeroCuenta);
        q.bindText(1, codEmpresa);
        q.bindText(2, idEntidadBancaria);
        q.bindText(3, nombreCuenta);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se podido guardar la cuenta bancaria: "), e);
        return false;
    }
}

bool TBBDDUtil::insertCuentaContable(const TBBDDContext& db, const QString& codigoCuenta,
                                     const QString& nombreCuenta, const QString& codEmpresa) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("UPDATE OR INSERT INTO cuentaContable(id,codEmpresa,nombre)  "
                                  "VALUES(:id,:codEmpresa,:nombre) MATCHING(id,codEmpresa)"));
        q.bindText(0, codigoCuenta);
        q.bindText(1, codEmpresa);
        q.bindText(2, nombreCuenta);
        q.execute();
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se podido guardar la cuenta contable: "), e);
        return false;
    }
}

bool TBBDDUtil::getEmpresaData(const TBBDDContext& db, const QString& codEmpresa, QString& nombre,
                               int& year) {
    try {
        TDbQuery q(db.adoConnection,
                   QStringLiteral("SELECT nombre,ejercicio FROM empresa WHERE codEmpresa=") +
                       quotedStr(codEmpresa));
        q.open();
        // No row returns false without a message, unlike a query failure, which shows one;
        // `nombre` and `year` are written only when the row is found.
        if (q.eof())
            return false;
        nombre = q.asText(0);
        year = q.asInt(1);
        return true;
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido consultar los datos de la empresa: "), e);
        return false;
    }
}

bool TBBDDUtil::deleteConciliaciones(const TBBDDContext& db, const QString& codEmpresa) {
    return bbdd::execute(
        db, QStringLiteral("DELETE FROM conciliacion WHERE codEmpresa=") + quotedStr(codEmpresa),
        QStringLiteral("No se han podido eliminar las conciliaciones asociadas: "));
}

bool TBBDDUtil::deleteCuentasBancarias(const TBBDDContext& db, const QString& codEmpresa) {
    return bbdd::execute(
        db, QStringLiteral("DELETE FROM cuentaBancaria WHERE codEmpresa=") + quotedStr(codEmpresa),
        QStringLiteral("No se han podido eliminar las cuentas bancarias asociadas: "));
}

bool TBBDDUtil::deleteCuentasContables(const TBBDDContext& db, const QString& codEmpresa) {
    return bbdd::execute(
        db, QStringLiteral("DELETE FROM cuentaContable WHERE codEmpresa=") + quotedStr(codEmpresa),
        QStringLiteral("No se han podido eliminar las cuentas contables asociadas: "));
}

bool TBBDDUtil::deleteEmpresa(const TBBDDContext& db, const QString& codEmpresa) {
    // All rows or none: a step that fails (a locked row) must not leave the company without
    // its reconciliations and accounts.
    TDbConnection& c = db.adoConnection;
    // When the caller already has a transaction open, this function neither begins, commits nor
    // rolls back; that transaction decides.
    const bool ownTransaction = !c.inTransaction();
    try {
        if (ownTransaction)
            c.beginTrans();
    } catch (const TDbError& e) {
        showError(db, QStringLiteral("No se han podido eliminar: "), e);
        return false;
    }
    // Rows that point to the accounts go before the accounts, the accounts before the company.
    const bool deleted =
        deleteConciliaciones(db, codEmpresa) && deleteCuentasBancarias(db, codEmpresa) &&
        deleteCuentasContables(db, codEmpresa) &&
        bbdd::execute(
            db, QStringLiteral("DELETE FROM empresa WHERE codEmpresa=") + quotedStr(codEmpresa),
            QStringLiteral("No se han podido eliminar: "));
    // The && chain ends at the first failed step, which has already shown its message; inside the
    // caller's transaction the result is only returned.
    if (!ownTransaction)
        return deleted;
    try {
        if (!deleted) {
            // The failed step already showed its message, so this rollback adds none.
            c.rollbackTrans();
            return false;
        }
        c.commitTrans();
        return true;
    } catch (const TDbError& e) {
        // A failed commit leaves the transaction held by the connection; rolling it back here, and
        // ignoring a second failure, lets a later beginTrans start a new one.
        if (c.inTransaction()) {
            try {
                c.rollbackTrans();
            } catch (const TDbError&) {
            }
        }
        // The error is shown only when every delete succeeded and the commit failed; when deleted
        // is false the failing step already showed its message.
        if (deleted)
            showError(db, QStringLiteral("No se han podido eliminar: "), e);
        return false;
    }
}
