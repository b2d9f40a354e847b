/*
 * Builds every path of the program's disk layout, in native separators. The settings file and the
 * database sit under the current directory. Projects, company folders, reconciliation copies and
 * reports, deleted folders and TEMP sit under the program folder, which setProgramFolder can
 * replace. Company paths nest as projects/<cod>/<id>/..., each built from the function above it,
 * so a change to projectsFolder moves everything beneath it.
 */
#include "core/DiskLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/Global.h"

namespace {

QString& programFolderOverride() {
    static QString folder;
    return folder;
}

QString join(const QString& base, const QString& name) {
    return QDir::toNativeSeparators(QDir(base).filePath(name));
}

QString executableFolder() {
    // With no Qt application, the link /proc/self/exe names the running executable. Where that
    // link does not exist, the current directory is used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QDir::currentPath();
}

}  // namespace

QString TDiskLayout::programFolder() {
    const QString& o = programFolderOverride();
    // An empty override counts as none, so setProgramFolder with an empty string returns to the
    // executable's folder.
    return QDir::toNativeSeparators(o.isEmpty() ? executableFolder() : o);
}

void TDiskLayout::setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

QString TDiskLayout::currentDirectory() {
    return QDir::toNativeSeparators(QDir::currentPath());
}

QString TDiskLayout::iniFile() {
    return join(currentDirectory(), QStringLiteral("pdl.ini"));
}

QString TDiskLayout::databaseRelative() {
    return QDir::toNativeSeparators(QStringLiteral("datos/C43.FDB"));
}

QString TDiskLayout::databaseFile() {
    return join(currentDirectory(), databaseRelative());
}

QString TDiskLayout::projectsFolder() {
    // Several seats share the company folders on a network drive named in the settings; a
    // relative folder is taken from the program folder, as the default one is.
    if (TAppObjects::exists() && !TAppObjects::global().FProyectos.isEmpty())
        return join(programFolder(), QDir::fromNativeSeparators(TAppObjects::global().FProyectos)
                                         .replace(QLatin1Char('\\'), QLatin1Char('/')));
    return join(programFolder(), QStringLiteral("projects"));
}

QString TDiskLayout::companyFolder(const QString& cod) {
    return join(projectsFolder(), cod);
}

QString TDiskLayout::projectFile(const QString& cod) {
    return join(companyFolder(cod), cod + QStringLiteral(".project"));
}

QString TDiskLayout::reconciliationFolder(const QString& cod, int id) {
    return join(companyFolder(cod), QString::number(id));
}

QString TDiskLayout::extractoCopy(const QString& cod, int id, const QString& ext) {
    // ext carries its dot, as extensionOf returns it, so ".xlsx" gives <id>/extracto.xlsx.
    return join(reconciliationFolder(cod, id), QStringLiteral("extracto") + ext);
}

QString TDiskLayout::mayorCopy(const QString& cod, int id, const QString& ext) {
    return join(reconciliationFolder(cod, id), QStringLiteral("mayor") + ext);
}

QString TDiskLayout::informeName(const QString& stamp, const QString& ext) {
    return QStringLiteral("informe_") + stamp + ext;
}

QString TDiskLayout::informeFile(const QString& cod, int id, const QString& stamp,
                                 const QString& ext) {
    return join(reconciliationFolder(cod, id), informeName(stamp, ext));
}

QString TDiskLayout::informeAdjuntoName() {
    return QStringLiteral("informeAdjunto.xlsx");
}

QString TDiskLayout::informeAdjunto(const QString& cod, int id) {
    return join(reconciliationFolder(cod, id), informeAdjuntoName());
}

QString TDiskLayout::deletedCompanyFolder(const QString& cod, const QString& stamp) {
    // A deleted company folder stays beside the live ones as DEL_<stamp>_<cod>.
    return join(projectsFolder(), QStringLiteral("DEL_") + stamp + QLatin1Char('_') + cod);
}

// A deleted reconciliation folder stays inside its company folder as DEL_<stamp>_<id>.
QString TDiskLayout::deletedReconciliationFolder(const QString& cod, int id, const QString& stamp) {
    return join(companyFolder(cod),
                QStringLiteral("DEL_") + stamp + QLatin1Char('_') + QString::number(id));
}

QString TDiskLayout::tempFolder() {
    return join(programFolder(), QStringLiteral("TEMP"));
}

QString TDiskLayout::tempInformeCopy(const QString& stamp, const QString& ext) {
    return join(tempFolder(), QStringLiteral("informe_ZELTO_") + stamp + ext);
}

QString TDiskLayout::tempExtractoCopy(const QString& stamp, const QString& ext) {
    return join(tempFolder(), QStringLiteral("extracto_") + stamp + ext);
}

QString TDiskLayout::tempMayorCopy(const QString& stamp, const QString& ext) {
    return join(tempFolder(), QStringLiteral("mayor_") + stamp + ext);
}

QString TDiskLayout::extensionOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    // Only the file name is searched, so a dot in a folder name is ignored. "a/b.tar.gz" gives
    // ".gz", and a name without a dot gives an empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}
