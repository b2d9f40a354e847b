#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "core/ScriptedDialogKit.h"
#include "store/BBDDUtil.h"
#include "store/DbQuery.h"
#include "store/Schema.h"

namespace {

// The Firebird server the ",servidor:1" runs use: PARDELIA_BENCH_SERVER ("127.0.0.1/PORT",
// as scripts/server prints it) and PARDELIA_BENCH_SERVER_PASSWORD. It runs on this machine as
// this user, so it makes its database in the benchmark's own folder.
bool benchServerConfigured() {
    return !qEnvironmentVariableIsEmpty("PARDELIA_BENCH_SERVER");
}

// A new database as the program gets it: forced writes on, so every commit waits for the disk.
// On the embedded engine inside this process, or on the server.
struct TBenchDatabase {
    explicit TBenchDatabase(bool onServer = false) {
        TDbTarget target{QString(), dir.filePath(QStringLiteral("C43.FDB")), kDbUser, kDbPassword};
        if (onServer) {
            target.server = qEnvironmentVariable("PARDELIA_BENCH_SERVER");
            target.password = qEnvironmentVariable("PARDELIA_BENCH_SERVER_PASSWORD");
        }
        createC43Database(con, target, true);
        con.executeImmediate(QStringLiteral(
            "INSERT INTO empresa (codEmpresa, nombre, ejercicio)  values ( '0001','Bench',2024) "));
    }

    // A reconciliation header with its bank and accounts, as the first save writes it.
    int newConciliacion() {
        TConciliacion c;
        c.fNombre = QStringLiteral("Bench");
        c.fEntidadBancaria = QStringLiteral("Banco Norte");
        c.fNumeroCuentaE = QStringLiteral("ES11");
        c.fcodigoCuentaC = QStringLiteral("5720001");
        c.fFicheroExtracto = QStringLiteral("extracto.csv");
        c.fFicheroContabilidad = QStringLiteral("mayor.csv");
        c.fFicheroInforme = QStringLiteral("informe.xlsx");
        c.fColDebeIdx_e = 3;
        TBBDDContext ctx{con, kit};
        if (!TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true) ||
            !TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, false))
            return 0;
        return c.fId;
    }

    QTemporaryDir dir;
    TDbConnection con;
    TScriptedDialogKit kit;
};

std::map<std::int64_t, std::unique_ptr<TNodoCon>> makeDiferencias(int count) {
    std::map<std::int64_t, std::unique_ptr<TNodoCon>> out;
    TDate day = 0;
    (void)tryEncodeDate(2024, 1, 1, day);
    for (int i = 0; i < count; ++i) {
        auto n = std::make_unique<TNodoCon>();
        n->fFechaD = day + i % 365;
        n->fConcepto = QStringLiteral("Recibo número %1 de la comunidad").arg(i);
        n->fCobros = Money::fromRaw(12345 * (i % 97));
        n->fDebe = Money::fromRaw(2900);
        n->fNivel = 1;
        out[TCustomDateUtils::dateToLong(2024, 1, 1) + i] = std::move(n);
    }
    return out;
}

}  // namespace

// Skips a server run when no server is named; true when the run may go on.
bool engineReady(benchmark::State& state) {
    if (state.range(0) == 1 && !benchServerConfigured()) {
        state.SkipWithError(
            "sin servidor: defina PARDELIA_BENCH_SERVER y "
            "PARDELIA_BENCH_SERVER_PASSWORD (scripts/server start)");
        return false;
    }
    return true;
}

// Stores the differences of one reconciliation: 10,000 rows.
static void BM_InsertDiferencias10000(benchmark::State& state) {
    if (!engineReady(state))
        return;
    TBenchDatabase db(state.range(0) == 1);
    const auto dict = makeDiferencias(10000);
    TBBDDContext ctx{db.con, db.kit};
    for (auto _ : state) {
        state.PauseTiming();
        const int id = db.newConciliacion();
        state.ResumeTiming();
        if (!TBBDDUtil::insertDiferencias(ctx, id, dict))
            state.SkipWithError("insertDiferencias failed");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InsertDiferencias10000)
    ->ArgName("servidor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Reloads a company with 1,000 stored reconciliations, their file rows, a few differences each
// and the kept files on disk.
static void BM_LoadConciliaciones1000(benchmark::State& state) {
    if (!engineReady(state))
        return;
    TBenchDatabase db(state.range(0) == 1);
    TDiskLayout::setProgramFolder(db.dir.path());
    TBBDDContext ctx{db.con, db.kit};
    const auto dict = makeDiferencias(5);
    for (int i = 0; i < 1000; ++i) {
        const int id = db.newConciliacion();
        if (!id || !TBBDDUtil::insertDiferencias(ctx, id, dict)) {
            state.SkipWithError("setup failed");
            return;
        }
        const QString folder = TDiskLayout::reconciliationFolder(QStringLiteral("0001"), id);
        QDir().mkpath(folder);
        for (const char* name : {"extracto.csv", "mayor.csv", "informe.xlsx"}) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
    }
    for (auto _ : state) {
        TConciliacionDict cons;
        TStringDict cc, cb, eb;
        if (!TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb) ||
            cons.size() != 1000)
            state.SkipWithError("loadConciliaciones failed");
        benchmark::DoNotOptimize(cons.size());
    }
    TDiskLayout::setProgramFolder(QString());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadConciliaciones1000)
    ->ArgName("servidor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
