#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "core/ScriptedDialogKit.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"
#include "store/DbQuery.h"
#include "store/Schema.h"
#include "store/SqlText.h"
#include "tests/support/TestSupport.h"

// A fresh database made from the schema script in the test's own folder (forced writes off),
// its open connection and a dialog kit that records the messages.
class TTestDatabase {
  public:
    explicit TTestDatabase(bool makeCurrent = false) : dir(makeCurrent) {
        path = dir.file(QStringLiteral("C43.FDB"));
        createC43Database(con, path, false);
    }

    TBBDDContext ctx() { return {con, kit}; }
    // Texts of the error dialogs shown so far.
    QStringList errors() const { return kit.textsOf(TScriptedDialogKit::Kind::Error); }
    // The company row, as the company creation window writes it.
    void addEmpresa(const QString& cod, const QString& nombre = QStringLiteral("Empresa"),
                    int ejercicio = 2024) {
        con.executeImmediate(QStringLiteral("INSERT INTO empresa (codEmpresa, nombre, ejercicio)  "
                                            "values ( ") +
                             quotedStr(cod) + QLatin1Char(',') + quotedStr(nombre) +
                             QLatin1Char(',') + QString::number(ejercicio) + QStringLiteral(") "));
    }
    // First column of the first row of `sql`, as text; "<none>" without rows.
    QString scalar(const QString& sql) {
        TDbQuery q(con, sql);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.asText(0);
    }
    int count(const QString& table, const QString& where = {}) {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }

    TTempDir dir;
    QString path;
    TDbConnection con;
    TScriptedDialogKit kit;
};
