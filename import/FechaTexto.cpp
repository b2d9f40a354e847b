/*
 * Parses a day/month/year date from a line's text and prints it back as DD/MM/YYYY. leerFecha cuts
 * three fields with firstThree, trying "/" before "-", and converts them to numbers. It then
 * widens short years and checks the date through tryEncodeDate, storing the serial date and its
 * parts in TFechaLeida for texto() to format.
 */
#include "import/FechaTexto.h"

#include <array>

#include "core/Money.h"

namespace {

// The first three fields of `text` split at `sep`; false when it has fewer than three.
bool firstThree(QStringView text, QChar sep, std::array<QStringView, 3>& fields) {
    qsizetype start = 0;
    for (int k = 0; k < 3; ++k) {
        // Only the first two separators are required, and the third field ends at a later
        // separator or at the end, so "05/03/2024/x" gives "05", "03" and "2024".
        const qsizetype end = k < 2 ? text.indexOf(sep, start) : -1;
        if (k < 2 && end < 0)
            return false;
        if (k < 2) {
            fields[k] = text.sliced(start, end - start);
            start = end + 1;
        } else {
            const qsizetype next = text.indexOf(sep, start);
            fields[k] = text.sliced(start, (next < 0 ? text.size() : next) - start);
        }
    }
    return true;
}

}  // namespace

QString TFechaLeida::texto() const {
    // A read date has day 1-31, month 1-12 and a four-digit year: always DD/MM/YYYY.
    const char16_t text[10] = {char16_t(u'0' + day / 10),
                               char16_t(u'0' + day % 10),
                               u'/',
                               char16_t(u'0' + month / 10),
                               char16_t(u'0' + month % 10),
                               u'/',
                               char16_t(u'0' + year / 1000),
                               char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10),
                               char16_t(u'0' + year % 10)};
    // For day 5, month 3 and year 2024 the array holds "05/03/2024", and these ten UTF-16 units
    // are copied into the QString.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

bool leerFecha(QStringView text, TFechaLeida& out) {
    std::array<QStringView, 3> f;
    // The two separators are never mixed: "05-03/2024" has neither two "/" nor two "-", so it is
    // rejected.
    if (!firstThree(text, QLatin1Char('/'), f) && !firstThree(text, QLatin1Char('-'), f))
        return false;
    int d = 0, m = 0, y = 0;
    if (!tryStrToInt(f[0], d) || !tryStrToInt(f[1], m) || !tryStrToInt(f[2], y))
        return false;
    // Years below 1000 are counted from 2000, so "24" becomes 2024 and "999" becomes 2999.
    if (y < 1000)
        y += 2000;
    TDate date = 0;
    // Day and month ranges are not checked here; the result of this call decides whether the date
    // is accepted.
    if (!tryEncodeDate(y, m, d, date))
        return false;
    out = {date, d, m, y};
    return true;
}
