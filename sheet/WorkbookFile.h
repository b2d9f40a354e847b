#pragma once

#include <QString>
#include <memory>

#include "sheet/Workbook.h"

// Opens a workbook file by its content, not its name: a zip is read as .xlsx or, with the
// OpenDocument content part, as .ods; an OLE2 compound file as .xls (BIFF8); text as
// SpreadsheetML 2003 XML, an HTML table or tab- or semicolon-separated text (see
// portalKind), except under an .xlsx or .xlsm name. Anything else, or a damaged or hostile
// file, gives nullptr with the reason in `error`.
std::unique_ptr<TWorkbook> openWorkbookFile(const QString& path, QString* error);
