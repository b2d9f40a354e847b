#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "core/QtEnvironment.h"

namespace {

// A year of a busy account: 20,000 statement movements and 20,000 ledger entries, every one
// but about 3 % of each with its partner of the opposite side, as ";" text files.
void escribirFicheros(const QString& folder, int n) {
    std::mt19937 rng(20190301u);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    QByteArray e = "Fecha;Concepto;Debe;Haber\r\n";
    QByteArray m = "Asiento;Fecha;Concepto;Debe;Haber\r\n";
    for (int i = 0; i < n; ++i) {
        const int mes = entre(1, 12), dia = entre(1, 28);
        const QByteArray fecha = QStringLiteral("%1/%2/2019")
                                     .arg(dia, 2, 10, QLatin1Char('0'))
                                     .arg(mes, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
        const int cents = entre(1, 9999999);
        const QByteArray importe =
            QByteArray::number(cents / 100) + ',' +
            QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')).toLatin1();
        const bool cobro = entre(0, 1) == 1;
        const bool solo = entre(0, 99) < 3;
        e += fecha + ";Movimiento " + QByteArray::number(i) + ';' +
             (cobro ? ";" + importe : importe + ";") + "\r\n";
        const QByteArray mImporte = solo ? QByteArray::number(entre(1, 999)) + ",01" : importe;
        m += QByteArray::number(i + 1) + ';' + fecha + ";Asiento " + QByteArray::number(i) + ';' +
             (cobro ? mImporte + ";" : ";" + mImporte) + "\r\n";
    }
    QFile fe(QDir(folder).filePath(QStringLiteral("extracto.csv")));
    QFile fm(QDir(folder).filePath(QStringLiteral("mayor.csv")));
    if (fe.open(QIODevice::WriteOnly))
        fe.write(e);
    if (fm.open(QIODevice::WriteOnly))
        fm.write(m);
}

bool correr(const QString& programa, const QString& trabajo, const QStringList& args,
            QString* salida = nullptr) {
    QProcess p;
    p.setWorkingDirectory(trabajo);
    p.start(programa, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (salida)
        *salida = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

// CPU seconds of the ended child processes so far, user and system.
double cpuHijos() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// The whole month-end process of one company: pardelia-cli guardar started, both inputs
// loaded, header, copies, pairing, 1,000-odd differences stored, report workbook, PDF,
// attached copy, header and file rows again, process ended. The database has forced writes
// on, as the program's own.
static void BM_GuardarProceso20000(benchmark::State& bs) {
    QTemporaryDir dir;
    const QString programaDir = dir.filePath(QStringLiteral("programa"));
    const QString trabajo = dir.filePath(QStringLiteral("trabajo"));
    QDir().mkpath(programaDir);
    QDir().mkpath(trabajo);
    // The program folder is the executable's: a copy of its own keeps projects/ in the bench.
    const QString programa = QDir(programaDir).filePath(QStringLiteral("pardelia-cli"));
    if (!QFile::copy(QStringLiteral(PARDELIA_CLI_PATH), programa)) {
        bs.SkipWithError("copy");
        return;
    }
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    escribirFicheros(trabajo, 20000);
    if (!correr(programa, trabajo, {QStringLiteral("crear-bd")}) ||
        !correr(programa, trabajo,
                {QStringLiteral("empresa-nueva"), QStringLiteral("--codigo"),
                 QStringLiteral("0001"), QStringLiteral("--nombre"), QStringLiteral("Bench"),
                 QStringLiteral("--ejercicio"), QStringLiteral("2019")})) {
        bs.SkipWithError("setup");
        return;
    }
    const QStringList args{QStringLiteral("guardar"),
                           QStringLiteral("--empresa"),
                           QStringLiteral("0001"),
                           QStringLiteral("--extracto"),
                           QStringLiteral("extracto.csv"),
                           QStringLiteral("--columnas-extracto"),
                           QStringLiteral("fecha=1,concepto=2,debe=3,haber=4"),
                           QStringLiteral("--mayor"),
                           QStringLiteral("mayor.csv"),
                           QStringLiteral("--columnas-mayor"),
                           QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5"),
                           QStringLiteral("--nombre"),
                           QStringLiteral("Bench"),
                           QStringLiteral("--banco"),
                           QStringLiteral("Banco Norte"),
                           QStringLiteral("--cuenta-bancaria"),
                           QStringLiteral("ES11"),
                           QStringLiteral("--codigo-subcuenta"),
                           QStringLiteral("5720001"),
                           QStringLiteral("--nombre-subcuenta"),
                           QStringLiteral("Banco Norte")};
    // On a shared machine the wall time depends on the load; the process's own CPU time does not.
    const double cpuAntes = cpuHijos();
    for (auto _ : bs) {
        QString salida;
        if (!correr(programa, trabajo, args, &salida)) {
            bs.SkipWithError("guardar");
            return;
        }
    }
    bs.counters["cpu_s_proceso"] =
        benchmark::Counter(cpuHijos() - cpuAntes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GuardarProceso20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    prepareHeadlessQt();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
