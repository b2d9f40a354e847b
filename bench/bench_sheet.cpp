#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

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
    const std::uint32_t dateStyle = book->internStyle(date);
    const std::uint32_t amountStyle = book->internStyle(amount);
    const std::uint32_t textStyle = book->internStyle(text);
    for (int r = 1; r <= 10000; ++r) {
        ws.append(r, 1, TCellValue::date(43466 + r % 365), dateStyle);
        ws.append(r, 2, TCellValue::text(QStringLiteral("Recibo número %1 camión").arg(r)),
                  textStyle);
        ws.append(r, 3, TCellValue::number((r % 5000) + (r % 100) / 100.0), amountStyle);
        ws.append(r, 4, TCellValue::number(r % 7 == 0 ? 0 : (r % 3000) * 1.25), amountStyle);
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
        benchmark::DoNotOptimize(book->sheet(0).cellCount());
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
        if (!writeXlsx(*book, path, &error)) {
            state.SkipWithError("cannot write the workbook");
            return;
        }
    }
}
BENCHMARK(BM_WriteXlsx10000x12)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
