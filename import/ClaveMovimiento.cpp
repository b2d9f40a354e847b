/*
 * Sizes movement keys to a file's line count and rewrites result line ids so keys of both widths
 * compare as text.
 */
#include "import/ClaveMovimiento.h"

#include <algorithm>

namespace {

constexpr int kDigitosFecha = 8;
constexpr int kDigitosOrden = 10;

}  // namespace

TClaveMovimiento::TClaveMovimiento(qint64 lineas) {
    if (lineas < kLineasClaveCorta)
        return;
    int digitos = 1;
    // Counts decimal digits: 100000 lines give 6 digits, so width 7 and scale 10,000,000;
    // 12,345,678 lines give width 8.
    for (qint64 v = lineas; v >= 10; v /= 10)
        ++digitos;
    ancho_ = std::max(7, digitos);
    escala_ = 1;
    for (int i = 0; i < ancho_; ++i)
        escala_ *= 10;
}

qint64 contarLineas(QStringView text) {
    const qsizetype n = text.size();
    const QChar* data = text.data();
    qint64 lineas = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n' || c == u'\r') {
            ++lineas;
            // CR LF counts as one break, a lone CR or LF as one each; trailing text without a
            // break is a last line, so a\r\nb gives 2 and empty text gives 0.
            if (c == u'\r' && i + 1 < n && data[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    return start < n ? lineas + 1 : lineas;
}

QString claveOrdenId(QStringView id) {
    // The movement key is the run of digits between the first and the last "_" of the id.
    const qsizetype a = id.indexOf(QLatin1Char('_'));
    const qsizetype b = id.lastIndexOf(QLatin1Char('_'));
    // Ids without two separate underscores, or with fewer than nine characters between them (eight
    // date digits plus a position), come back unchanged.
    if (a < 0 || b <= a + kDigitosFecha + 1)
        return id.toString();
    const QStringView clave = id.sliced(a + 1, b - a - 1);
    for (QChar c : clave)
        if (!c.isDigit())
            return id.toString();
    const QStringView posicion = clave.sliced(kDigitosFecha);
    QString out;
    out.reserve(id.size() + kDigitosOrden);
    out.append(id.first(a + 1 + kDigitosFecha));
    // Example: position 00042 becomes 0000000042, as does 0000042, so one position compares equal
    // across widths; a position longer than ten digits is not padded.
    for (qsizetype i = posicion.size(); i < kDigitosOrden; ++i)
        out.append(QLatin1Char('0'));
    out.append(posicion);
    out.append(id.sliced(b));
    return out;
}
