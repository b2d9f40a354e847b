#pragma once

#include <QString>
#include <memory>

#include "sheet/CellValue.h"

class TExcelOle;

// Reads a workbook's first sheet row by row for the importers and the column mapping window.
// Errors are recorded, never raised; a cell that cannot be read reads as empty text.
class TXlsImport {
  public:
    // Creates the spreadsheet wrapper and connects it.
    TXlsImport();
    virtual ~TXlsImport();
    TXlsImport(const TXlsImport&) = delete;
    TXlsImport& operator=(const TXlsImport&) = delete;

    QString FileName() const { return FFileName; }
    // A different name closes the open workbook first; the same name changes nothing.
    void SetFileName(const QString& value);
    // Opens the workbook and measures its first sheet. Records
    // "XLSIMPOR: ERROR ABRIENDO EL FICHERO <name>" on failure (RowCount stays -1), followed by
    // ". <file>: <the reader's reason>" when the reader gave one.
    void Open();
    void OpenSheet();
    // Closes without saving; "XLSIMPORT: ERROR CERRANDO FICHERO" on failure.
    void Close();
    // The cell's raw value (rows and columns count from 1); empty when it cannot be read.
    TCellValue GetCell(int nRow, int nCol);
    // Cell text: numbers in general format (15 significant digits) with a decimal comma,
    // currency "1.234,50 €", dates DD/MM/YYYY, booleans "true"/"false", text without
    // surrounding blanks, errors and empty cells empty.
    QString GetCellAsString(int nRow, int nCol);

    int RowCount() const { return FRowCount; }
    int ColCount() const { return FColCount; }
    bool Error() const { return FError; }
    QString ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString& value);

  protected:
    std::unique_ptr<TExcelOle> FExcel;
    QString FFileName;
    int FSheetNumber = 1;
    bool FError = false;
    QString FErrorMessage;
    int FRowCount = -1;
    int FColCount = -1;
    int FLineNo = 0;
};

// The journal importer the loaders create, for an accounting year (0 for any).
class TImportaDiarioXls : public TXlsImport {
  public:
    explicit TImportaDiarioXls(int aEjercicio) : fEjercicio(aEjercicio) {}

    int Ejercicio() const { return fEjercicio; }

  private:
    int fEjercicio;
};

// Text of a cell value by the importer's rules (see GetCellAsString).
QString cellValueToImportText(const TCellValue& value);
// A double as general text with 15 significant digits and a decimal comma: 1234.5 ->
// "1234,5", 1e20 -> "1E20", 0.000001 -> "1E-6".
QString formatGeneral15(double value);
