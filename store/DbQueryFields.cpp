// Reading the current row of a TDbQuery; NULL reads as empty text, 0 or the zero date.
#include <cmath>
#include <cstring>

#include "store/DbQuery.h"
#include "store/DbQueryImpl.h"

using namespace Firebird;
using namespace dbquery;
using fbapi::TStatus;

namespace {

// Reads a signed integer of the field's type from the raw message bytes; memcpy avoids assuming
// the offset is aligned for the type. A boolean reads as 1 for any nonzero byte. Unlisted types
// give 0, and callers check isInteger first.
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

// Turns numeric, date and time fields into one double. A date becomes a day count from 30 December
// 1899, with the time of day as the fraction, so dates and timestamps share one scale.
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
            // Day 15018 in Firebird's count becomes 0.0, and the day after becomes 1.0.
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
            // A time of 432000000 tenths of a millisecond is half of 864000000, so it reads as
            // 0.5.
            return static_cast<double>(v) / fbapi::kIscTimePerDay;
        }
        default:
            if (isInteger(f.type)) {
                const double v = static_cast<double>(integerOf(f, at));
                // Scaled integers are divided back to their decimal value: 12345 with scale -2
                // gives 123.45.
                return f.scale < 0 ? v / static_cast<double>(pow10(-f.scale)) : v;
            }
            return 0.0;
    }
}

// Builds the decimal text from the integer itself, not from a double, so no digit is lost. It
// works on the magnitude and adds the sign in front: -5 with scale -2 gives magnitude 5, whole
// part 0, and fraction 5 padded to 05, hence -0.05.
QString scaledText(std::int64_t v, int scale) {
    if (scale >= 0)
        return QString::number(v * pow10(scale));
    const std::int64_t p = pow10(-scale);
    const bool negative = v < 0;
    // Negating in unsigned arithmetic gives a magnitude even for the most negative 64-bit value.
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
// Every typed reader goes through this check. It needs a current row and an index below
// fieldCount, and throws TDbError otherwise; fieldName instead answers empty for a bad index.
const TOutField& fieldAt(const TDbQuery::Impl& d, int index) {
    if (!d.hasRow)
        throw TDbError(QStringLiteral("No hay fila actual"));
    if (index < 0 || index >= static_cast<int>(d.out.size()))
        throw TDbError(QStringLiteral("La consulta no tiene el campo número %1").arg(index));
    return d.out[static_cast<size_t>(index)];
}

bool nullAt(const TDbQuery::Impl& d, const TOutField& f) {
    ISC_SHORT n;
    // The null indicator is a short at its own offset in the output buffer; any nonzero value
    // means NULL.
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
            // CHAR values arrive padded with blanks to the declared length, so trailing blanks are
            // dropped.
            while (len > 0 && at[len - 1] == ' ')
                --len;
            return QString::fromUtf8(at, len);
        }
        case SQL_VARYING: {
            ISC_USHORT len;
            // A VARCHAR starts with its byte length, followed by that many bytes, decoded here as
            // UTF-8.
            std::memcpy(&len, at, sizeof len);
            return QString::fromUtf8(at + sizeof len, len);
        }
        case SQL_BLOB: {
            // Blob text is read once per field index and kept, so another read of the same field
            // returns it without reopening the blob. The vector is mutable so that a const reader
            // can fill it.
            std::optional<QString>& cached = d_->blobCache[static_cast<size_t>(index)];
            if (cached)
                return *cached;
            // The blob is opened in the transaction that holds the current rows; without that
            // transaction it cannot be read.
            if (!d_->rowsTra)
                throw TDbError(QStringLiteral("El texto largo ya no se puede leer"));
            ISC_QUAD id;
            std::memcpy(&id, at, sizeof id);
            QByteArray bytes;
            guarded([&] {
                TStatus st;
                fbapi::TFbRef<IBlob> blob(
                    connection().attachment()->openBlob(&st, d_->rowsTra, &id, 0, nullptr));
                char chunk[32768];
                for (;;) {
                    unsigned got = 0;
                    const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                    // Reading stops at the first result other than a full or partial segment, such
                    // as the end of the blob.
                    if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                        break;
                    bytes.append(chunk, got);
                }
                blob->close(&st);
                // A successful close already released the blob, so the reference is given up. If
                // anything above throws, TFbRef ends the blob and guarded turns the engine error
                // into TDbError.
                blob.detach();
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
            // Seventeen significant digits give back the same double when the text is parsed.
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
    // Scaled integers round half away from zero: 12350 with scale -2 gives 124.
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
    // Money is built from a raw count of ten-thousandths: 12345 at scale -2 is multiplied by 10^2
    // to give 1234500, which is 123.45.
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
    // Drops the time of day by rounding down: 45000.75 gives 45000.
    return std::floor(asDouble(index));
}
