/*
 * Loads the program's settings from pdl.ini and keeps them with the project record in one owner
 * for the whole process. TAppObjects creates TGlobal, loads it, then creates the project record
 * and registers itself in a file-level pointer. The static accessors reach both objects through
 * that pointer until the owner is destroyed.
 */
#include "core/Global.h"

#include <INIReader.h>

#include <QDir>
#include <stdexcept>

#include "core/TextFile.h"

// iniFile must be set before Ini, because Ini opens the file it names; the order of the members in
// the class keeps this true.
TGlobal::TGlobal()
    : iniFile(QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("pdl.ini")))),
      Ini(std::make_unique<INIReader>(toPath(iniFile).string())) {}

TGlobal::~TGlobal() = default;

void TGlobal::Load() {
    // A key counts as absent when Get hands back this default, so a key set to an empty value
    // still counts as present.
    const std::string absent("\x01");
    auto has = [&](const char* section, const char* key) {
        return Ini->Get(section, key, absent) != absent;
    };
    auto read = [&](const char* section, const char* key, const QString& def) {
        const std::string raw = Ini->Get(section, key, absent);
        if (raw == absent)
            return def;
        return decodeText(QByteArray::fromStdString(raw));
    };
    FServer = read("CONEXION", "SERVER", QStringLiteral("localhost"));
    FPath = read("CONEXION", "DATADIRECTORY", QStringLiteral("datos\\C43.FDB"));
    FUser = read("CONEXION", "USER", QStringLiteral("SYSDBA"));
    // With PASSWORD in the file, USER also comes from the file. Without it, ISC_USER replaces USER
    // only when set, and an unset ISC_PASSWORD gives an empty password.
    if (has("CONEXION", "PASSWORD")) {
        FPassword = read("CONEXION", "PASSWORD", {});
    } else {
        if (qEnvironmentVariableIsSet("ISC_USER"))
            FUser = qEnvironmentVariable("ISC_USER");
        FPassword = qEnvironmentVariable("ISC_PASSWORD");
    }
    FProyectos = read("CARPETAS", "PROYECTOS", {}).trimmed();
}

bool TGlobal::usesServer() const {
    const QString server = FServer.trimmed();
    return !server.isEmpty() && server != QStringLiteral("localhost");
}

TProjectc43::TProjectc43(const QString& codEmpresa, const QString& nombre,
                         const QString& descripcion)
    : fCodEmpresa(codEmpresa), fNombre(nombre), fDescripcion(descripcion) {}

namespace {
TAppObjects* gAppObjects = nullptr;
}

TAppObjects::TAppObjects() {
    // The check comes before anything is allocated, so a second instance throws and leaves the
    // live one untouched; if Load throws, the pointer is never set.
    if (gAppObjects)
        throw std::logic_error("the settings and project record already exist");
    global_ = std::make_unique<TGlobal>();
    global_->Load();
    project_ = std::make_unique<TProjectc43>();
    project_->fVersion = QStringLiteral("1.0.0.") + QString::number(kBuildNumber);
    gAppObjects = this;
}

TAppObjects::~TAppObjects() {
    project_.reset();
    global_.reset();
    gAppObjects = nullptr;
}

bool TAppObjects::exists() {
    return gAppObjects != nullptr;
}

TGlobal& TAppObjects::global() {
    if (!gAppObjects)
        throw std::logic_error("no settings object");
    return *gAppObjects->global_;
}

TProjectc43& TAppObjects::project() {
    if (!gAppObjects)
        throw std::logic_error("no project record");
    return *gAppObjects->project_;
}
