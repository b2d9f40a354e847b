/*
 * Converts, parses and formats money amounts in the Spanish style. parseImporte splits a text into
 * sign, digits, decimal count and exponent, checks the range on those digits, and only then builds
 * a double. formatImporte and formatMoney both reduce a value to an integer scaled by 10^decimals
 * and share formatScaled for the sign, the point grouping and the comma.
 */
#include "core/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/TextFile.h"

Money Money::fromDouble(double value) {
    // For example, 1.23456 × 10000 = 12345.6, which llround makes 12346; halves round away from
    // zero.
    return fromRaw(static_cast<std::int64_t>(std::llround(value * static_cast<double>(kScale))));
}

QString Money::toText() const {
    return formatMoney(*this, 2);
}

namespace {

bool esBlanco(char16_t c) {
    return c <= u' ' || c == u'\u00a0' || c == u'\u202f';
}

QStringView sinBlancos(QStringView t) {
    while (!t.isEmpty() && esBlanco(t.front().unicode()))
        t = t.sliced(1);
    while (!t.isEmpty() && esBlanco(t.back().unicode()))
        t.chop(1);
    return t;
}

bool esSigno(char16_t c) {
    return c == u'-' || c == u'+' || c == u'\u2212';
}

// Removes "€" or "EUR" at the start (or the end) of `t` with the blanks beside it.
bool quitarMoneda(QStringView& t, bool alFinal) {
    for (const QStringView sign : {QStringView(u"\u20ac"), QStringView(u"EUR")}) {
        const bool found = alFinal ? t.endsWith(sign, Qt::CaseInsensitive)
                                   : t.startsWith(sign, Qt::CaseInsensitive);
        if (found) {
            // The blanks between the sign and the number are removed too, so "€ 12" and "12 EUR"
            // both leave "12".
            t = sinBlancos(alFinal ? t.chopped(sign.size()) : t.sliced(sign.size()));
            return true;
        }
    }
    return false;
}

// An amount text taken apart: the digits as written (grouping points left out), how many of
// them follow the comma, and the exponent.
struct TImporteTexto {
    bool negativo = false;
    std::string digitos;
    long decimales = 0;
    long exponente = 0;
};

bool separarImporte(QStringView t, TImporteTexto& out) {
    t = sinBlancos(t);
    bool signo = false;
    // Takes at most one sign, so it can run before and again after a leading currency sign: "-€5"
    // and "€ -5" both read as negative, and U+2212 also counts as minus.
    const auto leerSigno = [&]() {
        if (!signo && !t.isEmpty() && esSigno(t.front().unicode())) {
            out.negativo = t.front().unicode() != u'+';
            signo = true;
            t = t.sliced(1);
        }
    };
    leerSigno();
    if (quitarMoneda(t, false))
        leerSigno();
    else
        quitarMoneda(t, true);
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool coma = false;
    // Points are skipped wherever they stand, the first comma starts the decimals and any other
    // character ends the scan; "1.234,56" gives the digits 123456 with 2 decimals.
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            out.digitos.push_back(static_cast<char>(c));
            if (coma)
                ++out.decimales;
        } else if (c == u',' && !coma) {
            coma = true;
        } else if (c != u'.') {
            break;
        }
    }
    if (out.digitos.empty())
        return false;
    if (i == n)
        return true;
    // Text left after the digits is accepted only as an exponent with at least one digit, so a
    // second comma or a trailing letter makes the amount invalid.
    if (t[i] != QLatin1Char('E') && t[i] != QLatin1Char('e'))
        return false;
    ++i;
    bool expNegativo = false;
    if (i < n && esSigno(t[i].unicode())) {
        expNegativo = t[i] != QLatin1Char('+');
        ++i;
    }
    if (i == n)
        return false;
    // Saturated: an exponent this large already puts any amount out of range (or at 0).
    constexpr long kTope = 1000000;
    long e = 0;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        e = std::min(e * 10 + (c - u'0'), kTope);
    }
    out.exponente = expNegativo ? -e : e;
    return true;
}

// Decided on the digits, not on a double, so the bound itself is exact.
bool enRango(const TImporteTexto& x) {
    const std::size_t first = x.digitos.find_first_not_of('0');
    if (first == std::string::npos)
        return true;
    const std::string_view sig = std::string_view(x.digitos).substr(first);
    const long size = static_cast<long>(sig.size());
    // Digits of the whole number of ten-thousandths.
    const long enteros = size + x.exponente - x.decimales + 4;
    if (enteros <= 15)
        return true;
    if (enteros > 16)
        return false;
    // With exactly 16 digits, the first 16 significant digits, padded with zeros, are rounded half
    // up on the 17th digit and compared with the bound exactly.
    std::int64_t raw = 0;
    for (long k = 0; k < 16; ++k)
        raw = raw * 10 + (k < size ? sig[static_cast<std::size_t>(k)] - '0' : 0);
    if (size > 16 && sig[16] >= '5')
        ++raw;
    return raw <= kImporteMaximoRaw;
}

}  // namespace

bool importeEnRango(double value) {
    return std::fabs(value) <= static_cast<double>(kImporteMaximoRaw) / Money::kScale;
}

QString textoFueraDeRango(QStringView text) {
    const QString limite = formatMoney(Money::fromRaw(kImporteMaximoRaw), 4);
    return QStringLiteral("'%1' está fuera del rango de importes (de -%2 a %2)")
        .arg(textoEco(text), limite);
}

bool parseImporte(const QString& text, double& value, QString* error) {
    if (sinBlancos(text).isEmpty()) {
        value = 0.0;
        return true;
    }
    TImporteTexto x;
    if (!separarImporte(text, x)) {
        if (error)
            *error = QStringLiteral("'%1' no es un importe válido").arg(textoEco(text));
        return false;
    }
    if (!enRango(x)) {
        if (error)
            *error = textoFueraDeRango(text);
        return false;
    }
    // Rebuilds the number as its digits plus one net exponent for from_chars, so "1,5E3" becomes
    // "15e2", which reads as 1500 in any locale.
    const std::string s = x.digitos + 'e' + std::to_string(x.exponente - x.decimales);
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // Within the range only an underflow is left: an amount below any coin reads as 0.
    if (ec != std::errc())
        parsed = 0.0;
    value = x.negativo ? -parsed : parsed;
    return true;
}

bool tryStrToInt(QStringView text, int& value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading spaces and tabs are skipped; a trailing blank fails the digit check.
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
        // Allows up to 2147483648 while reading, so "-2147483648" passes; the positive case is
        // rejected below. Stopping early also keeps v from overflowing on a long run of digits.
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
        // Puts a point before each group of three digits counted from the right, so 1234567 gives
        // "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char('.'));
        out.append(digits.at(i));
    }
    return out;
}

QString formatScaled(std::int64_t scaled, int decimals) {
    // `scaled` holds the value times 10^decimals, already rounded.
    const bool negative = scaled < 0;
    // Negates scaled + 1 and then adds one back, so even the most negative int64 gives its
    // magnitude without overflow.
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
        // Pads the fraction with zeros on the left: 1205 at two decimals gives whole 12 and
        // fraction 5, shown as "12,05".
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
    // Values at or beyond this fall back to QString::number, so the int64 cast below stays in
    // range; that text uses a point for decimals and has no grouping.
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
    // div is 10^(4 − decimals). Raw 12350 at two decimals gives div 100, q 123 and r 50, and 2·50
    // ≥ 100 moves q to 124. Raw −12350 truncates to q −123 with r −50, and becomes −124.
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    std::int64_t raw = value.raw();
    std::int64_t q = raw / div;
    const std::int64_t r = raw % div;
    if (2 * (r < 0 ? -r : r) >= div)
        q += raw < 0 ? -1 : 1;
    return formatScaled(q, decimals);
}
