/*
 * Tests TScriptedDialogKit, a dialog kit that takes queued answers from pushFileName and
 * pushAnswer and records each dialog it shows by kind. pedirFicheroDestino asks for a file name.
 * It asks for confirmation before overwriting an existing file, and in the cases here it creates
 * the missing destination folder. The wait window shown through TEsperaGuard is checked to be
 * visible only while the guard exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/ScriptedDialogKit.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

TEST(PedirFicheroDestino, FolderAndOverwriteRules) {
    TTempDir dir;
    const QString existing = dir.write(QStringLiteral("ya.xlsx"), "x");
    const QString fresh = dir.file(QStringLiteral("nuevo.xlsx"));
    const QString inMissingFolder = dir.file(QStringLiteral("sub/nuevo.xlsx"));
    const struct {
        const char* name;
        // An empty optional scripts the user cancelling the file dialog.
        std::optional<QString> typed;  // nullopt: the user cancels
        std::optional<bool> overwrite;
        bool expected;
        bool askedOverwrite;
        bool folderMessage;
    } cases[] = {
        {"new file in existing folder", fresh, std::nullopt, true, false, false},
        {"existing file, overwrite accepted", existing, true, true, true, false},
        {"existing file, overwrite refused", existing, false, false, true, false},
        {"cancelled still creates the folder", std::nullopt, std::nullopt, false, false, false},
        {"empty name", QString(), std::nullopt, false, false, true},
    };
    // A new kit for each case, so queued answers and recorded dialogs do not carry over between
    // cases.
    for (const auto& c : cases) {
        TScriptedDialogKit kit;
        kit.pushFileName(c.typed);
        // An answer is queued only for the cases where an overwrite question is expected.
        if (c.overwrite)
            kit.pushAnswer(*c.overwrite);
        // When the user cancels, the name passed in points into the missing folder "sub", which
        // the check after the loop expects to exist.
        QString name = c.typed ? *c.typed : inMissingFolder;
        const bool ok = kit.pedirFicheroDestino(QStringLiteral("Informe"), name);
        EXPECT_EQ(ok, c.expected) << c.name;
        EXPECT_EQ(kit.shownOf(Kind::Confirmacion).size(), c.askedOverwrite ? 1 : 0) << c.name;
        if (c.askedOverwrite) {
            EXPECT_EQ(kit.shownOf(Kind::Confirmacion)[0].text,
                      QStringLiteral("El fichero ") + existing +
                          QStringLiteral(" ya existe.\r\n¿Desea Sobreescribirlo)"));
            EXPECT_EQ(kit.shownOf(Kind::Confirmacion)[0].caption, QStringLiteral("  Confirmar"));
        }
        EXPECT_EQ(kit.textsOf(Kind::Mensaje).size(), c.folderMessage ? 1 : 0) << c.name;
        if (c.folderMessage) {
            // An empty name is reported through a single message dialog.
            EXPECT_EQ(kit.textsOf(Kind::Mensaje)[0],
                      QStringLiteral("no se ha podido crear la carpeta de detino: "));
        }
    }
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("sub"))).isDir());
}

TEST(ScriptedDialogKit, WaitWindowHideWithoutShowDoesNothing) {
    TScriptedDialogKit kit;
    // Hiding a wait window that was never shown records nothing.
    kit.ocultarEspera();
    EXPECT_TRUE(kit.shown().isEmpty());
    {
        // The guard shows the wait window for its scope and hides it when destroyed.
        TEsperaGuard guard(kit, QStringLiteral("Procesando..."));
        EXPECT_TRUE(kit.esperaVisible());
    }
    EXPECT_FALSE(kit.esperaVisible());
}

}  // namespace
