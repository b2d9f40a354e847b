#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "sheet/CellValue.h"

// What FreeXL does not give us from an .xls file, read straight from its records: the cached
// results of formula cells (FreeXL returns them empty), boolean and error cells with their
// kind, the date system, and each sheet's declared size (FreeXL allocates memory by it). It
// also checks the compound file's structure before FreeXL sees it.
struct TBiffCell {
    int row = 0;  // 1-based
    int col = 0;  // 1-based
    TCellValue value;
};

struct TBiffSheet {
    QString name;
    bool worksheet = true;  // false for chart and macro sheets
    std::uint32_t declaredRows = 0;
    std::uint32_t declaredCols = 0;
    std::vector<TBiffCell> cells;  // formula results, booleans and errors
};

struct TBiffScan {
    int biffVersion = 0;  // 8 for BIFF8, 5 for BIFF5/7
    bool date1904 = false;
    std::vector<TBiffSheet> sheets;
};

// Caps for hostile files.
inline constexpr std::int64_t kMaxXlsFileBytes = 256LL << 20;
// Sum of rows x columns declared by the sheets; FreeXL reserves about 16 bytes per cell.
inline constexpr std::uint64_t kMaxXlsDeclaredCells = 8'000'000;

// Reads the workbook stream of an OLE2 .xls file. False with the reason in `error` when the
// file is not a readable BIFF5/BIFF8 workbook, is password-protected or exceeds the caps.
[[nodiscard]] bool scanBiffWorkbook(const QString& path, TBiffScan& scan, QString* error);
