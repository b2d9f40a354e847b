/*
 * Tests for Norma 43 bank statements: account control digits and IBANs built from bank, office and
 * account number, the totals checks run when one account loads, the account taken from record 11,
 * and choosing one account when a file holds several. The n43 fixture helpers build records from
 * N43Cuenta values, so a test can cut the file or overwrite one field by position. The warnings
 * kept in fAvisosExtracto and shown through the scripted kit are then compared. Account choice
 * goes through a TElegirCuentaN43 set on the state with setElegirCuenta; TScriptedElegirCuenta
 * answers with a fixed index and records what it was offered.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "import/Norma43.h"
#include "import/Norma43Cuentas.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/Norma43Fixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// The account choice window as a test answers it, recording what it was shown.
class TScriptedElegirCuenta : public TElegirCuentaN43 {
  public:
    // Index handed back to the loader. The default -1 is what makes the Escape case below fail
    // without any text.
    int respuesta = -1;
    // Call count, used to prove that an account named beforehand is taken without asking.
    int veces = 0;
    std::vector<TCuentaN43> vistas;
    // Keeps a copy of the accounts offered so a test can check their names and movement counts.
    int elegirCuenta(const QString&, const std::vector<TCuentaN43>& cuentas) override {
        ++veces;
        vistas = cuentas;
        return respuesta;
    }
};

TEST(CuentaBancaria, ControlDigitsOfPublishedExamples) {
    const struct {
        const char *entidad, *oficina, *cuenta, *dc, *iban;
    } cases[] = {
        {"2100", "0418", "0200051332", "45", "ES9121000418450200051332"},
        {"2077", "0024", "3102575766", "00", "ES7620770024003102575766"},  // both digits 11 -> 0
        {"2310", "0001", "0000012345", "18", "ES8023100001180000012345"},  // first digit 10 -> 1
        {"2100", "0418", "1234567891", "40", "ES6621000418401234567891"},
    };
    // Each row checks both directions: the control digits computed from the three parts, then the
    // IBAN built from the 20 digits with those control digits placed between office and account.
    for (const auto& c : cases) {
        const QString dc =
            digitosControlCcc(QString::fromLatin1(c.entidad), QString::fromLatin1(c.oficina),
                              QString::fromLatin1(c.cuenta));
        EXPECT_EQ(dc, QLatin1String(c.dc)) << c.iban;
        EXPECT_EQ(ibanDeCcc(QLatin1String(c.entidad) + QLatin1String(c.oficina) + dc +
                            QLatin1String(c.cuenta)),
                  QLatin1String(c.iban));
    }
    // Parts that are not digits of the right length give nothing rather than a wrong number.
    EXPECT_EQ(digitosControlCcc(u"210", u"0418", u"0200051332"), QString());
    EXPECT_EQ(digitosControlCcc(u"2100", u"04 8", u"0200051332"), QString());
    EXPECT_EQ(ibanDeCcc(u"2100041845020005133"), QString());

    // es accepts the account as an IBAN with spaces or in lower case, or as the dashed 20-digit
    // number. It rejects an IBAN with wrong check digits and the bare 10-digit account.
    TCuentaN43 c;
    c.entidad = QStringLiteral("2100");
    c.oficina = QStringLiteral("0418");
    c.cuenta = QStringLiteral("0200051332");
    EXPECT_TRUE(c.es(QStringLiteral("ES91 2100 0418 4502 0005 1332")));
    EXPECT_TRUE(c.es(QStringLiteral("es9121000418450200051332")));
    EXPECT_TRUE(c.es(QStringLiteral("2100-0418-45-0200051332")));
    EXPECT_FALSE(c.es(QStringLiteral("ES9221000418450200051332")));
    EXPECT_FALSE(c.es(QStringLiteral("0200051332")));
    // A known bank code gives a name; an unknown one gives an empty string.
    EXPECT_EQ(nombreEntidadBancaria(u"2100"), QStringLiteral("CaixaBank"));
    EXPECT_EQ(nombreEntidadBancaria(u"9999"), QString());
}

// One account that adds up, then the same file cut or changed.
N43Cuenta unaCuenta() {
    // Amounts are in cents: 1234567 appears as 12.345,67 in the warnings. The two movements marked
    // true are debits, 42,35 + 1,50 = 43,85, and the closing balance is 12.345,67 + 1.500,00 −
    // 43,85 = 13.801,82.
    N43Cuenta c;
    c.saldoInicial = 1234567;
    c.movimientos = {{"190304", "190304", false, 150000, {"TRANSF. DE CLIENTE UNO"}},
                     {"190305", "190305", true, 4235, {"RECIBO LUZ"}},
                     {"190331", "190331", true, 150, {}}};
    return c;
}

// Prefix of the single information text; the warnings follow it, joined with "; ".
const char kAviso[] = "El fichero Norma 43 no cuadra: ";

TEST(LoadExtractoNorma43, ChecksOfOneAccount) {
    const QList<QByteArray> bien = n43::lineas({unaCuenta()});
    // bien: 0 record 11, 1-2 movement, 3-4 movement, 5 movement, 6 record 33, 7 record 88.
    ASSERT_EQ(bien.size(), 8);
    const QString cta = QStringLiteral("2100 0418 0200051332");
    const QString sin33 = QStringLiteral(
        "la cuenta %1 no tiene registro de final de cuenta (33): faltan el número y "
        "el total de los apuntes al debe y al haber y el saldo final; se han leído "
        "%2 movimientos (%3)");
    // Copies the good lines and overwrites bytes in one record starting at a 1-based position
    // (hence pos - 1), so each case changes exactly one field.
    const auto cambiar = [&](int linea, int pos, const QByteArray& por) {
        QList<QByteArray> l = bien;
        l[linea].replace(pos - 1, por.size(), por);
        return l;
    };
    const struct {
        const char* name;
        QList<QByteArray> lineas;
        int movimientos;
        QStringList avisos;
    } cases[] = {
        {"adds up", bien, 3, {}},
        {"cut after the last movement",
         bien.mid(0, 6),
         3,
         {sin33.arg(cta).arg(3).arg(QStringLiteral("2 al debe por 43,85, 1 al haber por 1.500,00")),
          QStringLiteral("falta el registro de final de fichero (88)")}},
        {"cut after a concept record",
         bien.mid(0, 5),
         2,
         {sin33.arg(cta).arg(2).arg(QStringLiteral("1 al debe por 42,35, 1 al haber por 1.500,00")),
          QStringLiteral("falta el registro de final de fichero (88)")}},
        {"tampered debit total",
         cambiar(6, 26, "00000000004386"),
         3,
         {QStringLiteral("los apuntes al debe de la cuenta %1 suman 43,85 y su registro 33 dice "
                         "43,86")
              .arg(cta)}},
        {"tampered credit count",
         cambiar(6, 40, "00002"),
         3,
         {QStringLiteral("la cuenta %1 tiene 1 apuntes al haber y su registro 33 dice 2")
              .arg(cta)}},
        {"tampered closing balance",
         cambiar(6, 59, "1"),
         3,
         {QStringLiteral("en la cuenta %1 el saldo inicial (12.345,67) más el haber (1.500,00) "
                         "menos el debe (43,85) da 13.801,82 y el saldo final del registro 33 es "
                         "-13.801,82")
              .arg(cta)}},
        {"tampered record count",
         cambiar(7, 21, "000008"),
         3,
         {QStringLiteral("el registro 88 dice 8 registros y el fichero tiene 7 antes de él")}},
        {"movement outside the period",
         cambiar(3, 11, "190401"),
         3,
         {QStringLiteral("la cuenta %1 tiene 1 movimiento(s) con fecha de operación fuera de su "
                         "periodo (del 01/03/2019 al 31/03/2019); el primero, en la línea 4, es "
                         "del 01/04/2019")
              .arg(cta)}},
        {"end records of another account",
         cambiar(6, 11, "0200051333"),
         3,
         {QStringLiteral("el registro 33 de la línea 7 es de la cuenta 2100 0418 0200051333 y no "
                         "de la cuenta %1")
              .arg(cta)}},
        {"no record 11: read as always, nothing checked", bien.mid(1, 4), 2, {}},
    };
    // Fresh directory, kit and state per case; a default layout suffices because the .n43 file
    // loads with no mapper at all.
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        TFileDataInfo layout;
        const QString file = dir.write(QStringLiteral("extracto.n43"), n43::fichero(c.lineas));
        // Warnings never make the load fail: the movements read are kept and counted.
        EXPECT_TRUE(st.loadExtracto(file, layout, false)) << c.name;
        EXPECT_EQ(st.fExtracto.size(), static_cast<std::size_t>(c.movimientos)) << c.name;
        EXPECT_EQ(st.fAvisosExtracto, c.avisos) << c.name;
        // Shown once, after the wait window has gone.
        const QStringList shown = kit.textsOf(Kind::Informacion);
        if (c.avisos.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(shown,
                      QStringList{QLatin1String(kAviso) + c.avisos.join(QStringLiteral("; "))})
                << c.name;
            // The information box is the last thing shown, so it comes after the wait window has
            // been taken down.
            EXPECT_EQ(kit.shown().back().kind, Kind::Informacion) << c.name;
            EXPECT_EQ(kit.shown().back().caption, QStringLiteral("  Información")) << c.name;
        }
        EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty()) << c.name;
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
    }
}

TEST(LoadExtractoNorma43, AccountOfTheHeaderRecord) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout;
    ASSERT_TRUE(st.loadExtracto(
        dir.write(QStringLiteral("e.n43"), n43::fichero(n43::lineas({unaCuenta()}))), layout,
        false));
    ASSERT_EQ(st.fCuentasExtracto.size(), 1u);
    EXPECT_EQ(st.fCuentaExtracto, 0);
    const TCuentaN43& c = st.fCuentasExtracto[0];
    EXPECT_EQ(c.etiqueta(), QStringLiteral("2100 0418 0200051332"));
    EXPECT_EQ(c.iban(), QStringLiteral("ES9121000418450200051332"));
    EXPECT_EQ(c.nombre, QStringLiteral("EMPRESA DE PRUEBA SL"));
    EXPECT_EQ(c.desde, fromQDate(QDate(2019, 3, 1)));
    EXPECT_EQ(c.hasta, fromQDate(QDate(2019, 3, 31)));
    // fromRaw takes two more decimals than the file's cents: 1234567 becomes 123456700, and the
    // closing 13.801,82 becomes 138018200.
    EXPECT_EQ(c.saldoInicial, Money::fromRaw(123456700));
    EXPECT_EQ(c.saldoFinal, Money::fromRaw(138018200));
    EXPECT_EQ(c.movimientos, 3);
    // A file without record 11 has no account.
    ASSERT_TRUE(st.loadExtracto(
        dir.write(QStringLiteral("s.n43"), r22("190315", "17004", "1", "00000001234567")), layout,
        false));
    // A file of only a movement record leaves no account list, and the chosen index falls back to
    // -1.
    EXPECT_TRUE(st.fCuentasExtracto.empty());
    EXPECT_EQ(st.fCuentaExtracto, -1);
}

TEST(LoadExtractoNorma43, SeveralAccountsLoadOnlyTheChosenOne) {
    TTempDir dir;
    const QString file =
        dir.write(QStringLiteral("tres.n43"), n43::fichero(n43::lineas(n43::tresCuentas())));
    // Today's reading of the whole file gives the keys every account must keep.
    TMovimientos todos;
    TRangoFechas rango;
    QString error;
    // readNorma43 reads every account of the file into six movements; their descriptions are what
    // each single-account load must reproduce.
    ASSERT_TRUE(readNorma43(file, todos, rango, error)) << error.toStdString();
    const QStringList todas = describe(todos);
    ASSERT_EQ(todas.size(), 6);
    const struct {
        int cuenta;
        QStringList movimientos;
        const char* primera;
    } cases[] = {
        {0, todas.mid(0, 2), "04/03/2019"},
        {1, todas.mid(2, 3), "01/03/2019"},
        {2, todas.mid(5, 1), "15/03/2019"},
    };
    for (const auto& c : cases) {
        TScriptedDialogKit kit;
        TScriptedElegirCuenta elegir;
        elegir.respuesta = c.cuenta;
        TEstadoCarga st(kit);
        st.setElegirCuenta(&elegir);
        TFileDataInfo layout;
        // Each load asks exactly once and offers all three accounts, with each account's own name
        // and movement count.
        ASSERT_TRUE(st.loadExtracto(file, layout, false)) << c.cuenta;
        EXPECT_EQ(elegir.veces, 1);
        ASSERT_EQ(elegir.vistas.size(), 3u);
        EXPECT_EQ(elegir.vistas[1].nombre, QStringLiteral("EMPRESA CUENTA DOS"));
        EXPECT_EQ(elegir.vistas[1].movimientos, 3);
        EXPECT_EQ(describe(st.fExtracto), c.movimientos) << c.cuenta;
        EXPECT_EQ(st.fCuentaExtracto, c.cuenta);
        // The statement's start date is the first date of the chosen account, not of the whole
        // file.
        EXPECT_EQ(TCustomDateUtils::dateToString(st.fFechaExtractoInicio, QStringLiteral("/")),
                  QLatin1String(c.primera));
        EXPECT_TRUE(kit.textsOf(Kind::Informacion).isEmpty()) << c.cuenta;
        EXPECT_FALSE(kit.esperaVisible());
    }
    // Concept lines stay with the movement of their own account.
    EXPECT_TRUE(todas[1].contains(QStringLiteral("RECIBO LUZ"))) << todas[1].toStdString();
    EXPECT_TRUE(todas[1].contains(QStringLiteral("SEGUNDO CONCEPTO A")));
    EXPECT_TRUE(todas[4].contains(QStringLiteral("ULTIMO DE B")));
    EXPECT_TRUE(todas[4].contains(QStringLiteral("CONTINUA B")));
    EXPECT_FALSE(todas[4].contains(QStringLiteral("UNICO DE C")));

    // Escape: nothing loads and nothing is said; a previous statement is gone too.
    TScriptedDialogKit kit;
    TScriptedElegirCuenta elegir;
    TEstadoCarga st(kit);
    st.setElegirCuenta(&elegir);
    TFileDataInfo layout;
    EXPECT_FALSE(st.loadExtracto(file, layout, false));
    // Leaving the choice also empties a statement that may have been there and resets its start
    // date.
    EXPECT_TRUE(st.fExtracto.empty());
    EXPECT_EQ(st.fFechaExtractoInicio, kNoDate);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_TRUE(kit.textsOf(Kind::Informacion).isEmpty());
    EXPECT_FALSE(kit.esperaVisible());

    // An account named beforehand (as the command line and a stored reconciliation do) is
    // taken without asking; a name that is not in the file asks.
    elegir.veces = 0;
    // Written with spaces, this still matches the third account, so its single movement loads
    // without asking.
    st.fCuentaN43 = QStringLiteral("ES76 2077 0024 0031 0257 5766");
    ASSERT_TRUE(st.loadExtracto(file, layout, false));
    EXPECT_EQ(elegir.veces, 0);
    EXPECT_EQ(describe(st.fExtracto), todas.mid(5, 1));
    // An IBAN found in no account of the file falls back to asking; the chooser still answers -1,
    // so the load fails.
    st.fCuentaN43 = QStringLiteral("ES0000000000000000000000");
    EXPECT_FALSE(st.loadExtracto(file, layout, false));
    EXPECT_EQ(elegir.veces, 1);

    // Nobody to ask: the load fails naming the accounts.
    TScriptedDialogKit kit2;
    // No chooser is set on this state, so several accounts cannot be resolved.
    TEstadoCarga sinVentana(kit2);
    EXPECT_FALSE(sinVentana.loadExtracto(file, layout, false));
    ASSERT_EQ(kit2.textsOf(Kind::Error).size(), 1);
    // The error text lists the accounts by IBAN, here checked for the third one.
    EXPECT_TRUE(kit2.textsOf(Kind::Error)[0].contains(QStringLiteral("ES7620770024003102575766")))
        << kit2.textsOf(Kind::Error)[0].toStdString();
}

// A record 23 that opens a new account (before its first movement) is lost, as before the
// first movement of any file, instead of being glued to the previous account's movement.
TEST(LoadExtractoNorma43, ConceptBetweenAccountsStaysOut) {
    QList<QByteArray> l = n43::lineas(n43::tresCuentas());
    // After the record 11 of the second account (line 7).
    ASSERT_TRUE(l[7].startsWith("110081"));
    // Inserting at index 8 puts the concept record right after the second account's record 11,
    // before that account's first movement.
    l.insert(8, n43::registro23("SUELTO"));
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TScriptedElegirCuenta elegir;
    st.setElegirCuenta(&elegir);
    TFileDataInfo layout;
    // The accounts on both sides of the stray record are loaded in turn; neither may carry its
    // text.
    for (int cuenta : {0, 1}) {
        elegir.respuesta = cuenta;
        ASSERT_TRUE(
            st.loadExtracto(dir.write(QStringLiteral("e.n43"), n43::fichero(l)), layout, false));
        for (const QString& m : describe(st.fExtracto))
            EXPECT_FALSE(m.contains(QStringLiteral("SUELTO"))) << m.toStdString();
    }
}

}  // namespace
