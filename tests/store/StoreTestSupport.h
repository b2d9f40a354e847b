#pragma once

#include <QString>

#include "core/ScriptedDialogKit.h"
#include "store/DbConnection.h"
#include "store/Schema.h"
#include "tests/support/TestSupport.h"

// A fresh database made from the schema script in the test's own folder (forced writes off),
// its open connection and a dialog kit that records the messages.
class TTestDatabase {
  public:
    explicit TTestDatabase(bool makeCurrent = false) : dir(makeCurrent) {
        path = dir.file(QStringLiteral("C43.FDB"));
        createC43Database(con, path, false);
    }

    // Texts of the error dialogs shown so far.
    QStringList errors() const { return kit.textsOf(TScriptedDialogKit::Kind::Error); }

    TTempDir dir;
    QString path;
    TDbConnection con;
    TScriptedDialogKit kit;
};
