#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "store/FbRef.h"

class TDbQuery;

// A failure of the database layer: the engine's own text (possibly several lines) and its
// SQLCODE (0 when the failure did not come from the engine).
class TDbError : public std::runtime_error {
  public:
    explicit TDbError(const QString& text, int sqlCode = 0, bool updateConflict = false);
    const QString& text() const { return text_; }
    int sqlCode() const { return sqlCode_; }
    // Another transaction changed the row since this one began (not a lock timeout, which
    // shares the SQLCODE).
    bool updateConflict() const { return updateConflict_; }

  private:
    QString text_;
    int sqlCode_;
    bool updateConflict_;
};

// Login of every connection of the program. The embedded engine checks the user, not the
// password.
inline const QString kDbUser = QStringLiteral("SYSDBA");
inline const QString kDbPassword = QStringLiteral("tolvadena");

// Where a connection goes: a database file through the embedded engine inside this process,
// or a database on a Firebird server reached over the network.
struct TDbTarget {
    // Empty: the embedded engine. Otherwise the server's address, "host" or "host/port".
    QString server;
    // The file (embedded; relative paths resolve against the current directory), or the path
    // or alias of the database on the server.
    QString database;
    QString user = kDbUser;
    QString password = kDbPassword;

    bool isServer() const { return !server.isEmpty(); }
    // What the client library attaches to: the file, or "host/port:database".
    QString attachString() const;
    // Names the database (and its server) for a message; never the password.
    QString describe() const;
};

// One attachment to a database, through the embedded Firebird engine (no server process) or a
// Firebird server. Character set UTF-8 throughout.
//
// Transactions work as in the program's original access layer: while no explicit transaction
// is open, every statement runs in a transaction of its own that is committed as soon as the
// statement (or, for a query, its rows) is done; beginTrans opens one that every query of the
// connection then uses until commitTrans or rollbackTrans. Every transaction waits at most
// lockTimeout() seconds for a row lock and then fails instead of hanging. Queries read outside
// an explicit transaction run in a read-only one: reading then never waits for the disk.
//
// Every fallible operation throws TDbError.
class TDbConnection {
  public:
    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // Attaches to an existing database file through the embedded engine.
    void open(const QString& database, const QString& user = kDbUser,
              const QString& password = kDbPassword);
    void open(const TDbTarget& target);
    // Creates a new, empty database (UTF8, dialect 3) and attaches to it; the engine refuses an
    // existing one. Forced writes make every commit wait for the disk; test databases may turn
    // them off.
    void create(const QString& database, bool forcedWrites = true, const QString& user = kDbUser,
                const QString& password = kDbPassword);
    void create(const TDbTarget& target, bool forcedWrites = true);
    bool isOpen() const { return bool(attachment_); }
    // Ends every query and the open transaction (rolled back), then detaches. Never throws.
    void close();
    // Deletes the database of this open connection and closes it.
    void dropDatabase();
    QString database() const { return target_.database; }
    const TDbTarget& target() const { return target_; }

    void setLockTimeout(int seconds) { lockTimeout_ = seconds; }
    int lockTimeout() const { return lockTimeout_; }

    // `reserving` names tables no other transaction may write to until this one ends (they
    // wait for it, at most the lock timeout): several seats then cannot both create the same
    // row after each found it missing.
    void beginTrans(const std::vector<QString>& reserving = {});
    // Both end the queries still reading in the transaction first.
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return bool(transaction_); }

    // Runs one statement without parameters and without rows (DDL, script lines).
    void executeImmediate(const QString& sql);

  private:
    friend class TDbQuery;
    friend class TTransaccionSentencia;
    Firebird::IAttachment* attachment() const;
    Firebird::ITransaction* explicitTransaction() const { return transaction_.get(); }
    // A new transaction with the connection's options; the caller owns it. A read-only one
    // costs no disk write to start or end.
    fbapi::TFbRef<Firebird::ITransaction> startTransaction(
        bool readOnly = false, const std::vector<QString>& reserving = {});
    void registerQuery(TDbQuery* q);
    void unregisterQuery(TDbQuery* q);
    void endQueriesOn(Firebird::ITransaction* tra);
    void attach(const TDbTarget& target, bool create, bool forcedWrites);

    fbapi::TFbRef<Firebird::IAttachment> attachment_;
    fbapi::TFbRef<Firebird::ITransaction> transaction_;
    TDbTarget target_;
    int lockTimeout_ = 10;
    std::vector<TDbQuery*> queries_;
};
