#include "reports/ExcelPdfUtils.h"

QString TExcelPdfUtils::columnLetters(int column) {
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

QString TExcelPdfUtils::numbersToExcelFormat(int col1, int col2, int row1, int row2) {
    if (col1 < 1 || col2 < 1 || row1 < 1 || row2 < 1 || col1 > col2 || row1 > row2)
        return {};
    return columnLetters(col1) + QLatin1Char(':') + columnLetters(col2);
}
