#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/DateValue.h"
#include "core/Money.h"
#include "store/DbConnection.h"

// One statement on a connection: SQL text with named parameters (":name"), typed binds,
// open/eof/next over the rows of a query, or execute for a statement without rows.
//
// Firebird takes only positional parameters, so each ":name" outside literals and comments
// becomes "?"; parameters are numbered in order of first appearance and a name used twice
// gets the one value. Values are bound in the kind the caller means (text, integer, money,
// date, ...) and the engine converts them to the column's type; money travels as an exact
// scaled 64-bit integer. Text bound to a text blob (memo) is stored as that blob.
//
// Reading: a NULL value reads as empty text, 0 or the zero date. Fields are found by
// position or by name (case ignored). Every fallible operation throws TDbError.
class TDbQuery {
  public:
    explicit TDbQuery(TDbConnection& connection, const QString& sql = {});
    ~TDbQuery();
    TDbQuery(const TDbQuery&) = delete;
    TDbQuery& operator=(const TDbQuery&) = delete;

    // Replaces the text; closes the query and forgets the prepared statement and the values.
    void setSQL(const QString& sql);
    const QString& sql() const { return sql_; }
    // Distinct parameter names in order of first appearance ("" for a plain "?").
    const QStringList& paramNames() const { return names_; }
    int paramCount() const { return static_cast<int>(names_.size()); }
    // Position of a parameter name (case ignored); -1 when the text has no such parameter.
    int paramIndex(const QString& name) const;

    // Prepares now; open and execute prepare on first use anyway.
    void prepare();

    void bindNull(int index);
    void bindText(int index, const QString& value);
    void bindInt(int index, int value);
    void bindInt64(int index, std::int64_t value);
    void bindMoney(int index, Money value);
    void bindDouble(int index, double value);
    void bindDate(int index, TDate value);  // the whole day
    void bindDateTime(int index, TDateTime value);
    // Same, by parameter name; an unknown name throws.
    void bindNull(const QString& name) { bindNull(requireParam(name)); }
    void bindText(const QString& name, const QString& v) { bindText(requireParam(name), v); }
    void bindInt(const QString& name, int v) { bindInt(requireParam(name), v); }
    void bindInt64(const QString& name, std::int64_t v) { bindInt64(requireParam(name), v); }
    void bindMoney(const QString& name, Money v) { bindMoney(requireParam(name), v); }
    void bindDouble(const QString& name, double v) { bindDouble(requireParam(name), v); }
    void bindDate(const QString& name, TDate v) { bindDate(requireParam(name), v); }
    void bindDateTime(const QString& name, TDateTime v) { bindDateTime(requireParam(name), v); }

    // Runs a query and stands on its first row; eof() is true when there is none.
    void open();
    bool eof() const { return eof_; }
    void next();
    // Ends the rows; a transaction of the query's own is committed.
    void close();
    bool isActive() const;

    // Runs a statement without rows (or with one returned row, which becomes the current
    // row). Returns the number of rows it changed.
    std::int64_t execute();

    // The current row.
    int fieldCount() const;
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when none
    bool isNull(int index) const;
    QString asText(int index) const;
    int asInt(int index) const;
    std::int64_t asInt64(int index) const;
    Money asMoney(int index) const;
    double asDouble(int index) const;
    TDate asDate(int index) const;  // the whole day
    TDateTime asDateTime(int index) const;
    bool isNull(const QString& name) const { return isNull(requireField(name)); }
    QString asText(const QString& name) const { return asText(requireField(name)); }
    int asInt(const QString& name) const { return asInt(requireField(name)); }
    std::int64_t asInt64(const QString& name) const { return asInt64(requireField(name)); }
    Money asMoney(const QString& name) const { return asMoney(requireField(name)); }
    double asDouble(const QString& name) const { return asDouble(requireField(name)); }
    TDate asDate(const QString& name) const { return asDate(requireField(name)); }
    TDateTime asDateTime(const QString& name) const { return asDateTime(requireField(name)); }

    struct Impl;

  private:
    friend class TDbConnection;
    int requireParam(const QString& name) const;
    int requireField(const QString& name) const;
    // Called by the connection when the transaction under the rows ends or it closes.
    void endRows();
    void releaseAll();

    // The connection this query runs on; null once that connection is gone.
    TDbConnection* connection_;
    TDbConnection& connection() const;
    QString sql_;
    QStringList names_;
    bool eof_ = true;
    std::unique_ptr<Impl> d_;
};
