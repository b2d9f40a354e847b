/*
 * Reads Norma 43 bank statement text into movements. readNorma43Text walks the lines and takes
 * each record code from the first two characters. readC43Record gathers the date, amount,
 * debit/credit key and concept of a record 22, plus its record 23 concepts, into pending texts.
 * completeMovement turns those texts into a TNodo once the next record 22 or the end of the text
 * arrives. Only movements whose record 22 line lies in the tramo are completed, and a TImportError
 * stops reading with the line of the movement at fault.
 */
#include "import/Norma43.h"

#include <charconv>
#include <memory>
#include <string>

#include "core/Records.h"
#include "core/TextFile.h"
#include "import/ClaveMovimiento.h"

namespace {

// A movement record holds its amount up to character 42; anything after it may be blank.
constexpr qsizetype kLongitudImporte22 = 42;

// The amount text: whole units, a comma and the hundredths, possibly cut short or damaged.
double strToImporte(const QString& text) {
    // Accepts digits, a single comma as the decimal point and a leading sign after trimming, so
    // "000000012345,67" reads as 12345.67. A second comma, a sign elsewhere or a text with no
    // digit throws.
    const QStringView t = trimBlanks(text);
    std::string s;
    s.reserve(t.size());
    int digits = 0;
    bool comma = false;
    bool ok = true;
    for (qsizetype i = 0; i < t.size() && ok; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            s.push_back(static_cast<char>(c));
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
            s.push_back('.');
        } else if ((c == u'-' || c == u'+') && i == 0) {
            if (c == u'-')
                s.push_back('-');
        } else {
            ok = false;
        }
    }
    double value = 0;
    if (ok && digits > 0) {
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        ok = ec == std::errc() && ptr == s.data() + s.size();
    } else {
        ok = false;
    }
    if (!ok)
        throw TImportError(
            QStringLiteral("'%1' no es un valor numérico válido").arg(textoEco(text)));
    return value;
}

// Turns the pending texts into a movement completed at line index `n`.
void completeMovement(const QString& fecha, const QString& concepto, const QString& importe,
                      const QString& clave, qsizetype n, const TClaveMovimiento& claves,
                      TMovimientos& movs, TRangoFechas& rango, QString& fechaPrevia) {
    auto nodo = std::make_unique<TNodo>();
    // Movements of one day share the date's text.
    if (fecha != fechaPrevia)
        fechaPrevia = movs.texto(fecha);
    nodo->fFechaStr = fechaPrevia;
    const QStringView f(fecha);
    // The date text is DD/MM/20YY as built by readC43Record, so positions 1, 4 and 7 give day,
    // month and year.
    nodo->fDay = strToInt(midChars(f, 1, 2));
    nodo->fMonth = strToInt(midChars(f, 4, 2));
    nodo->fYear = strToInt(midChars(f, 7, 4));
    nodo->fTrimestre = trimestreOf(nodo->fMonth);
    nodo->fConcepto = movs.texto(concepto);
    const qint64 key = claves.clave(nodo->fYear, nodo->fMonth, nodo->fDay, n);
    char16_t digits[20];
    // Writes the key's digits backwards from the end of the buffer. Breaking after writing the
    // digit when v < 10 yields "0" for a zero key.
    qsizetype n0 = 20;
    for (qint64 v = key;; v /= 10) {
        digits[--n0] = char16_t(u'0' + v % 10);
        if (v < 10)
            break;
    }
    nodo->fId = key < 0 ? QString::number(key) : movs.texto(QStringView(digits + n0, 20 - n0));
    TDate date = 0;
    // The calendar check comes after the key is made, so an impossible date such as 31/02/2024
    // ends the read before the amount is parsed.
    if (!tryEncodeDate(nodo->fYear, nodo->fMonth, nodo->fDay, date))
        throw TImportError(QStringLiteral("'%1' no es una fecha válida").arg(textoEco(fecha)));
    rango.add(date);
    const double amount = strToImporte(importe);
    if (!importeEnRango(amount))
        throw TImportError(textoFueraDeRango(importe));
    // Only key "1" puts the amount in fDebe; every other key text goes to fHaber.
    if (clave == QLatin1String("1"))
        nodo->fDebe = amount;
    else
        nodo->fHaber = amount;
    if (!movs.append(std::move(nodo), key))
        throw TImportError(textoClaveRepetida(key));
}

}  // namespace

void readC43Record(QStringView line, int code, QString& fecha, QString& concepto, QString& importe,
                   QString& clave) {
    if (code == 22) {
        // Rebuilds DD/MM/20YY from the YYMMDD at characters 17-22, so "240115" gives "15/01/2024".
        fecha.clear();
        fecha.append(midChars(line, 21, 2))
            .append(QLatin1Char('/'))
            .append(midChars(line, 19, 2))
            .append(QLatin1String("/20"))
            .append(midChars(line, 17, 2));
        // concepto is not cleared here. readNorma43Text clears it before each record 22, so the
        // concept code and the later record 23 texts accumulate for one movement.
        concepto.append(QLatin1Char(' ')).append(midChars(line, 23, 5));
        clave = midChars(line, 28, 1).toString();
        importe.clear();
        // The amount is 12 whole digits at characters 29-40 and two hundredths at 41-42, joined by
        // a comma for strToImporte.
        importe.append(midChars(line, 29, 12))
            .append(QLatin1Char(','))
            .append(midChars(line, 41, 2));
    } else if (code == 23) {
        // A record 23 contributes characters 5-42.
        concepto.append(QLatin1Char(' ')).append(midChars(line, 5, 38));
    }
}

bool readNorma43(const QString& fileName, TMovimientos& movs, TRangoFechas& rango, QString& error) {
    QString text;
    QString readError;
    if (!readTextFile(fileName, text, &readError)) {
        error = QStringLiteral("Error leyendo el fichero Norma 43: ") + readError;
        return false;
    }
    return readNorma43Text(text, {}, movs, rango, error);
}

bool readNorma43Text(QStringView text, const TTramoN43& tramo, TMovimientos& movs,
                     TRangoFechas& rango, QString& error) {
    QString fecha, concepto, importe, clave, fechaPrevia;
    // A movement is completed at the next record's line, or at the end: up to the line count.
    const TClaveMovimiento claves(contarLineas(text));
    qsizetype i = 0;
    // A movement fails where its record 22 is, not where it is completed.
    qsizetype pendingLine = 0;
    qsizetype errorLine = 0;
    // Concepts after a record 11 belong to the next account, not to the pending movement.
    bool conceptosAbiertos = true;
    // The tramo is half-open: lines before desde or at hasta and beyond are parsed but their
    // movements are not completed.
    const auto enTramo = [&](qsizetype line) { return line >= tramo.desde && line < tramo.hasta; };
    try {
        forEachLine(text, [&](QStringView raw) {
            const QStringView line = trimBlanks(raw);
            if (!line.isEmpty()) {
                errorLine = i;
                // Every non-blank line must start with a two-digit numeric code. strToInt throws
                // otherwise, and the read fails at that line.
                const int code = strToInt(midChars(line, 1, 2));
                if (code == 22) {
                    // errorLine points at the pending record 22 while it is completed, then moves
                    // to the new record, so each failure names the line that caused it.
                    if (!fecha.isEmpty() && enTramo(pendingLine)) {
                        errorLine = pendingLine;
                        completeMovement(fecha, concepto, importe, clave, i, claves, movs, rango,
                                         fechaPrevia);
                    }
                    concepto.clear();
                    pendingLine = i;
                    errorLine = i;
                    conceptosAbiertos = true;
                    // A cut record would give a wrong amount without complaint.
                    if (line.size() < kLongitudImporte22)
                        throw TImportError(
                            QStringLiteral("el registro 22 está incompleto: tiene %1 caracteres "
                                           "y el importe ocupa hasta el carácter %2")
                                .arg(line.size())
                                .arg(kLongitudImporte22));
                } else if (code == 11) {
                    conceptosAbiertos = false;
                }
                // After a record 11, conceptosAbiertos stays false until the next record 22, so
                // record 23 lines in between are skipped.
                if (code != 23 || conceptosAbiertos)
                    readC43Record(line, code, fecha, concepto, importe, clave);
            }
            ++i;
        });
        // At the end i equals the number of lines, and that count is the line index the last
        // movement's key is built with.
        if (!fecha.isEmpty() && enTramo(pendingLine)) {
            errorLine = pendingLine;
            completeMovement(fecha, concepto, importe, clave, i, claves, movs, rango, fechaPrevia);
        }
    } catch (const TImportError& e) {
        // errorLine is a 0-based index, so the message shows it plus one.
        error = QStringLiteral("Error en la línea %1 del fichero Norma 43: %2")
                    .arg(errorLine + 1)
                    .arg(e.text());
        return false;
    }
    return true;
}
