/*
 * Turns column numbers into a whole-column print area and prints a report workbook to one PDF.
 * toPdf checks the file, its extension and the GUI application object in that order, then opens
 * the workbook and sets up the first sheet's page with the requested fitting and area. Every later
 * sheet named as the groups sheet gets the same fitting over its used area, and the chosen sheets
 * are painted together. Each failing check returns its own negative code, with the reason written
 * to `error` when one is given.
 */
#include "reports/ExcelPdfUtils.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <memory>
#include <vector>

#include "core/DiskLayout.h"
#include "reports/HojaAgrupaciones.h"
#include "sheet/PdfPainter.h"
#include "sheet/Workbook.h"
#include "sheet/WorkbookFile.h"

namespace {

// Writes the reason only when the caller asked for one, so each early exit in toPdf is a single
// return of its code.
int fail(int code, QString* error, const QString& text) {
    if (error)
        *error = text;
    return code;
}

}  // namespace

QString TExcelPdfUtils::numbersToExcelFormat(int col1, int col2, int row1, int row2) {
    if (col1 < 1 || col2 < 1 || row1 < 1 || row2 < 1 || col1 > col2 || row1 > row2)
        return {};
    // Only the columns reach the result: for example 3, 12, 1, 40 gives "C:L".
    return ::columnLetters(col1) + QLatin1Char(':') + ::columnLetters(col2);
}

int TExcelPdfUtils::toPdf(const QString& excelFileName, const QString& pdfFileName, bool fitWide,
                          bool fitTall, const QString& rangeToPrint, bool hasToOpen, QString* error,
                          const TShellOpen& open, TProgreso* progreso) {
    if (!QFileInfo(excelFileName).isFile())
        return fail(-1, error, QStringLiteral("no existe el libro ") + excelFileName);
    const QString ext = TDiskLayout::extensionOf(excelFileName).toUpper();
    if (ext != QStringLiteral(".XLS") && ext != QStringLiteral(".XLSX"))
        return fail(-2, error, QStringLiteral("no es un libro .xls ni .xlsx: ") + excelFileName);
    // Painting needs the GUI application object, as the export needs its application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fail(-3, error, QStringLiteral("no hay aplicación gráfica para pintar el PDF"));
    QString reason;
    std::unique_ptr<TWorkbook> book = openWorkbookFile(excelFileName, &reason);
    if (!book)
        return fail(-4, error, reason);
    if (book->sheetCount() < 1)
        return fail(-5, error, QStringLiteral("el libro no tiene hojas"));

    // An area that setPrintSetup rejects ends the run with -6 before anything is painted.
    if (!setPrintSetup(book->sheet(0).pageSetup(), fitWide, fitTall, rangeToPrint))
        return fail(-6, error, QStringLiteral("área de impresión no válida: ") + rangeToPrint);
    // A report's sheet of proposed groups follows its pages, on the same paper and fitting,
    // over its used area. Other sheets are not printed.
    std::vector<int> hojas{0};
    for (int i = 1; i < book->sheetCount(); ++i) {
        if (book->sheet(i).name() != kHojaAgrupaciones)
            continue;
        (void)setPrintSetup(book->sheet(i).pageSetup(), fitWide, fitTall, QString());
        hojas.push_back(i);
    }
    if (!paintPdf(*book, hojas, pdfFileName, &reason, progreso))
        return fail(-6, error, reason);
    // The PDF exists by now, so whatever the opener answers, the result is still 0.
    if (hasToOpen && open)
        (void)open(pdfFileName);
    return 0;
}
