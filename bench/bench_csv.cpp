/*
 * Times two ways of reading a semicolon ledger file of about 99,999 CRLF lines kept in a temporary
 * folder: split into rows with TFileUtils::readCSV, and read whole into one string with
 * readTextFile. Each benchmark writes its file once before the timed loop, so only the reading is
 * measured.
 */
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/FileUtils.h"
#include "core/TextFile.h"

// Reads and splits a semicolon file of 99,999 ledger-like lines.
static void BM_ReadCSV99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mayor.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write");
            return;
        }
        f.write("Fecha;Concepto;Debe;Haber;Asiento;Subcuenta;Nombre\r\n");
        // After the header, i from 1 gives 99,999 lines in all; i = 7 yields
        // 08/08/2019;…;7,07;;2;5720001;Banco, and day and month cycle within 28 and 12, so every
        // date is valid.
        for (int i = 1; i < 99999; ++i) {
            f.write(QStringLiteral(
                        "%1/%2/2019;Recibo n\u00famero %3 cami\u00f3n;%4,%5;;%6;5720001;Banco\r\n")
                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(i % 5000)
                        .arg(i % 100, 2, 10, QLatin1Char('0'))
                        .arg(i / 3)
                        .toLatin1());
        }
    }
    for (auto _ : state) {
        auto rows = std::make_unique<TCsvRows>();
        TFileUtils::readCSV(path, QLatin1Char(';'), *rows);
        benchmark::DoNotOptimize(rows->size());
        // Freeing the rows is the caller's business, not part of reading them.
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadCSV99999)->Unit(benchmark::kMillisecond);

static void BM_ReadText99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (int i = 1; i < 99999; ++i)
        f.write("01/02/2019;Recibo n\xfamero 1234 cami\xf3n;12,34;;12345;5720001;Banco\r\n");
    f.close();
    for (auto _ : state) {
        QString text;
        if (!readTextFile(path, text))
            state.SkipWithError("read");
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_ReadText99999)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
