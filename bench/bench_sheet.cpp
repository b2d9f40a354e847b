/*
 * Times reading and writing a generated 10,000 by 12 workbook with the project's xlsx reader and
 * writer. It also checks how the reader refuses two small zip files whose parts expand to millions
 * of XML elements. ledgerBook builds the in-memory workbook that both timing benches use.
 * writeGeneratedZip streams repeated units into zip entries, so a hostile part never exists whole
 * in memory, and xlsxFrame supplies the minimal package around a sheet. readHostile requires
 * readXlsx to fail with a message and reports the file size and the peak resident memory.
 */
#include <benchmark/benchmark.h>

#include <minizip/zip.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/XlsxReader.h"
#include "sheet/XlsxWriter.h"

// A ledger-like sheet of 10,000 rows by 12 columns: a date, texts (some repeated, as account
// names are), amounts and integers, with a few shared styles.
static std::unique_ptr<TWorkbook> ledgerBook() {
    auto book = std::make_unique<TWorkbook>();
    TWorksheet& ws = book->addSheet(QStringLiteral("Hoja1"));
    TCellStyle date;
    date.numberFormat = QStringLiteral("dd/mm/yyyy");
    TCellStyle amount;
    amount.numberFormat = QStringLiteral("#,##0.00");
    TCellStyle text;
    text.numberFormat = QStringLiteral("@");
    // Each style is interned once and its index reused for every cell that uses it. Cells passed 0
    // get index 0 rather than one of these three.
    const std::uint32_t dateStyle = book->internStyle(date);
    const std::uint32_t amountStyle = book->internStyle(amount);
    const std::uint32_t textStyle = book->internStyle(text);
    for (int r = 1; r <= 10000; ++r) {
        // r % 365 cycles through 365 distinct dates; column 11 uses r % 700 for a wider spread.
        ws.append(r, 1, TCellValue::date(43466 + r % 365), dateStyle);
        // Column 2 holds a different non-ASCII text on every row. Columns 6, 7 and 9 repeat 1, 20
        // and 50 distinct texts.
        ws.append(r, 2, TCellValue::text(QStringLiteral("Recibo número %1 camión").arg(r)),
                  textStyle);
        // For example, r = 1234 gives 1234 + 34/100.0 = 1234.34.
        ws.append(r, 3, TCellValue::number((r % 5000) + (r % 100) / 100.0), amountStyle);
        // Every seventh row is 0; otherwise, for example, r = 10 gives 10 * 1.25 = 12.5.
        ws.append(r, 4, TCellValue::number(r % 7 == 0 ? 0 : (r % 3000) * 1.25), amountStyle);
        // Integer division: r = 10 stores 3.
        ws.append(r, 5, TCellValue::number(r / 3), 0);
        ws.append(r, 6, TCellValue::text(QStringLiteral("5720001")), textStyle);
        ws.append(r, 7, TCellValue::text(QStringLiteral("Banco %1").arg(r % 20)), 0);
        ws.append(r, 8, TCellValue::number(r * 10.5), amountStyle);
        ws.append(r, 9, TCellValue::text(QStringLiteral("Observación %1").arg(r % 50)), 0);
        ws.append(r, 10, TCellValue::number(r), 0);
        ws.append(r, 11, TCellValue::date(43466 + r % 700), dateStyle);
        ws.append(r, 12, TCellValue::text(r % 2 ? QStringLiteral("D") : QStringLiteral("H")), 0);
    }
    return book;
}

static void BM_ReadXlsx10000x12(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mayor.xlsx"));
    QString error;
    // The file is written once, before timing, so the loop measures only readXlsx and the cell
    // count.
    if (!writeXlsx(*ledgerBook(), path, &error)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<TWorkbook> book = readXlsx(path, &error);
        if (!book) {
            state.SkipWithError("cannot read the workbook");
            return;
        }
        // Using the cell count keeps the compiler from dropping the read.
        benchmark::DoNotOptimize(book->sheet(0).cellCount());
        // Freeing the workbook happens with the timer paused, so only the read is measured.
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadXlsx10000x12)->Unit(benchmark::kMillisecond);

static void BM_WriteXlsx10000x12(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("informe.xlsx"));
    const std::unique_ptr<TWorkbook> book = ledgerBook();
    QString error;
    for (auto _ : state) {
        // Every iteration overwrites the same file.
        if (!writeXlsx(*book, path, &error)) {
            state.SkipWithError("cannot write the workbook");
            return;
        }
    }
}
BENCHMARK(BM_WriteXlsx10000x12)->Unit(benchmark::kMillisecond);

// ---- Hostile workbooks: tiny files that expand to millions of XML items ----

// One zip entry written piece by piece: `head`, `count` times `unit`, `tail`. The bench never
// holds the expanded part in memory.
struct GeneratedPart {
    std::string name;
    std::string head;
    std::string unit;
    std::size_t count = 0;
    std::string tail;
};

// ok keeps the first failure. Once it is false, every later open, write and close inside an entry
// is skipped, but the archive itself is still closed. Success needs both ok and a clean zipClose.
static bool writeGeneratedZip(const QString& path, const std::vector<GeneratedPart>& parts) {
    const QByteArray encoded = QFile::encodeName(path);
    zipFile zf = zipOpen64(encoded.constData(), 0);
    if (!zf)
        return false;
    bool ok = true;
    for (const GeneratedPart& p : parts) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(zf, p.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, 9) == ZIP_OK;
        const auto put = [&](const std::string& s) {
            // Empty strings make no write call, so a part with no unit or tail writes only its
            // head.
            ok = ok && (s.empty() || zipWriteInFileInZip(
                                         zf, s.data(), static_cast<unsigned>(s.size())) == ZIP_OK);
        };
        put(p.head);
        // Units are grouped 4,096 at a time to cut write calls. For a count of 13,000,000, that is
        // 3,173 blocks (12,996,608 units) and then 3,392 single units.
        std::string block;
        for (int i = 0; i < 4096; ++i)
            block += p.unit;
        std::size_t left = p.count;
        for (; ok && left >= 4096; left -= 4096)
            put(block);
        for (; ok && left > 0; --left)
            put(p.unit);
        put(p.tail);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Returns the four package parts and, last, a sheet part holding the given XML. rel is the shared
// start of a relationship, and each use appends the type and target. Callers may replace the last
// element.
static std::vector<GeneratedPart> xlsxFrame(const std::string& sheet) {
    const std::string rel =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/";
    return {
        {"[Content_Types].xml", "<Types/>", "", 0, ""},
        {"_rels/.rels", rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>", "",
         0, ""},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"><sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>",
         "", 0, ""},
        {"xl/_rels/workbook.xml.rels",
         rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>", "", 0, ""},
        {"xl/worksheets/sheet1.xml", sheet, "", 0, ""},
    };
}

// Peak resident memory of the process since the last reset, in MB (Linux).
static void resetPeakMemory() {
    // On Linux, writing "5" to clear_refs resets the process's peak resident size, so each read is
    // measured on its own.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Reads the VmHWM line, given in kB: "VmHWM:   204800 kB" gives stod(" 204800 kB") = 204800, and /
// 1024 = 200 MB. Without the line, 0 is returned.
static double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The peak reported is the largest over all iterations; the label shows the first 70 characters of
// the reader's error.
static void readHostile(benchmark::State& state, const QString& path) {
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QString error;
        std::unique_ptr<TWorkbook> book = readXlsx(path, &error);
        peak = std::max(peak, peakMemoryMb());
        // A hostile file counts as refused only when no workbook comes back and an error message
        // is set.
        if (book || error.isEmpty()) {
            state.SkipWithError("the hostile workbook was read");
            return;
        }
        state.SetLabel(error.left(70).toStdString());
    }
    state.counters["peak_MB"] = peak;
}

// 13 million shared strings from a file of under 100 KB.
static void BM_HostileSharedStrings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("textos.xlsx"));
    std::vector<GeneratedPart> parts = xlsxFrame(
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "</sheetData></worksheet>");
    // A1 is a shared-string cell pointing at index 0, so the reader has to take the shared strings
    // part, which holds 13,000,000 empty items.
    parts.push_back({"xl/sharedStrings.xml", "<sst>", "<si/>", 13'000'000, "</sst>"});
    if (!writeGeneratedZip(path, parts)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    readHostile(state, path);
}
BENCHMARK(BM_HostileSharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sheet part of 11 million empty elements from a file of under 100 KB.
static void BM_HostileSheetNodes(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodos.xlsx"));
    // The frame's sheet part is replaced by one with a single cell followed by 11,000,000 empty
    // ext elements.
    std::vector<GeneratedPart> parts = xlsxFrame("");
    parts.back() = {"xl/worksheets/sheet1.xml",
                    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                    "</sheetData><extLst>",
                    "<ext/>", 11'000'000, "</extLst></worksheet>"};
    if (!writeGeneratedZip(path, parts)) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    readHostile(state, path);
}
BENCHMARK(BM_HostileSheetNodes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
