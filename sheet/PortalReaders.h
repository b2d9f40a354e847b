#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "sheet/Workbook.h"

// Readers of the "spreadsheets" that bank portals and other programs hand out, into the same
// workbook model as the xlsx and xls readers. Each returns nullptr with the reason in `error`
// for a damaged or hostile file.

// OpenDocument spreadsheet (.ods): every table with its values; numbers, percentages and
// currency as numbers, dates and times as dates, booleans, texts as their paragraphs.
std::unique_ptr<TWorkbook> readOds(const QString& path, QString* error);

// The text forms, told apart by content (see portalKind).
enum class TPortalKind { None, SpreadsheetMl, Html, Delimited };

// What a text file holds, from its first bytes: SpreadsheetML 2003 XML, an HTML page with a
// table, or text separated by tabs or semicolons. None for anything else (binary, empty).
TPortalKind portalKind(const QByteArray& head);

// SpreadsheetML 2003 (Excel's "XML Spreadsheet"): every worksheet, cells by their declared
// type.
std::unique_ptr<TWorkbook> readSpreadsheetMl(const QString& path, QString* error);
// The first <table> of an HTML page, as one sheet of texts as the page shows them (blanks
// collapsed); a cell with Excel's x:num attribute is a number.
std::unique_ptr<TWorkbook> readHtmlTable(const QString& path, QString* error);
// Text separated by tabs or semicolons (whichever the first line uses), fields in double
// quotes as spreadsheets write them; every cell is the text as written.
std::unique_ptr<TWorkbook> readDelimitedText(const QString& path, QString* error);

// Text files larger than this are refused (bank exports are a few megabytes at most).
inline constexpr qint64 kMaxPortalTextFile = 64 << 20;
