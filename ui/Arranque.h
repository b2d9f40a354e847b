#pragma once

#include <functional>

class TDialogKit;
class TfrmMain2;

// The program's start-up, once the settings object and the project record exist: the main
// window is created hidden, the user picks a company, and the main window then runs on it
// until it closes. `messageLoop` runs the application's loop; `onMainWindow`, when given, sees
// the main window after its creation (tests). Always returns 0, the exit code.
int arrancarPardelia(TDialogKit& kit, const std::function<int()>& messageLoop,
                     const std::function<void(TfrmMain2&)>& onMainWindow = {});
