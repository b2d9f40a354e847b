/*
 * Reads workbook cells through the spreadsheet wrapper and turns each one into the text the
 * importers parse. Open opens the book and selects the first sheet, and OpenSheet fetches that
 * sheet's row and column counts. GetCellAsString goes through GetCell, which turns a thrown
 * exception into an empty value, and then through cellValueToImportText. Errors are kept as a
 * message, and a non-empty message sets the flag. Close runs before a new file name is taken and
 * in the destructor.
 */
#include "import/XlsImport.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/CustomDateUtils.h"
#include "core/Money.h"
#include "sheet/ExcelOle.h"

namespace {

// Blanks and control characters at both ends, as the trimming the rule asks for.
QString trimBlanks(const QString& s) {
    // Every code unit at or below U+0020 counts as blank, so "\t abc \r\n" gives "abc".
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= u' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.mid(b, e - b);
}

}  // namespace

QString formatGeneral15(double value) {
    // Zero, NaN and infinities all read as "0".
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    // One digit before the point and fourteen after give fifteen significant digits, rounded by
    // printf.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    QString digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    // With 1234.5 the buffer holds "1.23450000000000e+03", so the digits are "123450000000000" and
    // the exponent is 3.
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The trailing zeros go, but one digit always stays. In the example, "12345" remains.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // The sign is added by hand because the absolute value was the one formatted.
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // Exponents from -5 to 14 print plainly: 0.00001 gives "0,00001", while 0.000001 falls to
    // "1E-6".
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            QString intPart = digits.left(exponent + 1);
            // Padding fills whole numbers with few digits, for example 1e14, whose digits "1"
            // become fifteen figures.
            while (intPart.size() < exponent + 1)
                intPart += QLatin1Char('0');
            const QString frac = digits.mid(exponent + 1);
            out += intPart;
            if (!frac.isEmpty())
                out += QLatin1Char(',') + frac;
        } else {
            out += QStringLiteral("0,") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
        return out;
    }
    out += digits.left(1);
    if (digits.size() > 1)
        out += QLatin1Char(',') + digits.mid(1);
    out += QLatin1Char('E') + QString::number(exponent);
    return out;
}

QString cellValueToImportText(const TCellValue& value) {
    switch (value.kind()) {
        case TCellKind::Number:
            return formatGeneral15(value.toDouble());
        case TCellKind::Currency:
            // Currency always gets two decimals and a euro suffix.
            return formatMoney(value.toMoney(), 2) + QStringLiteral(" €");
        case TCellKind::Date:
            // The date's serial number is formatted with slashes.
            return TCustomDateUtils::dateToString(value.toDouble(), QStringLiteral("/"));
        case TCellKind::Text:
            return trimBlanks(value.textValue());
        case TCellKind::Boolean:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case TCellKind::Empty:
        case TCellKind::Error:
            break;
    }
    return {};
}

TXlsImport::TXlsImport() : FExcel(std::make_unique<TExcelOle>()) {
    (void)FExcel->GetExcel();
}

TXlsImport::~TXlsImport() {
    // Closing goes first because Close needs the wrapper, and once the wrapper is reset Close
    // returns early.
    Close();
    FExcel.reset();
}

void TXlsImport::SetFileName(const QString& value) {
    // Keeping the same name leaves an open book open.
    if (value == FFileName)
        return;
    Close();
    FFileName = value;
}

void TXlsImport::Open() {
    // Both failure paths report this same message.
    const QString failure = QStringLiteral("XLSIMPOR: ERROR ABRIENDO EL FICHERO ") + FFileName;
    if (!FExcel->OpenBook(FFileName)) {
        // The reader knows why (a zip bomb, a missing part, a row out of range): say it after
        // the message the loaders expect, naming the file the reason is about.
        const QString reason = FExcel->LastError();
        SetErrorMessage(
            reason.isEmpty()
                ? failure
                : failure +
                      QStringLiteral(". %1: %2").arg(QFileInfo(FFileName).fileName(), reason));
        return;
    }
    try {
        // A successful open clears any earlier error.
        SetErrorMessage(QString());
        FSheetNumber = 1;
        OpenSheet();
        // OpenSheet resets FLineNo to 0, so it is set to 1 afterwards.
        FLineNo = 1;
    } catch (const std::exception&) {
        SetErrorMessage(failure);
    }
}

void TXlsImport::OpenSheet() {
    // If the sheet cannot be selected, the counts keep their earlier values, which is -1 before
    // any open.
    if (!FExcel->GetSheet(FSheetNumber))
        return;
    FLineNo = 0;
    (void)FExcel->GetSheetRange(FRowCount, FColCount);
}

void TXlsImport::Close() {
    // When no book is open, nothing is done and no error is recorded.
    if (!FExcel || !FExcel->testBook())
        return;
    try {
        // The false argument closes without saving. A false result and an exception record the
        // same message.
        if (!FExcel->CloseBook(false))
            SetErrorMessage(QStringLiteral("XLSIMPORT: ERROR CERRANDO FICHERO"));
    } catch (const std::exception&) {
        SetErrorMessage(QStringLiteral("XLSIMPORT: ERROR CERRANDO FICHERO"));
    }
}

TCellValue TXlsImport::GetCell(int nRow, int nCol) {
    try {
        return FExcel->GetCell(nRow, nCol);
    } catch (const std::exception&) {
        return {};
    }
}

QString TXlsImport::GetCellAsString(int nRow, int nCol) {
    return cellValueToImportText(GetCell(nRow, nCol));
}

void TXlsImport::SetErrorMessage(const QString& value) {
    FErrorMessage = value;
    // The flag follows the message, so an empty message clears the error.
    FError = !value.isEmpty();
}
