#include "reports/InformeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "core/CustomDateUtils.h"
#include "core/DialogKit.h"
#include "core/DiskLayout.h"
#include "import/Movimientos.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");

// Adds debit minus credit of every movement in the period, in key order, rounding the running
// count of ten-thousandths at every step.
Money sumPeriod(const TMovimientos* movimientos, TDate startDate, TDate endDate) {
    std::int64_t raw = 0;
    if (!movimientos)
        return Money();
    for (const auto& [key, nodo] : movimientos->indice()) {
        if (!nodo || !TInformeService::isInPeriod(*nodo, startDate, endDate))
            continue;
        raw =
            std::llround(static_cast<double>(raw) + nodo->fDebe * 10000.0 - nodo->fHaber * 10000.0);
    }
    return Money::fromRaw(raw);
}

}  // namespace

TInformeService::TInformeService(TDialogKit& kit) : fKit(kit) {}

void TInformeService::setMovimientos(const TMovimientos* extracto, const TMovimientos* mayor) {
    fExtracto = extracto;
    fMayor = mayor;
}

TDateTime TInformeService::now() const {
    return fClock ? fClock() : nowDateTime();
}

bool TInformeService::isInPeriod(const TNodo& movement, TDate startDate, TDate endDate) {
    // The date as YYYYMMDD straight from its parts, so the time of day never counts.
    const int date = movement.fYear * 10000 + movement.fMonth * 100 + movement.fDay;
    return TCustomDateUtils::dateTimeToStringNoSepInt(startDate, false) <= date &&
           date <= TCustomDateUtils::dateTimeToStringNoSepInt(endDate, false);
}

void TInformeService::doComputeBalances(TDate startDate, TDate endDate) {
    fSaldoExtracto = sumPeriod(fExtracto, startDate, endDate);
    fSaldoContabilidad = sumPeriod(fMayor, startDate, endDate);
}

bool TInformeService::doShowFileCopy(const QString& path, int kind) {
    QString chosen = path;
    if (kind != 1 && kind != 2) {
        const QString ext = TDiskLayout::extensionOf(path).toUpper();
        if (ext == QStringLiteral(".XLS") || ext == QStringLiteral(".XLSX")) {
            const QFileInfo info(path);
            const QString pdf =
                QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".pdf"));
            if (QFileInfo::exists(pdf))
                chosen = QDir::toNativeSeparators(pdf);
        }
    }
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
    const QString copy = kind == 1   ? TDiskLayout::tempExtractoCopy(stamp, ext)
                         : kind == 2 ? TDiskLayout::tempMayorCopy(stamp, ext)
                                     : TDiskLayout::tempInformeCopy(stamp, ext);
    if (QFileInfo::exists(copy) && !QFile::remove(copy)) {
        fKit.mostrarError(
            QStringLiteral("No se ha podido eliminar un informe temporal anterior: ") + copy,
            kCaptionError);
        return false;
    }
    if (!QFile::copy(chosen, copy)) {
        fKit.mostrarError(QStringLiteral("No se ha podido crear el informe temporal: ") + copy,
                          kCaptionError);
        return false;
    }
    return ShowFile(fKit, copy, fShellOpen);
}

bool TInformeService::doOpenInput(const TConciliacion& con, int kind) {
    if (kind != 1 && kind != 2)
        return true;
    return fInputLoader && fInputLoader(con, kind);
}
