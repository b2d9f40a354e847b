/*
 * Wraps the Firebird OO client interface into TDbConnection, TDbTarget and TDbError, with the
 * fbapi helpers they share. Firebird calls report failures through a TStatus whose wrapper throws
 * FbException; each is caught and converted by toDbError into a TDbError carrying the formatted
 * text, the SQL code and whether the failure was an update conflict. TDbConnection holds the
 * attachment and at most one explicit transaction in TFbRef holders, and keeps the live TDbQuery
 * objects so closing, dropping or ending a transaction can release their handles first.
 * TTransaccionSentencia lends a statement the explicit transaction when one is open, or starts one
 * of its own.
 */
#include "store/DbConnection.h"

#include <algorithm>

#include "store/DbQuery.h"
#include "store/FbApi.h"

using namespace Firebird;

namespace fbapi {

IMaster* master() {
    // The master interface is fetched once, on first use, and shared by every caller; the static's
    // initialization runs only once even with several threads.
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() {
    return master()->getUtilInterface();
}

TStatus::TStatus() : raw_(master()->getStatus()), wrapper_(raw_) {}

TStatus::~TStatus() {
    raw_->dispose();
}

TDbError toDbError(const FbException& e) {
    char buffer[2048];
    // The whole status vector is rendered into the fixed buffer, cut to its 2048 bytes; n bytes of
    // it become the error text.
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const intptr_t* v = e.getStatus()->getErrors();
    const int code = static_cast<int>(isc_sqlcode(v));
    bool updateConflict = false;
    // The status vector is a list of tagged arguments: isc_arg_cstring carries a length and a
    // pointer, so it spans three slots, every other tag two. An isc_arg_gds entry equal to
    // isc_update_conflict anywhere among the chained codes marks the error.
    for (const intptr_t* p = v; *p != isc_arg_end; p += (*p == isc_arg_cstring ? 3 : 2))
        updateConflict = updateConflict || (p[0] == isc_arg_gds && p[1] == isc_update_conflict);
    return TDbError(QString::fromUtf8(buffer, static_cast<qsizetype>(n)).trimmed(), code,
                    updateConflict);
}

namespace {

// Runs the engine's own ending call; on failure the reference is dropped instead.
template <typename T, typename End>
void endOrRelease(T* p, End end) noexcept {
    // The engine's ending call also releases the interface when it succeeds; when it throws,
    // release() still drops the reference, and no exception leaves the noexcept endQuietly
    // callers.
    try {
        TStatus st;
        end(p, st.get());
    } catch (...) {
        p->release();
    }
}

}  // namespace

void endQuietly(IAttachment* p) noexcept {
    endOrRelease(p, [](IAttachment* a, ThrowStatusWrapper* st) { a->detach(st); });
}

void endQuietly(ITransaction* p) noexcept {
    // A transaction ended this way is rolled back, never committed.
    endOrRelease(p, [](ITransaction* t, ThrowStatusWrapper* st) { t->rollback(st); });
}

void endQuietly(IStatement* p) noexcept {
    endOrRelease(p, [](IStatement* s, ThrowStatusWrapper* st) { s->free(st); });
}

void endQuietly(IResultSet* p) noexcept {
    endOrRelease(p, [](IResultSet* r, ThrowStatusWrapper* st) { r->close(st); });
}

// These interfaces have no ending call of their own and are only released, or disposed for the
// builder.
void endQuietly(IBlob* p) noexcept {
    p->release();
}

void endQuietly(IMessageMetadata* p) noexcept {
    p->release();
}

void endQuietly(IMetadataBuilder* p) noexcept {
    p->release();
}

void endQuietly(IProvider* p) noexcept {
    p->release();
}

void endQuietly(IXpbBuilder* p) noexcept {
    p->dispose();
}

}  // namespace fbapi

using fbapi::TFbRef;
using fbapi::TStatus;

TDbError::TDbError(const QString& text, int sqlCode, bool updateConflict)
    : std::runtime_error(text.toStdString()),
      text_(text),
      sqlCode_(sqlCode),
      updateConflict_(updateConflict) {}

QString TDbTarget::attachString() const {
    // A server target attaches as server:database, so "host" and "/data/C43.FDB" give
    // "host:/data/C43.FDB"; a local target passes the path alone.
    return isServer() ? server + QLatin1Char(':') + database : database;
}

QString TDbTarget::describe() const {
    if (!isServer())
        return QStringLiteral("la base de datos %1").arg(database);
    return QStringLiteral("la base de datos %1 del servidor %2 (usuario %3)")
        .arg(database, server, user);
}

TDbConnection::TDbConnection() = default;

TDbConnection::~TDbConnection() {
    // close releases each registered query's engine handles before the transaction and the
    // attachment go.
    close();
    // Queries that outlive their connection fail cleanly instead of touching it.
    for (TDbQuery* q : queries_)
        q->connection_ = nullptr;
}

void TDbConnection::attach(const TDbTarget& target, bool create, bool forcedWrites) {
    // Opening twice is refused rather than replacing the existing attachment; callers close first,
    // as getConnectionADOCod does.
    if (isOpen())
        throw TDbError(QStringLiteral("La conexión ya está abierta"));
    if (target.database.isEmpty())
        throw TDbError(QStringLiteral("No se ha indicado la base de datos"));
    try {
        TStatus st;
        TFbRef<IXpbBuilder> dpb(fbapi::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st, isc_dpb_user_name, target.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, target.password.toUtf8().constData());
        // UTF8 as connection character set and isc_dpb_utf8_filename make both the exchanged text
        // and the path below travel as UTF-8.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        // Only the engine inside this process: a missing file must fail, not try a server.
        // Debian's client library finds that engine, its configuration and messages in its
        // built-in folder (/usr/lib/<arch>/firebird/3.0), so no FIREBIRD variable is needed.
        // A server is reached only over the network, never by opening its file here.
        dpb->insertString(&st, isc_dpb_config,
                          target.isServer() ? "Providers=Remote" : "Providers=Engine12");
        // Creation-only options: UTF8 default character set, dialect 3, 8192-byte pages and forced
        // writes as asked; open passes true, which has no effect without create.
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
            dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        const QByteArray path = target.attachString().toUtf8();
        // The dispatcher chooses the provider by the Providers setting put in the DPB above.
        const TFbRef<IProvider> provider(fbapi::master()->getDispatcher());
        attachment_.reset(
            create ? provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st))
                   : provider->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st)));
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
    // target_ changes only after a successful attach, so a failed open leaves it as it was.
    target_ = target;
}

void TDbConnection::open(const QString& database, const QString& user, const QString& password) {
    attach({QString(), database, user, password}, false, true);
}

void TDbConnection::open(const TDbTarget& target) {
    attach(target, false, true);
}

void TDbConnection::create(const QString& database, bool forcedWrites, const QString& user,
                           const QString& password) {
    attach({QString(), database, user, password}, true, forcedWrites);
}

void TDbConnection::create(const TDbTarget& target, bool forcedWrites) {
    attach(target, true, forcedWrites);
}

void TDbConnection::close() {
    // A copy is iterated so the loop is unaffected if a query changes queries_ while releasing.
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_))
        q->releaseAll();
    transaction_.reset();
    attachment_.reset();
}

void TDbConnection::dropDatabase() {
    IAttachment* att = attachment();
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_))
        q->releaseAll();
    transaction_.reset();
    TStatus st;
    try {
        att->dropDatabase(&st);
        attachment_.detach();  // a dropped database releases its attachment
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

IAttachment* TDbConnection::attachment() const {
    if (!attachment_)
        throw TDbError(QStringLiteral("La conexión con la base de datos no está abierta"));
    return attachment_.get();
}

TFbRef<ITransaction> TDbConnection::startTransaction(bool readOnly,
                                                     const std::vector<QString>& reserving) {
    IAttachment* att = attachment();
    try {
        TStatus st;
        const TFbRef<IXpbBuilder> tpb(
            fbapi::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        // Every transaction is read committed with record versions; with isc_tpb_wait and the lock
        // timeout a writer meeting a locked row waits up to lockTimeout_ seconds, at least one,
        // before failing with the update conflict that executeLastWins examines.
        tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, std::max(1, lockTimeout_));
        // Each reserved table is locked for protected write when the transaction starts, so others
        // cannot write to it until it ends; names are upper-cased as unquoted identifiers are
        // stored.
        for (const QString& table : reserving) {
            tpb->insertString(&st, isc_tpb_lock_write, table.toUpper().toUtf8().constData());
            tpb->insertTag(&st, isc_tpb_protected);
        }
        return TFbRef<ITransaction>(
            att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::beginTrans(const std::vector<QString>& reserving) {
    // A connection holds one explicit transaction at most; nesting is refused, which is why
    // deleteEmpresa checks inTransaction before beginning.
    if (transaction_)
        throw TDbError(QStringLiteral("Ya hay una transacción abierta"));
    transaction_ = startTransaction(false, reserving);
}

void TDbConnection::commitTrans() {
    if (!transaction_)
        throw TDbError(QStringLiteral("No hay ninguna transacción abierta"));
    // Queries on this transaction are ended first, since their statements and cursors cannot
    // outlive it.
    endQueriesOn(transaction_.get());
    TStatus st;
    try {
        transaction_->commit(&st);
        // commit releases the interface on success, so the holder only lets go of the pointer; on
        // failure the transaction stays held for a rollback.
        transaction_.detach();
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::rollbackTrans() {
    if (!transaction_)
        throw TDbError(QStringLiteral("No hay ninguna transacción abierta"));
    endQueriesOn(transaction_.get());
    TStatus st;
    try {
        transaction_->rollback(&st);
        transaction_.detach();
    } catch (const FbException& e) {
        // The engine keeps nothing of a transaction whose rollback failed; forget it.
        transaction_.detach()->release();
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::executeImmediate(const QString& sql) {
    // A one-off statement with no result rows, run and discarded; a failure leaves as its
    // TDbError.
    TDbQuery q(*this, sql);
    q.execute();
}

void TDbConnection::registerQuery(TDbQuery* q) {
    queries_.push_back(q);
}

void TDbConnection::unregisterQuery(TDbQuery* q) {
    // Every occurrence is removed, so a query registered twice leaves no stale pointer.
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

TTransaccionSentencia::TTransaccionSentencia(TDbConnection& connection, bool readOnly)
    : tra_(connection.explicitTransaction()) {
    // Inside an explicit transaction the statement joins it and commit() does nothing; otherwise
    // it owns a transaction started here with the given read-only flag.
    if (!tra_) {
        own_ = connection.startTransaction(readOnly);
        tra_ = own_.get();
    }
}

void TTransaccionSentencia::commit() {
    if (!own_)
        return;
    TStatus st;
    try {
        own_->commit(&st);
        own_.detach();
    } catch (const FbException& e) {
        // After this own_ is empty, so a further commit() returns at once.
        own_.reset();  // rolled back
        throw fbapi::toDbError(e);
    }
}
