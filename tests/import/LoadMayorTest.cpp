/*
 * Tests for loading a ledger through TEstadoCarga, using a scripted dialog kit that records every
 * text and wait window and a scripted column mapper that answers the column window. Each test
 * writes a file into a temporary directory and calls loadMayor. It either passes the state's own
 * layout and asks, or passes a hand-built TFileDataInfo and does not ask. It then checks the
 * loaded entries, the date range, the sub-account fields and the texts shown. Beyond the asked
 * path, a table of failing inputs and several loads on one state show which fields carry over and
 * which are cleared.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Header line plus four entries. Two lines share entry number 1, and the last one is dated before
// the rest and names a different sub-account, so this one file exercises both the special-entry
// filter and the date range.
const QByteArray kMayor =
    "Asiento;Fecha;Concepto;Debe;Haber;Cuenta;Nombre\r\n"
    "1;01/01/2019;Apertura;1.000,00;;5720001;Banco uno\r\n"
    "15;3/1/19;Cobro cliente;250,50;;5720001;Banco uno\r\n"
    "16;04/01/2019;Pago proveedor;;99,99;5720001;Banco uno\r\n"
    "1;31/12/2018;Apertura bis;5,00;;5720009;Banco ultimo\r\n";

TEST(LoadMayorTexto, AskedLayoutLoadsEveryEntryButTheSpecialOnes) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TScriptedColumnMapper mapper;
    // Choices count columns from 1 as they appear in the file, with 0 for none; the "no date
    // column" case below passes 0 first and gets the missing-date error.
    TColumnChoices choices = elegir(2, 3, 4, 5, 1, 6, 7);
    // Marking entry number 1 as the opening entry drops both lines numbered 1, which is why only
    // two of the four data lines reach fMayor.
    choices.apertura = QStringLiteral("1");
    mapper.choices = choices;
    TEstadoCarga st(kit, &mapper);
    const QString file = dir.write(QStringLiteral("mayor.csv"), kMayor);
    // With the state's own layout and ask set to true, the mapper is shown once and its answers
    // are written back into fMayorColData, as checked further down.
    ASSERT_TRUE(st.loadMayor(file, &st.fMayorColData, true));
    // "3/1/19" comes out as 03/01/2019, and "1.000,00"-style amounts become plain decimals such as
    // 250.50; the last field is the entry number.
    EXPECT_EQ(
        describe(st.fMayor),
        (QStringList{
            QStringLiteral("%1|03/01/2019|Cobro cliente|250.50|0.00|15").arg(clave(2019, 1, 3, 2)),
            QStringLiteral("%1|04/01/2019|Pago proveedor|0.00|99.99|16").arg(clave(2019, 1, 4, 3)),
        }));
    // Every line read counts for the date range and the sub-account, dropped ones too.
    EXPECT_EQ(st.fFechaMayorInicio, fromQDate(QDate(2018, 12, 31)));
    // The start of the range, 31/12/2018, comes from the dropped last line; the end, 04/01/2019,
    // comes from a kept one.
    EXPECT_EQ(st.fFechaMayorFin, fromQDate(QDate(2019, 1, 4)));
    // The code and name are those of the last line read, 5720009, even though that line was
    // dropped.
    EXPECT_EQ(st.fCodigoCuentaM, QStringLiteral("5720009"));
    EXPECT_EQ(st.fNombreCuentaM, QStringLiteral("Banco ultimo"));
    EXPECT_EQ(st.fMayorColData.fPatternColumns.fStartLine, 1);
    EXPECT_EQ(st.fMayorColData.fidApertura, 1);
    ASSERT_EQ(mapper.calls.size(), 1);
    EXPECT_EQ(mapper.calls[0].header, QStringLiteral("Información mayor contable"));
    EXPECT_FALSE(mapper.calls[0].isExtracto);
    EXPECT_EQ(kit.textsOf(Kind::Espera),
              QStringList{QStringLiteral("Cargando mayor..espere por favor..")});
    EXPECT_FALSE(kit.esperaVisible());
    // The statement side is not touched.
    EXPECT_TRUE(st.fIsEB);
    EXPECT_EQ(st.fFechaExtractoInicio, kNoDate);
}

// One row of the failure table. The file name's extension decides whether the file is read at all.
// movimientos is the expected count of loaded entries, and an empty error means no error text is
// expected.
struct MayorCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    std::optional<TColumnChoices> choices;  // none: the user leaves with "Salir"
    int movimientos;
    const char* error;
};

// Copies the choices and marks entry 1 as the opening entry, so that in the "only special entries"
// case every line is dropped.
TColumnChoices conApertura(TColumnChoices c) {
    c.apertura = QStringLiteral("1");
    return c;
}

TEST(LoadMayorTexto, FailuresAndEdgeCases) {
    const MayorCase cases[] = {
        {"other extensions read nothing and say why", "mayor.txt", kMayor, elegir(2, 3, 4, 5), 0,
         "No se ha cargado ningún movimiento del mayor contable %1: el mayor contable se lee de "
         "ficheros .csv, .xls o .xlsx"},
        {"Norma 43 is not a ledger", "mayor.n43", r22("190101", "17004", "1", "00000000000100"),
         elegir(2, 3, 4, 5), 0,
         "No se ha cargado ningún movimiento del mayor contable %1: el mayor contable se lee de "
         "ficheros .csv, .xls o .xlsx"},
        {"seventh data line shorter than the highest column", "m.csv",
         "F;C;D;H;A\n01/01/2019;a;1;;1\n02/01/2019;b;1;;1\n03/01/2019;c;1;;1\n04/01/2019;d;1;;1\n"
         "05/01/2019;e;1;;1\n06/01/2019;f;1;;1\n07/01/2019;g;1\n",
         elegir(1, 2, 3, 4, 5), 0,
         "Error leyendo línea 7. Error: la línea tiene 3 campos y no llega a la columna 4"},
        {"date that does not exist", "m.csv", "F;C;D;H\n01/01/2019;a;1;\n01/13/2019;a;1;\n",
         elegir(1, 2, 3, 4), 0, "Error leyendo el campo fecha en la línea 3"},
        {"amount that is not a number", "m.csv", "F;C;D;H\n01/12/2019;a;1 000;\n",
         elegir(1, 2, 3, 4), 0, "Error leyendo línea 1. Error: '1 000' no es un importe válido"},
        {"only special entries", "m.CSV", "1;01/01/2019;a;1;\n1;02/01/2019;a;1;\n",
         conApertura(elegir(2, 3, 4, 5, 1, 0, 0, false)), 0,
         "No se ha cargado ningún movimiento del mayor contable %1: ninguna línea del fichero "
         "tiene un movimiento que "
         "cargar"},
        {"no date column", "m.csv", kMayor, elegir(0, 3, 4, 5), 0,
         "No se ha cargado ningún movimiento del mayor contable %1: no se ha indicado la columna "
         "de la fecha (\"Fecha del "
         "Asiento\")"},
        {"empty file", "m.csv", "", elegir(2, 3, 4, 5), 0,
         "No se ha cargado ningún movimiento del mayor contable %1: el fichero está vacío"},
        {"leaving the window", "m.csv", kMayor, std::nullopt, 0,
         "No se ha cargado ningún movimiento del mayor contable %1: se ha salido de la ventana de "
         "columnas sin guardar "
         "(\"Salir\")"},
        {"binary junk", "m.csv", QByteArray("\x00\x01\xff;\xfe\x80\n\x1b[2J;;\x00", 14),
         elegir(1, 2, 3, 4, 0, 0, 0, false), 0, "Error leyendo el campo fecha en la línea 1"},
        {"spreadsheet date style is normalised too", "m.csv", "5/3/2019;a;1;\n",
         elegir(1, 2, 3, 4, 0, 0, 0, false), 1, ""},
    };
    // Each case gets a fresh directory, kit, mapper and state, so texts and entries cannot leak
    // from one case into the next.
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        mapper.choices = c.choices;
        TEstadoCarga st(kit, &mapper);
        // A known range is set before loading so that a failed load can be shown to leave it
        // untouched.
        const TDate before = fromQDate(QDate(2000, 1, 1));
        st.fFechaMayorInicio = st.fFechaMayorFin = before;
        const QString file = dir.write(QString::fromLatin1(c.fileName), c.bytes);
        const bool ok = st.loadMayor(file, &st.fMayorColData, true);
        EXPECT_EQ(ok, c.movimientos > 0) << c.name;
        EXPECT_EQ(st.fMayor.size(), static_cast<std::size_t>(c.movimientos)) << c.name;
        // An empty error string means no error is expected; any "%1" in it is replaced by the
        // file's full path before comparing.
        const bool expectError = *c.error != 0;
        const QString error = QString::fromUtf8(c.error);
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  expectError
                      ? QStringList{error.contains(QStringLiteral("%1")) ? error.arg(file) : error}
                      : QStringList{})
            << c.name;
        // No case produces a plain message: failures in this table are reported only as errors.
        EXPECT_TRUE(kit.textsOf(Kind::Mensaje).isEmpty()) << c.name;
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
        if (!ok) {
            EXPECT_EQ(st.fFechaMayorInicio, before) << c.name;
            EXPECT_EQ(st.fFechaMayorFin, before) << c.name;
        }
    }
}

// One state loads several ledgers in a row. onClearConciliados counts how often match marks are
// cleared, which is once per successful load here.
TEST(LoadMayor, SubAccountAndMatchMarksAcrossLoads) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    int cleared = 0;
    st.onClearConciliados = [&] { ++cleared; };
    // Hand-built layout with its sub-account columns set. Because ask is false and the state has
    // no mapper, no window is involved.
    TFileDataInfo conCuenta(QString(), 0, 5, 6, 1, 3, 4, 2, -1);
    conCuenta.fPatternColumns.fStartLine = 1;
    ASSERT_TRUE(st.loadMayor(dir.write(QStringLiteral("a.csv"), kMayor), &conCuenta, false));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(st.fMayor.size(), 4u);  // no special entry set: both lines of entry 1 stay
    EXPECT_EQ(st.fCodigoCuentaM, QStringLiteral("5720009"));
    // A match mark is placed on the first entry so the next load can be checked to clear it on
    // every node.
    st.fMayor.nodos()[0]->fConciliado = QStringLiteral("1_2");

    // A layout without sub-account columns keeps what the previous ledger named.
    TFileDataInfo sinCuenta(QString(), -1, -1, -1, 1, 3, 4, 2, -1);
    sinCuenta.fPatternColumns.fStartLine = 1;
    ASSERT_TRUE(st.loadMayor(dir.write(QStringLiteral("b.csv"), kMayor), &sinCuenta, false));
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(st.fCodigoCuentaM, QStringLiteral("5720009"));
    EXPECT_EQ(st.fNombreCuentaM, QStringLiteral("Banco ultimo"));
    EXPECT_EQ(st.fMayor.size(), 4u);
    for (const auto& n : st.fMayor.nodos())
        EXPECT_TRUE(n->fConciliado.isEmpty());

    // Without a layout every column is absent: nothing loads.
    EXPECT_FALSE(st.loadMayor(dir.file(QStringLiteral("b.csv")), nullptr, false));
    // A failed load with a null layout empties fMayor, unlike the missing file below.
    EXPECT_TRUE(st.fMayor.empty());

    // A missing file changes nothing.
    ASSERT_TRUE(st.loadMayor(dir.file(QStringLiteral("b.csv")), &sinCuenta, false));
    // A path that does not exist and a directory both give the same message. The kit is cleared
    // each time so only this load's text is compared, and fMayor keeps its four entries.
    for (const QString& missing : {dir.file(QStringLiteral("zz.csv")), dir.path()}) {
        kit.clear();
        EXPECT_FALSE(st.loadMayor(missing, &sinCuenta, false));
        EXPECT_EQ(kit.textsOf(Kind::Mensaje),
                  QStringList{QStringLiteral("El archivo del mayor contable no existe")});
        EXPECT_EQ(st.fMayor.size(), 4u);
    }
    // A blank name takes the page's file.
    st.fFileNameMayor = dir.file(QStringLiteral("a.csv"));
    EXPECT_TRUE(st.loadMayor(QString(), &sinCuenta, false));
}

}  // namespace
