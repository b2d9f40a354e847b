/*
 * Loads the statement and ledger spreadsheet fixtures through TEstadoCarga once for each extension
 * in kFormatos, so every expectation must hold for xlsx and xls alike, and each failure names the
 * extension. TScriptedDialogKit records the error, message and wait texts. TScriptedColumnMapper
 * stands in for the column window whenever a layout is asked for. The cases cover an asked layout,
 * a layout passed in ready made, a reload from a stored TConciliacion, and the preview that
 * guesses amount columns from header words.
 */
#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Both extensions share one base name, so the xlsx and xls fixtures must hold the same cells.
const char* const kFormatos[] = {"xlsx", "xls"};

// Builds the test data path import/<base>.<ext>; fixture("mayor", "xls") names import/mayor.xls.
QString fixture(const char* base, const char* ext) {
    return testDataPath(
        QStringLiteral("import/%1.%2").arg(QLatin1String(base), QLatin1String(ext)));
}

// extracto.xlsx/.xls: Fecha, Concepto, Pagos, Cobros; dates as date cells and one as text.
TEST(LoadHojaDatos, StatementAskedWithHeaderRow) {
    for (const char* ext : kFormatos) {
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        // One-based choices: date in column 1, description 2, debit 3, credit 4, no entry column,
        // header row on; the stored layout then starts at row 2, as checked below.
        mapper.choices = elegir(1, 2, 3, 4);
        TEstadoCarga st(kit, &mapper);
        ASSERT_TRUE(st.loadExtracto(fixture("extracto", ext), st.fExtractoColData, true)) << ext;
        // Sheet rows count from 1 with the titles on row 1, so the three data rows take positions
        // 2, 3 and 4 in their keys. The empty last field is the absent entry column. The row whose
        // date is text loads like the date cells.
        EXPECT_EQ(describe(st.fExtracto),
                  (QStringList{
                      QStringLiteral("%1|05/03/2019|Transferencia|1234.56|0.00|")
                          .arg(clave(2019, 3, 5, 2)),
                      QStringLiteral("%1|06/03/2019|Ingreso camión|0.00|300.00|")
                          .arg(clave(2019, 3, 6, 3)),
                      QStringLiteral("%1|07/03/2019|Fecha escrita|1234567.50|0.00|")
                          .arg(clave(2019, 3, 7, 4)),
                  }))
            << ext;
        EXPECT_EQ(st.fExtractoColData.fPatternColumns.fStartLine, 2) << ext;
        // The date range runs from the earliest to the latest loaded date, 5 to 7 March here.
        EXPECT_EQ(st.fFechaExtractoInicio, fromQDate(QDate(2019, 3, 5))) << ext;
        EXPECT_EQ(st.fFechaExtractoFin, fromQDate(QDate(2019, 3, 7))) << ext;
        EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty()) << ext;
        EXPECT_FALSE(kit.esperaVisible()) << ext;
        // The window is shown once per load, with isExtracto false and the file type tftXLS for
        // both extensions.
        ASSERT_EQ(mapper.calls.size(), 1) << ext;
        EXPECT_FALSE(mapper.calls[0].isExtracto) << ext;
        EXPECT_EQ(mapper.calls[0].fileInfo.fFileType, tftXLS) << ext;
    }
}

// Layouts are passed in ready made with the last argument false, so no window is asked; each case
// sets only the date column, the amount pair and the first data row.
TEST(LoadHojaDatos, StatementStoredLayoutAndDateCells) {
    const struct {
        const char* name;
        const char* base;
        int fecha;
        int primeraImporte;  // debit column; credit follows, description precedes
        int startLine;
        int count;
        const char* error;
    } cases[] = {
        {"stored first data row 2", "extracto", 0, 2, 2, 3, ""},
        {"without header row the titles are read as a date", "extracto", 0, 2, 1, 0,
         "Error leyendo el campo fecha en la línea 2"},
        {"a date cell written 5/3/2019 fails at the day", "mayor", 1, 3, 2, 0,
         "Error leyendo línea 3. Error: '5/' no es un valor entero válido"},
        {"no date column is refused before reading", "extracto", -1, 2, 2, 0,
         "No se ha cargado ningún movimiento del extracto %1: no se ha indicado la columna de la "
         "fecha (\"Fecha del Asiento\")"},
    };
    for (const char* ext : kFormatos) {
        for (const auto& c : cases) {
            TScriptedDialogKit kit;
            TEstadoCarga st(kit);
            // Zero-based columns: for "extracto" with primeraImporte 2, the debit is column 2, the
            // credit 3 and the description 1; for "mayor" with 3, they are 3, 4 and 2.
            TFileDataInfo layout(QString(), -1, -1, -1, c.fecha, c.primeraImporte,
                                 c.primeraImporte + 1, c.primeraImporte - 1, -1);
            layout.fPatternColumns.fStartLine = c.startLine;
            const bool ok = st.loadExtracto(fixture(c.base, ext), layout, false);
            // A load counts as done only when it keeps at least one movement, so every error case
            // expects false and an empty list.
            EXPECT_EQ(ok, c.count > 0) << c.name << " " << ext;
            EXPECT_EQ(st.fExtracto.size(), static_cast<std::size_t>(c.count))
                << c.name << " " << ext;
            const QString error = QString::fromUtf8(c.error);
            // At most one error text is expected; a %1 in it stands for the fixture path.
            EXPECT_EQ(kit.textsOf(Kind::Error),
                      *c.error ? QStringList{error.contains(QStringLiteral("%1"))
                                                 ? error.arg(fixture(c.base, ext))
                                                 : error}
                               : QStringList{})
                << c.name << " " << ext;
            // The wait window is closed again whether the load succeeds or fails.
            EXPECT_FALSE(kit.esperaVisible()) << c.name << " " << ext;
        }
    }
}

// mayor.xlsx/.xls: Asiento, Fecha, Concepto, Debe, Haber, Subcuenta, Nombre; entry 1 opening.
TEST(LoadHojaDatos, LedgerAskedWithOpeningEntry) {
    for (const char* ext : kFormatos) {
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        // All one-based: date in column 2, description 3, debit 4, credit 5, entry 1, sub-account
        // 6 and its name 7.
        TColumnChoices choices = elegir(2, 3, 4, 5, 1, 6, 7);
        // Entry 1 is the opening entry, so its row, at position 2, is left out and the kept rows
        // start at position 3.
        choices.apertura = QStringLiteral("1");
        mapper.choices = choices;
        TEstadoCarga st(kit, &mapper);
        ASSERT_TRUE(st.loadMayor(fixture("mayor", ext), &st.fMayorColData, true)) << ext;
        EXPECT_EQ(
            describe(st.fMayor),
            (QStringList{
                QStringLiteral("%1|05/03/2019|Cobro cliente|1500.00|0.00|12")
                    .arg(clave(2019, 3, 5, 3)),
                QStringLiteral("%1|05/03/2019|Recibo luz|0.00|42.35|13").arg(clave(2019, 3, 5, 4)),
                QStringLiteral("%1|31/03/2019|Comisión|0.00|1.50|15").arg(clave(2019, 3, 31, 5)),
            }))
            << ext;
        EXPECT_EQ(st.fCodigoCuentaM, QStringLiteral("5720001")) << ext;
        EXPECT_EQ(st.fNombreCuentaM, QStringLiteral("Banco Pequeño")) << ext;
        // The start date is 1 March, earlier than every kept movement, so it is not the earliest
        // kept date.
        EXPECT_EQ(st.fFechaMayorInicio, fromQDate(QDate(2019, 3, 1))) << ext;
        EXPECT_EQ(st.fMayorColData.fPatternColumns.fStartLine, 2) << ext;
        EXPECT_EQ(kit.textsOf(Kind::Espera),
                  QStringList{QStringLiteral("Cargando mayor..espere por favor..")})
            << ext;
        EXPECT_FALSE(kit.esperaVisible()) << ext;
    }
}

// Reloads both files from a stored reconciliation whose column indices are zero-based, not the
// one-based numbers of elegir.
TEST(LoadHojaDatos, KeptInputsShownAgain) {
    for (const char* ext : kFormatos) {
        TScriptedDialogKit kit;
        TEstadoCarga st(kit);
        TConciliacion con;
        con.fRutaExtracto = fixture("extracto", ext);
        con.fColFechaIdx_e = 0;
        con.fColConceptoIdx_e = 1;
        con.fColDebeIdx_e = 2;
        con.fColHaberIdx_e = 3;
        con.fColAsientoIdx_e = -1;
        con.fStartLine_e = 2;
        con.fRutaMayor = fixture("mayor", ext);
        con.fColAsientoIdx = 0;
        con.fColFechaIdx = 1;
        con.fColConceptoIdx = 2;
        con.fColDebeIdx = 3;
        con.fColHaberIdx = 4;
        con.fStartLine = 2;
        con.fIdApertura_m = 1;
        ASSERT_TRUE(st.loadExtractoConciliacion(con)) << ext;
        EXPECT_EQ(st.fExtracto.size(), 3u) << ext;
        // The ledger view takes dates as written: 5/3/2019 does not read as DD/MM/YYYY.
        EXPECT_FALSE(st.loadMayorConciliacion(con)) << ext;
        EXPECT_EQ(kit.textsOf(Kind::Error),
                  QStringList{QStringLiteral(
                      "Error leyendo línea 3. Error: '5/' no es un valor entero válido")})
            << ext;
        EXPECT_FALSE(kit.esperaVisible()) << ext;
    }
}

TEST(LoadHojaDatos, PreviewFindsAmountColumnsByHeaderWords) {
    const struct {
        const char* base;
        int columnas;
        int filas;
        int debe;
        int haber;
        const char* captionDebe;
        const char* captionHaber;
    } cases[] = {
        {"extracto", 4, 4, 3, 4, "Importe Pagos: ", "Importe Cobros: "},
        {"mayor", 7, 5, 4, 5, "Importe Debe: ", "Importe Haber: "},
    };
    for (const char* ext : kFormatos) {
        for (const auto& c : cases) {
            // No column layout is given, and the type is set to tftXLS for both extensions.
            TFileDataInfo info = TFileDataInfo::sinColumnas(fixture(c.base, ext));
            info.fFileType = tftXLS;
            // The amount columns are reported one-based: Pagos and Cobros are the third and fourth
            // statement columns, Debe and Haber the fourth and fifth ledger columns. Each caption
            // names the word found.
            const TPreviewFichero p = loadPreview(info);
            EXPECT_EQ(p.columnas, c.columnas) << c.base << ext;
            EXPECT_EQ(p.filas.size(), c.filas) << c.base << ext;
            EXPECT_EQ(p.columnaDebe, c.debe) << c.base << ext;
            EXPECT_EQ(p.columnaHaber, c.haber) << c.base << ext;
            EXPECT_EQ(p.captionDebe, QString::fromUtf8(c.captionDebe)) << c.base << ext;
            EXPECT_EQ(p.captionHaber, QString::fromUtf8(c.captionHaber)) << c.base << ext;
        }
    }
}

}  // namespace
