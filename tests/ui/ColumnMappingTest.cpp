/*
 * Drives the column-mapping window TfrmInsercionFileInfo through its static showV2 entry point,
 * with one modal session for each check. The fixture writes either a semicolon-separated text file
 * or a one-sheet xlsx workbook into the test directory and wraps the path with
 * TFileDataInfo::sinColumnas. show() registers a callback with onNextModal before calling showV2,
 * so the callback runs while the window is modal. Each test reads the preview model and the
 * selectors and clicks buttons. After the window closes, it inspects the fPatternColumns written
 * back into the same TFileDataInfo; messages are read from the scripted kit by Kind.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "sheet/Workbook.h"
#include "sheet/XlsxWriter.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FrmInsercionFileInfo.h"
#include "ui/GradientPanel.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Fixture that builds the two kinds of input file and opens the window on them. It adds no state
// of its own beyond TUiFixture's dir and kit.
class ColumnMapping : public TUiFixture {
  protected:
    // Writes one header line plus lines-1 data lines, each ending in CRLF, so textFile(500) gives
    // 500 lines in all and textFile(1) gives only the header. Each data line has four fields, with
    // the third one filled and the fourth empty.
    QString textFile(int lines) {
        QByteArray bytes = "Fecha;Concepto;Pagos;Cobros\r\n";
        for (int i = 1; i < lines; ++i)
            bytes += QStringLiteral("05/03/2019;Linea %1;1,00;\r\n").arg(i).toUtf8();
        return dir.write(QStringLiteral("texto.csv"), bytes);
    }
    // Row 1 takes one header cell per entry of header. Rows 2..rows fill only columns 1 and 2, so
    // a wider header has empty cells below it, and rows below 2 yield a header-only sheet.
    QString workbook(int rows, const QStringList& header) {
        TWorkbook book;
        TWorksheet& s = book.addSheet(QStringLiteral("Hoja1"));
        for (int c = 0; c < header.size(); ++c)
            s.setValue(1, c + 1, TCellValue::text(header[c]));
        for (int r = 2; r <= rows; ++r) {
            s.setValue(r, 1, TCellValue::text(QStringLiteral("05/03/2019")));
            s.setValue(r, 2, TCellValue::text(QStringLiteral("Fila %1").arg(r)));
        }
        const QString path = dir.file(QStringLiteral("hoja.xlsx"));
        QString error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void. On a write failure the path is still returned and the later checks fail
        // on it.
        EXPECT_TRUE(writeXlsx(book, path, &error)) << error.toStdString();
        return path;
    }
    // Opens the window on `info` and runs `drive` on it while it is shown.
    void show(TFileDataInfo& info, bool isExtracto,
              const std::function<void(TfrmInsercionFileInfo&)>& drive) {
        // Registered before showV2 because showV2 blocks in the modal loop until the window
        // closes; this callback is what runs inside that loop.
        onNextModal([&](QWidget* w) {
            auto* window = qobject_cast<TfrmInsercionFileInfo*>(w);
            // A failed ASSERT here returns only from the lambda, so drive is skipped and the
            // window is left for showV2's caller to close.
            ASSERT_NE(window, nullptr);
            drive(*window);
            // Closes through bClose only when drive left the window open, so that showV2 can
            // return. A drive that already saved or closed the window skips this step.
            if (window->isVisible())
                window->bClose->click();
        });
        // The title passed here is what the Header caption shows. The window title itself stays
        // fixed, as StepsFollowTheJournalEntrySelector checks.
        TfrmInsercionFileInfo::showV2(kit, QStringLiteral("Información extracto"), info,
                                      isExtracto);
    }
};

TEST_F(ColumnMapping, PreviewOfTextAndSpreadsheet) {
    // For a workbook case, lines is the sheet's row count; rows is the number of rows the preview
    // must show. For example, 500 lines of text give 21 preview rows but 500 sheet rows give 20.
    const struct {
        const char* name;
        bool hoja;
        int lines;
        int rows;
    } cases[] = {
        {"text of 500 lines shows lines 0 to 20", false, 500, 21},
        {"spreadsheet of 500 rows shows rows 1 to 20", true, 500, 20},
        {"short text file", false, 3, 3},
    };
    for (const auto& c : cases) {
        // The workbook header has two entries, so two columns are expected there, against the four
        // fields of each text line.
        TFileDataInfo info = TFileDataInfo::sinColumnas(
            c.hoja ? workbook(c.lines, {QStringLiteral("Fecha"), QStringLiteral("Concepto")})
                   : textFile(c.lines));
        // Only the workbook case is marked tftXLS; the text case keeps the type that sinColumnas
        // gave it.
        if (c.hoja)
            info.fFileType = tftXLS;
        show(info, true, [&](TfrmInsercionFileInfo& w) {
            // The tester checks the preview model for consistency while it lives. Warning mode
            // reports a problem as a warning instead of stopping the test.
            QAbstractItemModelTester tester(
                w.preview, QAbstractItemModelTester::FailureReportingMode::Warning);
            EXPECT_EQ(w.preview->rowCount(), c.rows) << c.name;
            EXPECT_EQ(w.preview->columnCount(), c.hoja ? 2 : 4) << c.name;
            // Column captions are 1-based numbers, and row 0 is the file's own header line, shown
            // as an ordinary data row.
            EXPECT_EQ(w.preview->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
            EXPECT_EQ(w.preview->index(0, 0).data().toString(), QStringLiteral("Fecha"));
            EXPECT_EQ(w.vst->columnWidth(0), 80);
        });
    }
}

// Header words decide the starting column of each amount selector and the caption beside it.
// Selectors hold 1-based column numbers as text, with "0" meaning no column.
TEST_F(ColumnMapping, HeaderWordsPickTheAmountColumns) {
    const struct {
        const char* name;
        QStringList header;
        bool isExtracto;
        QString debe, haber, lDebe, lHaber;
    } cases[] = {
        {"Pagos and Cobros",
         {QStringLiteral("Fecha"), QStringLiteral("Concepto"), QStringLiteral("Pagos"),
          QStringLiteral("Cobros")},
         true,
         QStringLiteral("3"),
         QStringLiteral("4"),
         QStringLiteral("Importe Pagos: "),
         QStringLiteral("Importe Cobros: ")},
        {"rightmost match wins",
         {QStringLiteral("debe"), QStringLiteral("Haber"), QStringLiteral("Pagos"),
          QStringLiteral("x"), QStringLiteral("HABER")},
         false,
         QStringLiteral("3"),
         QStringLiteral("5"),
         QStringLiteral("Importe Pagos: "),
         QStringLiteral("Importe Haber: ")},
        {"no header words keep the statement captions",
         {QStringLiteral("Fecha"), QStringLiteral("Importe")},
         true,
         QStringLiteral("0"),
         QStringLiteral("0"),
         QStringLiteral("Importe Debe/Pagos: "),
         QStringLiteral("Importe Haber/Cobros: ")},
        {"no header words keep the ledger captions",
         {QStringLiteral("Fecha"), QStringLiteral("Importe")},
         false,
         QStringLiteral("0"),
         QStringLiteral("0"),
         QStringLiteral("Importe Debe: "),
         QStringLiteral("Importe Haber: ")},
    };
    // Each case is a three-row workbook carrying the case's header, opened as a statement or as a
    // ledger depending on isExtracto.
    for (const auto& c : cases) {
        TFileDataInfo info = TFileDataInfo::sinColumnas(workbook(3, c.header));
        info.fFileType = tftXLS;
        show(info, c.isExtracto, [&](TfrmInsercionFileInfo& w) {
            // In the second case, "debe" (column 1) and "Pagos" (column 3) both match, and 3 wins;
            // "Haber" (2) and "HABER" (5) both match, and 5 wins, so matching ignores case. The
            // caption still reads "Importe Haber: ".
            EXPECT_EQ(w.cbDebe->currentText(), c.debe) << c.name;
            EXPECT_EQ(w.cbHaber->currentText(), c.haber) << c.name;
            EXPECT_EQ(w.lDebe->text(), c.lDebe) << c.name;
            EXPECT_EQ(w.lHaber->text(), c.lHaber) << c.name;
        });
    }
    // A text file gets no header detection.
    TFileDataInfo text = TFileDataInfo::sinColumnas(textFile(3));
    // This text file's header does contain Pagos and Cobros, yet the selector stays at "0" and the
    // caption keeps its statement default.
    show(text, true, [](TfrmInsercionFileInfo& w) {
        EXPECT_EQ(w.cbDebe->currentText(), QStringLiteral("0"));
        EXPECT_EQ(w.lDebe->text(), QStringLiteral("Importe Debe/Pagos: "));
    });
}

// The journal-entry selector decides whether the window saves in one step or goes on to a second
// step for the special entries.
TEST_F(ColumnMapping, StepsFollowTheJournalEntrySelector) {
    TFileDataInfo info = TFileDataInfo::sinColumnas(textFile(3));
    show(info, false, [](TfrmInsercionFileInfo& w) {
        // The window title is fixed, while the title passed to showV2 appears as the Header
        // caption.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Conciliación C43"));
        EXPECT_EQ(w.Header->caption(), QStringLiteral("Información extracto"));
        // Thirteen entries, the last one reading "12"; index 0 means that no journal-entry column
        // is chosen.
        EXPECT_EQ(w.cbAsiento->count(), 13);
        EXPECT_EQ(w.cbAsiento->itemText(12), QStringLiteral("12"));
        EXPECT_TRUE(w.bSave->isVisible());
        EXPECT_FALSE(w.bSiguiente->isVisible());
        EXPECT_FALSE(w.bAnterior->isVisible());
        EXPECT_FALSE(w.gEspeciales->isVisible());
        // These are the defaults for a fresh layout: header line on, thousands separator ".",
        // decimal separator ",", date separator "/".
        EXPECT_TRUE(w.cbHeader->isChecked());
        EXPECT_EQ(w.edThousandSeparator->text(), QStringLiteral("."));
        EXPECT_EQ(w.edDecimalSeparator->text(), QStringLiteral(","));
        EXPECT_EQ(w.edFechaDateSeparator->text(), QStringLiteral("/"));
        EXPECT_EQ(w.cbFormatoFecha->currentText(), QStringLiteral("dia / mes / año"));
        // Choosing a column for the journal entry replaces Save with Siguiente, because the
        // special entries now have to be asked for.
        w.cbAsiento->setCurrentIndex(1);
        EXPECT_FALSE(w.bSave->isVisible());
        EXPECT_TRUE(w.bSiguiente->isVisible());
        w.bSiguiente->click();
        EXPECT_TRUE(w.gEspeciales->isVisible());
        EXPECT_FALSE(w.gColumnas->isVisible());
        EXPECT_TRUE(w.bAnterior->isVisible());
        EXPECT_TRUE(w.bSave->isVisible());
        EXPECT_FALSE(w.bSiguiente->isVisible());
        // The special-entry fields start at "0".
        EXPECT_EQ(w.eApertura->text(), QStringLiteral("0"));
        // Going back shows the column step again, with Siguiente still offered because the
        // selector is unchanged.
        w.bAnterior->click();
        EXPECT_TRUE(w.gColumnas->isVisible());
        EXPECT_FALSE(w.gEspeciales->isVisible());
        EXPECT_TRUE(w.bSiguiente->isVisible());
        w.cbAsiento->setEditText(QStringLiteral("x"));  // not a number: save directly
        EXPECT_TRUE(w.bSave->isVisible());
        EXPECT_FALSE(w.bSiguiente->isVisible());
    });
}

TEST_F(ColumnMapping, GuardarYSalirAndSalir) {
    const QString file = textFile(3);
    TFileDataInfo before = TFileDataInfo::sinColumnas(file);
    // Set to a value other than the default "." so that the cleared box later proves the earlier
    // value survives, rather than a default being applied.
    before.fPatternColumns.fThousandSeparator = QLatin1Char(',');

    // Salir after changing selectors leaves the layout as it came in.
    TFileDataInfo info = before;
    // Changes made before Salir must not reach info.
    show(info, true, [](TfrmInsercionFileInfo& w) {
        w.cbFecha->setCurrentIndex(1);
        w.bClose->click();
    });
    // sinColumnas starts every position at -1, and Salir leaves it there.
    EXPECT_EQ(info.fPatternColumns.fFechaPos, -1);

    // Guardar y salir writes the choices; an empty separator box keeps the previous value.
    show(info, true, [](TfrmInsercionFileInfo& w) {
        // Selector index n is stored as position n-1: index 1 gives fFechaPos 0 and index 4 gives
        // fHaberPos 3.
        w.cbFecha->setCurrentIndex(1);
        w.cbConcepto->setCurrentIndex(2);
        w.cbDebe->setCurrentIndex(3);
        w.cbHaber->setCurrentIndex(4);
        w.edThousandSeparator->clear();
        w.edDecimalSeparator->setText(QStringLiteral("."));
        w.cbHeader->setChecked(false);
        w.bSave->click();
        EXPECT_FALSE(w.isVisible());
    });
    const TPatternColumns& pc = info.fPatternColumns;
    EXPECT_EQ(pc.fFechaPos, 0);
    EXPECT_EQ(pc.fConceptoPos, 1);
    EXPECT_EQ(pc.fDebePos, 2);
    EXPECT_EQ(pc.fHaberPos, 3);
    // Selectors that were not touched stay at "0" and are stored as -1.
    EXPECT_EQ(pc.fIdAsientoPos, -1);
    EXPECT_EQ(pc.fidSubcuentaPos, -1);
    EXPECT_EQ(pc.fNombreSubcuentaPos, -1);
    EXPECT_EQ(pc.fDocumentoPos, -1);
    EXPECT_FALSE(pc.fHasHeader);
    EXPECT_EQ(pc.fThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(pc.fDecimalSeparator, QLatin1Char('.'));

    // Special entries: whole numbers are kept; text in "Cierre" is refused with a message and
    // the window stays open on what was typed, until it is corrected.
    {
        // Starts from before, so the choices saved in the previous session do not carry over.
        TFileDataInfo con = before;
        show(con, false, [&](TfrmInsercionFileInfo& w) {
            w.cbAsiento->setCurrentIndex(1);
            w.bSiguiente->click();
            w.eApertura->setText(QStringLiteral("1"));
            w.eRegularizacion->setText(QStringLiteral("2"));
            w.eCierre->setText(QStringLiteral("abc"));
            // Cleared so that the comparison below sees only the message raised by this save.
            kit.clear();
            w.bSave->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(kit.textsOf(Kind::Mensaje),
                      QStringList{QStringLiteral("El asiento especial \"Cierre\" debe ser un "
                                                 "número de asiento entero: 'abc' no lo es")});
            EXPECT_EQ(w.eApertura->text(), QStringLiteral("1"));
            EXPECT_EQ(w.eCierre->text(), QStringLiteral("abc"));
            w.eCierre->setText(QStringLiteral("3"));
            w.bSave->click();
            EXPECT_FALSE(w.isVisible());
        });
        // Journal-entry selector index 1 is stored as position 0, like the other selectors.
        EXPECT_EQ(con.fPatternColumns.fIdAsientoPos, 0);
        EXPECT_EQ(con.fidApertura, 1);
        EXPECT_EQ(con.fidRegu, 2);
        EXPECT_EQ(con.fidCierre, 3);
    }
}

// A selector whose text is not a number blocks the save with a single message. Correcting the text
// lets the next click save.
TEST_F(ColumnMapping, SelectorThatIsNoNumberKeepsTheWindowOpen) {
    TFileDataInfo info = TFileDataInfo::sinColumnas(textFile(3));
    show(info, true, [&](TfrmInsercionFileInfo& w) {
        w.cbFecha->setCurrentIndex(1);
        w.cbConcepto->setEditText(QStringLiteral("dos"));
        w.bSave->click();
        EXPECT_TRUE(w.isVisible());
        // Exactly one message for the one selector that was refused.
        EXPECT_EQ(kit.shownOf(Kind::Mensaje).size(), 1);
        w.cbConcepto->setEditText(QStringLiteral("2"));
        w.bSave->click();
        EXPECT_FALSE(w.isVisible());
    });
    // Only the two selectors that were set are checked; cbConcepto's text "2" becomes position 1.
    EXPECT_EQ(info.fPatternColumns.fFechaPos, 0);
    EXPECT_EQ(info.fPatternColumns.fConceptoPos, 1);
}

// When a selector gains focus its text gets selected, so the first digit typed replaces the "0"
// instead of being appended to it.
TEST_F(ColumnMapping, TypingIntoAFocusedSelectorReplacesItsZero) {
    TFileDataInfo info = TFileDataInfo::sinColumnas(textFile(3));
    show(info, true, [&](TfrmInsercionFileInfo& w) {
        // The window must be active for the focus change to produce a real focus event.
        w.activateWindow();
        w.cbFecha->setFocus(Qt::MouseFocusReason);
        // The selection follows the focus event on the next turn of the loop, later on a busy
        // machine.
        QTest::qWaitFor([&] { return w.cbFecha->lineEdit()->hasSelectedText(); }, 2000);
        // Runs whether or not qWaitFor succeeded; the next check shows whether the "0" was
        // replaced.
        QTest::keyClicks(w.cbFecha->lineEdit(), QStringLiteral("3"));
        EXPECT_EQ(w.cbFecha->currentText(), QStringLiteral("3"));
    });
}

}  // namespace
