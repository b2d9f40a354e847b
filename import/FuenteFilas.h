#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "import/XlsImport.h"

// The lines of a delimited or spreadsheet input, addressed the way the loaders count them:
// zero-based line indexes for text, one-based rows for a spreadsheet.
class TFuenteFilas {
  public:
    virtual ~TFuenteFilas() = default;
    // Last position that holds a line; the loaders run from their first data line to it.
    virtual int ultima() const = 0;
    // Field at zero-based column `col` of the line at position `p`, valid until the next call.
    // A text line without that column throws TImportError; a spreadsheet cell that does not
    // exist reads as empty.
    virtual QStringView campo(int p, int col) = 0;
};

// A ";" text read whole, split into lines as readCSV does (CR LF, LF or CR; no quoting) and
// into fields only when a line is read, so a large file costs no list of texts per line.
class TFuenteTexto : public TFuenteFilas {
  public:
    explicit TFuenteTexto(QString text);
    int ultima() const override { return static_cast<int>(lines_.size()) - 1; }
    QStringView campo(int p, int col) override;

  private:
    QString text_;
    std::vector<QStringView> lines_;
    int splitLine_ = -1;
    std::vector<QStringView> fields_;
};

class TFuenteHoja : public TFuenteFilas {
  public:
    explicit TFuenteHoja(TXlsImport& xls) : xls_(xls) {}
    int ultima() const override { return xls_.RowCount(); }
    QStringView campo(int p, int col) override {
        cell_ = col < 0 ? QString() : xls_.GetCellAsString(p, col + 1);
        return cell_;
    }

  private:
    TXlsImport& xls_;
    QString cell_;
};
