#include "core/Global.h"

#include <INIReader.h>

#include <QDir>
#include <stdexcept>

#include "core/TextFile.h"

TGlobal::TGlobal()
    : iniFile(QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("pdl.ini")))),
      Ini(std::make_unique<INIReader>(toPath(iniFile).string())) {}

TGlobal::~TGlobal() = default;

void TGlobal::Load() {
    auto read = [this](const char* key, const QString& def) {
        const std::string raw = Ini->Get("CONEXION", key, std::string("\x01"));
        if (raw == "\x01")
            return def;
        return decodeText(QByteArray::fromStdString(raw));
    };
    FServer = read("SERVER", QStringLiteral("localhost"));
    FPath = read("DATADIRECTORY", QStringLiteral("datos\\C43.FDB"));
}

TProjectc43::TProjectc43(const QString& codEmpresa, const QString& nombre,
                         const QString& descripcion)
    : fCodEmpresa(codEmpresa), fNombre(nombre), fDescripcion(descripcion) {}

namespace {
TAppObjects* gAppObjects = nullptr;
}

TAppObjects::TAppObjects() {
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
