#include "import/XlsImport.h"

// Stand-in until the spreadsheet component lands: every workbook fails to open.
TXlsImport::TXlsImport() = default;

TXlsImport::~TXlsImport() {
    Close();
}

void TXlsImport::SetFileName(const QString& value) {
    if (value == FFileName)
        return;
    Close();
    FFileName = value;
}

void TXlsImport::Open() {
    SetErrorMessage(QStringLiteral("XLSIMPOR: ERROR ABRIENDO EL FICHERO ") + FFileName);
}

void TXlsImport::OpenSheet() {}

void TXlsImport::Close() {}

QString TXlsImport::GetCellAsString(int, int) {
    return {};
}

void TXlsImport::SetErrorMessage(const QString& value) {
    FErrorMessage = value;
    FError = !value.isEmpty();
}
