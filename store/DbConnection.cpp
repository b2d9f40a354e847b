#include "store/DbConnection.h"

#include <algorithm>

#include "store/DbQuery.h"
#include "store/FbApi.h"

using namespace Firebird;

namespace fbapi {

IMaster* master() {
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
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const int code = static_cast<int>(isc_sqlcode(e.getStatus()->getErrors()));
    return TDbError(QString::fromUtf8(buffer, static_cast<qsizetype>(n)).trimmed(), code);
}

}  // namespace fbapi

using fbapi::TStatus;

TDbError::TDbError(const QString& text, int sqlCode)
    : std::runtime_error(text.toStdString()), text_(text), sqlCode_(sqlCode) {}

TDbConnection::TDbConnection() = default;

TDbConnection::~TDbConnection() {
    close();
    // Queries that outlive their connection fail cleanly instead of touching it.
    for (TDbQuery* q : queries_)
        q->connection_ = nullptr;
}

void TDbConnection::attach(const QString& database, const QString& user, const QString& password,
                           bool create, bool forcedWrites) {
    if (isOpen())
        throw TDbError(QStringLiteral("La conexión ya está abierta"));
    if (database.isEmpty())
        throw TDbError(QStringLiteral("No se ha indicado la base de datos"));
    TStatus st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        // Only the engine inside this process: a missing file must fail, not try a server.
        // Debian's client library finds that engine, its configuration and messages in its
        // built-in folder (/usr/lib/<arch>/firebird/3.0), so no FIREBIRD variable is needed.
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
            dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
        }
        const QByteArray path = database.toUtf8();
        IProvider* provider = fbapi::master()->getDispatcher();
        try {
            attachment_ =
                create ? provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                                  dpb->getBuffer(&st))
                       : provider->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                                  dpb->getBuffer(&st));
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        throw fbapi::toDbError(e);
    }
    database_ = database;
}

void TDbConnection::open(const QString& database, const QString& user, const QString& password) {
    attach(database, user, password, false, true);
}

void TDbConnection::create(const QString& database, bool forcedWrites, const QString& user,
                           const QString& password) {
    attach(database, user, password, true, forcedWrites);
}

void TDbConnection::close() {
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_))
        q->releaseAll();
    if (transaction_) {
        TStatus st;
        try {
            transaction_->rollback(&st);
            transaction_ = nullptr;
        } catch (const FbException&) {
            fbapi::releaseRef(transaction_);
        }
    }
    if (attachment_) {
        TStatus st;
        try {
            attachment_->detach(&st);
            attachment_ = nullptr;
        } catch (const FbException&) {
            fbapi::releaseRef(attachment_);
        }
    }
}

void TDbConnection::dropDatabase() {
    IAttachment* att = attachment();
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_))
        q->releaseAll();
    if (transaction_) {
        TStatus st;
        try {
            transaction_->rollback(&st);
        } catch (const FbException&) {
            transaction_->release();
        }
        transaction_ = nullptr;
    }
    TStatus st;
    try {
        att->dropDatabase(&st);
        attachment_ = nullptr;
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

IAttachment* TDbConnection::attachment() const {
    if (!attachment_)
        throw TDbError(QStringLiteral("La conexión con la base de datos no está abierta"));
    return attachment_;
}

ITransaction* TDbConnection::startTransaction(bool readOnly) {
    IAttachment* att = attachment();
    TStatus st;
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = fbapi::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, std::max(1, lockTimeout_));
        ITransaction* tra =
            att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        return tra;
    } catch (const FbException& e) {
        if (tpb)
            tpb->dispose();
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::beginTrans() {
    if (transaction_)
        throw TDbError(QStringLiteral("Ya hay una transacción abierta"));
    transaction_ = startTransaction();
}

void TDbConnection::commitTrans() {
    if (!transaction_)
        throw TDbError(QStringLiteral("No hay ninguna transacción abierta"));
    endQueriesOn(transaction_);
    TStatus st;
    try {
        transaction_->commit(&st);
        transaction_ = nullptr;
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::rollbackTrans() {
    if (!transaction_)
        throw TDbError(QStringLiteral("No hay ninguna transacción abierta"));
    endQueriesOn(transaction_);
    TStatus st;
    try {
        transaction_->rollback(&st);
        transaction_ = nullptr;
    } catch (const FbException& e) {
        // The engine keeps nothing of a transaction whose rollback failed; forget it.
        fbapi::releaseRef(transaction_);
        throw fbapi::toDbError(e);
    }
}

void TDbConnection::executeImmediate(const QString& sql) {
    TDbQuery q(*this, sql);
    q.execute();
}

void TDbConnection::registerQuery(TDbQuery* q) {
    queries_.push_back(q);
}

void TDbConnection::unregisterQuery(TDbQuery* q) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}
