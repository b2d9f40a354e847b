#pragma once

#include <QString>

// Everything the program keeps on disk. Settings and database live in the current directory;
// company folders, reconciliation folders and TEMP live in the program folder. Every path is
// returned with the platform's separators. <stamp> is TCustomDateUtils::dateTimeToStringNoSep.
class TDiskLayout {
  public:
    TDiskLayout() = delete;

    // Folder of the running executable, unless a test set another one.
    static QString programFolder();
    static void setProgramFolder(const QString& folder);  // empty restores the real one
    static QString currentDirectory();

    static QString iniFile();           // <cwd>/pdl.ini
    static QString databaseFile();      // <cwd>/datos/C43.FDB
    static QString databaseRelative();  // datos/C43.FDB

    // projects, or the folder [CARPETAS] PROYECTOS of the settings names
    static QString projectsFolder();
    static QString companyFolder(const QString& cod);  // projects/<cod>
    static QString projectFile(const QString& cod);    // projects/<cod>/<cod>.project
    static QString reconciliationFolder(const QString& cod, int id);  // projects/<cod>/<id>
    static QString extractoCopy(const QString& cod, int id, const QString& ext);
    static QString mayorCopy(const QString& cod, int id, const QString& ext);
    static QString informeName(const QString& stamp, const QString& ext);  // informe_<stamp><ext>
    static QString informeFile(const QString& cod, int id, const QString& stamp,
                               const QString& ext);
    static QString informeAdjuntoName();  // informeAdjunto.xlsx
    static QString informeAdjunto(const QString& cod, int id);
    static QString deletedCompanyFolder(const QString& cod, const QString& stamp);
    static QString deletedReconciliationFolder(const QString& cod, int id, const QString& stamp);

    static QString tempFolder();  // TEMP
    static QString tempInformeCopy(const QString& stamp, const QString& ext);
    static QString tempExtractoCopy(const QString& stamp, const QString& ext);
    static QString tempMayorCopy(const QString& stamp, const QString& ext);

    // Extension of a file name as the user's file had it, point included: ".CSV", "" if none.
    static QString extensionOf(const QString& fileName);
};
