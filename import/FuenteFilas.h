#pragma once

#include <QString>

#include "core/FileUtils.h"
#include "import/XlsImport.h"

// The lines of a delimited or spreadsheet input, addressed the way the loaders count them:
// zero-based line indexes for text, one-based rows for a spreadsheet.
class TFuenteFilas {
  public:
    virtual ~TFuenteFilas() = default;
    // Last position that holds a line; the loaders run from their first data line to it.
    virtual int ultima() const = 0;
    // Field at zero-based column `col` of the line at position `p`. A text line without that
    // column throws TImportError; a spreadsheet cell that does not exist reads as empty.
    virtual QString campo(int p, int col) = 0;
};

class TFuenteTexto : public TFuenteFilas {
  public:
    explicit TFuenteTexto(TCsvRows rows) : rows_(std::move(rows)) {}
    int ultima() const override { return static_cast<int>(rows_.size()) - 1; }
    QString campo(int p, int col) override;

  private:
    TCsvRows rows_;
};

class TFuenteHoja : public TFuenteFilas {
  public:
    explicit TFuenteHoja(TXlsImport& xls) : xls_(xls) {}
    int ultima() const override { return xls_.RowCount(); }
    QString campo(int p, int col) override {
        return col < 0 ? QString() : xls_.GetCellAsString(p, col + 1);
    }

  private:
    TXlsImport& xls_;
};
