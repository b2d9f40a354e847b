#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"

namespace {

// Writes `lines` lines produced by `line(i)` with CR LF ends.
template <typename F>
bool writeLines(const QString& path, int lines, F line) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer;
    buffer.reserve(lines * 90);
    for (int i = 0; i < lines; ++i)
        buffer += line(i) + "\r\n";
    return f.write(buffer) == buffer.size();
}

QByteArray two(int v) {
    return QByteArray::number(v).rightJustified(2, '0');
}

// A Norma 43 statement of 99,999 lines: header, movements each with one concept, end records.
void BM_LoadNorma43_99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extracto.n43"));
    const bool ok = writeLines(path, 99999, [](int i) -> QByteArray {
        if (i == 0)
            return "11008100011234567890190101191231200000001234567897800000000000000EMPRESA";
        if (i >= 99997)
            return i == 99997 ? "33008100011234567890000000000000000000000000000000000000000978"
                              : "88999999999999999999000001";
        if (i % 2 == 0)
            return "2301RECIBO NUMERO " + QByteArray::number(i).leftJustified(21, ' ') +
                   "SEGUNDO CONCEPTO";
        const int n = i / 2;
        QByteArray r = "22    0081190101" + QByteArray("19") + two(n % 12 + 1) + two(n % 28 + 1) +
                       "17004" + (n % 3 ? "1" : "2") +
                       QByteArray::number(n % 100000 * 37 + 1).rightJustified(14, '0') +
                       "0000000000REF1        REF2            ";
        return r;
    });
    if (!ok) {
        state.SkipWithError("cannot write");
        return;
    }
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout;
    for (auto _ : state) {
        if (!st.loadExtracto(path, layout, false))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(st.fExtracto.size());
        // Freeing the previous load belongs to the next one; keep it out of the figure.
        state.PauseTiming();
        st.fExtracto.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadNorma43_99999)->Unit(benchmark::kMillisecond);

// A ledger of 99,999 semicolon lines with header, entry, date, description, amounts and
// sub-account, loaded with a stored layout and one special entry.
void BM_LoadMayorCsv_99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mayor.csv"));
    const bool ok = writeLines(path, 99999, [](int i) -> QByteArray {
        if (i == 0)
            return "Asiento;Fecha;Concepto;Debe;Haber;Subcuenta;Nombre";
        return QByteArray::number(i / 3 + 1) + ";" + two(i % 28 + 1) + "/" + two(i % 12 + 1) +
               "/2019;Recibo n\xfamero " + QByteArray::number(i) + " cami\xf3n;" +
               (i % 2 ? QByteArray::number(i % 5000) + "," + two(i % 100) : QByteArray()) + ";" +
               (i % 2 ? QByteArray() : "1." + QByteArray::number(i % 900 + 100) + ",00") +
               ";5720001;Banco";
    });
    if (!ok) {
        state.SkipWithError("cannot write");
        return;
    }
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), 0, 5, 6, 1, 3, 4, 2, -1);
    layout.fPatternColumns.fStartLine = 1;
    layout.fidApertura = 1;
    for (auto _ : state) {
        if (!st.loadMayor(path, &layout, false))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(st.fMayor.size());
        state.PauseTiming();
        st.fMayor.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMayorCsv_99999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
