#pragma once

#include <QByteArray>

// The OLE2 compound file around an .xls workbook: sectors, allocation tables, directory and
// mini stream, every chain checked so a damaged or looping file fails instead of hanging.
namespace biff {

// The "Workbook" (BIFF8) or "Book" (BIFF5) stream of the file's bytes. Throws ScanError.
QByteArray readWorkbookStream(const QByteArray& file);

}  // namespace biff
