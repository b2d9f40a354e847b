/*
 * Carries out a reconciliation's report work for the main window, reading movements, differences,
 * company and connection from the TFuenteInforme at each call rather than holding them.
 * doGenerateReport puts the period balances into `con`, checks the stored inputs, and writes the
 * workbook with its sheet of proposed groups. It then converts the workbook to a PDF with the same
 * time stamp, stores the file row and asks whether to open it. doOpenInforme reuses it to refresh
 * a stale report before showing it through doShowFileCopy, which hands the desktop a time-stamped
 * copy in the temp folder instead of the stored file.
 */
#include "reports/InformeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "core/Progreso.h"
#include "core/SafeFile.h"
#include "engine/AgrupacionesPropuestas.h"
#include "engine/ResultadoConciliacion.h"
#include "engine/Saldos.h"
#include "import/Movimientos.h"
#include "reports/ExcelPdfUtils.h"
#include "store/BBDDUtil.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");

}  // namespace

TInformeService::TInformeService(TDialogKit& kit, const TFuenteInforme& fuente)
    : fKit(kit), fFuente(fuente) {}

TDateTime TInformeService::now() const {
    // With no clock set, stamps come from the real time.
    return fClock ? fClock() : nowDateTime();
}

bool TInformeService::isInPeriod(const TNodo& movement, TDate startDate, TDate endDate) {
    // The date as YYYYMMDD straight from its parts, so the time of day never counts.
    const int date = movement.fYear * 10000 + movement.fMonth * 100 + movement.fDay;
    // Both limits go through the same YYYYMMDD conversion, so the checks are plain integer
    // comparisons: fMonth 3 and fDay 5 add 305 to the year part.
    return TCustomDateUtils::dateTimeToStringNoSepInt(startDate, false) <= date &&
           date <= TCustomDateUtils::dateTimeToStringNoSepInt(endDate, false);
}

void TInformeService::doComputeBalances(TDate startDate, TDate endDate) {
    const TMovimientos* extracto = fFuente.extracto();
    const TMovimientos* mayor = fFuente.mayor();
    // An input that is not loaded leaves a zero balance rather than failing.
    fSaldoExtracto = extracto ? computeSaldoPeriodo(*extracto, startDate, endDate) : Money();
    fSaldoContabilidad = mayor ? computeSaldoPeriodo(*mayor, startDate, endDate) : Money();
}

bool TInformeService::doShowFileCopy(const QString& path, TTipoFichero tipo) {
    QString chosen = path;
    // Statements and ledgers are copied as they are. Any other kind stored as a workbook is
    // swapped for the PDF with the same base name beside it, when it exists: a path ending in
    // informe_x.xlsx shows informe_x.pdf.
    if (tipo != TTipoFichero::Extracto && tipo != TTipoFichero::Mayor) {
        const QString ext = TDiskLayout::extensionOf(path).toUpper();
        if (ext == QStringLiteral(".XLS") || ext == QStringLiteral(".XLSX")) {
            const QFileInfo info(path);
            const QString pdf =
                QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
            if (QFileInfo::exists(pdf))
                chosen = QDir::toNativeSeparators(pdf);
        }
    }
    // The existence check runs on the chosen file, so a report with a PDF is checked through its
    // PDF.
    if (!QFileInfo(chosen).isFile()) {
        fKit.mostrarError(QStringLiteral("No existe el informe original: ") + chosen,
                          kCaptionError);
        return false;
    }
    const QString folder = TDiskLayout::tempFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        fKit.mostrarError(QStringLiteral("No se ha podido crear el directorio temporal: ") + folder,
                          kCaptionError);
        return false;
    }
    const QString stamp = TCustomDateUtils::dateTimeToStringNoSep(now());
    const QString ext = TDiskLayout::extensionOf(chosen).toUpper();
    // The chosen file's extension, uppercased, goes into the copy's name, so a report shown as a
    // PDF gets a .PDF copy.
    const QString copy = tipo == TTipoFichero::Extracto ? TDiskLayout::tempExtractoCopy(stamp, ext)
                         : tipo == TTipoFichero::Mayor  ? TDiskLayout::tempMayorCopy(stamp, ext)
                                                        : TDiskLayout::tempInformeCopy(stamp, ext);
    // A copy of the same name left from before is removed first; if that fails, nothing is copied
    // and the user is told.
    if (QFileInfo::exists(copy) && !QFile::remove(copy)) {
        fKit.mostrarError(
            QStringLiteral("No se ha podido eliminar un informe temporal anterior: ") + copy,
            kCaptionError);
        return false;
    }
    QString reason;
    if (!copyFileSafely(chosen, copy, &reason)) {
        fKit.mostrarError(QStringLiteral("No se ha podido crear el informe temporal: ") + copy +
                              QStringLiteral(" (") + reason + QLatin1Char(')'),
                          kCaptionError);
        return false;
    }
    // Only the copy is handed to the desktop, never the stored file.
    return ShowFile(fKit, copy, fShellOpen);
}

bool TInformeService::doOpenInput(const TConciliacion& con, TTipoFichero tipo) {
    // Kinds other than statement and ledger count as done; a statement or ledger with no loader
    // set answers false.
    if (tipo != TTipoFichero::Extracto && tipo != TTipoFichero::Mayor)
        return true;
    return fInputLoader && fInputLoader(con, tipo);
}

bool TInformeService::doGenerateReport(TConciliacion& con, bool storeFileRecord) {
    // Both are reset first, so lastError() and abrirRespondido() describe this call only,
    // including one stopped by a missing input.
    fLastError.clear();
    fAbrirRespondido.reset();
    doComputeBalances(con.fFechaInicioD, con.fFechaFinD);
    // The balances go into `con` before the inputs are checked, so they change even when the call
    // returns false; the statement balance is stored with its sign reversed.
    con.fSaldoContabilidad = fSaldoContabilidad;
    con.fSaldoExtracto = -fSaldoExtracto;

    const QString codEmpresa = fFuente.codEmpresa();
    // One stamp for both files of this generation.
    const QString stamp = TCustomDateUtils::dateTimeToStringNoSep(now());
    // Workbook and PDF differ only in extension, which lets doShowFileCopy find the PDF from the
    // workbook's path.
    const QString libro =
        TDiskLayout::informeFile(codEmpresa, con.fId, stamp, QStringLiteral(".xlsx"));
    const QString pdf =
        TDiskLayout::informeFile(codEmpresa, con.fId, stamp, QStringLiteral(".pdf"));

    if (!QFileInfo::exists(con.fRutaExtracto)) {
        fKit.mostrarError(QStringLiteral("El archivo de extracto no existe"), kCaptionError);
        return false;
    }
    if (!QFileInfo::exists(con.fRutaMayor)) {
        fKit.mostrarError(QStringLiteral("El archivo de mayor no existe"), kCaptionError);
        return false;
    }

    int columnStart = 0, columnEnd = 0, rowStart = 0, rowEnd = 0;
    const TResultadoConciliacion* diferencias = fFuente.diferencias();
    // Without a differences tree, the report has no lines and no groups but is still written.
    const TNodosConOrden lineas = diferencias ? nodosEnOrden(*diferencias) : TNodosConOrden();
    // Derived again from the differences at every generation: groups are never stored.
    TAgrupacionesPropuestas agrupaciones;
    if (diferencias)
        agrupaciones.proponer(*diferencias, con.fPeriodicidad);
    // The wait window follows the lines, then the pages.
    TProgresoEspera progreso(fKit);
    try {
        // A false return already holds the reason in fLastError through the error pointer; no
        // message is shown here.
        if (!TExcelUtils::doExportVst(lineas, fFuente.empresa(), con, libro, columnStart, columnEnd,
                                      rowStart, rowEnd, fKit, &fLastError, &agrupaciones,
                                      &progreso))
            return false;
    } catch (const std::exception& e) {
        // A writer failure must not take the window down: the run reports it as a report
        // that could not be made.
        fLastError = QString::fromUtf8(e.what());
        return false;
    }

    // The four report fields are set only once the workbook exists, and they name the PDF before
    // it is made.
    con.fFicheroInformePDF = QFileInfo(pdf).fileName();
    con.fRutaInformePDF = pdf;
    con.fFicheroInforme = QFileInfo(libro).fileName();
    con.fRutaInforme = libro;

    // The area runs from the first data column to column 9 (I). rowEnd only decides whether the
    // area is valid: a value below 1 gives an empty area, which toPdf treats as none.
    const QString area = TExcelPdfUtils::numbersToExcelFormat(columnStart, 9, 1, rowEnd);
    // A failed PDF returns here: no file row is stored, no question is asked and abrirRespondido()
    // stays empty.
    if (TExcelPdfUtils::toPdf(libro, pdf, true, false, area, false, nullptr, fShellOpen,
                              &progreso) != 0)
        return true;

    // The stored row names the workbook's file, not the PDF.
    if (TDbConnection* connection = fFuente.connection(); storeFileRecord && connection)
        (void)TBBDDUtil::insertFichero({*connection, fKit}, con.fId,
                                       codigoFichero(TTipoFichero::Informe), con.fFicheroInforme,
                                       QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The wait window of the caller must not stay behind the question.
    fKit.ocultarEspera();
    fAbrirRespondido = fKit.mostrarConfirmacionSiNo(
        QStringLiteral("Se ha generado el informe correctamente. ¿ Desea abrirlo ?"),
        QStringLiteral("  Confirmar"));
    // The answer is kept even when fAbrirAlGenerar holds the PDF back, so doOpenInforme can still
    // respect a No.
    if (*fAbrirRespondido && fAbrirAlGenerar)
        (void)ShowFile(fKit, pdf, fShellOpen);
    return true;
}

void TInformeService::doCopyAttachment(TConciliacion& con) {
    // Without a report the old attachment just goes; with one, the attachment beside it is
    // replaced only by a whole copy.
    if (!QFileInfo(con.fRutaInforme).isFile()) {
        // With no report file, an old attachment is deleted and nothing is copied or stored; the
        // tree hook is not called.
        if (!con.fRutaAdjunto.isEmpty() && QFileInfo::exists(con.fRutaAdjunto))
            (void)QFile::remove(con.fRutaAdjunto);
        return;
    }
    const QString adjunto = QDir::toNativeSeparators(
        QDir(QFileInfo(con.fRutaInforme).path()).filePath(TDiskLayout::informeAdjuntoName()));
    // An old attachment at another path is deleted; one already at the new path is left for the
    // copy to replace.
    if (!con.fRutaAdjunto.isEmpty() && QFileInfo::exists(con.fRutaAdjunto) &&
        QFileInfo(con.fRutaAdjunto).absoluteFilePath() != QFileInfo(adjunto).absoluteFilePath())
        (void)QFile::remove(con.fRutaAdjunto);
    // A failed copy returns before the file row and the tree rebuild.
    if (!copyFileSafely(con.fRutaInforme, adjunto, nullptr))
        return;
    TDbConnection* connection = fFuente.connection();
    // fRutaAdjunto moves to the new copy only when its row was stored.
    if (connection &&
        TBBDDUtil::insertFichero({*connection, fKit}, con.fId, codigoFichero(TTipoFichero::Adjunto),
                                 adjunto, QString(), 0, 0, 0, 0, 0, 0, 0, 0, 0))
        con.fRutaAdjunto = adjunto;
    if (fOnArbolChanged)
        fOnArbolChanged();
}

void TInformeService::doOpenInforme(TConciliacion& con) {
    if (!QFileInfo(con.fRutaInforme).isFile())
        return;
    // Only a flag of exactly 1 starts a regeneration.
    if (con.fNeedUpdate == 1) {
        bool generado = false;
        {
            // The wait window closes at the end of this block, before the copy is shown.
            TEsperaGuard espera(fKit, QStringLiteral("Generando informe...espere por favor"));
            // Opened below through its copy, and only when the user says so.
            fAbrirAlGenerar = false;
            generado = doGenerateReport(con, true);
            // Set back so that direct calls of doGenerateReport offer the PDF again.
            fAbrirAlGenerar = true;
        }
        // A failed regeneration keeps the flag at 1 and still shows a copy of the existing report.
        if (generado) {
            con.fNeedUpdate = 0;
            if (TDbConnection* connection = fFuente.connection())
                (void)TBBDDUtil::setNeedUpdate({*connection, fKit}, con.fId, 0);
            // An empty answer, as after a failed PDF, still goes on to show the copy.
            if (fAbrirRespondido && !*fAbrirRespondido)
                return;
        }
    }
    (void)doShowFileCopy(con.fRutaInforme, TTipoFichero::Informe);
}
