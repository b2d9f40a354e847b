#include "store/DbQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "store/FbApi.h"
#include "store/SqlText.h"

using namespace Firebird;
using fbapi::TStatus;

namespace {

// Longest text sent as VARCHAR to a blob parameter; longer texts are written as a blob first.
constexpr int kMaxVaryingToBlob = 32000;
constexpr unsigned kUtf8 = 4;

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

unsigned roundedLength(qsizetype bytes) {
    unsigned n = 64;
    while (n < static_cast<unsigned>(bytes))
        n *= 2;
    return std::min<unsigned>(n, 32765u);
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

// value * 10^shift, rounding half away from zero when shift is negative.
std::int64_t rescale(std::int64_t value, int shift) {
    if (shift >= 0)
        return value * pow10(shift);
    const std::int64_t p = pow10(-shift);
    const std::int64_t q = value / p;
    const std::int64_t r = value % p;
    if (2 * (r < 0 ? -r : r) >= p)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

ISC_TIMESTAMP toTimestamp(TDateTime value) {
    double days = std::floor(value);
    // Whole milliseconds, as the desktop date-time type keeps them.
    std::int64_t ms = std::llround((value - days) * 86400000.0);
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    ISC_TIMESTAMP ts;
    ts.timestamp_date = static_cast<ISC_DATE>(days) + fbapi::kIscDateOffset;
    ts.timestamp_time = static_cast<ISC_TIME>(ms * 10);
    return ts;
}

}  // namespace

struct TDbQuery::Impl {
    TPositionalSql parsed;
    std::vector<TParam> params;  // one per distinct name

    IStatement* stmt = nullptr;
    unsigned stmtType = 0;
    std::vector<TFieldType> described;  // one per "?"

    IMessageMetadata* inMeta = nullptr;
    std::vector<TFieldType> inTypes;
    std::vector<unsigned> inOffsets;
    std::vector<unsigned> inNullOffsets;
    std::vector<std::int64_t> inBuffer;  // 8-byte aligned

    IMessageMetadata* outMeta = nullptr;
    std::vector<TOutField> out;
    std::vector<std::int64_t> outBuffer;

    IResultSet* cursor = nullptr;
    ITransaction* rowsTra = nullptr;  // transaction under the current rows
    bool ownsTra = false;
    bool hasRow = false;
    mutable std::vector<std::optional<QString>> blobCache;

    char* inData() { return reinterpret_cast<char*>(inBuffer.data()); }
    const char* outData() const { return reinterpret_cast<const char*>(outBuffer.data()); }
};

TDbQuery::TDbQuery(TDbConnection& connection, const QString& sql)
    : connection_(&connection), d_(std::make_unique<Impl>()) {
    connection_->registerQuery(this);
    setSQL(sql);
}

TDbQuery::~TDbQuery() {
    releaseAll();
    if (connection_)
        connection_->unregisterQuery(this);
}

TDbConnection& TDbQuery::connection() const {
    if (!connection_)
        throw TDbError(QStringLiteral("La conexión de la consulta ya no existe"));
    return *connection_;
}

void TDbQuery::setSQL(const QString& sql) {
    releaseAll();
    sql_ = sql;
    d_->parsed = toPositionalSql(sql);
    names_ = d_->parsed.names;
    d_->params.assign(static_cast<size_t>(names_.size()), TParam{});
}

int TDbQuery::paramIndex(const QString& name) const {
    for (int k = 0; k < names_.size(); ++k) {
        if (!names_.at(k).isEmpty() && names_.at(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

int TDbQuery::requireParam(const QString& name) const {
    const int k = paramIndex(name);
    if (k < 0)
        throw TDbError(QStringLiteral("La sentencia no tiene el parámetro %1").arg(name));
    return k;
}

int TDbQuery::fieldIndex(const QString& name) const {
    for (size_t k = 0; k < d_->out.size(); ++k) {
        if (d_->out[k].alias.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(k);
    }
    for (size_t k = 0; k < d_->out.size(); ++k) {
        if (d_->out[k].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(k);
    }
    return -1;
}

int TDbQuery::requireField(const QString& name) const {
    const int k = fieldIndex(name);
    if (k < 0)
        throw TDbError(QStringLiteral("La consulta no tiene el campo %1").arg(name));
    return k;
}

// ---- binding ----

namespace {
TParam& paramAt(std::vector<TParam>& params, int index) {
    if (index < 0 || index >= static_cast<int>(params.size()))
        throw TDbError(QStringLiteral("La sentencia no tiene el parámetro número %1").arg(index));
    return params[static_cast<size_t>(index)];
}
}  // namespace

void TDbQuery::bindNull(int index) {
    paramAt(d_->params, index) = TParam{TParam::Null};
}

void TDbQuery::bindText(int index, const QString& value) {
    TParam p{TParam::Text};
    p.bytes = value.toUtf8();
    paramAt(d_->params, index) = std::move(p);
}

void TDbQuery::bindInt(int index, int value) {
    TParam p{TParam::Int};
    p.i = value;
    paramAt(d_->params, index) = p;
}

void TDbQuery::bindInt64(int index, std::int64_t value) {
    TParam p{TParam::Int64};
    p.i = value;
    paramAt(d_->params, index) = p;
}

void TDbQuery::bindMoney(int index, Money value) {
    TParam p{TParam::Money};
    p.i = value.raw();
    paramAt(d_->params, index) = p;
}

void TDbQuery::bindDouble(int index, double value) {
    TParam p{TParam::Double};
    p.d = value;
    paramAt(d_->params, index) = p;
}

void TDbQuery::bindDate(int index, TDate value) {
    TParam p{TParam::Date};
    p.d = value;
    paramAt(d_->params, index) = p;
}

void TDbQuery::bindDateTime(int index, TDateTime value) {
    TParam p{TParam::DateTime};
    p.d = value;
    paramAt(d_->params, index) = p;
}

// ---- preparing and running ----

namespace {

void describeStatement(TDbQuery::Impl& d, IAttachment* att, ITransaction* tra, const QString& sql) {
    TStatus st;
    const QByteArray text = d.parsed.sql.toUtf8();
    d.stmt = att->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(), 3,
                          IStatement::PREPARE_PREFETCH_METADATA);
    d.stmtType = d.stmt->getType(&st);

    IMessageMetadata* in = d.stmt->getInputMetadata(&st);
    const unsigned inCount = in->getCount(&st);
    if (inCount != d.parsed.positions.size()) {
        in->release();
        fbapi::releaseRef(d.stmt);
        throw TDbError(QStringLiteral("La sentencia tiene %1 parámetros y se esperaban %2: %3")
                           .arg(inCount)
                           .arg(d.parsed.positions.size())
                           .arg(sql));
    }
    d.described.clear();
    for (unsigned k = 0; k < inCount; ++k) {
        d.described.push_back({in->getType(&st, k), static_cast<unsigned>(in->getSubType(&st, k)),
                               in->getLength(&st, k), in->getScale(&st, k),
                               in->getCharSet(&st, k)});
    }
    in->release();

    d.outMeta = d.stmt->getOutputMetadata(&st);
    const unsigned outCount = d.outMeta->getCount(&st);
    d.out.clear();
    for (unsigned k = 0; k < outCount; ++k) {
        TOutField f;
        f.type = d.outMeta->getType(&st, k) & ~1u;
        f.scale = d.outMeta->getScale(&st, k);
        f.length = d.outMeta->getLength(&st, k);
        f.offset = d.outMeta->getOffset(&st, k);
        f.nullOffset = d.outMeta->getNullOffset(&st, k);
        f.subType = static_cast<unsigned>(d.outMeta->getSubType(&st, k));
        f.name = QString::fromUtf8(d.outMeta->getField(&st, k));
        f.alias = QString::fromUtf8(d.outMeta->getAlias(&st, k));
        d.out.push_back(f);
    }
    const unsigned outLength = d.outMeta->getMessageLength(&st);
    d.outBuffer.assign((outLength + 7) / 8 + 1, 0);
    d.blobCache.assign(outCount, std::nullopt);
}

// Prepares once; a failure leaves the query unprepared.
void prepareStatement(TDbQuery::Impl& d, IAttachment* att, ITransaction* tra, const QString& sql) {
    if (d.stmt)
        return;
    try {
        describeStatement(d, att, tra, sql);
    } catch (...) {
        fbapi::releaseRef(d.outMeta);
        if (d.stmt) {
            TStatus st;
            try {
                d.stmt->free(&st);
                d.stmt = nullptr;
            } catch (const FbException&) {
                fbapi::releaseRef(d.stmt);
            }
        }
        d.out.clear();
        d.described.clear();
        throw;
    }
}

}  // namespace

// Lays the bound values out in a message whose field types follow the values, so the engine
// converts them to the column types; the layout is rebuilt only when the types change.
static void fillInput(TDbQuery::Impl& d, IAttachment* att, ITransaction* tra) {
    TStatus st;
    const size_t n = d.parsed.positions.size();
    std::vector<TFieldType> types(n);
    std::vector<bool> asBlob(n, false);
    for (size_t k = 0; k < n; ++k) {
        const TParam& p = d.params[static_cast<size_t>(d.parsed.positions[k])];
        const TFieldType& desc = d.described[k];
        const unsigned descType = desc.type & ~1u;
        TFieldType& t = types[k];
        switch (p.kind) {
            case TParam::Unbound:
                throw TDbError(QStringLiteral("Falta el valor del parámetro %1")
                                   .arg(d.parsed.names.at(d.parsed.positions[k])));
            case TParam::Null:
                t = desc;
                break;
            case TParam::Text:
                if (descType == SQL_BLOB && p.bytes.size() > kMaxVaryingToBlob) {
                    t = {SQL_BLOB, 1, 8, 0, kUtf8};
                    asBlob[k] = true;
                } else if ((descType == SQL_VARYING || descType == SQL_TEXT) &&
                           static_cast<unsigned>(p.bytes.size()) <= desc.length) {
                    t = {SQL_VARYING, 0, std::max(desc.length, 1u), 0, kUtf8};
                } else {
                    t = {SQL_VARYING, 0, roundedLength(p.bytes.size()), 0, kUtf8};
                    if (static_cast<unsigned>(p.bytes.size()) > t.length)
                        t.length = static_cast<unsigned>(p.bytes.size());
                }
                break;
            case TParam::Int:
                t = {SQL_LONG, 0, 4, 0, 0};
                break;
            case TParam::Int64:
                t = {SQL_INT64, 0, 8, 0, 0};
                break;
            case TParam::Money:
                t = {SQL_INT64, 0, 8, -4, 0};
                break;
            case TParam::Double:
                t = {SQL_DOUBLE, 0, 8, 0, 0};
                break;
            case TParam::Date:
                t = {SQL_TYPE_DATE, 0, 4, 0, 0};
                break;
            case TParam::DateTime:
                t = {SQL_TIMESTAMP, 0, 8, 0, 0};
                break;
        }
        t.type |= 1u;
    }

    if (!d.inMeta || types != d.inTypes) {
        fbapi::releaseRef(d.inMeta);
        IMetadataBuilder* b = fbapi::master()->getMetadataBuilder(&st, static_cast<unsigned>(n));
        try {
            for (unsigned k = 0; k < n; ++k) {
                const TFieldType& t = types[k];
                b->setType(&st, k, t.type);
                b->setSubType(&st, k, static_cast<int>(t.subType));
                b->setLength(&st, k, t.length);
                b->setScale(&st, k, t.scale);
                b->setCharSet(&st, k, t.charSet);
            }
            d.inMeta = b->getMetadata(&st);
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        d.inTypes = types;
        d.inOffsets.resize(n);
        d.inNullOffsets.resize(n);
        for (unsigned k = 0; k < n; ++k) {
            d.inOffsets[k] = d.inMeta->getOffset(&st, k);
            d.inNullOffsets[k] = d.inMeta->getNullOffset(&st, k);
        }
        d.inBuffer.assign((d.inMeta->getMessageLength(&st) + 7) / 8 + 1, 0);
    }

    char* buf = d.inData();
    for (size_t k = 0; k < n; ++k) {
        const TParam& p = d.params[static_cast<size_t>(d.parsed.positions[k])];
        char* at = buf + d.inOffsets[k];
        const ISC_SHORT isNull = p.kind == TParam::Null ? -1 : 0;
        std::memcpy(buf + d.inNullOffsets[k], &isNull, sizeof isNull);
        if (isNull)
            continue;
        switch (p.kind) {
            case TParam::Text:
                if (asBlob[k]) {
                    ISC_QUAD id;
                    IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
                    try {
                        for (qsizetype pos = 0; pos < p.bytes.size(); pos += 32768) {
                            const qsizetype len = std::min<qsizetype>(32768, p.bytes.size() - pos);
                            blob->putSegment(&st, static_cast<unsigned>(len),
                                             p.bytes.constData() + pos);
                        }
                        blob->close(&st);
                    } catch (...) {
                        blob->release();
                        throw;
                    }
                    std::memcpy(at, &id, sizeof id);
                } else {
                    const ISC_USHORT len = static_cast<ISC_USHORT>(p.bytes.size());
                    std::memcpy(at, &len, sizeof len);
                    std::memcpy(at + sizeof len, p.bytes.constData(), len);
                }
                break;
            case TParam::Int: {
                const ISC_LONG v = static_cast<ISC_LONG>(p.i);
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case TParam::Int64:
            case TParam::Money: {
                const ISC_INT64 v = p.i;
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case TParam::Double:
                std::memcpy(at, &p.d, sizeof p.d);
                break;
            case TParam::Date: {
                const ISC_DATE v = static_cast<ISC_DATE>(std::floor(p.d)) + fbapi::kIscDateOffset;
                std::memcpy(at, &v, sizeof v);
                break;
            }
            case TParam::DateTime: {
                const ISC_TIMESTAMP v = toTimestamp(p.d);
                std::memcpy(at, &v, sizeof v);
                break;
            }
            default:
                break;
        }
    }
}

namespace {

bool isSelect(unsigned type) {
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

// Runs `f`, turning the engine's exceptions into TDbError.
template <typename F>
auto guarded(F&& f) {
    try {
        return f();
    } catch (const FbException& e) {
        throw fbapi::toDbError(e);
    }
}

// Ends a transaction after a failure; nothing of it is kept.
void rollbackQuietly(ITransaction* tra) {
    TStatus st;
    try {
        tra->rollback(&st);
    } catch (const FbException&) {
        tra->release();
    }
}

void commitOwn(ITransaction* tra) {
    TStatus st;
    try {
        tra->commit(&st);
    } catch (const FbException& e) {
        rollbackQuietly(tra);
        throw fbapi::toDbError(e);
    }
}

}  // namespace

void TDbQuery::prepare() {
    if (d_->stmt)
        return;
    IAttachment* att = connection().attachment();
    ITransaction* tra = connection().explicitTransaction();
    const bool own = tra == nullptr;
    if (own)
        tra = connection().startTransaction();
    try {
        guarded([&] { prepareStatement(*d_, att, tra, sql_); });
    } catch (...) {
        if (own)
            rollbackQuietly(tra);
        throw;
    }
    if (own)
        commitOwn(tra);
}

void TDbQuery::open() {
    close();
    IAttachment* att = connection().attachment();
    ITransaction* tra = connection().explicitTransaction();
    const bool own = tra == nullptr;
    if (own)
        tra = connection().startTransaction(true);
    try {
        guarded([&] {
            prepareStatement(*d_, att, tra, sql_);
            if (!isSelect(d_->stmtType))
                throw TDbError(QStringLiteral("La sentencia no devuelve filas: %1").arg(sql_));
            fillInput(*d_, att, tra);
            TStatus st;
            d_->cursor = d_->stmt->openCursor(&st, tra, d_->inMeta,
                                              d_->inMeta ? d_->inData() : nullptr, d_->outMeta, 0);
        });
    } catch (...) {
        if (own)
            rollbackQuietly(tra);
        throw;
    }
    d_->rowsTra = tra;
    d_->ownsTra = own;
    eof_ = false;
    next();
}

void TDbQuery::next() {
    if (eof_ || !d_->cursor)
        return;
    std::fill(d_->blobCache.begin(), d_->blobCache.end(), std::nullopt);
    int result = 0;
    try {
        result = guarded([&] {
            TStatus st;
            return d_->cursor->fetchNext(&st, d_->outBuffer.data());
        });
    } catch (...) {
        endRows();
        throw;
    }
    if (result == IStatus::RESULT_OK) {
        d_->hasRow = true;
    } else {
        endRows();
    }
}

void TDbQuery::endRows() {
    d_->hasRow = false;
    eof_ = true;
    if (d_->cursor) {
        TStatus st;
        try {
            d_->cursor->close(&st);
            d_->cursor = nullptr;
        } catch (const FbException&) {
            fbapi::releaseRef(d_->cursor);
        }
    }
    if (d_->rowsTra && d_->ownsTra) {
        ITransaction* tra = d_->rowsTra;
        d_->rowsTra = nullptr;
        d_->ownsTra = false;
        TStatus st;
        try {
            tra->commit(&st);
        } catch (const FbException&) {
            rollbackQuietly(tra);  // a reading transaction: nothing to keep
        }
    }
    d_->rowsTra = nullptr;
    d_->ownsTra = false;
}

void TDbQuery::close() {
    endRows();
}

bool TDbQuery::isActive() const {
    return d_->cursor != nullptr;
}

void TDbQuery::releaseAll() {
    endRows();
    fbapi::releaseRef(d_->inMeta);
    fbapi::releaseRef(d_->outMeta);
    if (d_->stmt) {
        TStatus st;
        try {
            d_->stmt->free(&st);
            d_->stmt = nullptr;
        } catch (const FbException&) {
            fbapi::releaseRef(d_->stmt);
        }
    }
    d_->inTypes.clear();
    d_->out.clear();
    d_->described.clear();
}

std::int64_t TDbQuery::execute() {
    close();
    IAttachment* att = connection().attachment();
    ITransaction* tra = connection().explicitTransaction();
    const bool own = tra == nullptr;
    if (own)
        tra = connection().startTransaction();
    std::int64_t affected = 0;
    try {
        guarded([&] {
            TStatus st;
            prepareStatement(*d_, att, tra, sql_);
            fillInput(*d_, att, tra);
            void* in = d_->inMeta ? d_->inData() : nullptr;
            if (isSelect(d_->stmtType)) {
                IResultSet* rs = d_->stmt->openCursor(&st, tra, d_->inMeta, in, d_->outMeta, 0);
                rs->close(&st);
            } else if (!d_->out.empty()) {
                d_->stmt->execute(&st, tra, d_->inMeta, in, d_->outMeta, d_->outBuffer.data());
                std::fill(d_->blobCache.begin(), d_->blobCache.end(), std::nullopt);
                d_->hasRow = true;
            } else {
                d_->stmt->execute(&st, tra, d_->inMeta, in, nullptr, nullptr);
            }
            const unsigned t = d_->stmtType;
            if (t == isc_info_sql_stmt_insert || t == isc_info_sql_stmt_update ||
                t == isc_info_sql_stmt_delete || t == isc_info_sql_stmt_exec_procedure)
                affected = static_cast<std::int64_t>(d_->stmt->getAffectedRecords(&st));
        });
    } catch (...) {
        d_->hasRow = false;
        if (own)
            rollbackQuietly(tra);
        throw;
    }
    if (own)
        commitOwn(tra);
    eof_ = !d_->hasRow;
    return affected;
}

void TDbConnection::endQueriesOn(ITransaction* tra) {
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_)) {
        if (q->d_->rowsTra == tra)
            q->endRows();
    }
}

// ---- reading ----

namespace {

std::int64_t integerOf(const TOutField& f, const char* at) {
    switch (f.type) {
        case SQL_SHORT: {
            ISC_SHORT v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SQL_BOOLEAN:
            return *reinterpret_cast<const unsigned char*>(at) ? 1 : 0;
        default:
            return 0;
    }
}

bool isInteger(unsigned type) {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_BOOLEAN;
}

double doubleOf(const TOutField& f, const char* at) {
    switch (f.type) {
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, at, sizeof v);
            return static_cast<double>(v - fbapi::kIscDateOffset);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, at, sizeof v);
            return static_cast<double>(v.timestamp_date - fbapi::kIscDateOffset) +
                   static_cast<double>(v.timestamp_time) / fbapi::kIscTimePerDay;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, at, sizeof v);
            return static_cast<double>(v) / fbapi::kIscTimePerDay;
        }
        default:
            if (isInteger(f.type)) {
                const double v = static_cast<double>(integerOf(f, at));
                return f.scale < 0 ? v / static_cast<double>(pow10(-f.scale)) : v;
            }
            return 0.0;
    }
}

QString scaledText(std::int64_t v, int scale) {
    if (scale >= 0)
        return QString::number(v * pow10(scale));
    const std::int64_t p = pow10(-scale);
    const bool negative = v < 0;
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(v) : v;
    QString frac = QString::number(a % static_cast<std::uint64_t>(p));
    frac = frac.rightJustified(-scale, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) +
           QString::number(a / static_cast<std::uint64_t>(p)) + QLatin1Char('.') + frac;
}

}  // namespace

int TDbQuery::fieldCount() const {
    return static_cast<int>(d_->out.size());
}

QString TDbQuery::fieldName(int index) const {
    if (index < 0 || index >= fieldCount())
        return {};
    return d_->out[static_cast<size_t>(index)].alias;
}

namespace {
const TOutField& fieldAt(const TDbQuery::Impl& d, int index) {
    if (!d.hasRow)
        throw TDbError(QStringLiteral("No hay fila actual"));
    if (index < 0 || index >= static_cast<int>(d.out.size()))
        throw TDbError(QStringLiteral("La consulta no tiene el campo número %1").arg(index));
    return d.out[static_cast<size_t>(index)];
}

bool nullAt(const TDbQuery::Impl& d, const TOutField& f) {
    ISC_SHORT n;
    std::memcpy(&n, d.outData() + f.nullOffset, sizeof n);
    return n != 0;
}
}  // namespace

bool TDbQuery::isNull(int index) const {
    return nullAt(*d_, fieldAt(*d_, index));
}

QString TDbQuery::asText(int index) const {
    const TOutField& f = fieldAt(*d_, index);
    if (nullAt(*d_, f))
        return {};
    const char* at = d_->outData() + f.offset;
    switch (f.type) {
        case SQL_TEXT: {
            qsizetype len = f.length;
            while (len > 0 && at[len - 1] == ' ')
                --len;
            return QString::fromUtf8(at, len);
        }
        case SQL_VARYING: {
            ISC_USHORT len;
            std::memcpy(&len, at, sizeof len);
            return QString::fromUtf8(at + sizeof len, len);
        }
        case SQL_BLOB: {
            std::optional<QString>& cached = d_->blobCache[static_cast<size_t>(index)];
            if (cached)
                return *cached;
            if (!d_->rowsTra)
                throw TDbError(QStringLiteral("El texto largo ya no se puede leer"));
            ISC_QUAD id;
            std::memcpy(&id, at, sizeof id);
            QByteArray bytes;
            guarded([&] {
                TStatus st;
                IBlob* blob =
                    connection().attachment()->openBlob(&st, d_->rowsTra, &id, 0, nullptr);
                try {
                    char chunk[32768];
                    for (;;) {
                        unsigned got = 0;
                        const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                        if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                            break;
                        bytes.append(chunk, got);
                    }
                    blob->close(&st);
                } catch (...) {
                    blob->release();
                    throw;
                }
            });
            cached = QString::fromUtf8(bytes);
            return *cached;
        }
        case SQL_TYPE_DATE:
            return toQDate(doubleOf(f, at)).toString(Qt::ISODate);
        case SQL_TIMESTAMP:
            return toQDateTime(doubleOf(f, at)).toString(Qt::ISODateWithMs);
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return QString::number(doubleOf(f, at), 'g', 17);
        default:
            if (isInteger(f.type))
                return scaledText(integerOf(f, at), f.scale);
            return {};
    }
}

std::int64_t TDbQuery::asInt64(int index) const {
    const TOutField& f = fieldAt(*d_, index);
    if (nullAt(*d_, f))
        return 0;
    const char* at = d_->outData() + f.offset;
    if (isInteger(f.type))
        return rescale(integerOf(f, at), f.scale);
    if (f.type == SQL_TEXT || f.type == SQL_VARYING)
        return asText(index).trimmed().toLongLong();
    return std::llround(doubleOf(f, at));
}

int TDbQuery::asInt(int index) const {
    return static_cast<int>(asInt64(index));
}

Money TDbQuery::asMoney(int index) const {
    const TOutField& f = fieldAt(*d_, index);
    if (nullAt(*d_, f))
        return Money();
    const char* at = d_->outData() + f.offset;
    if (isInteger(f.type))
        return Money::fromRaw(rescale(integerOf(f, at), f.scale + 4));
    if (f.type == SQL_TEXT || f.type == SQL_VARYING)
        return Money::fromDouble(asText(index).trimmed().toDouble());
    return Money::fromDouble(doubleOf(f, at));
}

double TDbQuery::asDouble(int index) const {
    const TOutField& f = fieldAt(*d_, index);
    if (nullAt(*d_, f))
        return 0.0;
    if (f.type == SQL_TEXT || f.type == SQL_VARYING)
        return asText(index).trimmed().toDouble();
    return doubleOf(f, d_->outData() + f.offset);
}

TDateTime TDbQuery::asDateTime(int index) const {
    return asDouble(index);
}

TDate TDbQuery::asDate(int index) const {
    return std::floor(asDouble(index));
}
