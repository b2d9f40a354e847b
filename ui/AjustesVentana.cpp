/*
 * Stores window geometry and plain integers in a per-user INI file through QSettings. Each call
 * opens its own QSettings object on that file and lets it go on return, so nothing is held between
 * calls.
 */
#include "ui/AjustesVentana.h"

#include <QSettings>
#include <QWidget>
#include <memory>

namespace {

// One file per user, beside other programs' settings (on Linux under XDG_CONFIG_HOME).
std::unique_ptr<QSettings> ajustes() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("zelto"), QStringLiteral("Pardelia"));
}

}  // namespace

namespace TAjustesVentana {

void guardarGeometria(const QString& clave, const QWidget& ventana) {
    // Geometry is stored under the key plus /geometria, so a window's other integers can sit
    // beside it under the same key.
    ajustes()->setValue(clave + QStringLiteral("/geometria"), ventana.saveGeometry());
}

bool restaurarGeometria(const QString& clave, QWidget& ventana) {
    const QByteArray g = ajustes()->value(clave + QStringLiteral("/geometria")).toByteArray();
    // An empty value means nothing was saved; otherwise the result is what restoreGeometry
    // reports.
    return !g.isEmpty() && ventana.restoreGeometry(g);
}

void guardarEntero(const QString& clave, int valor) {
    ajustes()->setValue(clave, valor);
}

int leerEntero(const QString& clave, int porDefecto) {
    bool ok = false;
    // A missing key, or a value that is not a number, gives porDefecto.
    const int v = ajustes()->value(clave).toInt(&ok);
    return ok ? v : porDefecto;
}

void olvidar() {
    // Clears every key in this user's file, not only one window's.
    ajustes()->clear();
}

}  // namespace TAjustesVentana
