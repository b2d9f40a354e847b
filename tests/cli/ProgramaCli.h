#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "tests/cli/CliRunner.h"

// pardelia-cli installed in a program folder of its own (projects/ goes there) and started
// from a working folder (pdl.ini and datos/C43.FDB come from there), as a user runs it.
class TProgramaCli {
  public:
    // Puts the built command line into `programFolder`: a hard link when the file system allows
    // it, a copy otherwise. False when neither worked.
    [[nodiscard]] static bool instalar(const QString& programFolder) {
        QDir().mkpath(programFolder);
        const QString target = QDir(programFolder).filePath(QStringLiteral("pardelia-cli"));
        if (QFileInfo::exists(target))
            return true;
        const QByteArray from = QFile::encodeName(QStringLiteral(PARDELIA_CLI_PATH));
        if (::link(from.constData(), QFile::encodeName(target).constData()) == 0)
            return true;
        return QFile::copy(QStringLiteral(PARDELIA_CLI_PATH), target);
    }

    TProgramaCli(const QString& programFolder, const QString& workingFolder)
        : programa_(programFolder), trabajo_(workingFolder) {}

    CliRun run(const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(trabajo_);
        p.start(QDir(programa_).filePath(QStringLiteral("pardelia-cli")), args);
        return finishCli(p, 120000);
    }

    // The standard output of a successful run as JSON; a null value (and a test failure
    // message in `why`) otherwise.
    static nlohmann::json json(const CliRun& r) {
        if (r.exitCode != 0)
            return {};
        return nlohmann::json::parse(r.out.toStdString(), nullptr, false);
    }

    QString programFile(const QString& relative) const {
        return QDir(programa_).filePath(relative);
    }

  private:
    QString programa_;
    QString trabajo_;
};
