#pragma once

#include <QString>

#include "sheet/Workbook.h"

// Saves the workbook as .xlsx: every stored cell once, with one shared format per distinct
// style, column widths and page setup (paper, orientation, fit to pages, print area). Dates
// whose cell has the General format get "dd/mm/yyyy", as a spreadsheet does when a date is
// typed in. Characters XML cannot hold (NUL, U+FFFE, U+FFFF, lone surrogates) are dropped.
// The file is written beside the destination, flushed to the disk and renamed over it at the
// end, so a failed save leaves the previous file as it was and no temporary file.
[[nodiscard]] bool writeXlsx(const TWorkbook& book, const QString& path, QString* error);
