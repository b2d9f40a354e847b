/*
 * Turns a cell value and its number format code into the text a Spanish-locale spreadsheet shows:
 * dot thousands separators, comma decimals, and Spanish month, weekday and boolean words.
 * formatCellDisplay, the one function outside the anonymous namespace, picks a section by the
 * value's kind and sign and hands it to renderText, renderDate or renderNumber. In the codes
 * themselves ',' is read as grouping or scaling and '.' as the decimal point; only the output uses
 * the Spanish marks. Each renderer tokenizes its section on its own, stepping over quotes,
 * escapes, fills and brackets as splitSections does.
 */
#include <QDate>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/DateValue.h"
#include "sheet/FormatSections.h"
#include "sheet/NumberFormat.h"

using namespace numfmt;

namespace {

// Last serial a spreadsheet shows as a date (31/12/9999).
constexpr double kMaxDateSerial = 2958465.99999;

// Digits with "." grouping every three from the right.
QString groupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A dot goes before each index whose distance from the end is a multiple of three:
        // "1234567" becomes "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

// General display of a cell: up to ten significant digits, comma decimals, E notation for
// very large or small numbers.
QString generalText(double x) {
    // This also catches -0.0, which compares equal to 0.0.
    if (x == 0.0)
        return QStringLiteral("0");
    // Ten significant digits, then E and the comma swapped in: 1234.5 gives "1234,5", 1e15 gives
    // "1E+15".
    QString s = QString::number(x, 'g', 10);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Digit stands for one placeholder 0, # or ?; an Exponent token carries its sign in text.
enum class NumItem { Literal, Digit, Point, Comma, Percent, Exponent, General };

struct NumToken {
    NumItem type;
    QString text;
};

// Literal text comes out already resolved: quotes lose their marks, "\x" gives x, "_x" gives one
// space, "*x" gives nothing, and bracketed parts vanish except a currency tag.
std::vector<NumToken> tokenizeNumber(const QString& s) {
    std::vector<NumToken> out;
    bool seenPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (u == u'"') {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            out.push_back({NumItem::Literal, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (u == u'\\' && i + 1 < s.size()) {
            out.push_back({NumItem::Literal, QString(s.at(++i))});
        } else if (u == u'_' && i + 1 < s.size()) {
            ++i;
            out.push_back({NumItem::Literal, QStringLiteral(" ")});
        } else if (u == u'*' && i + 1 < s.size()) {
            ++i;
        } else if (u == u'[') {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            const QString inner = s.mid(i + 1, stop - i - 1);
            if (inner.startsWith(QLatin1Char('$'))) {
                const qsizetype dash = inner.indexOf(QLatin1Char('-'));
                // A tag "[$sym-rest]" yields "sym", the part between '$' and the first '-';
                // without a dash, the rest of the bracket.
                out.push_back({NumItem::Literal, inner.mid(1, dash < 0 ? -1 : dash - 1)});
            }
            i = stop;
        } else if (u == u'0' || u == u'#' || u == u'?') {
            out.push_back({NumItem::Digit, QString(c)});
        } else if (u == u'.' && !seenPoint) {
            seenPoint = true;
            out.push_back({NumItem::Point, {}});
        } else if (u == u',') {
            out.push_back({NumItem::Comma, {}});
        } else if (u == u'%') {
            out.push_back({NumItem::Percent, {}});
        } else if ((u == u'E' || u == u'e') && i + 1 < s.size() &&
                   (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'))) {
            out.push_back({NumItem::Exponent, QString(s.at(i + 1))});
            ++i;
        } else if (s.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            out.push_back({NumItem::General, {}});
            i += 6;
        } else {
            out.push_back({NumItem::Literal, QString(c)});
        }
    }
    return out;
}

// |x| rounded half up to `decimals` places after first cutting it to 15 significant digits,
// as spreadsheets do, so 2.675 shows 2,68 although the double is 2.67499...
void decimalDigits(double x, int decimals, QString& intPart, QString& decPart) {
    char buf[40];
    // "%.14e" prints exactly 15 significant digits, one before the point; collecting them gives
    // `digits`, and the part after 'e' gives the power of ten of the first one.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    QString digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // digits d0 d1 ... stand for d0.d1d2... x 10^exponent; keep (exponent + 1 + decimals).
    const int keep = exponent + 1 + decimals;
    // When keep is negative the first significant digit lies beyond the first dropped place, so
    // rounding cannot reach it: 0.0001 with two decimals has keep -1 and gives "0" and "00".
    if (keep < 0) {
        intPart = QStringLiteral("0");
        decPart = QString(decimals, QLatin1Char('0'));
        return;
    }
    QString kept = digits.left(keep);
    // Places beyond the 15 printed digits become zeros, so 1e20 keeps all its integer places and
    // no rounding applies.
    while (kept.size() < keep)
        kept += QLatin1Char('0');
    // Half up on the first dropped digit. With keep 0 nothing is kept and the carry alone decides:
    // 0.006 with two decimals gives kept "1", which the split below turns into "0" and "01".
    if (keep < digits.size() && digits.at(keep) >= QLatin1Char('5')) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept.at(i) == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept.at(i).unicode() + 1);
                break;
            }
        }
        // A carry through all nines adds a digit: 9.995 with two decimals turns "999" into "1000",
        // read as "10" and "00".
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    // The last `decimals` characters are the decimals; when fewer digits were kept, zeros fill in
    // front of them.
    const qsizetype intLen = kept.size() - decimals;
    intPart = intLen > 0 ? kept.left(intLen) : QStringLiteral("0");
    decPart = intLen >= 0 ? kept.mid(intLen) : QString(-intLen, QLatin1Char('0')) + kept;
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
}

// Fixed notation: at least `minInt` integer digits, between minDec and maxDec decimals.
QString fixedText(double x, int minInt, int minDec, int maxDec, bool group) {
    QString intPart, decPart;
    decimalDigits(x, maxDec, intPart, decPart);
    // Optional '#' decimals are trimmed when zero, '0' decimals stay: 2.5 shows "2,5" under "0.0#"
    // and "2,50" under "0.00".
    while (decPart.size() > minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    // With no '0' before the point a lone zero is dropped: 0.5 under "#.00" shows ",50".
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    while (intPart.size() < minInt)
        intPart.prepend(QLatin1Char('0'));
    if (group)
        intPart = groupThousands(intPart);
    // The comma stays even when every decimal was trimmed: 5 under "#.##" shows "5,".
    return maxDec > 0 ? intPart + QLatin1Char(',') + decPart : intPart;
}

// Renders the magnitude of x; the sign comes only from `minus`, since a negative section chosen by
// the caller writes its own.
QString renderNumber(double x, const QString& section, bool minus) {
    const std::vector<NumToken> tokens = tokenizeNumber(section);
    int intDigits = 0, intZeros = 0, decDigits = 0, decZeros = 0, expZeros = 0, percents = 0;
    bool group = false, point = false, exponent = false, anyDigit = false;
    QString expSign;
    int scale = 0;
    // First pass counts placeholders by position (integer part, decimals, exponent) and records
    // grouping, scaling, percent and the exponent's sign.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const NumToken& t = tokens[i];
        if (t.type == NumItem::Digit) {
            anyDigit = true;
            if (exponent)
                expZeros += t.text == QLatin1String("0") ? 1 : 0;
            else if (point) {
                ++decDigits;
                decZeros += t.text == QLatin1String("0") ? 1 : 0;
            } else {
                ++intDigits;
                intZeros += t.text == QLatin1String("0") ? 1 : 0;
            }
        } else if (t.type == NumItem::Point) {
            point = true;
        } else if (t.type == NumItem::Exponent) {
            exponent = true;
            expSign = t.text;
        } else if (t.type == NumItem::Percent) {
            ++percents;
        } else if (t.type == NumItem::Comma && !point && !exponent) {
            // Between digit placeholders it groups; after the last one it scales by 1000.
            bool digitAfter = false;
            for (std::size_t j = i + 1; j < tokens.size(); ++j) {
                if (tokens[j].type == NumItem::Digit) {
                    digitAfter = true;
                    break;
                }
                if (tokens[j].type != NumItem::Comma)
                    break;
            }
            // In "#,##0," the first comma groups and the trailing one scales: 1234567 shows
            // "1.235". Commas after the point, in the exponent or before any integer placeholder
            // are ignored.
            if (digitAfter && intDigits > 0)
                group = true;
            else if (intDigits > 0)
                ++scale;
        }
    }
    double v = std::fabs(x);
    // Each '%' multiplies by 100 before any rounding.
    for (int i = 0; i < percents; ++i)
        v *= 100.0;
    for (int i = 0; i < scale; ++i)
        v /= 1000.0;

    QString number;
    if (exponent) {
        // The exponent leaves the mantissa as many integer digits as there are integer
        // placeholders: 12345 under "0.00E+00" gets e 4 and mantissa 1.2345, shown "1,23E+04".
        int e = v == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(v)));
        const int lead = std::max(1, intDigits);
        e -= lead - 1;
        double mant = v / std::pow(10.0, e);
        QString m = fixedText(mant, std::max(1, intZeros), decZeros, decDigits, false);
        // When rounding would carry the mantissa up to 10^lead the exponent moves up one: 99999
        // under "0.00E+00" shows "1,00E+05" rather than "10,00E+04".
        if (mant >= std::pow(10.0, lead) - 0.5 * std::pow(10.0, -decDigits)) {
            e += 1;
            mant = v / std::pow(10.0, e);
            m = fixedText(mant, std::max(1, intZeros), decZeros, decDigits, false);
        }
        QString digits = QString::number(std::abs(e));
        while (digits.size() < std::max(1, expZeros))
            digits.prepend(QLatin1Char('0'));
        // A minus shows for negative exponents; a plus only when the code has "E+".
        const QString sign =
            e < 0 ? QStringLiteral("-")
                  : (expSign == QLatin1String("+") ? QStringLiteral("+") : QString());
        number = m + QLatin1Char('E') + sign + digits;
    } else {
        number = fixedText(v, intZeros, decZeros, decDigits, group);
    }

    QString out;
    if (minus)
        out += QLatin1Char('-');
    bool numberDone = false;
    // Second pass: literals, percent signs and General text go out in place; the whole number is
    // written where the first placeholder, point, comma or exponent stood, and later ones write
    // nothing. A section without digit placeholders shows no number.
    for (const NumToken& t : tokens) {
        switch (t.type) {
            case NumItem::Literal:
                out += t.text;
                break;
            case NumItem::Percent:
                out += QLatin1Char('%');
                break;
            case NumItem::General:
                out += generalText(v);
                break;
            default:
                if (anyDigit && !numberDone) {
                    out += number;
                    numberDone = true;
                }
                break;
        }
    }
    return out;
}

// Spanish names, indexed by month - 1 and by QDate::dayOfWeek() - 1, which counts Monday as 1.
const char* const kMonthShort[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                   "jul", "ago", "sep", "oct", "nov", "dic"};
const char* const kMonthLong[] = {"enero",      "febrero", "marzo",     "abril",
                                  "mayo",       "junio",   "julio",     "agosto",
                                  "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kDayShort[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
const char* const kDayLong[] = {"lunes",   "martes", "miércoles", "jueves",
                                "viernes", "sábado", "domingo"};

enum class DateItem {
    Literal,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    AmPm,
    ElapsedH,
    ElapsedM,
    ElapsedS,
    Fraction
};

struct DateToken {
    DateItem type;
    int len = 0;
    QString text;
};

// Pads with zeros to at least `width` digits and never cuts: pad(7, 2) is "07", pad(123, 2) is
// "123".
QString pad(qint64 v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

QString renderDate(double serial, const QString& s) {
    // The negated test also sends NaN to the hash marks, along with negative serials and those
    // past the last date.
    if (!(serial >= 0.0 && serial <= kMaxDateSerial))
        return QStringLiteral("########");
    std::vector<DateToken> tokens;
    // Like tokenizeNumber, but elapsed brackets keep their width and each run of one date letter
    // becomes a single token whose length picks the style.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.toLower().unicode();
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            tokens.push_back({DateItem::Literal, 0, s.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            tokens.push_back({DateItem::Literal, 0, QString(s.at(++i))});
        } else if (c == QLatin1Char('_') && i + 1 < s.size()) {
            ++i;
            tokens.push_back({DateItem::Literal, 0, QStringLiteral(" ")});
        } else if (c == QLatin1Char('*') && i + 1 < s.size()) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            const QString inner = s.mid(i + 1, stop - i - 1).toLower();
            if (isElapsedToken(inner)) {
                const DateItem t = inner.startsWith(QLatin1Char('h'))   ? DateItem::ElapsedH
                                   : inner.startsWith(QLatin1Char('m')) ? DateItem::ElapsedM
                                                                        : DateItem::ElapsedS;
                tokens.push_back({t, static_cast<int>(inner.size()), {}});
            } else if (inner.startsWith(QLatin1Char('$'))) {
                const qsizetype dash = inner.indexOf(QLatin1Char('-'));
                tokens.push_back({DateItem::Literal, 0, inner.mid(1, dash < 0 ? -1 : dash - 1)});
            }
            i = stop;
        } else if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({DateItem::AmPm, 5, {}});
            i += 4;
        } else if (s.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({DateItem::AmPm, 3, {}});
            i += 2;
        } else if (u == u'y' || u == u'e' || u == u'm' || u == u'd' || u == u'h' || u == u's') {
            qsizetype j = i;
            while (j < s.size() && s.at(j).toLower().unicode() == u)
                ++j;
            const int len = static_cast<int>(j - i);
            const DateItem t = (u == u'y' || u == u'e') ? DateItem::Year
                               : u == u'm'              ? DateItem::Month
                               : u == u'd'              ? DateItem::Day
                               : u == u'h'              ? DateItem::Hour
                                                        : DateItem::Second;
            // 'e' is a year and always shows four digits, whatever its run length.
            tokens.push_back({t, u == u'e' ? 4 : len, {}});
            i = j - 1;
        } else if (c == QLatin1Char('.') && !tokens.empty() &&
                   (tokens.back().type == DateItem::Second ||
                    tokens.back().type == DateItem::ElapsedS) &&
                   i + 1 < s.size() && s.at(i + 1) == QLatin1Char('0')) {
            // Zeros right after a seconds token and a '.' are its fraction, as in "ss.00"; a '.'
            // anywhere else is a literal.
            qsizetype j = i + 1;
            while (j < s.size() && s.at(j) == QLatin1Char('0'))
                ++j;
            tokens.push_back({DateItem::Fraction, static_cast<int>(j - i - 1), {}});
            i = j - 1;
        } else {
            tokens.push_back({DateItem::Literal, 0, QString(c)});
        }
    }
    // "m" after an hour or before a second is minutes.
    bool ampm = false;
    int fractionDigits = 0;
    // Second pass notes AM/PM and the widest fraction, and turns m or mm into minutes when the
    // nearest non-literal token before is an hour or the nearest after is a second: "h:mm" and
    // "mm:ss" give minutes, "dd/mm/yyyy" a month. mmm and longer stay months.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type == DateItem::AmPm)
            ampm = true;
        if (tokens[i].type == DateItem::Fraction)
            fractionDigits = std::max(fractionDigits, tokens[i].len);
        if (tokens[i].type != DateItem::Month || tokens[i].len > 2)
            continue;
        bool minute = false;
        for (std::size_t j = i; j-- > 0;) {
            if (tokens[j].type == DateItem::Literal)
                continue;
            minute = tokens[j].type == DateItem::Hour || tokens[j].type == DateItem::ElapsedH;
            break;
        }
        for (std::size_t j = i + 1; !minute && j < tokens.size(); ++j) {
            if (tokens[j].type == DateItem::Literal)
                continue;
            minute = tokens[j].type == DateItem::Second || tokens[j].type == DateItem::ElapsedS;
            break;
        }
        if (minute)
            tokens[i].type = DateItem::Minute;
    }

    // Round the time once to the shown precision so 23:59:59.7 does not show 60 seconds.
    const double unitsPerDay = 86400.0 * std::pow(10.0, fractionDigits);
    // Every field derives from this one rounded count: serial 0.99999965 (23:59:59.97) with no
    // fraction rounds to 86400 seconds and rolls over to the next day at 00:00:00.
    const qint64 units = std::llround(serial * unitsPerDay);
    const qint64 dayUnits = static_cast<qint64>(unitsPerDay);
    const qint64 day = units / dayUnits;
    const qint64 inDay = units % dayUnits;
    const qint64 scaleF = static_cast<qint64>(std::pow(10.0, fractionDigits));
    const qint64 secs = inDay / scaleF;
    const qint64 frac = inDay % scaleF;
    const QDate date = toQDate(static_cast<double>(day));
    const int hour = static_cast<int>(secs / 3600);
    const int minute = static_cast<int>(secs / 60 % 60);
    const int second = static_cast<int>(secs % 60);
    // Elapsed tokens count seconds from serial 0 across days: serial 1.5 under "[h]" shows 36.
    const qint64 totalSecs = units / scaleF;

    QString out;
    for (const DateToken& t : tokens) {
        switch (t.type) {
            case DateItem::Literal:
                out += t.text;
                break;
            case DateItem::Year:
                // y or yy gives the year modulo 100 on two digits; three or more letters give four
                // digits.
                out += t.len <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
                break;
            case DateItem::Month:
                // For March, m, mm, mmm and mmmm give "3", "03", "mar" and "marzo"; five or more
                // give only the long name's first letter.
                if (t.len == 1)
                    out += QString::number(date.month());
                else if (t.len == 2)
                    out += pad(date.month(), 2);
                else if (t.len == 3)
                    out += QString::fromUtf8(kMonthShort[date.month() - 1]);
                else if (t.len == 4)
                    out += QString::fromUtf8(kMonthLong[date.month() - 1]);
                else
                    out += QString::fromUtf8(kMonthLong[date.month() - 1]).left(1);
                break;
            case DateItem::Day:
                // d and dd give the day number; ddd the short weekday, dddd and longer the full
                // one.
                if (t.len <= 2)
                    out += t.len == 1 ? QString::number(date.day()) : pad(date.day(), 2);
                else
                    out += QString::fromUtf8(t.len == 3 ? kDayShort[date.dayOfWeek() - 1]
                                                        : kDayLong[date.dayOfWeek() - 1]);
                break;
            case DateItem::Hour: {
                int h = hour;
                // With AM/PM anywhere in the section hours run 1 to 12: 13:05 under "h:mm AM/PM"
                // shows "1:05 PM", and hour 0 shows 12.
                if (ampm) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out += t.len == 1 ? QString::number(h) : pad(h, 2);
                break;
            }
            case DateItem::Minute:
                out += t.len == 1 ? QString::number(minute) : pad(minute, 2);
                break;
            case DateItem::Second:
                out += t.len == 1 ? QString::number(second) : pad(second, 2);
                break;
            case DateItem::AmPm:
                if (t.len == 5)
                    out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                else
                    out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
                break;
            case DateItem::ElapsedH:
                // Elapsed values are not reduced modulo a day or an hour and pad to the bracket's
                // width, so five minutes under "[mm]" shows "05".
                out += pad(totalSecs / 3600, t.len);
                break;
            case DateItem::ElapsedM:
                out += pad(totalSecs / 60, t.len);
                break;
            case DateItem::ElapsedS:
                out += pad(totalSecs, t.len);
                break;
            case DateItem::Fraction:
                // frac holds fractionDigits digits, and a narrower token keeps only the leading
                // ones: with fractions of widths 2 and 1 in one code, 5.678 seconds shows ",68"
                // and ",6".
                out +=
                    QLatin1Char(',') +
                    pad(frac / static_cast<qint64>(std::pow(10.0, fractionDigits - t.len)), t.len);
                break;
        }
    }
    return out;
}

// Text goes through the fourth section or a lone section holding '@'; under anything else, such as
// "0.00" or a two-section code, it shows unchanged.
QString renderText(const QString& text, const QStringList& sections) {
    QString section;
    if (sections.size() >= 4)
        section = sections.at(3);
    else if (sections.size() == 1 && sections.at(0).contains(QLatin1Char('@')))
        section = sections.at(0);
    else
        return text;
    QString out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            out += section.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            out += section.at(++i);
        } else if (c == QLatin1Char('_') && i + 1 < section.size()) {
            ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('*') && i + 1 < section.size()) {
            ++i;
        } else if (c == QLatin1Char('@')) {
            // Each '@' inserts the text, so "\"Ref: \"@" with "A1" shows "Ref: A1".
            out += text;
        } else if (c == QLatin1Char('[')) {
            // Brackets such as colour tags show nothing.
            const qsizetype end = section.indexOf(QLatin1Char(']'), i + 1);
            i = end < 0 ? section.size() : end;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Empty cells show nothing, errors their own text and booleans the Spanish words; text under
// General shows as it is.
QString formatCellDisplay(const TCellValue& value, const QString& code) {
    switch (value.kind()) {
        case TCellKind::Empty:
            return {};
        case TCellKind::Boolean:
            return value.toBool() ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
        case TCellKind::Error:
            return value.textValue();
        case TCellKind::Text:
            return isGeneral(code) ? value.textValue()
                                   : renderText(value.textValue(), splitSections(code));
        case TCellKind::Number:
        case TCellKind::Date:
        case TCellKind::Currency:
            break;
    }
    const double x = value.toDouble();
    if (isGeneral(code)) {
        if (value.kind() == TCellKind::Date) {
            // Dates under General show day, month and year, with h:mm added only when the serial
            // has a time part.
            const bool hasTime = x != std::floor(x);
            return renderDate(
                x, hasTime ? QStringLiteral("dd/mm/yyyy h:mm") : QStringLiteral("dd/mm/yyyy"));
        }
        return generalText(x);
    }
    const QStringList sections = splitSections(code);
    QString section = sections.at(0);
    bool minus = false;
    // Zero takes the third section when there are three or more, a negative the second when there
    // are two or more, and those sections supply their own sign; otherwise the first is used, with
    // '-' prepended only for a negative value under a one-section code.
    if (sections.size() >= 3 && x == 0.0)
        section = sections.at(2);
    else if (sections.size() >= 2 && x < 0.0)
        section = sections.at(1);
    else
        minus = x < 0.0;
    // A text-only section given a number shows it in General form: 3.5 under "@" gives "3,5".
    if (section.contains(QLatin1Char('@')) && !sectionIsDate(section))
        return generalText(x);
    if (sectionIsDate(section))
        return renderDate(x, section);
    return renderNumber(x, section, minus);
}
