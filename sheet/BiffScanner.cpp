/*
 * Reads an .xls file's workbook stream, taken out of the file's bytes by biff::readWorkbookStream,
 * into a TBiffScan: BIFF version, date mode, the sheet list, each worksheet's declared size and
 * the cells held as formula results or boolean and error values. scanBiffWorkbook opens and
 * size-checks the file, then BiffWalker::run walks the global records once, collecting code page,
 * XF format ids and format codes, and afterwards visits each worksheet's substream at the offset
 * its BOUNDSHEET gave. Every malformed read throws ScanError through biff::damaged or fail, which
 * scanBiffWorkbook turns into an error text and an emptied scan.
 */
#include "sheet/BiffScanner.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>
#include <cstring>
#include <map>

#include "sheet/BiffBytes.h"
#include "sheet/CompoundFile.h"
#include "sheet/NumberFormat.h"

using namespace biff;

namespace {

// Records of the workbook stream.
enum : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// Turns an error byte into its cell text; any code not listed here becomes "#N/A".
QString errorCode(std::uint8_t code) {
    switch (code) {
        case 0x00:
            return QStringLiteral("#NULL!");
        case 0x07:
            return QStringLiteral("#DIV/0!");
        case 0x0F:
            return QStringLiteral("#VALUE!");
        case 0x17:
            return QStringLiteral("#REF!");
        case 0x1D:
            return QStringLiteral("#NAME?");
        case 0x24:
            return QStringLiteral("#NUM!");
        default:
            return QStringLiteral("#N/A");
    }
}

// One walk over one stream: the code page, XF list and format table are filled by the global
// records and read back while the sheets are walked, so the globals must be walked first, as run
// does.
class BiffWalker {
  public:
    BiffWalker(const QByteArray& stream, TBiffScan& scan)
        : stream_(stream),
          bytes_(stream.constData(), static_cast<std::size_t>(stream.size())),
          scan_(scan) {}

    void run() {
        std::size_t pos = 0;
        std::uint16_t type = 0, len = 0;
        // The stream must open with a BOF whose version field, two bytes into its body, is 0x0600
        // (read as 8) or 0x0500 (read as 5); anything else fails.
        if (!next(pos, type, len) || type != kBof)
            fail(QStringLiteral("el fichero no es un libro BIFF5/BIFF8 que se pueda leer"));
        const std::uint16_t version = bytes_.u16(pos + 4);
        scan_.biffVersion = version == 0x0600 ? 8 : version == 0x0500 ? 5 : 0;
        if (scan_.biffVersion == 0)
            fail(QStringLiteral("versión de Excel no admitida en el fichero .xls"));
        // offsets[i] is where scan_.sheets[i] starts; both grow together in each BOUNDSHEET, so
        // their indexes stay paired.
        std::vector<std::uint32_t> offsets;
        // Starts after the BOF; the walk stops at the first EOF or when fewer than four bytes
        // remain, so a stream without EOF ends without error.
        for (pos += 4 + len; next(pos, type, len); pos += 4 + len) {
            const std::size_t d = pos + 4;
            if (type == kEof)
                break;
            switch (type) {
                case kFilePass:
                    fail(QStringLiteral("el libro está protegido con contraseña"));
                case kDateMode:
                    scan_.date1904 = len >= 2 && bytes_.u16(d) == 1;
                    break;
                case kCodePage:
                    if (len >= 2)
                        setCodePage(bytes_.u16(d));
                    break;
                case kXf:
                    // XF records are kept in stream order, so an entry's index is the XF number
                    // cells refer to; its value is the format id read two bytes in.
                    if (len >= 4)
                        xfFormat_.push_back(bytes_.u16(d + 2));
                    break;
                case kFormat:
                    readFormat(d, len);
                    break;
                case kBoundSheet: {
                    if (len < 6)
                        damaged();
                    TBiffSheet sheet;
                    offsets.push_back(bytes_.u32(d));
                    // Only a zero in the byte at offset 5 marks a worksheet; other sheets are
                    // listed but never read.
                    sheet.worksheet = bytes_.u8(d + 5) == 0;
                    sheet.name = scan_.biffVersion == 8 ? shortUnicode(d + 6, d + len)
                                                        : byteString(d + 6, d + len);
                    scan_.sheets.push_back(sheet);
                    break;
                }
                default:
                    break;
            }
        }
        // Sums rows times columns over worksheets in 64 bits; readSheet caps each sheet at 65536
        // by 256 (16,777,216 cells), so the sum cannot wrap, and the run fails as soon as the
        // running total passes kMaxXlsDeclaredCells.
        std::uint64_t declared = 0;
        for (std::size_t i = 0; i < scan_.sheets.size(); ++i) {
            if (!scan_.sheets[i].worksheet)
                continue;
            readSheet(offsets[i], scan_.sheets[i]);
            declared += std::uint64_t(scan_.sheets[i].declaredRows) * scan_.sheets[i].declaredCols;
            if (declared > kMaxXlsDeclaredCells)
                fail(QStringLiteral("el libro declara más de %1 celdas").arg(kMaxXlsDeclaredCells));
        }
    }

  private:
    // Reads a header at pos without moving it: false when fewer than four bytes remain, a throw
    // when the body would run past the stream; e.g. at pos 100 of a 110-byte stream, a length of 6
    // fits and 7 throws.
    bool next(std::size_t pos, std::uint16_t& type, std::uint16_t& len) const {
        if (pos + 4 > bytes_.size())
            return false;
        type = bytes_.u16(pos);
        len = bytes_.u16(pos + 2);
        if (pos + 4 + len > bytes_.size())
            damaged();
        return true;
    }

    void setCodePage(std::uint16_t cp) { codePage_ = cp; }

    // Code page 1200 is read as Latin-1, 0 and 367 as windows-1252, any other as windows-<number>,
    // falling back to windows-1252 when Qt has no such decoder.
    QString decodeBytes(const char* data, qsizetype n) const {
        if (codePage_ == 1200)
            return QString::fromLatin1(data, n);
        QStringDecoder dec(codePage_ == 0 || codePage_ == 367
                               ? "windows-1252"
                               : QByteArray("windows-") + QByteArray::number(codePage_));
        if (!dec.isValid())
            dec = QStringDecoder("windows-1252");
        return dec.decode(QByteArrayView(data, n));
    }

    // BIFF5 text: a length byte and bytes in the workbook's code page.
    QString byteString(std::size_t off, std::size_t end) const {
        const std::uint8_t cch = bytes_.u8(off);
        if (off + 1 + cch > end)
            damaged();
        return decodeBytes(reinterpret_cast<const char*>(bytes_.at(off + 1, cch)), cch);
    }

    // Characters compressed to one byte (Latin-1) or full UTF-16.
    QString chars(std::size_t off, std::size_t count, bool wide) const {
        if (wide) {
            const unsigned char* b = bytes_.at(off, count * 2);
            QString s(static_cast<qsizetype>(count), Qt::Uninitialized);
            for (std::size_t i = 0; i < count; ++i)
                s[static_cast<qsizetype>(i)] =
                    QChar(static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
            return s;
        }
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes_.at(off, count)),
                                   static_cast<qsizetype>(count));
    }

    // A count byte, a flags byte whose bit 0 selects two-byte characters, then the characters,
    // which must all end by `end`.
    QString shortUnicode(std::size_t off, std::size_t end) const {
        const std::uint8_t cch = bytes_.u8(off);
        const bool wide = bytes_.u8(off + 1) & 1;
        if (off + 2 + cch * (wide ? 2u : 1u) > end)
            damaged();
        return chars(off + 2, cch, wide);
    }

    // Format records too short, or whose text would overrun the record, are skipped rather than
    // failed; a later record with the same id replaces the earlier code. In BIFF8, flag 0x08 adds
    // 2 and flag 0x04 adds 4 bytes before the characters.
    void readFormat(std::size_t d, std::uint16_t len) {
        if (len < 3)
            return;
        const std::uint16_t id = bytes_.u16(d);
        QString code;
        if (scan_.biffVersion == 8) {
            if (len < 5)
                return;
            const std::uint16_t cch = bytes_.u16(d + 2);
            const std::uint8_t flags = bytes_.u8(d + 4);
            std::size_t off = d + 5;
            if (flags & 0x08)
                off += 2;
            if (flags & 0x04)
                off += 4;
            const std::size_t need = std::size_t(cch) * ((flags & 1) ? 2 : 1);
            if (off + need > d + len)
                return;
            code = chars(off, cch, flags & 1);
        } else {
            code = byteString(d + 2, d + len);
        }
        formats_[id] = code;
    }

    // A format code given in the workbook wins over the built-in table; an XF number past the XF
    // list is never a date.
    bool xfIsDate(std::uint16_t xf) const {
        if (xf >= xfFormat_.size())
            return false;
        const std::uint16_t fmt = xfFormat_[xf];
        auto it = formats_.find(fmt);
        return it != formats_.end() ? isDateFormat(it->second) : isBuiltinDateFormat(fmt);
    }

    // Text of a STRING record, following CONTINUE records; each continuation starts again
    // with a flags byte that says whether its characters are one or two bytes.
    QString stringRecord(std::size_t& pos, std::uint16_t len) const {
        const std::size_t d = pos + 4;
        // BIFF5 text is a two-byte count then code-page bytes, all inside this one record with no
        // continuation.
        if (scan_.biffVersion != 8) {
            if (len < 2)
                damaged();
            const std::uint16_t cch = bytes_.u16(d);
            if (2u + cch > len)
                damaged();
            return decodeBytes(reinterpret_cast<const char*>(bytes_.at(d + 2, cch)), cch);
        }
        if (len < 3)
            damaged();
        std::size_t remaining = bytes_.u16(d);
        bool wide = bytes_.u8(d + 2) & 1;
        std::size_t off = d + 3;
        std::size_t end = d + len;
        QString out;
        for (;;) {
            const std::size_t unit = wide ? 2 : 1;
            // Takes as many characters as this record still holds; e.g. 300 two-byte characters
            // left with 200 bytes of room take 100 and leave 200 for the next CONTINUE.
            const std::size_t fit = std::min(remaining, (end - off) / unit);
            out += chars(off, fit, wide);
            remaining -= fit;
            if (remaining == 0)
                break;
            std::uint16_t type = 0, clen = 0;
            // The continuation must start right where this record ends, be a CONTINUE and hold at
            // least its flags byte; pos moves to it so the caller resumes after it.
            const std::size_t cpos = end;
            if (!next(cpos, type, clen) || type != kContinue || clen < 1)
                damaged();
            pos = cpos;
            wide = bytes_.u8(cpos + 4) & 1;
            off = cpos + 5;
            end = cpos + 4 + clen;
        }
        return out;
    }

    void readSheet(std::uint32_t offset, TBiffSheet& sheet) {
        std::size_t pos = offset;
        std::uint16_t type = 0, len = 0;
        // The loop below starts at this same BOF, so depth becomes 1 for the sheet and each nested
        // BOF, such as an embedded chart's, raises it; the EOF that brings depth back to 0 ends
        // the sheet.
        if (!next(pos, type, len) || type != kBof)
            damaged();
        int depth = 0;
        bool dimensionsSeen = false;
        // Index in sheet.cells of the formula cell whose text comes in the following STRING
        // record; SIZE_MAX when none waits.
        std::size_t pendingString = SIZE_MAX;
        for (; next(pos, type, len); pos += 4 + len) {
            const std::size_t d = pos + 4;
            if (type == kBof) {
                ++depth;
                continue;
            }
            if (type == kEof) {
                if (--depth <= 0)
                    return;
                continue;
            }
            if (depth != 1)
                continue;  // embedded charts
            switch (type) {
                case kDimensions:
                    // Only the first DIMENSIONS record at depth 1 sets the declared size; a record
                    // too short for its version leaves the sizes as they were.
                    if (dimensionsSeen)
                        break;
                    dimensionsSeen = true;
                    if (scan_.biffVersion == 8 && len >= 12) {
                        sheet.declaredRows = bytes_.u32(d + 4);
                        sheet.declaredCols = bytes_.u16(d + 10);
                    } else if (len >= 8) {
                        sheet.declaredRows = bytes_.u16(d + 2);
                        sheet.declaredCols = bytes_.u16(d + 6);
                    }
                    if (sheet.declaredRows > 65536 || sheet.declaredCols > 256)
                        fail(QStringLiteral("la hoja %1 declara un tamaño imposible")
                                 .arg(sheet.name));
                    break;
                case kFormula: {
                    if (len < 16)
                        damaged();
                    TBiffCell cell;
                    // Rows and columns are stored one-based.
                    cell.row = bytes_.u16(d) + 1;
                    cell.col = bytes_.u16(d + 2) + 1;
                    const std::uint16_t xf = bytes_.u16(d + 4);
                    // When the bytes at 12 and 13 are both 0xFF the result is not a number and the
                    // byte at 6 picks its kind; otherwise the eight bytes from 6 hold the double
                    // result.
                    if (bytes_.u8(d + 12) == 0xFF && bytes_.u8(d + 13) == 0xFF) {
                        switch (bytes_.u8(d + 6)) {
                            case 0:
                                cell.value = TCellValue::text(QString());
                                // Text results start empty and are filled by the STRING record
                                // that follows; a STRING with no waiting cell is ignored.
                                pendingString = sheet.cells.size();
                                break;
                            case 1:
                                cell.value = TCellValue::boolean(bytes_.u8(d + 8) != 0);
                                break;
                            case 2:
                                cell.value = TCellValue::error(errorCode(bytes_.u8(d + 8)));
                                break;
                            default:
                                cell.value = TCellValue::text(QString());
                                break;
                        }
                    } else {
                        double v = bytes_.f64(d + 6);
                        // Infinite or NaN results become #NUM!; in the 1904 date mode a
                        // date-formatted number has 1462 added before it is stored as a date.
                        if (!std::isfinite(v))
                            cell.value = TCellValue::error(QStringLiteral("#NUM!"));
                        else if (xfIsDate(xf))
                            cell.value = TCellValue::date(scan_.date1904 ? v + 1462.0 : v);
                        else
                            cell.value = TCellValue::number(v);
                    }
                    sheet.cells.push_back(cell);
                    break;
                }
                case kString:
                    if (pendingString < sheet.cells.size()) {
                        sheet.cells[pendingString].value = TCellValue::text(stringRecord(pos, len));
                        pendingString = SIZE_MAX;
                        // stringRecord may have moved `pos` to the last CONTINUE record.
                        len = bytes_.u16(pos + 2);
                    }
                    break;
                case kBoolErr: {
                    if (len < 8)
                        damaged();
                    TBiffCell cell;
                    cell.row = bytes_.u16(d) + 1;
                    cell.col = bytes_.u16(d + 2) + 1;
                    const std::uint8_t v = bytes_.u8(d + 6);
                    // A zero in the byte at 7 makes the value at 6 a boolean; any other byte makes
                    // it an error code.
                    cell.value = bytes_.u8(d + 7) == 0 ? TCellValue::boolean(v != 0)
                                                       : TCellValue::error(errorCode(v));
                    sheet.cells.push_back(cell);
                    break;
                }
                default:
                    break;
            }
        }
        // Reached only when the records run out before the EOF that closes the sheet.
        damaged();  // the sheet ended without its EOF record
    }

    const QByteArray& stream_;
    Bytes bytes_;
    TBiffScan& scan_;
    std::uint16_t codePage_ = 1252;
    std::vector<std::uint16_t> xfFormat_;
    std::map<std::uint16_t, QString> formats_;
};

}  // namespace

// scan is emptied both before reading and on every failure, so a caller never sees a partial scan;
// only ScanError and bad_alloc are caught here.
bool scanBiffWorkbook(const QString& path, TBiffScan& scan, QString* error) {
    scan = TBiffScan{};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no se puede leer el fichero %1").arg(path);
        return false;
    }
    // Checked before reading so an oversized file is never loaded; the limit is shown in whole MB,
    // e.g. 52,428,800 bytes shows as 50.
    if (f.size() > kMaxXlsFileBytes) {
        if (error)
            *error =
                QStringLiteral("el fichero .xls ocupa más de %1 MB").arg(kMaxXlsFileBytes >> 20);
        return false;
    }
    const QByteArray data = f.readAll();
    try {
        const QByteArray stream = biff::readWorkbookStream(data);
        BiffWalker walker(stream, scan);
        walker.run();
        return true;
    } catch (const ScanError& e) {
        if (error)
            *error = e.text;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = QStringLiteral("no hay memoria suficiente para leer el libro");
    }
    scan = TBiffScan{};
    return false;
}
