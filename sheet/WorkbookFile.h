#pragma once

#include <QString>
#include <memory>

#include "sheet/Workbook.h"

// Opens a workbook file by its content, not its name: a zip is read as .xlsx, an OLE2
// compound file as .xls (BIFF8). Anything else, or a damaged or hostile file, gives nullptr
// with the reason in `error`.
std::unique_ptr<TWorkbook> openWorkbookFile(const QString& path, QString* error);
