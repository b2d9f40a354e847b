/*
 * Runs SQL with named parameters through the Firebird object API. setSQL turns the text into
 * positional form and resets one value slot per distinct name, and the bind methods fill those
 * slots. open and execute prepare the statement once in a statement transaction, then fillInput
 * lays the values out in an input message. execute commits at once, while open keeps its
 * transaction in rowsTra until endRows commits it after the last row, an error or close. The
 * connection registers each query so that ending a transaction can end the rows read in it.
 */
#include "store/DbQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/DbQueryImpl.h"

using namespace Firebird;
using namespace dbquery;
using fbapi::TFbRef;
using fbapi::TStatus;

namespace {

// Longest text sent as VARCHAR to a blob parameter; longer texts are written as a blob first.
constexpr int kMaxVaryingToBlob = 32000;
constexpr unsigned kUtf8 = 4;

// Rounds a text length up to a power of two, at least 64 and at most 32765: 5 gives 64, 100 gives
// 128, 40000 gives 32765. Texts of similar length then share one input layout, so fillInput
// rebuilds its metadata less often.
unsigned roundedLength(qsizetype bytes) {
    unsigned n = 64;
    while (n < static_cast<unsigned>(bytes))
        n *= 2;
    return std::min<unsigned>(n, 32765u);
}

// Splits a day-count date-time into a day number and a time of day in ten-thousandths of a second,
// which is the unit ISC_TIME uses.
ISC_TIMESTAMP toTimestamp(TDateTime value) {
    double days = std::floor(value);
    // Whole milliseconds, as the desktop date-time type keeps them.
    std::int64_t ms = std::llround((value - days) * 86400000.0);
    // Rounding can reach a whole day: a fraction of 0.9999999999 gives 86400000 ms, so the value
    // moves to the next day at 00:00.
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

TDbQuery::TDbQuery(TDbConnection& connection, const QString& sql)
    : connection_(&connection), d_(std::make_unique<Impl>()) {
    // Registered before anything can throw, so the connection can end this query's rows when it
    // ends a transaction.
    connection_->registerQuery(this);
    setSQL(sql);
}

TDbQuery::~TDbQuery() {
    releaseAll();
    // A null connection_ means the connection is already gone, and there is nothing left to
    // unregister from.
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
    // Each placeholder becomes one entry in parsed.positions, holding the index of its name. A
    // name used twice appears twice there but has a single value slot.
    d_->parsed = toPositionalSql(sql);
    names_ = d_->parsed.names;
    // Every slot goes back to a default TParam; fillInput refuses to run while any placeholder's
    // slot is still Unbound.
    d_->params.assign(static_cast<size_t>(names_.size()), TParam{});
}

int TDbQuery::paramIndex(const QString& name) const {
    for (int k = 0; k < names_.size(); ++k) {
        // Plain "?" parameters have empty names and are skipped, so they can be bound only by
        // index.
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
    // Aliases are searched before the underlying field names: in "SELECT a.x AS y", both "y" and
    // "x" find the column, and an alias wins over another column's field name.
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
    // Stored as UTF-8 bytes, so fillInput's length checks count bytes, not characters.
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
    // The raw integer is sent as is; fillInput gives it scale -4, so the engine reads raw 12345 as
    // 1.2345.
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
    d.stmt.reset(att->prepare(&st, tra, static_cast<unsigned>(text.size()), text.constData(), 3,
                              IStatement::PREPARE_PREFETCH_METADATA));
    // The low bit of a Firebird type code is the nullable flag, so types are compared with that
    // bit cleared.
    d.stmtType = d.stmt->getType(&st);

    const TFbRef<IMessageMetadata> in(d.stmt->getInputMetadata(&st));
    const unsigned inCount = in->getCount(&st);
    // The engine's placeholder count must match the parser's; a mismatch means the named-parameter
    // rewrite and the engine disagree about the text.
    if (inCount != d.parsed.positions.size()) {
        throw TDbError(QStringLiteral("La sentencia tiene %1 parámetros y se esperaban %2: %3")
                           .arg(inCount)
                           .arg(d.parsed.positions.size())
                           .arg(sql));
    }
    d.described.clear();
    // The declared parameter types are kept so fillInput can match text to the column, and can
    // give a NULL the column's own type.
    for (unsigned k = 0; k < inCount; ++k) {
        d.described.push_back({in->getType(&st, k), static_cast<unsigned>(in->getSubType(&st, k)),
                               in->getLength(&st, k), in->getScale(&st, k),
                               in->getCharSet(&st, k)});
    }

    d.outMeta.reset(d.stmt->getOutputMetadata(&st));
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
    // The buffer holds the fetched row; blobCache keeps one slot per column and is cleared for
    // every new row.
    d.outBuffer.assign((outLength + 7) / 8 + 1, 0);
    d.blobCache.assign(outCount, std::nullopt);
}

// Prepares once; a failure leaves the query unprepared.
void prepareStatement(TDbQuery::Impl& d, IAttachment* att, ITransaction* tra, const QString& sql) {
    // An existing statement is reused, and each call after a failure retries the prepare from
    // scratch.
    if (d.stmt)
        return;
    try {
        describeStatement(d, att, tra, sql);
    } catch (...) {
        // Partial results are dropped so that a failed prepare does not leave a half-described
        // statement for the next call.
        d.outMeta.reset();
        d.stmt.reset();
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
                // Text over 32000 bytes bound to a blob column is written as a separate text blob,
                // and its id is sent instead.
                if (descType == SQL_BLOB && p.bytes.size() > kMaxVaryingToBlob) {
                    t = {SQL_BLOB, 1, 8, 0, kUtf8};
                    asBlob[k] = true;
                } else if ((descType == SQL_VARYING || descType == SQL_TEXT) &&
                           static_cast<unsigned>(p.bytes.size()) <= desc.length) {
                    t = {SQL_VARYING, 0, std::max(desc.length, 1u), 0, kUtf8};
                } else {
                    // Otherwise the rounded length is used. Past the 32765 cap, the length grows
                    // to the text's exact size: 40000 bytes gives a field of length 40000.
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
        // Every input field is marked nullable, so the null indicator written below is honored.
        t.type |= 1u;
    }

    // The metadata is rebuilt only on the first run or when a value's kind or length class
    // changes; otherwise offsets and buffer are reused.
    if (!d.inMeta || types != d.inTypes) {
        d.inMeta.reset();
        const TFbRef<IMetadataBuilder> b(
            fbapi::master()->getMetadataBuilder(&st, static_cast<unsigned>(n)));
        for (unsigned k = 0; k < n; ++k) {
            const TFieldType& t = types[k];
            b->setType(&st, k, t.type);
            b->setSubType(&st, k, static_cast<int>(t.subType));
            b->setLength(&st, k, t.length);
            b->setScale(&st, k, t.scale);
            b->setCharSet(&st, k, t.charSet);
        }
        d.inMeta.reset(b->getMetadata(&st));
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
        // Firebird reads -1 as NULL and 0 as a value present.
        const ISC_SHORT isNull = p.kind == TParam::Null ? -1 : 0;
        std::memcpy(buf + d.inNullOffsets[k], &isNull, sizeof isNull);
        if (isNull)
            continue;
        switch (p.kind) {
            case TParam::Text:
                if (asBlob[k]) {
                    ISC_QUAD id;
                    TFbRef<IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
                    // The blob is written in segments of at most 32768 bytes: 70000 bytes go as
                    // 32768, 32768 and 4464.
                    for (qsizetype pos = 0; pos < p.bytes.size(); pos += 32768) {
                        const qsizetype len = std::min<qsizetype>(32768, p.bytes.size() - pos);
                        blob->putSegment(&st, static_cast<unsigned>(len),
                                         p.bytes.constData() + pos);
                    }
                    blob->close(&st);
                    // A successful close releases the blob interface in the object API, so the
                    // reference is only let go of here.
                    blob.detach();
                    std::memcpy(at, &id, sizeof id);
                } else {
                    // A VARYING value is a two-byte length followed by the bytes.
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
                // floor drops any time of day, so only the whole day is sent.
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
    // SELECT ... FOR UPDATE also yields rows.
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

}  // namespace

void TDbQuery::prepare() {
    if (d_->stmt)
        return;
    IAttachment* att = connection().attachment();
    TTransaccionSentencia tra(connection(), false);
    guarded([&] { prepareStatement(*d_, att, tra.get(), sql_); });
    tra.commit();
}

void TDbQuery::open() {
    // Ends any earlier rows first, committing a transaction that belonged to them.
    close();
    IAttachment* att = connection().attachment();
    TTransaccionSentencia tra(connection(), true);
    guarded([&] {
        prepareStatement(*d_, att, tra.get(), sql_);
        // A statement without rows is refused here; execute is the call for those.
        if (!isSelect(d_->stmtType))
            throw TDbError(QStringLiteral("La sentencia no devuelve filas: %1").arg(sql_));
        fillInput(*d_, att, tra.get());
        TStatus st;
        d_->cursor.reset(d_->stmt->openCursor(&st, tra.get(), d_->inMeta.get(),
                                              d_->inMeta ? d_->inData() : nullptr,
                                              d_->outMeta.get(), 0));
    });
    // The rows are read in this transaction until they end.
    d_->rowsTra = tra.get();
    // When takeOwn hands nothing over, endRows commits nothing, and the rows stay tied to rowsTra
    // until the connection ends them.
    d_->ownRowsTra = tra.takeOwn();
    eof_ = false;
    // Fetches the first row at once, so eof() is meaningful straight after open.
    next();
}

void TDbQuery::next() {
    if (eof_ || !d_->cursor)
        return;
    // Cached blob values belong to the previous row.
    std::fill(d_->blobCache.begin(), d_->blobCache.end(), std::nullopt);
    int result = 0;
    try {
        result = guarded([&] {
            TStatus st;
            return d_->cursor->fetchNext(&st, d_->outBuffer.data());
        });
    } catch (...) {
        // A failed fetch still ends the rows, so the reading transaction does not stay open.
        endRows();
        throw;
    }
    if (result == IStatus::RESULT_OK) {
        d_->hasRow = true;
    } else {
        // No more rows: the cursor is freed and a transaction of the query's own is committed.
        endRows();
    }
}

void TDbQuery::endRows() {
    d_->hasRow = false;
    eof_ = true;
    d_->cursor.reset();
    d_->rowsTra = nullptr;
    if (d_->ownRowsTra) {
        TFbRef<ITransaction> tra = std::move(d_->ownRowsTra);
        try {
            TStatus st;
            tra->commit(&st);
            // A successful commit releases the transaction interface, so the reference must not
            // release it again.
            tra.detach();
        } catch (const FbException&) {
            // A reading transaction: nothing to keep, so it is rolled back as it goes.
        }
    }
}

void TDbQuery::close() {
    endRows();
}

bool TDbQuery::isActive() const {
    return bool(d_->cursor);
}

void TDbQuery::releaseAll() {
    // The cursor is ended before the statement and metadata it depends on are released.
    endRows();
    d_->inMeta.reset();
    d_->outMeta.reset();
    d_->stmt.reset();
    d_->inTypes.clear();
    d_->out.clear();
    d_->described.clear();
}

std::int64_t TDbQuery::execute() {
    // Resets hasRow and eof from any earlier rows before running.
    close();
    IAttachment* att = connection().attachment();
    TTransaccionSentencia tra(connection(), false);
    std::int64_t affected = 0;
    try {
        guarded([&] {
            TStatus st;
            prepareStatement(*d_, att, tra.get(), sql_);
            fillInput(*d_, att, tra.get());
            IMessageMetadata* inMeta = d_->inMeta.get();
            void* in = inMeta ? d_->inData() : nullptr;
            if (isSelect(d_->stmtType)) {
                // A query run through execute is opened and closed without fetching any rows.
                TFbRef<IResultSet> rs(
                    d_->stmt->openCursor(&st, tra.get(), inMeta, in, d_->outMeta.get(), 0));
                rs->close(&st);
                rs.detach();
            } else if (!d_->out.empty()) {
                d_->stmt->execute(&st, tra.get(), inMeta, in, d_->outMeta.get(),
                                  d_->outBuffer.data());
                std::fill(d_->blobCache.begin(), d_->blobCache.end(), std::nullopt);
                d_->hasRow = true;
            } else {
                d_->stmt->execute(&st, tra.get(), inMeta, in, nullptr, nullptr);
            }
            const unsigned t = d_->stmtType;
            // Only these kinds of statement report changed rows; every other statement returns 0.
            if (t == isc_info_sql_stmt_insert || t == isc_info_sql_stmt_update ||
                t == isc_info_sql_stmt_delete || t == isc_info_sql_stmt_exec_procedure)
                affected = static_cast<std::int64_t>(d_->stmt->getAffectedRecords(&st));
        });
    } catch (...) {
        d_->hasRow = false;
        throw;
    }
    tra.commit();
    // eof() is false only when execute left a returned row to read.
    eof_ = !d_->hasRow;
    return affected;
}

void TDbConnection::endQueriesOn(ITransaction* tra) {
    // Walks a copy of the list and ends only the queries whose rows were read in the ending
    // transaction; queries reading in other transactions keep their cursors.
    for (TDbQuery* q : std::vector<TDbQuery*>(queries_)) {
        if (q->d_->rowsTra == tra)
            q->endRows();
    }
}
