#pragma once

#include <QString>
#include <memory>

class INIReader;

// Settings read from pdl.ini in the current directory. The program never writes it.
class TGlobal {
  public:
    TGlobal();
    ~TGlobal();
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    // Reads [CONEXION] (SERVER, DATADIRECTORY, USER, PASSWORD) and [CARPETAS] PROYECTOS; a
    // missing file or key gives the default. Without PASSWORD, the environment's ISC_USER and
    // ISC_PASSWORD give the login.
    void Load();

    // SERVER names a Firebird server: anything but absent, empty or exactly "localhost".
    bool usesServer() const;

    QString iniFile;
    std::unique_ptr<INIReader> Ini;
    QString FServer = QStringLiteral("localhost");
    QString FPath = QStringLiteral("datos\\C43.FDB");
    // Login on a server; the embedded engine keeps its own fixed login.
    QString FUser = QStringLiteral("SYSDBA");
    QString FPassword;
    // Folder of the company folders; empty: projects under the program folder.
    QString FProyectos;
};

// Which company the program works on, its name, fiscal year and the program version.
class TProjectc43 {
  public:
    TProjectc43(const QString& codEmpresa = {}, const QString& nombre = {},
                const QString& descripcion = {});

    QString fCodEmpresa;
    QString fNombre;
    QString fDescripcion;
    int fPeriod = 1;
    QString fVersion = QStringLiteral("1.0.0.0");
    QString fHashExtracto;
    QString fHashMayor;
    QString fHashInforme;
};

// The build number the version text ends in.
inline constexpr int kBuildNumber = 3768;

// Owns the one settings object and the one project record of the run: created first at
// start-up, freed last. A second instance while one lives throws std::logic_error.
class TAppObjects {
  public:
    TAppObjects();
    ~TAppObjects();
    TAppObjects(const TAppObjects&) = delete;
    TAppObjects& operator=(const TAppObjects&) = delete;

    static bool exists();
    // Both throw std::logic_error when no TAppObjects lives.
    static TGlobal& global();
    static TProjectc43& project();

  private:
    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<TProjectc43> project_;
};
