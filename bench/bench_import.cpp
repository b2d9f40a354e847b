#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ScriptedDialogKit.h"
#include "core/TextFile.h"
#include "import/EstadoCarga.h"
#include "import/Norma43.h"
#include "import/Norma43Cuentas.h"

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

// A Norma 43 statement of 99,999 lines: header record 11, movements each with one concept, end
// records 33 and 88 whose counts and totals add up. With `conCabecera` false the three account
// records are blank lines, so the same movements load without any account check.
QByteArray norma43Line(int i, bool conCabecera) {
    constexpr int kLines = 99999;
    if (i == 0 || i >= kLines - 2) {
        if (!conCabecera)
            return {};
        // Movement n (odd lines) is a debit when n % 3 != 0; amounts n % 100000 * 37 + 1 cents.
        static const QByteArray totales = [] {
            qint64 nd = 0, td = 0, nh = 0, th = 0;
            for (int l = 1; l < kLines - 2; l += 2) {
                const int n = l / 2;
                const qint64 cents = static_cast<qint64>(n % 100000) * 37 + 1;
                if (n % 3) {
                    ++nd;
                    td += cents;
                } else {
                    ++nh;
                    th += cents;
                }
            }
            const qint64 saldo = 123456789 + th - td;
            return QByteArray::number(nd).rightJustified(5, '0') +
                   QByteArray::number(td).rightJustified(14, '0') +
                   QByteArray::number(nh).rightJustified(5, '0') +
                   QByteArray::number(th).rightJustified(14, '0') + (saldo < 0 ? "1" : "2") +
                   QByteArray::number(saldo < 0 ? -saldo : saldo).rightJustified(14, '0');
        }();
        if (i == 0)
            return "11008100011234567890190101191231200000123456789978" + QByteArray("3") +
                   QByteArray("EMPRESA").leftJustified(26, ' ') + "   ";
        if (i == kLines - 2)
            return "33008100011234567890" + totales + "978    ";
        return "88" + QByteArray(18, '9') + QByteArray::number(kLines - 1).rightJustified(6, '0');
    }
    if (i % 2 == 0)
        return "2301RECIBO NUMERO " + QByteArray::number(i).leftJustified(21, ' ') +
               "SEGUNDO CONCEPTO";
    const int n = i / 2;
    return "22    0081190101" + QByteArray("19") + two(n % 12 + 1) + two(n % 28 + 1) + "17004" +
           (n % 3 ? "1" : "2") + QByteArray::number(n % 100000 * 37 + 1).rightJustified(14, '0') +
           "0000000000REF1        REF2            ";
}

void loadNorma43(benchmark::State& state, bool conCabecera) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extracto.n43"));
    if (!writeLines(path, 99999, [&](int i) { return norma43Line(i, conCabecera); })) {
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
    if (!kit.textsOf(TScriptedDialogKit::Kind::Informacion).isEmpty())
        state.SkipWithError("the file should add up");
}

// Records 11, 33 and 88 read and every check made.
void BM_LoadNorma43_99999(benchmark::State& state) {
    loadNorma43(state, true);
}
BENCHMARK(BM_LoadNorma43_99999)->Unit(benchmark::kMillisecond);

// The same movements without account records: nothing to check.
void BM_LoadNorma43_99999_SinCuenta(benchmark::State& state) {
    loadNorma43(state, false);
}
BENCHMARK(BM_LoadNorma43_99999_SinCuenta)->Unit(benchmark::kMillisecond);

// The two halves of the first figure: the movement reading as it was before the checks (file
// read and every movement built) and the reading of records 11, 22, 33 and 88 for the checks.
void BM_ReadNorma43SinComprobar_99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extracto.n43"));
    if (!writeLines(path, 99999, [&](int i) { return norma43Line(i, true); })) {
        state.SkipWithError("cannot write");
        return;
    }
    for (auto _ : state) {
        TMovimientos movs;
        TRangoFechas rango;
        QString error;
        if (!readNorma43(path, movs, rango, error))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(movs.size());
        state.PauseTiming();
        movs.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadNorma43SinComprobar_99999)->Unit(benchmark::kMillisecond);

void BM_RevisarNorma43_99999(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extracto.n43"));
    QString text;
    if (!writeLines(path, 99999, [&](int i) { return norma43Line(i, true); }) ||
        !readTextFile(path, text)) {
        state.SkipWithError("cannot write");
        return;
    }
    for (auto _ : state) {
        const TRevisionN43 r = revisarNorma43(text);
        if (r.cuentas.size() != 1 || !r.avisosDe(-1).isEmpty())
            state.SkipWithError("the file should add up");
        benchmark::DoNotOptimize(r.cuentas.size());
    }
}
BENCHMARK(BM_RevisarNorma43_99999)->Unit(benchmark::kMillisecond);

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

// A year of a busy account: 1,000,000 ledger lines whose dates go back and forth over two
// years, so that keys need the wide line position and the index is not filled in order.
void BM_LoadMayorCsvFechasVariadas_1000000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mayor.csv"));
    const bool ok = writeLines(path, 1000000, [](int i) -> QByteArray {
        if (i == 0)
            return "Asiento;Fecha;Concepto;Debe;Haber;Subcuenta;Nombre";
        const int n = i * 7 % 672;
        return QByteArray::number(i / 3 + 1) + ";" + two(n % 28 + 1) + "/" + two(n / 28 % 12 + 1) +
               (n < 336 ? "/2019;" : "/2020;") + "Recibo n\xfamero " + QByteArray::number(i) + ";" +
               QByteArray::number(i % 5000) + "," + two(i % 100) + ";;5720001;Banco";
    });
    if (!ok) {
        state.SkipWithError("cannot write");
        return;
    }
    TScriptedDialogKit kit;
    TEstadoCarga st(kit);
    TFileDataInfo layout(QString(), 0, 5, 6, 1, 3, 4, 2, -1);
    layout.fPatternColumns.fStartLine = 1;
    for (auto _ : state) {
        if (!st.loadMayor(path, &layout, false) || st.fMayor.size() != 999999)
            state.SkipWithError("load failed");
        state.PauseTiming();
        st.fMayor.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMayorCsvFechasVariadas_1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
