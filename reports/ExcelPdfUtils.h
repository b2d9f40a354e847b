#pragma once

#include <QString>

#include "reports/ShowFile.h"

class TProgreso;

// Print areas and the PDF of a report workbook.
class TExcelPdfUtils {
  public:
    TExcelPdfUtils() = delete;

    // Whole-column print area "A:I" for columns col1..col2; the rows are only checked. Empty
    // when any argument is below 1 or a range is reversed.
    static QString numbersToExcelFormat(int col1, int col2, int row1, int row2);

    // Prints the first sheet of a workbook to a PDF on A4: one page wide when fitWide, one
    // page tall when fitTall, the given print area when not blank. A sheet of proposed groups
    // ("Agrupaciones propuestas") follows on the same paper and fitting, over its used area. 0 on
    // success; -1 the workbook does not exist; -2 it is not .xls/.xlsx; -3 no PDF engine (no GUI
    // application object); -4 the workbook cannot be read; -5 it has no first sheet; -6 the page
    // setup or the PDF itself failed. With hasToOpen the PDF is handed to the desktop afterwards.
    // `progreso`, when given, hears the pages as they are painted.
    [[nodiscard]] static int toPdf(const QString& excelFileName, const QString& pdfFileName,
                                   bool fitWide, bool fitTall, const QString& rangeToPrint,
                                   bool hasToOpen, QString* error = nullptr,
                                   const TShellOpen& open = desktopShellOpen(),
                                   TProgreso* progreso = nullptr);
};
