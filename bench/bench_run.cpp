/*
 * Times one whole reconciliation on generated statement and ledger files: loading both, pairing
 * them, storing the result and building the report, at 20,000 and 99,000 movements per side.
 * runCompleta does its setup once: a temporary program folder, the two files, a new database with
 * one company and a scripted dialog kit. Each iteration then builds a fresh load state, matcher,
 * main state, report source, report service and run over that shared database. Each iteration
 * loads both files with fixed layouts and saves and generates one reconciliation. main calls
 * prepareHeadlessQt and creates a QGuiApplication before handing the arguments to the benchmark
 * library.
 */
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <random>

#include "core/DiskLayout.h"
#include "core/QtEnvironment.h"
#include "core/ScriptedDialogKit.h"
#include "desk/ConciliacionRun.h"
#include "desk/MainState.h"
#include "desk/RunInforme.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "reports/InformeService.h"
#include "store/BBDDUtil.h"
#include "store/Schema.h"

namespace {

// A year of a busy account: n statement movements and n ledger entries, every one
// but about 3 % of each with its partner of the opposite side, as ";" text files.
struct TFicheros {
    QString extracto;
    QString mayor;

    explicit TFicheros(const QString& folder, int n) {
        // A fixed seed makes every run of the bench write the same two files, so timings from
        // different runs compare.
        std::mt19937 rng(20190301u);
        auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        QByteArray e = "Fecha;Concepto;Debe;Haber\r\n";
        QByteArray m = "Asiento;Fecha;Concepto;Debe;Haber\r\n";
        for (int i = 0; i < n; ++i) {
            // Days stop at 28 so every month gives a real date.
            const int mes = entre(1, 12), dia = entre(1, 28);
            const QByteArray fecha = QStringLiteral("%1/%2/2019")
                                         .arg(dia, 2, 10, QLatin1Char('0'))
                                         .arg(mes, 2, 10, QLatin1Char('0'))
                                         .toLatin1();
            // The amount is drawn in cents and written with a decimal comma: 1234567 becomes
            // "12345" + ',' + "67", and 5 becomes "0,05".
            const int cents = entre(1, 9999999);
            const QByteArray importe =
                QByteArray::number(cents / 100) + ',' +
                QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')).toLatin1();
            // cobro picks the side. When true, the statement row leaves Debe empty and puts the
            // amount in Haber, while the ledger row puts it in Debe. When false, the columns swap,
            // so partners always sit on opposite sides.
            const bool cobro = entre(0, 1) == 1;
            // About 3 in 100 ledger entries get a different amount, a whole number from 1 to 999
            // with ",01", so neither that entry nor its movement is likely to find a partner.
            const bool solo = entre(0, 99) < 3;
            e += fecha + ";Movimiento " + QByteArray::number(i) + ';' +
                 (cobro ? ";" + importe : importe + ";") + "\r\n";
            const QByteArray mImporte = solo ? QByteArray::number(entre(1, 999)) + ",01" : importe;
            // Ledger entries carry an Asiento number counted from 1 in the first column.
            m += QByteArray::number(i + 1) + ';' + fecha + ";Asiento " + QByteArray::number(i) +
                 ';' + (cobro ? mImporte + ";" : ";" + mImporte) + "\r\n";
        }
        extracto = QDir(folder).filePath(QStringLiteral("extracto.csv"));
        mayor = QDir(folder).filePath(QStringLiteral("mayor.csv"));
        QFile fe(extracto), fm(mayor);
        if (fe.open(QIODevice::WriteOnly))
            fe.write(e);
        if (fm.open(QIODevice::WriteOnly))
            fm.write(m);
    }
};

}  // namespace

// From the loaded files' layouts to the stored reconciliation: both inputs loaded, header,
// copies, pairing, 1,000-odd differences stored, report workbook, PDF, attached copy, header
// and file rows again. The database has forced writes on, as the program's own.
static void runCompleta(benchmark::State& bs, int movimientos) {
    QTemporaryDir dir;
    // Kept files and reports go under the temporary folder, which is set back to empty after the
    // loop.
    TDiskLayout::setProgramFolder(dir.path());
    const TFicheros ficheros(dir.path(), movimientos);
    TDbConnection db;
    // The database is created once, so every iteration adds one more reconciliation to the same
    // file.
    createC43Database(db, dir.filePath(QStringLiteral("C43.FDB")), true);
    db.executeImmediate(QStringLiteral(
        "INSERT INTO empresa (codEmpresa, nombre, ejercicio) values ('0001','Bench',2019)"));
    TScriptedDialogKit kit;
    kit.setDefaultAnswer(false);  // do not open the PDF
    for (auto _ : bs) {
        // Objects are built in dependency order: the matcher takes the load's statement and
        // ledger, and the run takes all the others.
        TEstadoCarga carga(kit);
        TConciliador conciliador(carga.fExtracto, carga.fMayor, kit);
        TMainState state;
        state.fCodEmpresa = QStringLiteral("0001");
        state.fEmpresa = QStringLiteral("Bench");
        const TFuenteEscritorio fuente(carga, conciliador, db, state);
        TInformeService informe(kit, fuente);
        TConciliacionRun run(carga, conciliador, db, kit, state, nullptr, informe);

        TFileDataInfo le(ficheros.extracto, -1, -1, -1, 0, 2, 3, 1, -1);
        le.fPatternColumns.fStartLine = 1;
        carga.fExtractoColData = le;
        TFileDataInfo lm(ficheros.mayor, 0, -1, -1, 1, 3, 4, 2, -1);
        lm.fPatternColumns.fStartLine = 1;
        carga.fMayorColData = lm;
        // If either file fails to load, the benchmark is marked as errored and stops.
        if (!carga.loadExtracto(ficheros.extracto, carga.fExtractoColData, false) ||
            !carga.loadMayor(ficheros.mayor, &carga.fMayorColData, false)) {
            bs.SkipWithError("load");
            return;
        }
        auto con = std::make_unique<TConciliacion>();
        con->fNombre = QStringLiteral("Bench");
        con->fRutaExtracto = ficheros.extracto;
        con->fRutaMayor = ficheros.mayor;
        con->fEsEB = true;
        con->fEntidadBancaria = QStringLiteral("Banco Norte");
        con->fNumeroCuentaE = QStringLiteral("ES11");
        con->fcodigoCuentaC = QStringLiteral("5720001");
        con->fnombreCuentaC = QStringLiteral("Banco Norte");
        // The header's period is the date span of the statement as loaded.
        con->fFechaInicioD = carga.fFechaExtractoInicio;
        con->fFechaFinD = carga.fFechaExtractoFin;
        con->fPeriodicidad = 1;
        // The columns must be saved before the move on the next line, which leaves con empty.
        run.saveColumnasConciliacion(*con);
        run.doGenerarConciliacion(std::move(con), false, false);
        // A last reconciliation id of 0 is taken to mean nothing was stored.
        if (run.ultimaConciliacion() == 0) {
            bs.SkipWithError("run");
            return;
        }
        // The counter reports the difference nodes of the last pairing. At 20,000 per side, about
        // 3 % of each side is left unpaired, near 600 movements and 600 entries.
        bs.counters["diferencias"] =
            static_cast<double>(conciliador.resultado().nodosConData().size());
    }
    TDiskLayout::setProgramFolder(QString());
}

static void BM_RunCompleta20000(benchmark::State& bs) {
    runCompleta(bs, 20000);
}
// The iteration count is fixed rather than left to the library: three runs here, one for the
// larger size.
BENCHMARK(BM_RunCompleta20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The busiest year the desktop is tuned for: 99,000 movements per side.
static void BM_RunCompleta99000(benchmark::State& bs) {
    runCompleta(bs, 99000);
}
BENCHMARK(BM_RunCompleta99000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
