#pragma once

// Private to the store layer: the state behind a TDbQuery, shared by its two source files.
#include <QByteArray>
#include <optional>
#include <vector>

#include "store/DbQuery.h"
#include "store/FbApi.h"
#include "store/SqlText.h"

namespace dbquery {

struct TParam {
    enum Kind { Unbound, Null, Text, Int, Int64, Money, Double, Date, DateTime };
    Kind kind = Unbound;
    QByteArray bytes;
    std::int64_t i = 0;
    double d = 0;
};

// Type of one message field as the builder takes it (type carries the nullable bit).
struct TFieldType {
    unsigned type = 0;
    unsigned subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    bool operator==(const TFieldType&) const = default;
};

struct TOutField {
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned subType = 0;
    QString name;
    QString alias;
};

inline std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

// value * 10^shift, rounding half away from zero when shift is negative.
inline std::int64_t rescale(std::int64_t value, int shift) {
    if (shift >= 0)
        return value * pow10(shift);
    const std::int64_t p = pow10(-shift);
    const std::int64_t q = value / p;
    const std::int64_t r = value % p;
    if (2 * (r < 0 ? -r : r) >= p)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

// Runs `f`, turning the engine's exceptions into TDbError.
template <typename F>
auto guarded(F&& f) {
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw fbapi::toDbError(e);
    }
}

}  // namespace dbquery

struct TDbQuery::Impl {
    TPositionalSql parsed;
    std::vector<dbquery::TParam> params;  // one per distinct name

    fbapi::TFbRef<Firebird::IStatement> stmt;
    unsigned stmtType = 0;
    std::vector<dbquery::TFieldType> described;  // one per "?"

    fbapi::TFbRef<Firebird::IMessageMetadata> inMeta;
    std::vector<dbquery::TFieldType> inTypes;
    std::vector<unsigned> inOffsets;
    std::vector<unsigned> inNullOffsets;
    std::vector<std::int64_t> inBuffer;  // 8-byte aligned

    fbapi::TFbRef<Firebird::IMessageMetadata> outMeta;
    std::vector<dbquery::TOutField> out;
    std::vector<std::int64_t> outBuffer;

    fbapi::TFbRef<Firebird::IResultSet> cursor;
    Firebird::ITransaction* rowsTra = nullptr;         // transaction under the current rows
    fbapi::TFbRef<Firebird::ITransaction> ownRowsTra;  // rowsTra when the query started it
    bool hasRow = false;
    mutable std::vector<std::optional<QString>> blobCache;

    char* inData() { return reinterpret_cast<char*>(inBuffer.data()); }
    const char* outData() const { return reinterpret_cast<const char*>(outBuffer.data()); }
};
