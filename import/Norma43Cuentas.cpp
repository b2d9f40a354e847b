/*
 * Checks a Norma 43 text account by account without building movements, and derives bank account
 * codes. revisarNorma43 walks the lines once. Each record 11 opens a TCuentaN43 and a matching
 * TSumas, each record 22 adds its count and amount to the last pair and notes dates outside the
 * period, and record 33 gives the declared totals and final balance. Record 88 gives the declared
 * record count, and comprobarCuenta then turns each mismatch into warnings. digitosControlCcc and
 * ibanDeCcc build the CCC and IBAN that TCuentaN43::es matches a selection against.
 */
#include "import/Norma43Cuentas.h"

#include "core/CustomDateUtils.h"
#include "core/TextFile.h"
#include "import/ImportText.h"

namespace {

// True only for exactly n ASCII digits.
bool isDigits(QStringView t, qsizetype n) {
    if (t.size() != n)
        return false;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Characters `from`..`from + count - 1` of a record as an unsigned number; false when they are
// missing or not all digits.
bool leerCifras(QStringView line, qsizetype from, qsizetype count, std::int64_t& out) {
    // Fails when the field runs past the line; leerCifras(line, 11, 6, v) needs at least 16
    // characters. Callers read at most 14 digits, which fit in int64.
    if (from < 1 || line.size() < from - 1 + count)
        return false;
    std::int64_t v = 0;
    for (const QChar c : line.sliced(from - 1, count)) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    out = v;
    return true;
}

// Fourteen digits holding hundredths, as every Norma 43 amount.
bool leerImporte14(QStringView line, qsizetype from, Money& out) {
    std::int64_t cents = 0;
    if (!leerCifras(line, from, 14, cents))
        return false;
    // 14 digits of hundredths are scaled to Money's raw unit, so 00000000012345 is 123.45.
    out = Money::fromRaw(cents * (Money::kScale / 100));
    return true;
}

// A balance: key "1" is a debtor balance (negative), any other key a creditor one.
bool leerSaldo(QStringView line, qsizetype clave, Money& out) {
    // The key sits one character before the 14 digits. leerSaldo(line, 33, out) reads the key at
    // 33 and the amount at 34-47.
    if (!leerImporte14(line, clave + 1, out))
        return false;
    if (midChars(line, clave, 1) == u"1")
        out = -out;
    return true;
}

// AAMMDD of the 21st century; kNoDate when it is not a date.
TDate leerFecha(QStringView line, qsizetype from) {
    // 240115 gives year 2024, month 1, day 15. Missing digits or an impossible date such as 240231
    // give kNoDate.
    std::int64_t v = 0;
    TDate d = kNoDate;
    if (!leerCifras(line, from, 6, v) ||
        !tryEncodeDate(2000 + static_cast<int>(v / 10000), static_cast<int>(v / 100 % 100),
                       static_cast<int>(v % 100), d))
        return kNoDate;
    return d;
}

QString fechaTexto(TDate d) {
    // An unknown date shows as "?" in warnings.
    return d == kNoDate ? QStringLiteral("?")
                        : TCustomDateUtils::dateToString(d, QStringLiteral("/"));
}

// What the movement records of one account add up to while the file is read.
struct TSumas {
    int nDebe = 0, nHaber = 0;
    Money debe, haber;
    // The period of record 11 as AAMMDD numbers, compared with each operation date without
    // making dates (-1: record 11 holds no valid period).
    std::int64_t desde = -1, hasta = -1;
    // fueraDePeriodo counts every movement outside the period, while primeraFuera and fechaFuera
    // keep the first one's line index and date for the warning.
    int fueraDePeriodo = 0;
    qsizetype primeraFuera = 0;
    TDate fechaFuera = kNoDate;
    // Record 33 as read; seen even when its figures cannot be read.
    bool visto33 = false;
    std::int64_t nDebe33 = 0, nHaber33 = 0;
    Money debe33, haber33;
};

int controlDigit(QStringView tenDigits) {
    static constexpr int kPesos[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (tenDigits[i].unicode() - u'0') * kPesos[i];
    // The weighted sum modulo 11 gives d in 1..11. 11 maps to 0 and 10 to 1, so the result is
    // always a single digit.
    const int d = 11 - sum % 11;
    return d == 11 ? 0 : d == 10 ? 1 : d;
}

QString sinBlancos(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // Drops spaces and hyphens and upper-cases, so "es12 3456-78" becomes "ES12345678" and
        // compares with ccc() or iban().
        if (!c.isSpace() && c != u'-')
            out.append(c.toUpper());
    }
    return out;
}

void comprobarCuenta(TCuentaN43& c, const TSumas& s) {
    const QString cta = c.etiqueta();
    if (s.fueraDePeriodo > 0)
        c.avisos.append(QStringLiteral("la cuenta %1 tiene %2 movimiento(s) con fecha de operación "
                                       "fuera de su periodo (del %3 al %4); el primero, en la "
                                       "línea %5, es del %6")
                            .arg(cta)
                            .arg(s.fueraDePeriodo)
                            .arg(fechaTexto(c.desde), fechaTexto(c.hasta))
                            .arg(s.primeraFuera + 1)
                            .arg(fechaTexto(s.fechaFuera)));
    // Without a readable record 33 nothing can be compared. The missing-record warning is added
    // only when no record 33 was seen, because an unreadable one already warned when it was read.
    if (!c.tieneFinal) {
        if (!s.visto33)
            c.avisos.append(
                QStringLiteral("la cuenta %1 no tiene registro de final de cuenta (33): faltan el "
                               "número y el total de los apuntes al debe y al haber y el saldo "
                               "final; se han leído %2 movimientos (%3 al debe por %4, %5 al "
                               "haber por %6)")
                    .arg(cta)
                    .arg(c.movimientos)
                    .arg(s.nDebe)
                    .arg(s.debe.toText())
                    .arg(s.nHaber)
                    .arg(s.haber.toText()));
        return;
    }
    const auto cuenta = [&](const char* lado, int leidos, std::int64_t dice) {
        if (leidos != dice)
            c.avisos.append(QStringLiteral("la cuenta %1 tiene %2 apuntes al %3 y su registro 33 "
                                           "dice %4")
                                .arg(cta)
                                .arg(leidos)
                                .arg(QLatin1String(lado))
                                .arg(dice));
    };
    const auto total = [&](const char* lado, Money leido, Money dice) {
        if (leido != dice)
            c.avisos.append(QStringLiteral("los apuntes al %1 de la cuenta %2 suman %3 y su "
                                           "registro 33 dice %4")
                                .arg(QLatin1String(lado), cta, leido.toText(), dice.toText()));
    };
    cuenta("debe", s.nDebe, s.nDebe33);
    total("debe", s.debe, s.debe33);
    cuenta("haber", s.nHaber, s.nHaber33);
    total("haber", s.haber, s.haber33);
    // Balances are signed with debtor negative (see leerSaldo), so credits add and debits
    // subtract: initial 100.00, haber 50.00 and debe 30.00 give 120.00.
    const Money calculado = c.saldoInicial + s.haber - s.debe;
    if (calculado != c.saldoFinal)
        c.avisos.append(QStringLiteral("en la cuenta %1 el saldo inicial (%2) más el haber (%3) "
                                       "menos el debe (%4) da %5 y el saldo final del registro "
                                       "33 es %6")
                            .arg(cta, c.saldoInicial.toText(), s.haber.toText(), s.debe.toText(),
                                 calculado.toText(), c.saldoFinal.toText()));
}

}  // namespace

QString TCuentaN43::ccc() const {
    const QString dc = digitosControlCcc(entidad, oficina, cuenta);
    // Empty when any part is not all digits of its length; otherwise 20 digits in the order
    // entity, office, control digits, account.
    return dc.isEmpty() ? QString() : entidad + oficina + dc + cuenta;
}

QString TCuentaN43::iban() const {
    // An empty ccc fails the 20-digit check in ibanDeCcc, so the IBAN is empty too.
    return ibanDeCcc(ccc());
}

QString TCuentaN43::etiqueta() const {
    return entidad + QLatin1Char(' ') + oficina + QLatin1Char(' ') + cuenta;
}

bool TCuentaN43::es(const QString& seleccion) const {
    const QString s = sinBlancos(seleccion);
    // An empty selection never matches, otherwise it would equal the empty ccc() and iban() of an
    // account without valid codes.
    return !s.isEmpty() && (s == ccc() || s == iban());
}

QStringList TRevisionN43::avisosDe(int cuenta) const {
    QStringList out;
    for (int i = 0; i < static_cast<int>(cuentas.size()); ++i) {
        // A negative index collects every account's warnings, and the file-wide warnings always
        // come last.
        if (cuenta < 0 || cuenta == i)
            out += cuentas[static_cast<std::size_t>(i)].avisos;
    }
    return out + avisos;
}

TTramoN43 TRevisionN43::tramo(int cuenta) const {
    const auto k = static_cast<std::size_t>(cuenta);
    TTramoN43 out;
    // at() throws for an index out of range. An account's lines run from its record 11 to the next
    // account's record 11, and the last account keeps the default end.
    out.desde = cuentas.at(k).linea;
    if (k + 1 < cuentas.size())
        out.hasta = cuentas[k + 1].linea;
    return out;
}

TRevisionN43 revisarNorma43(QStringView text) {
    TRevisionN43 out;
    std::vector<TSumas> sumas;
    qsizetype i = 0;
    qsizetype registros = 0;  // non-blank records before record 88
    bool visto88 = false;
    int fueraDeCuenta = 0;
    QStringList avisosFichero;
    forEachLine(text, [&](QStringView raw) {
        const QStringView line = trimBlanks(raw);
        // n is the 0-based line index and counts blank lines too, so messages show n + 1.
        const qsizetype n = i++;
        if (line.isEmpty())
            return;
        std::int64_t code = 0;
        // A non-blank line without a two-digit code is still counted toward record 88's total.
        if (!leerCifras(line, 1, 2, code)) {
            ++registros;
            return;
        }
        // Taken afresh for each line because cuentas and sumas grow together: s is non-null
        // exactly when c is.
        TCuentaN43* c = out.cuentas.empty() ? nullptr : &out.cuentas.back();
        TSumas* s = sumas.empty() ? nullptr : &sumas.back();
        switch (code) {
            case 22: {
                if (!c) {
                    ++fueraDeCuenta;
                    break;
                }
                ++c->movimientos;
                Money importe;
                // An unreadable amount still counts as a movement but enters neither sum.
                if (leerImporte14(line, 29, importe)) {
                    if (midChars(line, 28, 1) == u"1") {
                        ++s->nDebe;
                        s->debe += importe;
                    } else {
                        ++s->nHaber;
                        s->haber += importe;
                    }
                }
                std::int64_t operacion = 0;
                // Compares the AAMMDD at characters 11-16 with the period as plain numbers; all
                // are two-digit years of one century, so numeric order is date order.
                if (s->desde >= 0 && leerCifras(line, 11, 6, operacion) &&
                    (operacion < s->desde || operacion > s->hasta)) {
                    // The post-increment is 0 only for the first movement outside the period,
                    // which is the one whose line and date are kept.
                    if (s->fueraDePeriodo++ == 0) {
                        s->primeraFuera = n;
                        s->fechaFuera = leerFecha(line, 11);
                    }
                }
                break;
            }
            case 11: {
                TCuentaN43 nueva;
                // Record 11 fields: entity 3-6, office 7-10, account 11-20, period 21-26 and
                // 27-32, currency 48-50, name 52-77.
                nueva.entidad = midChars(line, 3, 4).toString();
                nueva.oficina = midChars(line, 7, 4).toString();
                nueva.cuenta = midChars(line, 11, 10).toString();
                nueva.desde = leerFecha(line, 21);
                nueva.hasta = leerFecha(line, 27);
                nueva.divisa = midChars(line, 48, 3).toString();
                nueva.nombre = trimBlanks(midChars(line, 52, 26)).toString();
                nueva.linea = n;
                if (!leerSaldo(line, 33, nueva.saldoInicial))
                    nueva.avisos.append(
                        QStringLiteral("el registro 11 de la línea %1 no tiene un "
                                       "saldo inicial legible en las posiciones 33-47")
                            .arg(n + 1));
                TSumas nuevas;
                // The numeric period is kept only when both dates are valid and both digit groups
                // read. Otherwise both stay -1, which turns the period check off for this account.
                if (nueva.desde != kNoDate && nueva.hasta != kNoDate &&
                    !(leerCifras(line, 21, 6, nuevas.desde) &&
                      leerCifras(line, 27, 6, nuevas.hasta)))
                    nuevas.desde = nuevas.hasta = -1;
                out.cuentas.push_back(std::move(nueva));
                sumas.push_back(nuevas);
                break;
            }
            case 33: {
                if (!c) {
                    avisosFichero.append(
                        QStringLiteral(
                            "el registro 33 de la línea %1 no sigue a ningún registro 11")
                            .arg(n + 1));
                    break;
                }
                // Record 33 repeats the account fields at record 11's positions, formatted like
                // etiqueta() so the two compare.
                const QString de =
                    QStringLiteral("%1 %2 %3")
                        .arg(midChars(line, 3, 4), midChars(line, 7, 4), midChars(line, 11, 10));
                if (de != c->etiqueta()) {
                    c->avisos.append(
                        QStringLiteral("el registro 33 de la línea %1 es de la cuenta %2 "
                                       "y no de la cuenta %3")
                            .arg(n + 1)
                            .arg(de, c->etiqueta()));
                }
                s->visto33 = true;
                // Debit count 21-25 and total 26-39, credit count 40-44 and total 45-58, final
                // balance key at 59 and amount at 60-73. The chain stops at the first unreadable
                // field.
                const bool legible =
                    leerCifras(line, 21, 5, s->nDebe33) && leerImporte14(line, 26, s->debe33) &&
                    leerCifras(line, 40, 5, s->nHaber33) && leerImporte14(line, 45, s->haber33) &&
                    leerSaldo(line, 59, c->saldoFinal);
                c->tieneFinal = legible;
                if (!legible) {
                    c->avisos.append(QStringLiteral("el registro 33 de la línea %1 no tiene cifras "
                                                    "legibles en las posiciones 21-73")
                                         .arg(n + 1));
                }
                break;
            }
            case 88: {
                visto88 = true;
                std::int64_t dice = 0;
                // registros holds the non-blank lines before this one, since the count below runs
                // after the switch.
                if (!leerCifras(line, 21, 6, dice))
                    avisosFichero.append(QStringLiteral("el registro 88 de la línea %1 no tiene un "
                                                        "número de registros legible")
                                             .arg(n + 1));
                else if (dice != registros)
                    avisosFichero.append(
                        QStringLiteral("el registro 88 dice %1 registros y el fichero "
                                       "tiene %2 antes de él")
                            .arg(dice)
                            .arg(registros));
                break;
            }
            default:
                break;
        }
        ++registros;
    });
    if (out.cuentas.empty())
        return out;  // no account, nothing to check: read as always
    // cuentas and sumas share indices because each record 11 pushes one of each.
    for (std::size_t k = 0; k < out.cuentas.size(); ++k)
        comprobarCuenta(out.cuentas[k], sumas[k]);
    if (fueraDeCuenta > 0)
        out.avisos.append(QStringLiteral("hay %1 movimiento(s) antes del primer registro 11, "
                                         "fuera de toda cuenta")
                              .arg(fueraDeCuenta));
    out.avisos += avisosFichero;
    if (!visto88)
        out.avisos.append(QStringLiteral("falta el registro de final de fichero (88)"));
    return out;
}

QString digitosControlCcc(QStringView entidad, QStringView oficina, QStringView cuenta) {
    if (!isDigits(entidad, 4) || !isDigits(oficina, 4) || !isDigits(cuenta, 10))
        return {};
    // The first control digit covers "00", the entity and the office (ten digits); the second
    // covers the ten account digits.
    const QString primero = QStringLiteral("00") + entidad.toString() + oficina.toString();
    return QString::number(controlDigit(primero)) + QString::number(controlDigit(cuenta));
}

QString ibanDeCcc(QStringView ccc) {
    if (!isDigits(ccc, 20))
        return {};
    // ISO 13616: the account, then E=14, S=28 and 00, taken modulo 97.
    const QString numero = ccc.toString() + QStringLiteral("142800");
    // Reducing digit by digit keeps resto below 97 without a 26-digit number. A final resto of 95
    // gives control 3, padded to "03".
    int resto = 0;
    for (const QChar c : numero)
        resto = (resto * 10 + (c.unicode() - u'0')) % 97;
    const int control = 98 - resto;
    return QStringLiteral("ES") + QString::number(control).rightJustified(2, QLatin1Char('0')) +
           ccc.toString();
}

QString nombreEntidadBancaria(QStringView entidad) {
    static const struct {
        const char16_t* codigo;
        const char* nombre;
    } kEntidades[] = {
        {u"0019", "Deutsche Bank"},
        {u"0030", "Banco Español de Crédito"},
        {u"0049", "Banco Santander"},
        {u"0061", "Banca March"},
        {u"0073", "Openbank"},
        {u"0075", "Banco Popular Español"},
        {u"0081", "Banco Sabadell"},
        {u"0128", "Bankinter"},
        {u"0182", "BBVA"},
        {u"0186", "Banco Mediolanum"},
        {u"0198", "Banco Cooperativo Español"},
        {u"0239", "EVO Banco"},
        {u"0487", "Banco Mare Nostrum"},
        {u"1465", "ING"},
        {u"2038", "Bankia"},
        {u"2048", "Liberbank"},
        {u"2080", "Abanca"},
        {u"2085", "Ibercaja Banco"},
        {u"2095", "Kutxabank"},
        {u"2100", "CaixaBank"},
        {u"2103", "Unicaja Banco"},
        {u"3035", "Caja Laboral Popular"},
        {u"3058", "Cajamar Caja Rural"},
    };
    // A linear lookup by the four-digit code; an unknown code gives an empty string.
    for (const auto& e : kEntidades) {
        if (entidad == QStringView(e.codigo))
            return QString::fromUtf8(e.nombre);
    }
    return {};
}
