#pragma once

#include <QString>

class QWidget;

// What a window remembers between starts (its size and place, the heights of its panes), in
// the user's own settings: the program's settings file pdl.ini holds only the connection.
namespace TAjustesVentana {

// Saves the window's size, place and maximised state under `clave`.
void guardarGeometria(const QString& clave, const QWidget& ventana);
// Restores what guardarGeometria saved; false when nothing was saved.
bool restaurarGeometria(const QString& clave, QWidget& ventana);
void guardarEntero(const QString& clave, int valor);
// The saved value, or `porDefecto` when there is none.
int leerEntero(const QString& clave, int porDefecto);
// Forgets everything saved (tests start from a clean slate).
void olvidar();

}  // namespace TAjustesVentana
