#pragma once

#include <QString>
#include <memory>

#include "sheet/Workbook.h"

// Reads an .xls (BIFF8, also BIFF5) workbook: the values of every sheet, with the same kinds
// as the xlsx reader. Plain cells come from FreeXL; formula results, booleans and errors come
// from our own pass over the records, because FreeXL gives formula cells back empty and has
// no error kind. Formatting is not read. nullptr with the reason in `error` for a file that
// is not a readable workbook, is protected, damaged or too large.
std::unique_ptr<TWorkbook> readXls(const QString& path, QString* error);
