#pragma once

#include <QString>
#include <vector>

#include "sheet/Workbook.h"

class TProgreso;

// Paints one sheet (0-based index) of a workbook to a PDF file, as a spreadsheet prints it:
// the sheet's page setup decides paper (9 = A4, 1 = Letter), orientation, fit to pages wide
// and tall, and the print area (whole columns run down to the last row that holds a value or
// a fill or border); without a print area the used area is printed. Column widths, row heights
// grown with the fonts, fonts, colours, fills, bottom borders and alignment are drawn, and
// values are shown through their number format with Spanish separators (1.234,50;
// 05/03/2019). Text spills into empty neighbours; numbers that do not fit show ####.
// Needs a QGuiApplication. The PDF is made in memory and written under a temporary name
// beside the destination, which it replaces only when whole. False with the reason in `error`
// when the sheet is empty or the file cannot be written (the previous file then stays).
// `progreso`, when given, hears "PDF: página 120 de 322" as the pages are painted.
[[nodiscard]] bool paintPdf(const TWorkbook& book, int sheetIndex, const QString& pdfPath,
                            QString* error, TProgreso* progreso = nullptr);
// Several sheets into one PDF, in the given order, each with its own page setup.
[[nodiscard]] bool paintPdf(const TWorkbook& book, const std::vector<int>& sheetIndexes,
                            const QString& pdfPath, QString* error, TProgreso* progreso = nullptr);

// The page setup a PDF export asks for, in the spreadsheet's order: A4; fit to one page wide
// and/or tall (neither: no fitting); `printArea` ("A:I", "$A$1:$I$40") when not blank.
// False, leaving the print area unset, when the print area cannot be read.
// A caller exporting a workbook file opens it with openWorkbookFile (sheet/WorkbookFile.h),
// applies this to the sheet's pageSetup() and paints it with paintPdf.
[[nodiscard]] bool setPrintSetup(TPageSetup& page, bool fitWide, bool fitTall,
                                 const QString& printArea);
