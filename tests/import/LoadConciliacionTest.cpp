/*
 * Drives the reconciliation reloads, which read the statement and ledger from paths and zero-based
 * columns kept in a TConciliacion, without asking for a layout. Files are written to a temporary
 * folder, and guardada() builds the stored settings. The statement reload keeps lines as written,
 * records no date range, leaves the sub-account fields alone and calls onClearConciliados once per
 * attempt. The ledger reload drops the special entries, keeps dates as written and closes its wait
 * window whatever the outcome.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// A stored reconciliation whose statement has date, description, debit, credit and entry in
// columns 0 to 4 and whose ledger has entry, date, description, debit, credit in 0 to 4.
TConciliacion guardada(const QString& extracto, const QString& mayor, int startLine) {
    TConciliacion con;
    con.fRutaExtracto = extracto;
    con.fRutaMayor = mayor;
    con.fColFechaIdx_e = 0;
    con.fColConceptoIdx_e = 1;
    con.fColDebeIdx_e = 2;
    con.fColHaberIdx_e = 3;
    con.fColAsientoIdx_e = 4;
    // Both files use one start line; 1 skips a single header line.
    con.fStartLine_e = startLine;
    con.fColAsientoIdx = 0;
    con.fColFechaIdx = 1;
    con.fColConceptoIdx = 2;
    con.fColDebeIdx = 3;
    con.fColHaberIdx = 4;
    con.fStartLine = startLine;
    return con;
}

TEST(LoadExtractoConciliacion, ShowsEveryLineAsWritten) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    st.fIsEB = false;
    st.fCodigoCuentaE = QStringLiteral("430");
    const TConciliacion con =
        guardada(dir.write(QStringLiteral("extracto.csv"),
                           "F;C;D;H;A\n05/03/2019;a;1;;0\n06/03/2019;b;;2,5;7\n"),
                 QString(), 1);
    ASSERT_TRUE(st.loadExtractoConciliacion(con));
    // Entry 0 is not left out, no date range or sub-account is recorded.
    EXPECT_EQ(
        describe(st.fExtracto),
        (QStringList{QStringLiteral("%1|05/03/2019|a|1.00|0.00|").arg(clave(2019, 3, 5, 1)),
                     QStringLiteral("%1|06/03/2019|b|0.00|2.50|").arg(clave(2019, 3, 6, 2))}));
    EXPECT_FALSE(st.fIsEB);
    EXPECT_EQ(st.fCodigoCuentaE, QStringLiteral("430"));
    EXPECT_EQ(st.fFechaExtractoInicio, kNoDate);
    // No dialog is shown at all, not even a wait window.
    EXPECT_TRUE(kit.shown().isEmpty());
}

TEST(LoadExtractoConciliacion, NormaFortyThreeAndFailures) {
    TTempDir dir;
    // A single movement record, in a file with an upper-case .N43 extension that still loads as
    // Norma 43.
    const QString n43 = dir.write(QStringLiteral("extracto.N43"),
                                  r22("190315", "17004", "1", "00000000001000") + "\n");
    const struct {
        const char* name;
        QString file;
        int movimientos;
        const char* error;
        const char* mensaje;
    } cases[] = {
        {"Norma 43 without a date range", n43, 1, "", ""},
        {"written date not DD/MM/YYYY",
         dir.write(QStringLiteral("a.csv"), "F\n05/03/2019;a;1;;\n5/3/2019;b;1;;\n"), 0,
         "Error leyendo línea 2. Error: '5/' no es un valor entero válido", ""},
        {"missing file", dir.file(QStringLiteral("no.csv")), 0, "",
         "El archivo del extracto no existe"},
        {"a folder is no file", dir.path(), 0, "", "El archivo del extracto no existe"},
    };
    for (const auto& c : cases) {
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        int cleared = 0;
        st.onClearConciliados = [&] { ++cleared; };
        const bool ok = st.loadExtractoConciliacion(guardada(c.file, QString(), 1));
        // Success means neither an error nor a message was shown.
        EXPECT_EQ(ok, !*c.error && !*c.mensaje) << c.name;
        EXPECT_EQ(st.fExtracto.size(), static_cast<std::size_t>(c.movimientos)) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  *c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{})
            << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Mensaje),
                  *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{})
            << c.name;
        EXPECT_EQ(st.fFechaExtractoInicio, kNoDate) << c.name;
        // Clearing runs once for each call, even when the file is missing or fails to read.
        EXPECT_EQ(cleared, 1) << c.name;
    }
}

TEST(LoadMayorConciliacion, TwoDigitYearsSpecialEntriesAndQuarters) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TConciliacion con = guardada(
        QString(),
        dir.write(QStringLiteral("mayor.csv"),
                  "A;F;C;D;H\n1;01/01/19;apertura;5;\n2;05/03/19;uno;1;\n3;05/10/2021;dos;;2\n"
                  "9;31/12/99;cierre;;1\n4;05/13/2019;raro;1;\n0;06/03/2019;cero;1;\n"),
        1);
    // Entries 1 and 9 are the opening and closing entries. No regularisation entry is set, so it
    // reads as "0" and the entry 0 line is dropped too.
    con.fIdApertura_m = 1;
    con.fIdCierre_m = 9;
    ASSERT_TRUE(st.loadMayorConciliacion(con));
    EXPECT_EQ(st.fIdAperturaStr, QStringLiteral("1"));
    EXPECT_EQ(st.fIdReguStr, QStringLiteral("0"));
    EXPECT_EQ(st.fIdCierreStr, QStringLiteral("9"));
    // Nothing is validated: month 13 loads with quarter 0; entry 0 is a special text "0".
    EXPECT_EQ(
        describe(st.fMayor),
        (QStringList{QStringLiteral("%1|05/03/19|uno|1.00|0.00|2").arg(clave(2019, 3, 5, 2)),
                     QStringLiteral("%1|05/10/2021|dos|0.00|2.00|3").arg(clave(2021, 10, 5, 3)),
                     QStringLiteral("%1|05/13/2019|raro|1.00|0.00|4").arg(clave(2019, 13, 5, 5))}));
    // The two-digit year 19 is read as 2019, while the date text stays 05/03/19.
    EXPECT_EQ(st.fMayor.nodos()[0]->fYear, 2019);
    // Quarters follow the month: March gives 1, October 4, and month 13 gives 0.
    EXPECT_EQ(st.fMayor.nodos()[0]->fTrimestre, 1);
    EXPECT_EQ(st.fMayor.nodos()[1]->fTrimestre, 4);
    EXPECT_EQ(st.fMayor.nodos()[2]->fTrimestre, 0);
    // No ledger start date is recorded either.
    EXPECT_EQ(st.fFechaMayorInicio, kNoDate);
    EXPECT_EQ(kit.textsOf(Kind::Espera),
              QStringList{QStringLiteral("Cargando mayor contable..espere por favor..")});
    EXPECT_FALSE(kit.esperaVisible());
}

TEST(LoadMayorConciliacion, FailuresCloseTheWaitWindow) {
    TTempDir dir;
    const struct {
        const char* name;
        QString file;
        bool ok;
        int movimientos;
        const char* error;
        const char* mensaje;
    } cases[] = {
        {"other extension reads nothing", dir.write(QStringLiteral("m.txt"), "1;01/01/2019;a;1;\n"),
         true, 0, "", ""},
        {"amount that is not a number",
         dir.write(QStringLiteral("m.csv"), "A\n1;01/01/2019;a;1;\n2;02/01/2019;b;uno;\n"), false,
         0, "Error leyendo línea 2. Error: 'uno' no es un importe válido", ""},
        {"missing file", dir.file(QStringLiteral("x.csv")), false, 0, "",
         "El archivo del mayor contable no existe"},
    };
    for (const auto& c : cases) {
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        EXPECT_EQ(st.loadMayorConciliacion(guardada(QString(), c.file, 1)), c.ok) << c.name;
        EXPECT_EQ(st.fMayor.size(), static_cast<std::size_t>(c.movimientos)) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  *c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{})
            << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Mensaje),
                  *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{})
            << c.name;
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
    }
}

}  // namespace
