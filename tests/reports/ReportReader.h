#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <memory>

#include "sheet/CellStyle.h"
#include "sheet/CellValue.h"
#include "sheet/Workbook.h"
#include "sheet/WorkbookFile.h"

// The written report as our own reader sees it again from disk.
class TInformeLeido {
  public:
    explicit TInformeLeido(const QString& path) {
        QString error;
        book_ = openWorkbookFile(path, &error);
        if (!book_)
            ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << error.toStdString();
    }
    bool ok() const { return book_ && book_->sheetCount() == 1; }
    const TWorksheet& ws() const { return book_->sheet(0); }
    const TCellValue& value(int row, int col) const { return ws().value(row, col); }
    QString text(int row, int col) const { return value(row, col).textValue(); }
    double number(int row, int col) const { return value(row, col).toDouble(); }
    const TCellStyle& style(int row, int col) const {
        return book_->style(ws().styleIndex(row, col));
    }
    // Texts of columns A to L of a row, "" for anything that is not text.
    QStringList rowTexts(int row) const {
        QStringList out;
        for (int c = 1; c <= 12; ++c)
            out << text(row, c);
        return out;
    }
    int lastValueRow() const {
        int r = 0, c = 0;
        ws().valueExtent(r, c);
        return r;
    }

  private:
    std::unique_ptr<TWorkbook> book_;
};

// Colours as files keep them (0xRRGGBB).
inline constexpr std::uint32_t kRgbAzulOscuro = 0x002060;
inline constexpr std::uint32_t kRgbAzulClaro = 0xDDEBF7;
inline constexpr std::uint32_t kRgbBlanco = 0xFFFFFF;
