#include "core/Money.h"

#include <charconv>
#include <cmath>
#include <string>

Money Money::fromDouble(double value) {
    return fromRaw(static_cast<std::int64_t>(std::llround(value * static_cast<double>(kScale))));
}

QString Money::toText() const {
    return formatMoney(*this, 2);
}

bool parseImporte(const QString& text, double& value, QString* error) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        value = 0.0;
        return true;
    }
    std::string s;
    s.reserve(trimmed.size());
    bool ok = true;
    int digits = 0;
    bool seenComma = false;
    for (qsizetype i = 0; i < trimmed.size() && ok; ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c == u'.')
            continue;
        if (c >= u'0' && c <= u'9') {
            s.push_back(static_cast<char>(c));
            ++digits;
        } else if (c == u',' && !seenComma) {
            seenComma = true;
            s.push_back('.');
        } else if ((c == u'-' || c == u'\u2212' || c == u'+') && s.empty()) {
            if (c != u'+')
                s.push_back('-');
        } else {
            ok = false;
        }
    }
    double parsed = 0.0;
    if (ok && digits > 0) {
        const char* first = s.data();
        const char* last = s.data() + s.size();
        auto [ptr, ec] = std::from_chars(first, last, parsed);
        ok = ec == std::errc() && ptr == last;
    } else {
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("'%1' no es un importe válido").arg(text);
        return false;
    }
    value = parsed;
    return true;
}

bool tryStrToInt(QStringView text, int& value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > 2147483648LL)
            return false;
    }
    if (!negative && v > 2147483647LL)
        return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

namespace {

QString groupDigits(std::uint64_t whole) {
    QString digits = QString::number(whole);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char('.'));
        out.append(digits.at(i));
    }
    return out;
}

QString formatScaled(std::int64_t scaled, int decimals) {
    // `scaled` holds the value times 10^decimals, already rounded.
    const bool negative = scaled < 0;
    const std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1
                                       : static_cast<std::uint64_t>(scaled);
    std::uint64_t pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    const std::uint64_t whole = mag / pow;
    const std::uint64_t frac = mag % pow;
    QString out;
    if (negative && mag != 0)
        out.append(QLatin1Char('-'));
    out.append(groupDigits(whole));
    if (decimals > 0) {
        out.append(QLatin1Char(','));
        out.append(QString::number(frac).rightJustified(decimals, QLatin1Char('0')));
    }
    return out;
}

}  // namespace

QString formatImporte(double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 6)
        decimals = 6;
    if (!std::isfinite(value))
        return QString::number(value);
    double pow = 1.0;
    for (int i = 0; i < decimals; ++i)
        pow *= 10.0;
    const long double scaled = std::round(static_cast<long double>(value) * pow);
    if (std::fabs(static_cast<double>(scaled)) >= 9.2e18)
        return QString::number(value, 'f', decimals);
    return formatScaled(static_cast<std::int64_t>(scaled), decimals);
}

QString formatMoney(Money value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    std::int64_t raw = value.raw();
    std::int64_t q = raw / div;
    const std::int64_t r = raw % div;
    if (2 * (r < 0 ? -r : r) >= div)
        q += raw < 0 ? -1 : 1;
    return formatScaled(q, decimals);
}
