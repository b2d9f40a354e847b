/*
 * Builds a read-only workbook from an .xls file in two passes: scanBiffWorkbook first reads the
 * file into a TBiffScan of sheets and of the cells FreeXL cannot supply, then FreeXL is walked
 * over each worksheet's declared rows and columns. At each position a scanned value wins over
 * FreeXL's, and scanned cells left over afterwards are added too. The FreeXL handle is closed by a
 * scope guard on every exit, and every failure returns nullptr with a message in `error`.
 */
#include "sheet/XlsReader.h"

#include <freexl.h>
#include <QDateTime>
#include <QFile>
#include <QHash>

#include "core/DateValue.h"
#include "sheet/BiffScanner.h"

namespace {

// FreeXL gives dates back as text: "2024-03-15", "2024-03-15 10:30:00" or "10:30:00".
TCellValue dateFromText(const char* text) {
    const QString s = QString::fromUtf8(text);
    // The length picks the shape: 10 characters a date, 8 a time, anything else a date with time.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid())
            return TCellValue::date(fromQDate(d));
    } else if (s.size() == 8) {
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            return TCellValue::date(t.msecsSinceStartOfDay() / 86400000.0);
    } else {
        const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return TCellValue::date(fromQDateTime(dt));
    }
    // Text matching no shape is kept as text rather than dropped.
    return TCellValue::text(s);
}

qint64 cellKey(int row, int col) {
    // Row in the high bits, column in the low 16, split again by >> 16 and & 0xFFFF below: row 3,
    // column 2 gives 3 * 65536 + 2 = 196610.
    return (qint64(row) << 16) | col;
}

class FreeXlHandle {
  public:
    // Closes the handle on every exit from readXls, including the failWith returns and the
    // bad_alloc path.
    ~FreeXlHandle() {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

}  // namespace

std::unique_ptr<TWorkbook> readXls(const QString& path, QString* error) {
    // Each failure sets the message and returns null in one statement; the partly filled book is
    // freed as it goes out of scope.
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return std::unique_ptr<TWorkbook>();
    };
    // Our own pass first: it checks the container and the declared sizes before FreeXL
    // allocates anything, and finds the cells FreeXL cannot give.
    TBiffScan scan;
    QString scanError;
    if (!scanBiffWorkbook(path, scan, &scanError))
        return failWith(scanError);

    FreeXlHandle xl;
    const QByteArray encoded = QFile::encodeName(path);
    int rc = freexl_open(encoded.constData(), &xl.handle);
    if (rc != FREEXL_OK)
        return failWith(QStringLiteral("FreeXL no puede abrir el libro (código %1)").arg(rc));
    unsigned int sheetCount = 0;
    if (freexl_get_info(xl.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return failWith(QStringLiteral("FreeXL no puede leer las hojas del libro"));

    // FreeXL may list every sheet or only the worksheets; ours lists all and marks them.
    std::size_t worksheets = 0;
    for (const TBiffSheet& s : scan.sheets)
        worksheets += s.worksheet ? 1 : 0;
    // Example: three sheets with a chart second. If FreeXL reports 3, the worksheets take FreeXL
    // indices 0 and 2; if it reports 2, they take 0 and 1. Any other count fails.
    const bool allListed = sheetCount == scan.sheets.size();
    if (!allListed && sheetCount != worksheets)
        return failWith(QStringLiteral("las hojas del libro no son coherentes"));

    auto book = std::make_unique<TWorkbook>();
    book->setFileName(path);
    book->setReadOnlyFormat(true);
    std::size_t cells = 0;
    try {
        unsigned short xlIndex = 0;
        for (std::size_t i = 0; i < scan.sheets.size(); ++i) {
            const TBiffSheet& scanned = scan.sheets[i];
            // Every sheet gets a TWorksheet, so the book's sheet order matches the file; sheets
            // that are not worksheets stay empty.
            TWorksheet& sheet = book->addSheet(scanned.name);
            if (!scanned.worksheet) {
                if (allListed)
                    ++xlIndex;
                continue;
            }
            const unsigned short index = xlIndex++;
            if (freexl_select_active_worksheet(xl.handle, index) != FREEXL_OK)
                return failWith(QStringLiteral("FreeXL no puede leer la hoja %1").arg(i + 1));
            unsigned int rows = 0;
            unsigned short cols = 0;
            if (freexl_worksheet_dimensions(xl.handle, &rows, &cols) != FREEXL_OK)
                return failWith(QStringLiteral("FreeXL no puede medir la hoja %1").arg(i + 1));
            // Multiplied in 64 bits so FreeXL's row and column counts cannot overflow before the
            // limit check.
            if (std::uint64_t(rows) * cols > kMaxXlsDeclaredCells)
                return failWith(QStringLiteral("la hoja %1 es demasiado grande").arg(i + 1));

            // Each entry used below is erased, so what remains afterwards are scanned cells
            // outside the declared rows and columns.
            QHash<qint64, TCellValue> overlay;
            for (const TBiffCell& c : scanned.cells)
                overlay.insert(cellKey(c.row, c.col), c.value);

            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < cols; ++c) {
                    // FreeXL counts rows and columns from 0, the workbook from 1.
                    const int row = static_cast<int>(r) + 1;
                    const int col = c + 1;
                    TCellValue value;
                    auto it = overlay.find(cellKey(row, col));
                    if (it != overlay.end()) {
                        value = it.value();
                        overlay.erase(it);
                    } else {
                        FreeXL_CellValue v;
                        if (freexl_get_cell_value(xl.handle, r, c, &v) != FREEXL_OK)
                            return failWith(QStringLiteral("FreeXL no puede leer la celda %1%2")
                                                .arg(columnLetters(col))
                                                .arg(row));
                        switch (v.type) {
                            case FREEXL_CELL_INT:
                                value = TCellValue::number(v.value.int_value);
                                break;
                            case FREEXL_CELL_DOUBLE:
                                value = TCellValue::number(v.value.double_value);
                                break;
                            case FREEXL_CELL_TEXT:
                            case FREEXL_CELL_SST_TEXT:
                                value = TCellValue::text(QString::fromUtf8(v.value.text_value));
                                break;
                            case FREEXL_CELL_DATE:
                            case FREEXL_CELL_DATETIME:
                            case FREEXL_CELL_TIME:
                                value = dateFromText(v.value.text_value);
                                break;
                            // Any other FreeXL kind leaves the value empty, and the cell is
                            // skipped.
                            default:
                                break;
                        }
                    }
                    if (value.isEmpty())
                        continue;
                    // `cells` is declared outside the sheet loop, so the limit applies to the
                    // whole book, counting only non-empty cells.
                    if (++cells > kMaxWorkbookCells)
                        return failWith(QStringLiteral("el libro tiene más de %1 celdas")
                                            .arg(kMaxWorkbookCells));
                    // Rows and columns arrive in ascending order, which keeps append() on its fast
                    // path; style 0 because formatting is not read.
                    sheet.append(row, col, value, 0);
                }
            }
            // Cells outside the declared size: FreeXL cannot see them, we keep them.
            for (auto it = overlay.cbegin(); it != overlay.cend(); ++it) {
                const int row = static_cast<int>(it.key() >> 16);
                const int col = static_cast<int>(it.key() & 0xFFFF);
                if (!it.value().isEmpty())
                    sheet.setValue(row, col, it.value());
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while filling sheets becomes an ordinary error instead of an
        // exception.
        return failWith(QStringLiteral("no hay memoria suficiente para leer el libro"));
    }
    return book;
}
