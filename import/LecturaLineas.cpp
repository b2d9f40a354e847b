/*
 * Turns the rows of a statement or ledger source into TNodo movements. leerImporte reads each
 * amount, TCampos shares repeated field texts through the input's TMovimientos, and a
 * TClaveMovimiento sized by the row count gives each movement a 64-bit key from its date and row.
 * leerLineas validates dates through leerFecha, fills the sub-account fields of TEstadoCarga,
 * widens the date range and reports the first failing row in `error`. leerLineasVista splits dates
 * as written and throws instead. Both stop at the first row that fails.
 */
#include "import/LecturaLineas.h"

#include <QHash>
#include <charconv>
#include <cmath>
#include <memory>

#include "core/Money.h"
#include "core/Records.h"
#include "import/ClaveMovimiento.h"
#include "import/EstadoCarga.h"
#include "import/FechaTexto.h"

double leerImporte(QStringView text) {
    // Fast path: blanks, an optional sign, digits with "." groups and at most one comma.
    qsizetype i = 0, n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;
    // A field that is empty or holds only spaces reads as 0 without error. Only spaces are trimmed
    // here, not tabs.
    if (i == n)
        return 0.0;
    char buffer[64];
    std::size_t len = 0;
    bool comma = false;
    // The fast path stays on only while the trimmed field is shorter than the 64-char buffer.
    // Longer fields, and any character other than digits, '.' and the first ',', fall through to
    // parseImporte.
    bool plain = n - i < qsizetype(sizeof buffer);
    int digits = 0;
    // A leading '+' is dropped and only '-' is copied. A sign anywhere after the first character
    // turns the fast path off.
    if (plain && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            buffer[len++] = '-';
        ++i;
    }
    for (; plain && i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[len++] = static_cast<char>(c);
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
            buffer[len++] = '.';
        } else if (c != u'.') {
            plain = false;
        }
    }
    double value = 0;
    // Requiring a digit rules out a field such as "-" or "," on its own.
    if (plain && digits > 0) {
        const auto [ptr, ec] = std::from_chars(buffer, buffer + len, value);
        // Near the bound the exact check of parseImporte decides.
        if (ec == std::errc() && ptr == buffer + len && std::fabs(value) < 9.0e11)
            return value;
    }
    // Whatever the fast path rejects is decided by parseImporte on the field as given. That
    // includes magnitudes of 9e11 or more, and the message it sets is the one thrown.
    QString error;
    if (!parseImporte(text.toString(), value, &error))
        throw TImportError(error);
    return value;
}

namespace {

// Decimal digits of a key that is not negative, written backwards into `digits`.
QStringView textoClave(qint64 key, char16_t (&digits)[20]) {
    // Fills the buffer from its end. 1205 writes '5', '0', '2', '1' into indices 19 down to 16,
    // and the view covers 16..19. The do-loop still writes "0" for key 0.
    int n = 0;
    do {
        digits[19 - n++] = char16_t(u'0' + key % 10);
        key /= 10;
    } while (key > 0);
    return QStringView(digits + 20 - n, n);
}

}  // namespace

QString textoClave(qint64 key) {
    // The digit loop handles only keys that are not negative, so negative keys go through
    // QString::number.
    if (key < 0)
        return QString::number(key);
    char16_t digits[20];
    return textoClave(key, digits).toString();
}

namespace {

// Lines of the input for its key width: text positions count from 0, spreadsheet rows from 1.
qint64 lineasDe(const TFuenteFilas& src, bool hoja) {
    // A text source whose last index ultima() is 9 has 10 lines, while a spreadsheet whose
    // ultima() is 9 has 9 rows.
    return hoja ? src.ultima() : qint64(src.ultima()) + 1;
}

// Field texts of one input into its shared blocks. Movements of one day share the date's
// text: a read date through a pool by day, a date kept as written when it equals the previous.
class TCampos {
  public:
    explicit TCampos(TMovimientos& movs) : movs_(movs) {}
    QString texto(QStringView t) { return movs_.texto(t); }
    QString fecha(QStringView t) {
        // A new shared copy is stored only when the written date differs from the previous one.
        // Consecutive rows of one day share a text, but alternating dates store again each time.
        if (t != previa_)
            previa_ = movs_.texto(t);
        return previa_;
    }
    QString fecha(const TFechaLeida& f) {
        // The day is packed as YYYYMMDD, so 2024-01-15 gives 20240115. The first date read for a
        // day fixes its text, and later reads reuse it even if they were written differently.
        QString& texto = dias_[(f.year * 100 + f.month) * 100 + f.day];
        if (texto.isNull())
            texto = f.texto();
        return texto;
    }
    // Negative keys get their own text, while the digits of other keys go through the input's
    // shared texts.
    QString clave(qint64 key) {
        if (key < 0)
            return QString::number(key);
        char16_t digits[20];
        return movs_.texto(textoClave(key, digits));
    }

  private:
    TMovimientos& movs_;
    QString previa_;
    QHash<int, QString> dias_;
};

}  // namespace

bool leerLineas(TFuenteFilas& src, bool hoja, TLado lado, const TPatternColumns& pc, int f,
                const TEspeciales& especiales, TEstadoCarga& st, TMovimientos& movs,
                TRangoFechas& rango, QString& error) {
    const TClaveMovimiento claves(lineasDe(src, hoja));
    TCampos campos(movs);
    // Reserves room only when there is at least one row from f on, so that appending grows
    // nothing.
    if (src.ultima() >= f)
        movs.reserve(movs.size() + std::size_t(src.ultima() - f + 1));
    for (int p = f; p <= src.ultima(); ++p) {
        // A text source without a date column yields no movements. Every row is skipped and the
        // function still returns true.
        if (!hoja && pc.fFechaPos < 0)
            continue;
        try {
            const QStringView fechaTxt = src.campo(p, pc.fFechaPos);
            TFechaLeida fecha;
            // An unreadable date stops the read at once, reported here with p + 1 rather than
            // through the catch below.
            if (!leerFecha(fechaTxt, fecha)) {
                error = QStringLiteral("Error leyendo el campo fecha en la línea ") +
                        QString::number(p + 1);
                return false;
            }
            auto nodo = std::make_unique<TNodo>();
            // A spreadsheet statement still goes through leerFecha for validation and the range,
            // but day, month and year come from fixed positions of the cell. "15/01/2024" gives
            // day 15 (chars 1-2), month 1 (4-5) and year 2024 (7-10), and a cell in any other
            // shape makes strToInt throw.
            if (hoja && lado == TLado::Extracto) {
                // A spreadsheet statement keeps the cell text, which must read DD/MM/YYYY.
                nodo->fFechaStr = campos.fecha(fechaTxt);
                nodo->fDay = strToInt(midChars(fechaTxt, 1, 2));
                nodo->fMonth = strToInt(midChars(fechaTxt, 4, 2));
                nodo->fYear = strToInt(midChars(fechaTxt, 7, 4));
            } else {
                nodo->fFechaStr = campos.fecha(fecha);
                nodo->fDay = fecha.day;
                nodo->fMonth = fecha.month;
                nodo->fYear = fecha.year;
            }
            nodo->fTrimestre = trimestreOf(nodo->fMonth);
            const qint64 key = claves.clave(nodo->fYear, nodo->fMonth, nodo->fDay, p);
            nodo->fId = campos.clave(key);
            // The range always uses the date as leerFecha read it, even on the spreadsheet
            // statement path.
            rango.add(fecha.fecha);
            if (lado == TLado::Extracto) {
                // On the statement side the account name and code come from the first row only,
                // and a non-empty name clears fIsEB. On the ledger side every row overwrites them,
                // so the last row read wins.
                if (p == f) {
                    if (pc.fNombreSubcuentaPos >= 0) {
                        st.fNombreCuentaE = src.campo(p, pc.fNombreSubcuentaPos).toString();
                        if (!st.fNombreCuentaE.isEmpty())
                            st.fIsEB = false;
                    }
                    if (pc.fidSubcuentaPos >= 0)
                        st.fCodigoCuentaE = src.campo(p, pc.fidSubcuentaPos).toString();
                }
            } else {
                if (pc.fidSubcuentaPos >= 0)
                    st.fCodigoCuentaM = src.campo(p, pc.fidSubcuentaPos).toString();
                if (pc.fNombreSubcuentaPos >= 0)
                    st.fNombreCuentaM = src.campo(p, pc.fNombreSubcuentaPos).toString();
            }
            if (pc.fConceptoPos >= 0)
                nodo->fConcepto = campos.texto(src.campo(p, pc.fConceptoPos));
            if (pc.fDebePos >= 0)
                nodo->fDebe = leerImporte(src.campo(p, pc.fDebePos));
            if (pc.fHaberPos >= 0)
                nodo->fHaber = leerImporte(src.campo(p, pc.fHaberPos));
            // A row whose journal entry field equals apertura, regu or cierre exactly is still
            // fully read, so its amounts can fail it, but it is not appended.
            bool taken = true;
            if (pc.fIdAsientoPos >= 0) {
                const QStringView t = src.campo(p, pc.fIdAsientoPos);
                if (!t.trimmed().isEmpty())
                    nodo->fIdAsiento = campos.texto(t);
                taken = !especiales.esEspecial(t);
            }
            // append returns null for a key already taken. Throwing here sends the repeated-key
            // message through the same catch as any other field error.
            if (taken && !movs.append(std::move(nodo), key))
                throw TImportError(textoClaveRepetida(key));
        } catch (const TImportError& e) {
            error = QStringLiteral("Error leyendo línea ") + QString::number(p) +
                    QStringLiteral(". Error: ") + e.text();
            return false;
        }
    }
    return true;
}

void leerLineasVista(TFuenteFilas& src, bool hoja, TLado lado, const TPatternColumns& pc, int f,
                     const TEspeciales& especiales, TMovimientos& movs) {
    const TClaveMovimiento claves(lineasDe(src, hoja));
    TCampos campos(movs);
    for (int p = f; p <= src.ultima(); ++p) {
        if (!hoja && pc.fFechaPos < 0)
            continue;
        try {
            auto nodo = std::make_unique<TNodo>();
            // Dates are kept as the written text and split at fixed positions, with no calendar
            // check and no range update.
            nodo->fFechaStr = campos.fecha(src.campo(p, pc.fFechaPos));
            const QStringView fecha(nodo->fFechaStr);
            nodo->fDay = strToInt(midChars(fecha, 1, 2));
            nodo->fMonth = strToInt(midChars(fecha, 4, 2));
            nodo->fYear = strToInt(midChars(fecha, 7, 4));
            if (lado == TLado::Mayor) {
                // On the ledger a year below 2000 gets 2000 added, so "15/01/24" (chars 7-10 give
                // "24") becomes 2024. A month outside 1..12 gets quarter 0 instead of going
                // through trimestreOf.
                if (nodo->fYear < 2000)
                    nodo->fYear += 2000;
                nodo->fTrimestre =
                    nodo->fMonth >= 1 && nodo->fMonth <= 12 ? trimestreOf(nodo->fMonth) : 0;
            } else {
                nodo->fTrimestre = trimestreOf(nodo->fMonth);
            }
            const qint64 key = claves.clave(nodo->fYear, nodo->fMonth, nodo->fDay, p);
            nodo->fId = campos.clave(key);
            if (pc.fConceptoPos >= 0)
                nodo->fConcepto = campos.texto(src.campo(p, pc.fConceptoPos));
            if (pc.fDebePos >= 0)
                nodo->fDebe = leerImporte(src.campo(p, pc.fDebePos));
            if (pc.fHaberPos >= 0)
                nodo->fHaber = leerImporte(src.campo(p, pc.fHaberPos));
            bool taken = true;
            // Only the ledger side looks at journal entries; every statement row is appended.
            if (lado == TLado::Mayor && pc.fIdAsientoPos >= 0) {
                const QStringView t = src.campo(p, pc.fIdAsientoPos);
                if (!t.trimmed().isEmpty())
                    nodo->fIdAsiento = campos.texto(t);
                taken = !especiales.esEspecial(t);
            }
            if (taken && !movs.append(std::move(nodo), key))
                throw TImportError(textoClaveRepetida(key));
        } catch (const TImportError& e) {
            // Rethrows with the row number prefixed, so the caller receives the full message.
            throw TImportError(QStringLiteral("Error leyendo línea ") + QString::number(p) +
                               QStringLiteral(". Error: ") + e.text());
        }
    }
}
