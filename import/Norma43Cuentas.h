#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <limits>
#include <vector>

#include "core/DateValue.h"
#include "core/Money.h"

// One account of a Norma 43 file: what its header record 11 and its end record 33 say, and
// what its movement records 22 add up to.
struct TCuentaN43 {
    QString entidad;        // bank code, positions 3-6 of record 11
    QString oficina;        // branch, 7-10
    QString cuenta;         // account number, 11-20
    QString nombre;         // account name, 52-77, trimmed
    QString divisa;         // ISO numeric currency code, 48-50
    TDate desde = kNoDate;  // the statement's period; kNoDate when the record holds no date
    TDate hasta = kNoDate;
    Money saldoInicial;       // signed: key "1" (debtor balance) is negative
    Money saldoFinal;         // from record 33, signed the same way
    bool tieneFinal = false;  // a readable record 33 closed the account
    int movimientos = 0;      // its records 22
    qsizetype linea = 0;      // zero-based index of its record 11 in the file
    QStringList avisos;       // what does not add up, one phrase each

    // Bank, branch, the two control digits and account: 20 digits (empty when the record does
    // not hold digits there).
    QString ccc() const;
    // ES, the two check digits and the CCC (empty when the CCC is).
    QString iban() const;
    // "0081 0001 1234567890", as the warnings and the choice name it.
    QString etiqueta() const;
    // True when `seleccion` is this account's CCC or IBAN, blanks and dashes aside.
    bool es(const QString& seleccion) const;
};

// The lines [desde, hasta) whose movement records are loaded: one account of a file that holds
// several. Keys stay positions in the whole file.
struct TTramoN43 {
    qsizetype desde = 0;
    qsizetype hasta = std::numeric_limits<qsizetype>::max();
};

// The accounts of a Norma 43 file and every check of its counts, totals and balances. A file
// without record 11 has no account and no warning.
struct TRevisionN43 {
    std::vector<TCuentaN43> cuentas;
    QStringList avisos;  // of the file as a whole (record 88, movements outside any account)

    // The warnings of account `cuenta` (of every account when -1), then the file's.
    QStringList avisosDe(int cuenta) const;
    // The lines of account `cuenta`: from its record 11 to the next one.
    TTramoN43 tramo(int cuenta) const;
};

// Reads records 11, 22, 33 and 88 of a whole Norma 43 text. Never fails: a record it cannot
// read is passed over (or named in a warning), the movement reader reports the rest.
TRevisionN43 revisarNorma43(QStringView text);

// The two CCC control digits of bank, branch and account (4, 4 and 10 digits); empty when the
// parts are not digits of those lengths.
QString digitosControlCcc(QStringView entidad, QStringView oficina, QStringView cuenta);
// The Spanish IBAN of a 20-digit CCC; empty when `ccc` is not 20 digits.
QString ibanDeCcc(QStringView ccc);
// The usual name of a common Spanish bank by its four-digit code; empty when not in the table.
QString nombreEntidadBancaria(QStringView entidad);

// The window in which the user chooses one account of a Norma 43 file that holds several.
class TElegirCuentaN43 {
  public:
    virtual ~TElegirCuentaN43() = default;
    // Index into `cuentas` of the account to load, or -1 when the user leaves (nothing loads).
    virtual int elegirCuenta(const QString& fileName, const std::vector<TCuentaN43>& cuentas) = 0;
};
