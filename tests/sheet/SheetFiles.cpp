#include "tests/sheet/SheetFiles.h"

#include <minizip/zip.h>
#include <QFile>
#include <cstring>
#include <stdexcept>

namespace {

void put16(QByteArray& b, unsigned v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& b, unsigned v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putDouble(QByteArray& b, double d) {
    char raw[8];
    std::memcpy(raw, &d, 8);
    b.append(raw, 8);
}

QByteArray record(unsigned type, const QByteArray& data) {
    QByteArray r;
    put16(r, type);
    put16(r, static_cast<unsigned>(data.size()));
    return r + data;
}

QByteArray cellHeader(int row, int col, int xf) {
    QByteArray d;
    put16(d, row - 1);
    put16(d, col - 1);
    put16(d, xf);
    return d;
}

// Formula record with a cached result; the formula itself is the constant 1.
QByteArray formulaRecord(int row, int col, int xf, const QByteArray& result) {
    QByteArray d = cellHeader(row, col, xf) + result;
    put16(d, 0);  // flags
    put32(d, 0);  // chn
    put16(d, 3);  // cce
    d.append(char(0x1E));
    put16(d, 1);
    return record(0x0006, d);
}

QByteArray specialResult(unsigned char kind, unsigned char value) {
    QByteArray r(8, '\0');
    r[0] = char(kind);
    r[2] = char(value);
    r[6] = char(0xFF);
    r[7] = char(0xFF);
    return r;
}

}  // namespace

TZipParts minimalXlsxParts(const QByteArray& sheetXml) {
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
}

QByteArray worksheetXml(const QByteArray& sheetData, const QByteArray& before) {
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           before + "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

void writeZip(const QString& path, const TZipParts& parts) {
    const QByteArray name = QFile::encodeName(path);
    zipFile zf = zipOpen64(name.constData(), 0);
    if (!zf)
        throw std::runtime_error("cannot create zip");
    for (const auto& [partName, data] : parts) {
        const QByteArray n = partName.toUtf8();
        zip_fileinfo info{};
        if (zipOpenNewFileInZip(zf, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, 1) != ZIP_OK ||
            zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(zf) != ZIP_OK) {
            zipClose(zf, nullptr);
            throw std::runtime_error("cannot write zip entry");
        }
    }
    if (zipClose(zf, nullptr) != ZIP_OK)
        throw std::runtime_error("cannot close zip");
}

void TBiffBuilder::number(int row, int col, double value, int xf) {
    QByteArray d = cellHeader(row, col, xf);
    putDouble(d, value);
    cells_ += record(0x0203, d);
}

void TBiffBuilder::sharedString(int row, int col) {
    QByteArray d = cellHeader(row, col, 0);
    put32(d, 0);
    cells_ += record(0x00FD, d);
}

void TBiffBuilder::formulaNumber(int row, int col, double value, int xf) {
    QByteArray r;
    putDouble(r, value);
    cells_ += formulaRecord(row, col, xf, r);
}

void TBiffBuilder::formulaText(int row, int col, const QString& text, int split) {
    cells_ += formulaRecord(row, col, 0, specialResult(0, 0));
    const QByteArray latin = text.toLatin1();
    const int first = split > 0 ? split : static_cast<int>(latin.size());
    QByteArray s;
    put16(s, static_cast<unsigned>(latin.size()));
    s.append(char(0));  // one byte per character
    s += latin.left(first);
    cells_ += record(0x0207, s);
    if (split > 0) {
        QByteArray c;
        c.append(char(0));
        c += latin.mid(first);
        cells_ += record(0x003C, c);
    }
}

void TBiffBuilder::formulaBool(int row, int col, bool value) {
    cells_ += formulaRecord(row, col, 0, specialResult(1, value ? 1 : 0));
}

void TBiffBuilder::boolean(int row, int col, bool value) {
    QByteArray d = cellHeader(row, col, 0);
    d.append(char(value ? 1 : 0));
    d.append(char(0));
    cells_ += record(0x0205, d);
}

void TBiffBuilder::error(int row, int col, unsigned char code) {
    QByteArray d = cellHeader(row, col, 0);
    d.append(char(code));
    d.append(char(1));
    cells_ += record(0x0205, d);
}

QByteArray TBiffBuilder::build(unsigned rows, unsigned cols, bool password) const {
    auto bof = [](unsigned dt) {
        QByteArray d;
        put16(d, 0x0600);
        put16(d, dt);
        put16(d, 0x0DBB);
        put16(d, 0x07CC);
        put32(d, 0);
        put32(d, 0x06);
        return record(0x0809, d);
    };
    QByteArray globals = bof(0x0005);
    if (password) {
        QByteArray d;
        put16(d, 0);  // XOR obfuscation
        put32(d, 0);
        globals += record(0x002F, d);
    }
    QByteArray cp;
    put16(cp, 1200);
    globals += record(0x0042, cp);
    QByteArray font;
    put16(font, 220);
    put16(font, 0);
    put16(font, 0x7FFF);
    put16(font, 400);
    put16(font, 0);
    font.append(char(0));
    font.append(char(0));
    font.append(char(0));
    font.append(char(0));
    font.append(char(5));
    font.append(char(0));
    font += "Arial";
    for (int i = 0; i < 5; ++i)
        globals += record(0x0031, font);
    for (unsigned fmt : {0u, 14u}) {
        QByteArray xf;
        put16(xf, 0);
        put16(xf, fmt);
        put16(xf, 0x0001);
        xf += QByteArray(14, '\0');
        globals += record(0x00E0, xf);
    }
    QByteArray sst;
    put32(sst, 1);
    put32(sst, 1);
    put16(sst, 4);
    sst.append(char(0));
    sst += "hola";
    globals += record(0x00FC, sst);
    QByteArray sheetRecord;
    const qsizetype offsetAt = globals.size() + 4;
    put32(sheetRecord, 0);  // patched below
    sheetRecord.append(char(0));
    sheetRecord.append(char(0));
    sheetRecord.append(char(5));
    sheetRecord.append(char(0));
    sheetRecord += "Hoja1";
    globals += record(0x0085, sheetRecord);
    globals += record(0x000A, {});

    QByteArray sheet = bof(0x0010);
    QByteArray dims;
    put32(dims, 0);
    put32(dims, rows);
    put16(dims, 0);
    put16(dims, cols);
    put16(dims, 0);
    sheet += record(0x0200, dims);
    sheet += cells_;
    sheet += record(0x000A, {});

    QByteArray stream = globals + sheet;
    const unsigned offset = static_cast<unsigned>(globals.size());
    for (int i = 0; i < 4; ++i)
        stream[offsetAt + i] = char((offset >> (8 * i)) & 0xFF);
    return stream;
}

QByteArray compoundFile(const QByteArray& workbookStream, const QString& streamName) {
    QByteArray stream = workbookStream;
    const unsigned size = static_cast<unsigned>(std::max<qsizetype>(stream.size(), 4096));
    stream.resize(((size + 511) / 512) * 512, '\0');
    const unsigned streamSectors = static_cast<unsigned>(stream.size() / 512);
    if (streamSectors + 2 > 128)
        throw std::runtime_error("stream too large for the test container");
    const unsigned dirSector = 1 + streamSectors;

    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 3);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0);           // directory sectors (v3: 0)
    put32(header, 1);           // FAT sectors
    put32(header, dirSector);   // first directory sector
    put32(header, 0);           // transaction
    put32(header, 4096);        // mini stream cutoff
    put32(header, 0xFFFFFFFE);  // first mini FAT sector
    put32(header, 0);
    put32(header, 0xFFFFFFFE);  // first DIFAT sector
    put32(header, 0);
    put32(header, 0);  // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    for (unsigned s = 1; s <= streamSectors; ++s)
        put32(fat, s == streamSectors ? 0xFFFFFFFE : s + 1);
    put32(fat, 0xFFFFFFFE);  // directory
    while (fat.size() < 512)
        put32(fat, 0xFFFFFFFF);

    auto entry = [](const QString& name, int type, unsigned child, unsigned start,
                    unsigned length) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        put16(e, 0);
        e.resize(64, '\0');
        put16(e, name.isEmpty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e += QByteArray(36, '\0');
        put32(e, start);
        put32(e, length);
        put32(e, 0);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(streamName, 2, 0xFFFFFFFF, 1, size);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    return header + fat + stream + dir;
}
