#pragma once

#include <QString>

// Print areas and the PDF of a report workbook.
class TExcelPdfUtils {
  public:
    TExcelPdfUtils() = delete;

    // Whole-column print area "A:I" for columns col1..col2; the rows are only checked. Empty
    // when any argument is below 1 or a range is reversed.
    static QString numbersToExcelFormat(int col1, int col2, int row1, int row2);
    // Spreadsheet letters of a 1-based column: 1 "A", 26 "Z", 27 "AA".
    static QString columnLetters(int column);
};
