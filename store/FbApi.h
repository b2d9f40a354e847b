#pragma once

// Private to the store layer: the only header that sees Firebird's own interfaces.
#include <firebird/Interface.h>

#include "store/DbConnection.h"
#include "store/FbRef.h"

namespace fbapi {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A fresh status object for one call sequence; errors become Firebird::FbException.
class TStatus {
  public:
    TStatus();
    ~TStatus();
    TStatus(const TStatus&) = delete;
    TStatus& operator=(const TStatus&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

  private:
    Firebird::IStatus* raw_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// The engine's own text of a failure (several lines) and its SQLCODE.
TDbError toDbError(const Firebird::FbException& e);

// Day count of 17 November 1858 (Firebird's day 0) counted from 30 December 1899.
inline constexpr int kIscDateOffset = 15018;
// ISC_TIME units per day (tenths of a millisecond).
inline constexpr int kIscTimePerDay = 864000000;

}  // namespace fbapi

// The transaction one statement runs in: the connection's explicit one when there is one,
// otherwise one of its own, which commit() commits and which is rolled back when the scope
// ends without a commit.
class TTransaccionSentencia {
  public:
    TTransaccionSentencia(TDbConnection& connection, bool readOnly);
    Firebird::ITransaction* get() const { return tra_; }
    // Commits its own transaction; a failure rolls it back and throws TDbError.
    void commit();
    // Its own transaction, handed to whoever keeps reading in it (null inside the
    // connection's transaction).
    fbapi::TFbRef<Firebird::ITransaction> takeOwn() { return std::move(own_); }

  private:
    fbapi::TFbRef<Firebird::ITransaction> own_;
    Firebird::ITransaction* tra_;
};
