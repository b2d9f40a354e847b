#pragma once

#include <QString>
#include <memory>

#include "sheet/Workbook.h"

// Size caps of the xlsx reader (uncompressed bytes). Files beyond them are refused with a
// clear message; real bank and ledger workbooks stay far below.
inline constexpr std::size_t kMaxXlsxSheetPart = 64u << 20;
inline constexpr std::size_t kMaxXlsxStringsPart = 64u << 20;
inline constexpr std::size_t kMaxXlsxSmallPart = 8u << 20;
inline constexpr std::uint64_t kMaxXlsxTotal = 512u << 20;
inline constexpr int kMaxXlsxSheets = 1000;

// Reads an .xlsx (or .xlsm) workbook: every sheet in workbook order with its values, styles,
// column widths and page setup. Shared and inline strings, booleans, errors, formula results
// as stored, dates recognised from the number format, the 1904 date system (converted to the
// 1900 count). Sheets and shared strings are scanned as they inflate, never held whole, and
// what they expand to is counted against the file's size (TReadBudget). Returns nullptr with
// the reason in `error` for a damaged or hostile file.
std::unique_ptr<TWorkbook> readXlsx(const QString& path, QString* error);
