#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Runs `action` on the next modal window that opens (a dialog shown with exec), from inside
// its event loop. Gives up after a few seconds so that a test never hangs.
inline void onNextModal(std::function<void(QWidget*)> action) {
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(5);
}

#include <gtest/gtest.h>

#include <memory>

#include "core/DiskLayout.h"
#include "core/Global.h"
#include "core/ScriptedDialogKit.h"
#include "tests/support/TestSupport.h"
#include "ui/AjustesVentana.h"

// A per-test folder that is both the working folder (pdl.ini, datos/) and the program folder
// (projects/, TEMP/), the process-wide settings and project record, and a scripted dialog kit.
class TUiFixture : public ::testing::Test {
  protected:
    TUiFixture() : dir(true) {
        // Each test starts with windows that remember nothing.
        TAjustesVentana::olvidar();
        TDiskLayout::setProgramFolder(dir.path());
        objects = std::make_unique<TAppObjects>();
    }
    ~TUiFixture() override {
        objects.reset();
        TDiskLayout::setProgramFolder(QString());
    }

    TTempDir dir;
    std::unique_ptr<TAppObjects> objects;
    TScriptedDialogKit kit;
};

#include "store/DbConnection.h"
#include "store/DbQuery.h"
#include "store/Schema.h"
#include "store/SqlText.h"

// Adds a real database file at datos/C43.FDB in the test's folder (forced writes off), made
// from the schema script, with a connection of the test's own to prepare and check rows.
class TUiDbFixture : public TUiFixture {
  protected:
    TUiDbFixture() {
        QDir(dir.path()).mkpath(QStringLiteral("datos"));
        createC43Database(db, dir.file(QStringLiteral("datos/C43.FDB")), false);
    }
    ~TUiDbFixture() override { db.close(); }

    void addEmpresa(const QString& cod, const QString& nombre, int ejercicio) {
        db.executeImmediate(
            QStringLiteral("INSERT INTO empresa (codEmpresa, nombre, ejercicio) values (") +
            quotedStr(cod) + QLatin1Char(',') + quotedStr(nombre) + QLatin1Char(',') +
            QString::number(ejercicio) + QLatin1Char(')'));
    }
    // Every row of `sql`, its columns joined with "|".
    QStringList rows(const QString& sql) {
        QStringList out;
        TDbQuery q(db, sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList cols;
            for (int i = 0; i < q.fieldCount(); ++i)
                cols << q.asText(i);
            out << cols.join(QLatin1Char('|'));
        }
        return out;
    }

    TDbConnection db;
};
