#pragma once

#include <QString>
#include <functional>

class TDialogKit;

// Hands a file to the desktop's default program for its type; false when it refused.
using TShellOpen = std::function<bool(const QString& path)>;

// The desktop's own "open" action: where the desktop opens files through xdg-open, that
// program run directly, so that its failure to find a program for the file is seen (its exit
// status); elsewhere QDesktopServices.
TShellOpen desktopShellOpen();

// Opens `path` with `open`; a refusal is shown as "No se pudo mostrar el archivo <path>".
// Returns whether the desktop took the file.
bool ShowFile(TDialogKit& kit, const QString& path, const TShellOpen& open = desktopShellOpen());
