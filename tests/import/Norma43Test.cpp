/*
 * Checks how Norma 43 statements are read: readC43Record filling date, concept, amount and key
 * from one record, and TEstadoCarga::loadExtracto turning a whole file into movements, an error
 * dialog or both. Loading never shows the column mapping window, and the wait message is shown
 * once and hidden again. Each movement's key joins its date with the zero-based file line at which
 * the loader completes it. That line is the next record 22, or the file's line count for the last
 * movement, and blank lines are counted too. The last tests check the statement's date range and
 * keys that widen when line numbers pass five digits.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "import/Norma43.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Exactly 38 characters long; the loader joins it to the movement's concept after one space, as
// c38 shows.
const QString kConcepto38 = QStringLiteral("TRANSFERENCIA DE PROVEEDORES S.L. 0001");

TEST(ReadC43Record, ExtractsFieldsByRecordCode) {
    // A movement dated 15/03/2019 with key 1 and amount 00000001234567, which reads back as
    // 000000012345,67, with a comma before the last two digits.
    const QString full = QString::fromLatin1(r22("190315", "17004", "1", "00000001234567"));
    const struct {
        const char* name;
        QString line;
        int code;
        const char* fecha;
        const char* concepto;
        const char* importe;
        const char* clave;
    } cases[] = {
        {"movement", full, 22, "15/03/2019", "previo 17004", "000000012345,67", "1"},
        {"concept", QStringLiteral("2301TEXTO"), 23, "01/01/2020", "previo TEXTO", "9,99", "2"},
        {"header record", QStringLiteral("11000100"), 11, "01/01/2020", "previo", "9,99", "2"},
        {"movement cut in the amount", full.left(33), 22, "15/03/2019", "previo 17004", "00000,",
         "1"},
        {"movement cut before the date", full.left(18), 22, "//2019", "previo ", ",", ""},
    };
    // Every case starts from the same prior values, so the expectations show what each record code
    // does with them. A record 22 replaces date, amount and key and appends its concept after a
    // space, a record 23 only appends its text, and a record 11 leaves all four alone. A line cut
    // short gives partial fields instead of a failure.
    for (const auto& c : cases) {
        QString fecha = QStringLiteral("01/01/2020"), concepto = QStringLiteral("previo"),
                importe = QStringLiteral("9,99"), clave = QStringLiteral("2");
        readC43Record(c.line, c.code, fecha, concepto, importe, clave);
        EXPECT_EQ(fecha, QLatin1String(c.fecha)) << c.name;
        EXPECT_EQ(concepto, QLatin1String(c.concepto)) << c.name;
        EXPECT_EQ(importe, QLatin1String(c.importe)) << c.name;
        EXPECT_EQ(clave, QLatin1String(c.clave)) << c.name;
    }
}

// Loads `bytes` as a Norma 43 statement file and checks the movements or the error.
struct N43Case {
    const char* name;
    QByteArray bytes;
    QStringList movimientos;
    const char* error;  // empty: no error shown
};

TEST(LoadExtractoNorma43, ReadsMovementRecords) {
    const QString c38 = QLatin1Char(' ') + kConcepto38;
    const QByteArray cab =
        "1100810001123456789019030119033120000000100000097800000000000000"
        "EMPRESA DE PRUEBA   ";
    const QByteArray fin =
        "3300810001123456789000000000000000000000000000000000000000000000"
        "0000978";
    const N43Case cases[] = {
        {"debit with its concept",
         r22("190315", "17004", "1", "00000001234567") + "\r\n" +
             r23("TRANSFERENCIA DE PROVEEDORES S.L. 0001"),
         {QStringLiteral("%1|15/03/2019| 17004%2|12345.67|0.00|")
              .arg(clave(2019, 3, 15, 2))
              .arg(c38)},
         ""},
        {"key 2 is a credit",
         r22("190315", "17004", "2", "00000001234567"),
         {QStringLiteral("%1|15/03/2019| 17004|0.00|12345.67|").arg(clave(2019, 3, 15, 1))},
         ""},
        {"blank key is a credit",
         r22("190315", "17004", " ", "00000001234567"),
         {QStringLiteral("%1|15/03/2019| 17004|0.00|12345.67|").arg(clave(2019, 3, 15, 1))},
         ""},
        {"header and end records only",
         cab + "\n" + fin + "\n88999999999999999999000001\n",
         {},
         "No se ha cargado ningún movimiento del extracto %1: ninguna línea del fichero tiene un "
         "movimiento que cargar"},
        {"concept before the first movement is lost",
         r23("PERDIDO") + "\n" + r22("190102", "02001", "2", "00000000000150"),
         {QStringLiteral("%1|02/01/2019| 02001|0.00|1.50|").arg(clave(2019, 1, 2, 2))},
         ""},
        {"concepts after the last movement belong to it; blank lines count",
         cab + "\n" + r22("190102", "02001", "1", "00000000000150") + "\n\n   \n" +
             r22("190102", "02001", "1", "00000000000150") + "\n" + r23("UNO") + "\n" + r23("DOS") +
             "\n" + fin,
         {QStringLiteral("%1|02/01/2019| 02001|1.50|0.00|").arg(clave(2019, 1, 2, 4)),
          QStringLiteral("%1|02/01/2019| 02001 %2 %3|1.50|0.00|")
              .arg(clave(2019, 1, 2, 8))
              .arg(QStringLiteral("UNO").leftJustified(38, QLatin1Char(' ')),
                   QStringLiteral("DOS").leftJustified(38, QLatin1Char(' ')))},
         ""},
        {"the century is always 20",
         r22("991231", "99999", "2", "00000000000001"),
         {QStringLiteral("%1|31/12/2099| 99999|0.00|0.01|").arg(clave(2099, 12, 31, 1))},
         ""},
        {"text header ends the load",
         "Extracto de la cuenta\n" + r22("190102", "02001", "1", "00000000000150"),
         {},
         "Error en la línea 1 del fichero Norma 43: 'Ex' no es un valor entero válido"},
        {"impossible date keeps the movements before it",
         r22("190102", "02001", "1", "00000000000150") + "\n" +
             r22("190431", "02001", "1", "00000000000150") + "\n" +
             r22("190102", "02001", "1", "00000000000150"),
         {QStringLiteral("%1|02/01/2019| 02001|1.50|0.00|").arg(clave(2019, 1, 2, 1))},
         "Error en la línea 2 del fichero Norma 43: '31/04/2019' no es una fecha válida"},
        {"amount that is not a number",
         r22("190102", "02001", "1", "000000000001A0"),
         {},
         "Error en la línea 1 del fichero Norma 43: '000000000001,A0' no es un valor numérico "
         "válido"},
        {"truncated movement record",
         r22("190102", "02001", "1", "00000000000150").left(35),
         {},
         "Error en la línea 1 del fichero Norma 43: el registro 22 está incompleto: tiene 35 "
         "caracteres y el importe ocupa hasta el carácter 42"},
        {"binary junk",
         QByteArray("\x00\x01\xff\xfe\x80junk\x00\x00\r\n\x1b[2J", 17),
         {},
         "Error en la línea 1 del fichero Norma 43: '\u00ff\u00fe' no es un valor entero válido"},
        {"empty file",
         "",
         {},
         "No se ha cargado ningún movimiento del extracto %1: el fichero está vacío"},
    };
    // Fresh objects for each case, so no dialog text or statement carries over from the case
    // before.
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        TEstadoCarga st(kit, &mapper);
        TFileDataInfo layout;
        const QString file = dir.write(QStringLiteral("extracto.n43"), c.bytes);
        // Norma 43 has a fixed layout: the column mapping window is never shown.
        const bool ok = st.loadExtracto(file, layout, true);
        EXPECT_TRUE(mapper.calls.isEmpty()) << c.name;
        const bool expectError = *c.error != 0;
        // Success needs no error and at least one movement. The header-only file fails with its
        // message, and a file whose error follows a good movement also fails.
        EXPECT_EQ(ok, !expectError && !c.movimientos.isEmpty()) << c.name;
        // When an error is expected, the listed movements are not compared; the statement must be
        // empty instead.
        if (!expectError)
            EXPECT_EQ(describe(st.fExtracto), c.movimientos) << c.name;
        else
            EXPECT_TRUE(st.fExtracto.empty()) << c.name;
        const QString error = QString::fromUtf8(c.error);
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  expectError
                      ? QStringList{error.contains(QStringLiteral("%1")) ? error.arg(file) : error}
                      : QStringList{})
            << c.name;
        // The wait message appears exactly once in every case, even for an empty file or binary
        // junk.
        EXPECT_EQ(kit.textsOf(Kind::Espera),
                  QStringList{QStringLiteral("Cargando norma 43..espere por favor..")})
            << c.name;
        // It must be hidden again after the load, whether the load succeeded or failed.
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
    }
}

TEST(LoadExtractoNorma43, DateRangeAndSameDayMovements) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout;
    // The movements are out of date order, so the range below comes from the earliest and latest
    // dates, not from the first and last lines.
    const QString file = dir.write(QStringLiteral("EXTRACTO.AEB"),
                                   r22("190315", "17004", "1", "00000000001000") + "\n" +
                                       r22("190103", "17004", "1", "00000000001000") + "\n" +
                                       r22("190315", "17004", "1", "00000000001000") + "\n" +
                                       r22("190228", "17004", "2", "00000000001000") + "\n");
    ASSERT_TRUE(st.loadExtracto(file, layout, false));
    ASSERT_EQ(st.fExtracto.size(), 4u);
    EXPECT_EQ(st.fFechaExtractoInicio, fromQDate(QDate(2019, 1, 3)));
    EXPECT_EQ(st.fFechaExtractoFin, fromQDate(QDate(2019, 3, 15)));
    // Same date and amount: both kept, keys in file order.
    EXPECT_EQ(st.fExtracto.nodos()[0]->fId, QString::number(clave(2019, 3, 15, 1)));
    EXPECT_EQ(st.fExtracto.nodos()[2]->fId, QString::number(clave(2019, 3, 15, 3)));
    const auto& indice = st.fExtracto.indice();
    // The index is ordered by key, so its first entry has the earliest date, whatever its place in
    // the file. Its last entry is the later of the two 15/03 movements.
    EXPECT_EQ(indice.begin()->second->fFechaStr, QStringLiteral("03/01/2019"));
    EXPECT_EQ(std::prev(indice.end())->second, st.fExtracto.nodos()[2].get());
    EXPECT_TRUE(st.fIsEB);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
}

// From 100,000 lines on a five-digit position would reach the next day's keys: the keys widen
// to seven digits instead of refusing the file.
TEST(LoadExtractoNorma43, FileOfAHundredThousandLinesLoadsWithWideKeys) {
    TTempDir dir;
    QByteArray bytes = r22("190306", "17004", "1", "00000000001000") + "\n" +
                       r22("190305", "17004", "1", "00000000002000") + "\n";
    bytes.append(QByteArray(99999, '\n'));
    bytes += r22("190307", "17004", "1", "00000000003000") + "\n";
    const QString file = dir.write(QStringLiteral("grande.n43"), bytes);
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout;
    ASSERT_TRUE(st.loadExtracto(file, layout, false));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    // Each movement is completed at the next record's line (or at the end, line 100,002).
    QStringList ids;
    for (const auto& [key, nodo] : st.fExtracto.indice())
        ids.append(nodo->fId);
    // Key numbers 100001 and 100002 need six digits, so every key is written with seven, the first
    // movement's 1 included as 0000001. Index order puts 05/03 first although it comes second in
    // the file.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("201903050100001"), QStringLiteral("201903060000001"),
                           QStringLiteral("201903070100002")}));
    EXPECT_FALSE(kit.esperaVisible());
}

}  // namespace
