/*
 * Checks the column-mapping step of import. saveColumnChoices turns one-based column selectors and
 * special entry numbers into a TFileDataInfo layout; on bad input it fails with a message and
 * leaves the layout as it came in. asientoElegido and captionsImporte decide the dialog's entry
 * step and labels, and loadPreview reads the start of a file for display.
 */
#include <gtest/gtest.h>

#include "import/ColumnMapper.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SaveColumnChoices, SelectorsBecomeZeroBasedPositions) {
    TFileDataInfo info = TFileDataInfo::sinColumnas(QStringLiteral("x.csv"));
    // Selectors 1-4 for date, concept, debit and credit and 0 for the rest, as the positions
    // checked below bear out.
    TColumnChoices c = elegir(1, 2, 3, 4, 0, 0, 0, false);
    c.separadorFecha = QStringLiteral("-");
    c.separadorMiles = QString();
    QString error;
    ASSERT_TRUE(saveColumnChoices(c, info, error));
    const TPatternColumns& pc = info.fPatternColumns;
    // Selector n becomes position n - 1, and 0 becomes -1, meaning no column.
    EXPECT_EQ(pc.fFechaPos, 0);
    EXPECT_EQ(pc.fConceptoPos, 1);
    EXPECT_EQ(pc.fDebePos, 2);
    EXPECT_EQ(pc.fHaberPos, 3);
    EXPECT_EQ(pc.fIdAsientoPos, -1);
    EXPECT_EQ(pc.fidSubcuentaPos, -1);
    EXPECT_EQ(pc.fNombreSubcuentaPos, -1);
    EXPECT_EQ(pc.fDocumentoPos, -1);
    EXPECT_FALSE(pc.fHasHeader);
    EXPECT_EQ(pc.fDateSeparator, QLatin1Char('-'));
    EXPECT_EQ(pc.fThousandSeparator, QLatin1Char('.'));  // empty box keeps the previous one
    EXPECT_EQ(pc.fDecimalSeparator, QLatin1Char(','));
}

TEST(SaveColumnChoices, SpecialEntriesAndBadSelectors) {
    const struct {
        const char* name;
        const char* apertura;
        const char* regu;
        const char* cierre;
        const char* selector;  // journal entry selector
        bool ok;
        qint64 expected[3];
        const char* error;
    } cases[] = {
        {"three numbers", "1", "250", "999", "1", true, {1, 250, 999}, ""},
        {"an empty box is no entry", "", "2", "3", "1", true, {0, 2, 3}, ""},
        // Text in one box used to turn all three into 0, so the opening entry showed as a
        // difference.
        {"a closing entry that is not a number is refused",
         "1",
         "250",
         "abc",
         "1",
         false,
         {7, 7, 7},
         "El asiento especial \"Cierre\" debe ser un número de asiento entero: 'abc' "
         "no lo es"},
        {"a negative entry is refused",
         "-1",
         "2",
         "3",
         "1",
         false,
         {7, 7, 7},
         "El asiento especial \"Apertura\" debe ser un número de asiento entero: '-1' no lo es"},
        {"a selector that is not a number fails",
         "1",
         "2",
         "3",
         "uno",
         false,
         {7, 7, 7},
         "'uno' no es un número de columna válido"},
        {"an empty selector fails",
         "1",
         "2",
         "3",
         "",
         false,
         {7, 7, 7},
         "'' no es un número de columna válido"},
        {"a negative selector fails",
         "1",
         "2",
         "3",
         "-2",
         false,
         {7, 7, 7},
         "'-2' no es un número de columna válido"},
    };
    // An empty box means entry 0, while text or a negative number is refused with a message naming
    // the box and quoting the value. A selector that is empty, text or negative fails as well.
    for (const auto& c : cases) {
        TFileDataInfo info = TFileDataInfo::sinColumnas(QString());
        // The entries start at 7, so the checks show whether a failed save wrote any of them.
        info.fidApertura = info.fidRegu = info.fidCierre = 7;
        TColumnChoices ch = elegir(1, 2, 3, 4);
        ch.asiento = QString::fromLatin1(c.selector);
        ch.apertura = QString::fromLatin1(c.apertura);
        ch.regularizacion = QString::fromLatin1(c.regu);
        ch.cierre = QString::fromLatin1(c.cierre);
        QString error;
        EXPECT_EQ(saveColumnChoices(ch, info, error), c.ok) << c.name;
        EXPECT_EQ(info.fidApertura, c.expected[0]) << c.name;
        EXPECT_EQ(info.fidRegu, c.expected[1]) << c.name;
        EXPECT_EQ(info.fidCierre, c.expected[2]) << c.name;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        if (!c.ok) {
            // A failed save leaves the layout as it came in.
            EXPECT_EQ(info.fPatternColumns.fFechaPos, -1) << c.name;
        }
    }
}

TEST(ColumnMapperRules, JournalEntryStepAndCaptions) {
    const struct {
        const char* selector;
        bool elegido;
    } cases[] = {{"0", false}, {"", false}, {"x", false}, {"1", true}, {"12", true}, {"-1", false}};
    // Only a positive integer selects the entry step; 0, empty, text and negatives do not.
    for (const auto& c : cases)
        EXPECT_EQ(asientoElegido(QString::fromLatin1(c.selector)), c.elegido) << c.selector;
    // With the flag set, the captions add payments and receipts beside debit and credit.
    EXPECT_EQ(captionsImporte(true).debe, QStringLiteral("Importe Debe/Pagos: "));
    EXPECT_EQ(captionsImporte(true).haber, QStringLiteral("Importe Haber/Cobros: "));
    EXPECT_EQ(captionsImporte(false).debe, QStringLiteral("Importe Debe: "));
    EXPECT_EQ(captionsImporte(false).haber, QStringLiteral("Importe Haber: "));
}

TEST(LoadPreview, TextShowsLinesZeroToTwenty) {
    TTempDir dir;
    // A header line plus 499 data lines of five fields each.
    QByteArray bytes = "Fecha;Concepto;Debe\n";
    for (int i = 1; i < 500; ++i)
        bytes += "05/03/2019;linea " + QByteArray::number(i) + ";1;;extra\n";
    const QString file = dir.write(QStringLiteral("p.csv"), bytes);
    const TPreviewFichero p = loadPreview(TFileDataInfo::sinColumnas(file));
    // columnas is 3, the header's field count, while row 20 keeps all 5 of its fields, so rows are
    // not cut to it.
    EXPECT_EQ(p.columnas, 3);
    ASSERT_EQ(p.filas.size(), 21);
    EXPECT_EQ(p.filas[20].value(1), QStringLiteral("linea 20"));
    EXPECT_EQ(p.filas[20].size(), 5);
    EXPECT_EQ(p.columnaDebe, 0);  // text files get no header detection

    // A missing file, a directory and an empty file all yield an empty preview with no columns.
    for (const QString& none : {dir.file(QStringLiteral("no.csv")), dir.path(),
                                dir.write(QStringLiteral("vacio.csv"), "")}) {
        const TPreviewFichero empty = loadPreview(TFileDataInfo::sinColumnas(none));
        EXPECT_EQ(empty.columnas, 0);
        EXPECT_TRUE(empty.filas.isEmpty());
    }
}

}  // namespace
