/*
 * Generates Norma 43 statement lines for tests. lineas writes, for each account, a record 11, then
 * each movement as a record 22 followed by one record 23 per concept, then a record 33 whose
 * counts, totals and final balance are computed from the movements. It ends with one record 88
 * that counts the lines before it. fichero joins the lines with CRLF, and tresCuentas supplies
 * three ready-made accounts.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

// Norma 43 files made by a program: accounts with their movements, the end records 33 and 88
// computed so that everything adds up. Tests cut or change the lines to make a fault.
struct N43Movimiento {
    QByteArray fechaOperacion;  // AAMMDD
    QByteArray fechaValor;      // AAMMDD
    // true writes key 1 in the record 22 and counts the movement among record 33's debits; false
    // writes key 2 and counts it as a credit.
    bool debe = false;
    qint64 centimos = 0;
    QList<QByteArray> conceptos;  // one record 23 each
};

struct N43Cuenta {
    QByteArray entidad = "2100";
    QByteArray oficina = "0418";
    QByteArray cuenta = "0200051332";
    QByteArray nombre = "EMPRESA DE PRUEBA SL";
    QByteArray desde = "190301";
    QByteArray hasta = "190331";
    qint64 saldoInicial = 0;  // hundredths, negative for a debtor balance
    std::vector<N43Movimiento> movimientos;
};

namespace n43 {

// Pads with zeros on the left and never cuts: cifras(42, 5) gives 00042, and a number wider than n
// keeps all its digits.
inline QByteArray cifras(qint64 v, int n) {
    return QByteArray::number(v).rightJustified(n, '0');
}

inline QByteArray saldo(qint64 centimos) {
    // -5000 gives the sign digit 1 then 00000000005000; zero and positive balances take the sign
    // digit 2.
    return (centimos < 0 ? "1" : "2") + cifras(centimos < 0 ? -centimos : centimos, 14);
}

inline QByteArray registro11(const N43Cuenta& c) {
    return "11" + c.entidad + c.oficina + c.cuenta + c.desde + c.hasta + saldo(c.saldoInicial) +
           "978" + "3" + c.nombre.leftJustified(26, ' ', true) + "   ";
}

inline QByteArray registro22(const N43Cuenta& c, const N43Movimiento& m) {
    return "22" + QByteArray(4, ' ') + c.oficina + m.fechaOperacion + m.fechaValor + "17004" +
           (m.debe ? "1" : "2") + cifras(m.centimos, 14) + "0000000000" +
           QByteArray("REF1").leftJustified(12, ' ') + QByteArray("REF2").leftJustified(16, ' ');
}

inline QByteArray registro23(const QByteArray& concepto) {
    return "2301" + concepto.leftJustified(38, ' ', true) + QByteArray(38, ' ');
}

inline QByteArray registro33(const N43Cuenta& c) {
    // For account a of tresCuentas, a credit of 150000 and a debit of 4235 over a start of 100000
    // give a final balance of 245765, written as 2 then 00000000245765.
    qint64 nd = 0, td = 0, nh = 0, th = 0;
    for (const N43Movimiento& m : c.movimientos) {
        (m.debe ? nd : nh) += 1;
        (m.debe ? td : th) += m.centimos;
    }
    return "33" + c.entidad + c.oficina + c.cuenta + cifras(nd, 5) + cifras(td, 14) +
           cifras(nh, 5) + cifras(th, 14) + saldo(c.saldoInicial + th - td) + "978" + "    ";
}

// Every record of the file in order, ending with record 88.
inline QList<QByteArray> lineas(const std::vector<N43Cuenta>& cuentas) {
    QList<QByteArray> out;
    for (const N43Cuenta& c : cuentas) {
        out.append(registro11(c));
        for (const N43Movimiento& m : c.movimientos) {
            out.append(registro22(c, m));
            for (const QByteArray& t : m.conceptos)
                out.append(registro23(t));
        }
        out.append(registro33(c));
    }
    // The size is taken before the record 88 is appended, so it counts every other line: 7 + 8 + 4
    // = 19 for tresCuentas, written as 000019 in a file of 20 lines.
    out.append("88" + QByteArray(18, '9') + cifras(out.size(), 6) + QByteArray(54, ' '));
    return out;
}

inline QByteArray fichero(const QList<QByteArray>& lineas) {
    QByteArray out;
    for (const QByteArray& l : lineas)
        out += l + "\r\n";
    return out;
}

// Three accounts of one customer, each with a few movements and concept lines.
inline std::vector<N43Cuenta> tresCuentas() {
    N43Cuenta a;
    a.saldoInicial = 100000;
    a.movimientos = {{"190304", "190304", false, 150000, {"TRANSF. DE CLIENTE UNO"}},
                     {"190305", "190305", true, 4235, {"RECIBO LUZ", "SEGUNDO CONCEPTO A"}}};
    N43Cuenta b;
    b.entidad = "0081";
    b.oficina = "0001";
    b.cuenta = "1234567890";
    b.nombre = "EMPRESA CUENTA DOS";
    // A debtor start: debits of 1750 and a credit of 99999 bring its record 33 balance to 93249.
    // Its first movement's value date precedes its operation date.
    b.saldoInicial = -5000;
    b.movimientos = {{"190302", "190301", true, 1500, {"COMISION"}},
                     {"190310", "190310", false, 99999, {}},
                     {"190320", "190320", true, 250, {"ULTIMO DE B", "CONTINUA B"}}};
    N43Cuenta c;
    c.entidad = "2077";
    c.oficina = "0024";
    c.cuenta = "3102575766";
    c.nombre = "EMPRESA CUENTA TRES";
    c.movimientos = {{"190315", "190315", false, 700, {"UNICO DE C"}}};
    return {a, b, c};
}

}  // namespace n43
