#include "ui/Arranque.h"

#include <QCoreApplication>

#include "core/Global.h"
#include "core/TerminationSignals.h"
#include "ui/FrmMain2.h"
#include "ui/FrmOpenProject.h"

int arrancarPardelia(TDialogKit& kit, const std::function<int()>& messageLoop,
                     const std::function<void(TfrmMain2&)>& onMainWindow) {
    TfrmMain2 frmMain(kit);
    if (onMainWindow)
        onMainWindow(frmMain);
    // The task bar text. (A display name would be appended to every window title.)
    QCoreApplication::setApplicationName(QStringLiteral("zelto Pardelia"));

    QString codEmpresa;
    TfrmOpenProject::mostrar(kit, codEmpresa);
    // A termination signal left the selection's loop: the program ends instead of going on.
    if (codEmpresa.isEmpty() || TTerminationSignals::requested())
        return 0;
    TAppObjects::project().fCodEmpresa = codEmpresa;
    frmMain.doUpdateProject();
    frmMain.mostrarVentana();
    if (!TTerminationSignals::requested())
        messageLoop();
    return 0;
}
