/*
 * Times the difference report at 10,000 and 19,600 lines in three ways: workbook plus PDF
 * together, the workbook alone, and the PDF alone from a workbook written beforehand. TDiferencias
 * and cabecera build the in-memory lines and the reconciliation header once, outside the timed
 * loop. Each benchmark then calls TExcelUtils::doExportVst, whose reported start column and end
 * row set the print area passed to TExcelPdfUtils::toPdf. Files go to a temporary folder.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/ConsoleDialogKit.h"
#include "core/DateValue.h"
#include "core/QtEnvironment.h"
#include "reports/ExcelPdfUtils.h"
#include "reports/NodoConExcelWriter.h"

namespace {

// `total` difference lines spread over a year and over the four tables, under 12 headings.
struct TDiferencias {
    // Owns every node; because the vector holds unique_ptrs, the addresses kept in orden stay
    // valid when it grows.
    std::vector<std::unique_ptr<TNodoCon>> nodos;
    // The report order: each month's heading followed by that month's lines.
    TNodosConOrden orden;

    explicit TDiferencias(int total = 10000) {
        for (int month = 1; month <= 12; ++month) {
            auto cabecera = std::make_unique<TNodoCon>();
            cabecera->fNivel = 0;
            // Heading ids differ only by month, so each month has its own.
            cabecera->fId = QString::number(2024 * 372 + month);
            orden.push_back(cabecera.get());
            nodos.push_back(std::move(cabecera));
            // Each month gets total / 12 lines, and the first total % 12 months get one more. For
            // 10,000 that is 834 in January to April and 833 after: 3,336 + 6,664 = 10,000.
            for (int i = 0; i < total / 12 + (month <= total % 12 ? 1 : 0); ++i) {
                auto n = std::make_unique<TNodoCon>();
                n->fNivel = 1;
                n->fFecha = QStringLiteral("%1/%2/2024")
                                .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                .arg(month, 2, 10, QLatin1Char('0'));
                // Ids join the month, the index, and an e or s by parity, so no two lines share
                // one.
                n->fId = QStringLiteral("%1_%2_%3").arg(month).arg(i).arg(i % 2 ? "e" : "s");
                n->fConcepto = QStringLiteral("Recibo número %1 de suministros").arg(i);
                const Money amount = Money::fromRaw(1000000 + i * 137);
                // The index modulo 4 deals the lines in turn into haber and debe, which carry an
                // entry number, and into pagos and cobros, which do not. Each table gets about a
                // quarter of the lines.
                switch (i % 4) {
                    case 0:
                        n->fHaber = amount;
                        n->fIdAsiento = QString::number(1000 + i);
                        break;
                    case 1:
                        n->fDebe = amount;
                        n->fIdAsiento = QString::number(1000 + i);
                        break;
                    case 2:
                        n->fPagos = amount;
                        break;
                    default:
                        n->fCobros = amount;
                        break;
                }
                orden.push_back(n.get());
                nodos.push_back(std::move(n));
            }
        }
    }
};

TConciliacion cabecera() {
    TConciliacion con;
    con.fcodigoCuentaC = QStringLiteral("572000001");
    con.fnombreCuentaC = QStringLiteral("Banco Norte");
    con.fFechaInicio = QStringLiteral("01/01/2024");
    con.fFechaFin = QStringLiteral("31/12/2024");
    con.fRealizadoBy = QStringLiteral("Ana");
    // The report date is the day of the run.
    con.fFechaInformeD = todayDate();
    return con;
}

}  // namespace

// The report of `lineas` difference lines: workbook, then its PDF (A4, one page wide, A:I).
static void informe(benchmark::State& state, int lineas) {
    const TDiferencias diferencias(lineas);
    const TConciliacion con = cabecera();
    QTemporaryDir dir;
    TConsoleDialogKit kit;
    for (auto _ : state) {
        // The same paths are used every round, so each iteration overwrites the previous files.
        const QString libro = dir.filePath(QStringLiteral("informe.xlsx"));
        const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
        int cs = 0, ce = 0, rs = 0, re = 0;
        if (!TExcelUtils::doExportVst(diferencias.orden, QStringLiteral("Talleres Ruiz S.L."), con,
                                      libro, cs, ce, rs, re, kit)) {
            state.SkipWithError("workbook");
            return;
        }
        // The area is derived from the cs and re that the export just reported, so it follows the
        // written workbook's size.
        const QString area = TExcelPdfUtils::numbersToExcelFormat(cs, 9, 1, re);
        // toPdf signals success with 0; any other value ends the benchmark with an error.
        if (TExcelPdfUtils::toPdf(libro, pdf, true, false, area, false) != 0) {
            state.SkipWithError("pdf");
            return;
        }
    }
}

// Only the workbook, to see how the total splits.
static void libro(benchmark::State& state, int lineas) {
    const TDiferencias diferencias(lineas);
    const TConciliacion con = cabecera();
    QTemporaryDir dir;
    TConsoleDialogKit kit;
    for (auto _ : state) {
        int cs = 0, ce = 0, rs = 0, re = 0;
        // An empty company name is passed here, unlike in informe.
        if (!TExcelUtils::doExportVst(diferencias.orden, QString(), con,
                                      dir.filePath(QStringLiteral("libro.xlsx")), cs, ce, rs, re,
                                      kit))
            state.SkipWithError("workbook");
    }
}

// Only the PDF of a written report: reading the workbook back and painting its pages.
static void pdf(benchmark::State& state, int lineas) {
    const TDiferencias diferencias(lineas);
    const TConciliacion con = cabecera();
    QTemporaryDir dir;
    TConsoleDialogKit kit;
    const QString libro = dir.filePath(QStringLiteral("informe.xlsx"));
    int cs = 0, ce = 0, rs = 0, re = 0;
    // The workbook is written once, before timing starts; each iteration converts the same file.
    if (!TExcelUtils::doExportVst(diferencias.orden, QStringLiteral("Talleres Ruiz S.L."), con,
                                  libro, cs, ce, rs, re, kit)) {
        state.SkipWithError("workbook");
        return;
    }
    const QString area = TExcelPdfUtils::numbersToExcelFormat(cs, 9, 1, re);
    for (auto _ : state) {
        if (TExcelPdfUtils::toPdf(libro, dir.filePath(QStringLiteral("informe.pdf")), true, false,
                                  area, false) != 0)
            state.SkipWithError("pdf");
    }
}

static void BM_Informe10000(benchmark::State& state) {
    informe(state, 10000);
}
BENCHMARK(BM_Informe10000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_InformeLibro10000(benchmark::State& state) {
    libro(state, 10000);
}
BENCHMARK(BM_InformeLibro10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The size of a busy year's report: about 19,600 lines, 322 pages.
static void BM_Informe19600(benchmark::State& state) {
    informe(state, 19600);
}
BENCHMARK(BM_Informe19600)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_InformeLibro19600(benchmark::State& state) {
    libro(state, 19600);
}
BENCHMARK(BM_InformeLibro19600)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_InformePdf19600(benchmark::State& state) {
    pdf(state, 19600);
}
BENCHMARK(BM_InformePdf19600)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // prepareHeadlessQt is called before the application object is created.
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
