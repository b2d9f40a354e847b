/*
 * Covers loadExtracto on text and Norma 43 statement files. With the last argument true, the
 * column window is asked once per load and the chosen layout is stored in fExtractoColData; with
 * false, the passed layout is used and no window shows. The cases check the movements kept and
 * their keys, the special entries left out, the sub-account taken from the first data line, and
 * the error text of each failure. They also check the state left by a missing file or a failed
 * load, and the limits of field access and key width.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// One scripted load: the file bytes, what the window saves, the describe() lines expected and the
// single error text expected.
struct CsvCase {
    const char* name;
    QByteArray bytes;
    std::optional<TColumnChoices> choices;  // none: the user leaves with "Salir"
    QStringList movimientos;
    const char* error;  // empty: no error dialog
};

// Sets the opening, regularisation and closing entry texts on top of the choices, with
// regularisation and closing defaulting to "0".
TColumnChoices conEspeciales(TColumnChoices c, const char* apertura, const char* regu = "0",
                             const char* cierre = "0") {
    c.apertura = QString::fromLatin1(apertura);
    c.regularizacion = QString::fromLatin1(regu);
    c.cierre = QString::fromLatin1(cierre);
    return c;
}

// A text statement chosen in the file dialog: the user confirms the columns, then it loads.
TEST(LoadExtractoTexto, AskedLayoutLoadsTheLines) {
    // The base key of 5 March. Each line adds its zero-based line number in the file, so with a
    // header the first data line is k0305 + 1, and without one it is k0305.
    const qint64 k0305 = clave(2019, 3, 5, 0);
    // Error texts number lines two ways. A bad date names the one-based line: the sixth line,
    // 31/02/2019, gives 6, and a header read as data gives 1. Other read errors name the
    // zero-based line: the too-short third line gives 2, and a bad amount on the first line gives
    // 0.
    const CsvCase cases[] = {
        {"header and columns 1 to 4",
         "Fecha;Concepto;Debe;Haber\r\n05/03/2019;Transferencia;1.234,56;\r\n",
         elegir(1, 2, 3, 4),
         {QStringLiteral("%1|05/03/2019|Transferencia|1234.56|0.00|").arg(k0305 + 1)},
         ""},
        {"short date is normalised",
         "5-3-19;Recibo;;-12,5\n",
         elegir(1, 2, 3, 4, 0, 0, 0, false),
         {QStringLiteral("%1|05/03/2019|Recibo|0.00|-12.50|").arg(k0305)},
         ""},
        {"columns in another order",
         "x;Haber;Fecha;Debe;Concepto\n;  7,00 ;05/03/2019; ;Abono\n",
         elegir(3, 5, 4, 2),
         {QStringLiteral("%1|05/03/2019|Abono|0.00|7.00|").arg(k0305 + 1)},
         ""},
        {"without special entries entry 0 is dropped and an empty entry kept",
         "F;C;D;H;A\n05/03/2019;uno;1;;0\n05/03/2019;dos;2;;\n05/03/2019;tres;3;; 0\n"
         "05/03/2019;cuatro;4;;7\n",
         elegir(1, 2, 3, 4, 5),
         {QStringLiteral("%1|05/03/2019|dos|2.00|0.00|").arg(k0305 + 2),
          QStringLiteral("%1|05/03/2019|tres|3.00|0.00| 0").arg(k0305 + 3),
          QStringLiteral("%1|05/03/2019|cuatro|4.00|0.00|7").arg(k0305 + 4)},
         ""},
        {"special entries are left out",
         "05/03/2019;apertura;1;;1\n05/03/2019;normal;2;;2\n05/03/2019;regu;3;;88\n"
         "05/03/2019;cierre;4;;99\n05/03/2019;otro;5;;0\n",
         conEspeciales(elegir(1, 2, 3, 4, 5, 0, 0, false), "1", "88", "99"),
         {QStringLiteral("%1|05/03/2019|normal|2.00|0.00|2").arg(k0305 + 1),
          QStringLiteral("%1|05/03/2019|otro|5.00|0.00|0").arg(k0305 + 4)},
         ""},
        // These three used to load nothing and say nothing.
        {"no date column says so",
         "05/03/2019;a;1;2\n",
         elegir(0, 2, 3, 4),
         {},
         "No se ha cargado ningún movimiento del extracto %1: no se ha indicado la columna de la "
         "fecha (\"Fecha del "
         "Asiento\")"},
        {"leaving the window says so",
         "05/03/2019;a;1;2\n",
         std::nullopt,
         {},
         "No se ha cargado ningún movimiento del extracto %1: se ha salido de la ventana de "
         "columnas sin guardar "
         "(\"Salir\")"},
        {"empty file says so",
         "",
         elegir(1, 2, 3, 4),
         {},
         "No se ha cargado ningún movimiento del extracto %1: el fichero está vacío"},
        {"only special entries says so",
         "05/03/2019;a;1;;1\n",
         conEspeciales(elegir(1, 2, 3, 4, 5, 0, 0, false), "1"),
         {},
         "No se ha cargado ningún movimiento del extracto %1: ninguna línea del fichero tiene un "
         "movimiento que "
         "cargar"},
        {"line shorter than the highest column",
         "F;C;D;H\n05/03/2019;a;1;2\n05/03/2019;b;1\n05/03/2019;c;1;2\n",
         elegir(1, 2, 3, 4),
         {},
         "Error leyendo línea 2. Error: la línea tiene 3 campos y no llega a la columna 4"},
        {"wrong date on the fifth data line reports that line",
         "F;C;D;H\n01/03/2019;a;1;\n02/03/2019;b;1;\n03/03/2019;c;1;\n04/03/2019;d;1;\n"
         "31/02/2019;e;1;\n",
         elegir(1, 2, 3, 4),
         {},
         "Error leyendo el campo fecha en la línea 6"},
        {"header line read as data",
         "Fecha;Concepto;Debe;Haber\n05/03/2019;a;1;\n",
         elegir(1, 2, 3, 4, 0, 0, 0, false),
         {},
         "Error leyendo el campo fecha en la línea 1"},
        {"amount that is not a number",
         "05/03/2019;a;12,3,4;\n",
         elegir(1, 2, 3, 4, 0, 0, 0, false),
         {},
         "Error leyendo línea 0. Error: '12,3,4' no es un importe válido"},
        {"empty line at the end fails on its date",
         "05/03/2019;a;1;\n\n",
         elegir(1, 2, 3, 4, 0, 0, 0, false),
         {},
         "Error leyendo el campo fecha en la línea 2"},
        {"date field beyond a short line",
         "F;C;D;H\n1;a;1;05/03/2019\n\n",
         elegir(4, 2, 3, 1),
         {},
         "Error leyendo línea 2. Error: la línea tiene 1 campos y no llega a la columna 4"},
        {"binary junk",
         QByteArray("\x00\x01\xff;\xfe\x80\n\x1b[2J;;\x00", 14),
         elegir(1, 2, 3, 4, 0, 0, 0, false),
         {},
         "Error leyendo el campo fecha en la línea 1"},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        mapper.choices = c.choices;
        TEstadoCarga st(kit, &mapper);
        const QString file = dir.write(QStringLiteral("extracto.csv"), c.bytes);
        // True asks the window and stores its layout in fExtractoColData.
        const bool ok = st.loadExtracto(file, st.fExtractoColData, true);
        const bool expectError = *c.error != 0;
        // A load succeeds exactly when it keeps a movement, so every error case has an empty list.
        EXPECT_EQ(ok, !c.movimientos.isEmpty()) << c.name;
        // With no special entries set, only the entry text "0" is dropped, while an empty entry
        // and " 0" are kept. Once opening 1, regularisation 88 and closing 99 are set, those three
        // are dropped and 0 is kept.
        EXPECT_EQ(describe(st.fExtracto), c.movimientos) << c.name;
        const QString error = QString::fromUtf8(c.error);
        // A %1 in the expected text stands for the written file path.
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  expectError
                      ? QStringList{error.contains(QStringLiteral("%1")) ? error.arg(file) : error}
                      : QStringList{})
            << c.name;
        // Error dialogs carry the caption "  Error", with two leading spaces.
        for (const auto& e : kit.shownOf(Kind::Error))
            EXPECT_EQ(e.caption, QStringLiteral("  Error")) << c.name;
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
        // The window is shown once even when the load then fails or is left. It is titled for a
        // statement and given the file name, the text type and no date column.
        ASSERT_EQ(mapper.calls.size(), 1) << c.name;
        EXPECT_EQ(mapper.calls[0].header, QStringLiteral("Información extracto")) << c.name;
        EXPECT_TRUE(mapper.calls[0].isExtracto) << c.name;
        EXPECT_EQ(mapper.calls[0].fileInfo.fFileName, file) << c.name;
        EXPECT_EQ(mapper.calls[0].fileInfo.fFileType, tftCSV) << c.name;
        EXPECT_EQ(mapper.calls[0].fileInfo.fPatternColumns.fFechaPos, -1) << c.name;
    }
}

// The window's layout is stored with zero-based columns, the one-based choices less one, but some
// of its choices are not carried over, as the checks below show.
TEST(LoadExtractoTexto, AskedLayoutIsKeptWithoutHeaderFlagDocumentOrSeparators) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TScriptedColumnMapper mapper;
    TColumnChoices choices = conEspeciales(elegir(2, 3, 4, 5, 1, 6, 7, false), "1", "2", "3");
    choices.documento = QStringLiteral("8");
    choices.separadorMiles = QStringLiteral(",");
    mapper.choices = choices;
    TEstadoCarga st(kit, &mapper);
    // Preset so the check below shows the header flag stays true, although the choices say no
    // header.
    st.fExtractoColData.fPatternColumns.fHasHeader = true;
    // An upper-case .CSV still reads as text.
    const QString file = dir.write(QStringLiteral("e.CSV"), "7;05/03/2019;a;1;;430001;Cliente\n");
    ASSERT_TRUE(st.loadExtracto(file, st.fExtractoColData, true));
    const TFileDataInfo& l = st.fExtractoColData;
    EXPECT_EQ(l.fFileName, QString());
    EXPECT_EQ(l.fPatternColumns.fIdAsientoPos, 0);
    EXPECT_EQ(l.fPatternColumns.fFechaPos, 1);
    EXPECT_EQ(l.fPatternColumns.fConceptoPos, 2);
    EXPECT_EQ(l.fPatternColumns.fDebePos, 3);
    EXPECT_EQ(l.fPatternColumns.fHaberPos, 4);
    EXPECT_EQ(l.fPatternColumns.fidSubcuentaPos, 5);
    EXPECT_EQ(l.fPatternColumns.fNombreSubcuentaPos, 6);
    EXPECT_EQ(l.fPatternColumns.fStartLine, 0);
    EXPECT_EQ(l.fidApertura, 1);
    EXPECT_EQ(l.fidRegu, 2);
    EXPECT_EQ(l.fidCierre, 3);
    EXPECT_TRUE(l.fPatternColumns.fHasHeader);
    // The document column chosen as 8 and the ',' thousands separator are not kept: the position
    // stays -1 and the separator '.'.
    EXPECT_EQ(l.fPatternColumns.fDocumentoPos, -1);
    EXPECT_EQ(l.fPatternColumns.fThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(st.fIdAperturaStr, QStringLiteral("1"));
    EXPECT_EQ(st.fIdReguStr, QStringLiteral("2"));
    EXPECT_EQ(st.fIdCierreStr, QStringLiteral("3"));
    // The first data line names a sub-account: the statement is another sub-account's extract.
    EXPECT_FALSE(st.fIsEB);
    EXPECT_EQ(st.fCodigoCuentaE, QStringLiteral("430001"));
    EXPECT_EQ(st.fNombreCuentaE, QStringLiteral("Cliente"));
    EXPECT_EQ(kit.textsOf(Kind::Espera),
              QStringList{QStringLiteral("Cargando extracto..espere por favor..")});

    // Leaving the window on the next file keeps the layout in force (it used to replace it with
    // absent columns) and says why nothing was loaded.
    const TPatternColumns antes = st.fExtractoColData.fPatternColumns;
    // With no saved choices, the window acts as if the user left with Salir.
    mapper.choices.reset();
    EXPECT_FALSE(st.loadExtracto(file, st.fExtractoColData, true));
    EXPECT_EQ(st.fExtractoColData.fPatternColumns.fFechaPos, antes.fFechaPos);
    EXPECT_EQ(st.fExtractoColData.fPatternColumns.fIdAsientoPos, antes.fIdAsientoPos);
    EXPECT_EQ(st.fExtractoColData.fidApertura, 1);
    EXPECT_EQ(st.fExtractoColData.fPatternColumns.fStartLine, antes.fStartLine);
    // A single error text says why nothing loaded.
    EXPECT_EQ(kit.textsOf(Kind::Error).size(), 1);
}

// Only the first data line decides: its code and name are recorded, and the second line's are
// ignored. An empty name still records the code, replaces the previous name with an empty one and
// leaves fIsEB true.
TEST(LoadExtractoTexto, SubAccountOnlyFromTheFirstDataLine) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool isEB;
        const char* codigo;
        const char* nombre;
    } cases[] = {
        {"name on the first line", "05/03/2019;1;5720001;Caja\n05/03/2019;2;5720002;Otra\n", false,
         "5720001", "Caja"},
        {"empty name on the first line", "05/03/2019;1;5720001;\n05/03/2019;2;5720002;Otra\n", true,
         "5720001", ""},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        // Preset so the checks show both values are overwritten.
        st.fNombreCuentaE = QStringLiteral("previo");
        st.fIsEB = false;
        // Date in column 0 and debit in column 1, with the third and fourth fields giving the
        // sub-account code and name.
        TFileDataInfo layout(QString(), -1, 2, 3, 0, 1, -1, -1, -1);
        ASSERT_TRUE(st.loadExtracto(dir.write(QStringLiteral("s.csv"), c.bytes), layout, false))
            << c.name;
        EXPECT_EQ(st.fIsEB, c.isEB) << c.name;
        EXPECT_EQ(st.fCodigoCuentaE, QLatin1String(c.codigo)) << c.name;
        EXPECT_EQ(st.fNombreCuentaE, QLatin1String(c.nombre)) << c.name;
    }
}

// The run and the command line reuse a stored layout: nothing is asked.
TEST(LoadExtractoTexto, StoredLayoutIsUsedAsIs) {
    const QByteArray bytes = "Fecha;Concepto;Debe;Haber\n05/03/2019;a;1;\n06/03/2019;b;;2\n";
    const struct {
        const char* name;
        int startLine;
        int expectedCount;
        bool dateError;
    } cases[] = {
        {"first data line 1 skips the header", 1, 2, false},
        {"first data line 0 reads the header as data", 0, 0, true},
        {"any line above 0 just means a header", 2, 2, false},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        TEstadoCarga st(kit, &mapper);
        TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
        layout.fPatternColumns.fStartLine = c.startLine;
        // The header flag is passed opposite to what the start line implies, so the check below
        // shows the loader sets it to start line > 0.
        layout.fPatternColumns.fHasHeader = !c.startLine;
        const bool ok = st.loadExtracto(dir.write(QStringLiteral("s.csv"), bytes), layout, false);
        EXPECT_EQ(ok, c.expectedCount > 0) << c.name;
        EXPECT_EQ(st.fExtracto.size(), static_cast<std::size_t>(c.expectedCount)) << c.name;
        EXPECT_EQ(kit.textsOf(Kind::Error).size(), c.dateError ? 1 : 0) << c.name;
        // A stored layout never opens the window, and the start line is left as passed.
        EXPECT_TRUE(mapper.calls.isEmpty()) << c.name;
        EXPECT_EQ(layout.fPatternColumns.fStartLine, c.startLine) << c.name;
        EXPECT_EQ(layout.fPatternColumns.fHasHeader, c.startLine > 0) << c.name;
        // The file type is set to text from the extension.
        EXPECT_EQ(layout.fFileType, tftCSV) << c.name;
    }
}

// The missing names are a file that does not exist, a folder and an empty name. Each shows the
// message and leaves the loaded movement and the sub-account fields as they were.
TEST(LoadExtracto, MissingFileChangesNothing) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
    ASSERT_TRUE(
        st.loadExtracto(dir.write(QStringLiteral("s.csv"), "05/03/2019;a;1;\n"), layout, false));
    st.fNombreCuentaE = QStringLiteral("Caja");
    st.fIsEB = false;
    for (const QString& missing : {dir.file(QStringLiteral("no.csv")), dir.path(), QString()}) {
        kit.clear();
        EXPECT_FALSE(st.loadExtracto(missing, layout, false)) << missing.toStdString();
        EXPECT_EQ(kit.textsOf(Kind::Mensaje),
                  QStringList{QStringLiteral("El archivo del extracto no existe")});
        EXPECT_EQ(st.fExtracto.size(), 1u);
        EXPECT_EQ(st.fNombreCuentaE, QStringLiteral("Caja"));
        EXPECT_FALSE(st.fIsEB);
    }
}

TEST(LoadExtracto, BlankNameUsesThePageFileAndReplacesTheFirstLoad) {
    TTempDir dir;
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), -1, 2, 3, 0, 1, -1, -1, -1);
    layout.fPatternColumns.fStartLine = 0;
    ASSERT_TRUE(st.loadExtracto(
        dir.write(QStringLiteral("a.csv"), "05/03/2019;1;430;Cliente\n07/03/2019;1;430;Cliente\n"),
        layout, false));
    EXPECT_FALSE(st.fIsEB);
    const TDate inicio = st.fFechaExtractoInicio;
    EXPECT_EQ(inicio, fromQDate(QDate(2019, 3, 5)));
    EXPECT_EQ(st.fFechaExtractoFin, fromQDate(QDate(2019, 3, 7)));
    // A Norma 43 file replaces it all, sub-account fields included.
    st.fFileNameExtracto =
        dir.write(QStringLiteral("b.n43"), r22("190401", "17004", "1", "00000000000100"));
    // Two blanks count as no name, so the Norma 43 file in fFileNameExtracto is loaded.
    ASSERT_TRUE(st.loadExtracto(QStringLiteral("  "), layout, false));
    // A Norma 43 load sets fIsEB and clears the sub-account code and name.
    EXPECT_TRUE(st.fIsEB);
    EXPECT_EQ(st.fCodigoCuentaE, QString());
    EXPECT_EQ(st.fNombreCuentaE, QString());
    EXPECT_EQ(st.fExtracto.size(), 1u);
    // The range now starts at the value date 190401 given to r22.
    EXPECT_EQ(st.fFechaExtractoInicio, fromQDate(QDate(2019, 4, 1)));
    // A failed load leaves nothing loaded and the date range as it was.
    ASSERT_FALSE(
        st.loadExtracto(dir.write(QStringLiteral("c.csv"), "05/03/2019;x;430;C\n"), layout, false));
    // The failed load empties the movements but keeps the date range of the Norma 43 load.
    EXPECT_TRUE(st.fExtracto.empty());
    EXPECT_EQ(st.fFechaExtractoInicio, fromQDate(QDate(2019, 4, 1)));
}

TEST(LoadExtractoTexto, ManyFieldsInALine) {
    TTempDir dir;
    QByteArray line = "05/03/2019;ancho;1,00;";
    // Four fields plus 10000 more give 10004 fields per line.
    for (int i = 0; i < 10000; ++i)
        line += ";x";
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
    ASSERT_TRUE(
        st.loadExtracto(dir.write(QStringLiteral("w.csv"), line + "\n" + line), layout, false));
    EXPECT_EQ(st.fExtracto.size(), 2u);
    // A column far beyond every line is reported, not read out of bounds.
    layout.fPatternColumns.fConceptoPos = 20000;
    EXPECT_FALSE(st.loadExtracto(dir.file(QStringLiteral("w.csv")), layout, false));
    EXPECT_EQ(kit.textsOf(Kind::Error),
              QStringList{QStringLiteral(
                  "Error leyendo línea 0. Error: la línea tiene 10004 campos y no llega a la "
                  "columna 20001")});
}

// The file that used to be refused: line 100,000's key reached the next day's first key.
TEST(LoadExtractoTexto, FileOfAHundredThousandLinesLoadsWithWideKeys) {
    // The 6 March line comes first, followed by 100,000 lines of 5 March.
    TTempDir dir;
    QByteArray bytes = "06/03/2019;primero;1;\n";
    bytes.reserve(2200000);
    for (int i = 1; i <= 100000; ++i)
        bytes += "05/03/2019;resto;1;\n";
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
    ASSERT_TRUE(st.loadExtracto(dir.write(QStringLiteral("g.csv"), bytes), layout, false));
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    ASSERT_EQ(st.fExtracto.size(), 100001u);
    // Keys are the date digits followed by seven position digits: position 0 gives
    // 201903060000000, and position 100000 gives 201903050100000.
    EXPECT_EQ(st.fExtracto.nodos()[0]->fId, QStringLiteral("201903060000000"));
    EXPECT_EQ(st.fExtracto.nodos()[100000]->fId, QStringLiteral("201903050100000"));
    // Date order first: the 5 March lines, in file order, then the one of 6 March.
    EXPECT_EQ(st.fExtracto.indice().begin()->second->fId, QStringLiteral("201903050000001"));
    EXPECT_EQ(std::prev(st.fExtracto.indice().end())->second, st.fExtracto.nodos()[0].get());
    EXPECT_FALSE(kit.esperaVisible());
}

}  // namespace
