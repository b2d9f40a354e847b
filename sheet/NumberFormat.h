#pragma once

#include <QString>

#include "sheet/CellValue.h"

// Number format codes. Files hold canonical codes ("#,##0.00", "dd/mm/yyyy"); our callers
// write them as a Spanish user types them ("#.##0,00", "dd/mm/aaaa"), so the wrapper converts
// at its boundary.

// Spanish user code -> canonical: "." and "," swap outside literals, "a" years become "y" in
// date codes, "Estándar" becomes "General". "@" and literals stay.
QString numberFormatFromLocal(const QString& local);
// The reverse, for giving a stored code back to a caller.
QString numberFormatToLocal(const QString& canonical);

// True when a canonical code shows its number as a date or time: d, m, y, h or s outside
// quotes, brackets and escapes.
bool isDateFormat(const QString& code);
// Code of a built-in format id of the file formats (0 General, 4 "#,##0.00", 14 the short
// date...); the locale-dependent date ids give the Spanish user's forms. Empty when unknown.
QString builtinNumberFormat(int id);
bool isBuiltinDateFormat(int id);

// The text a spreadsheet shows for `value` under the canonical `code`, with Spanish
// separators and month names: 1234.5 with "#,##0.00" is "1.234,50"; a date with
// "dd/mm/yyyy" is "05/03/2019"; booleans are VERDADERO/FALSO.
QString formatCellDisplay(const TCellValue& value, const QString& code);
