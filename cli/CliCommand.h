#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// A command of pardelia-cli. Each cmd_*.cpp registers its own with a static registration:
//   static const bool registered = registerCliCommand({...});
struct TCliCommand {
    QString name;
    QString usage;                                    // "extracto FICHERO [--columnas LAYOUT]"
    QString help;                                     // one paragraph in Spanish
    std::function<int(const QStringList& args)> run;  // args after the command name
};

bool registerCliCommand(TCliCommand command);
const std::vector<TCliCommand>& cliCommands();

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the operation failed; its message is on stderr
inline constexpr int kExitUsage = 2;    // the command line is wrong

// Options of one command: "--name value" pairs for the names in `valued`, flags in `flags`,
// everything else positional. On a wrong line `error` says what is wrong.
struct TCliArgs {
    QStringList positional;
    QMap<QString, QString> options;
    QStringList flags;
    QString error;

    static TCliArgs parse(const QStringList& args, const QStringList& valued,
                          const QStringList& flags = {});
    bool has(const QString& name) const { return options.contains(name) || flags.contains(name); }
    QString value(const QString& name, const QString& def = {}) const {
        return options.value(name, def);
    }
};

// Prints "pardelia-cli: <message>" on stderr and returns kExitUsage.
int usageError(const QString& message);
// Prints a message on stderr and returns kExitFailure.
int failure(const QString& message);
// Writes UTF-8 text and a line break on stdout; a failed write is remembered for
// comprobarSalida.
void printOut(const QString& text);
// Writes bytes on stdout as they are, flushed; a failed write is remembered likewise.
void writeOut(std::string_view bytes);
// Keeps `objeto` until the process ends. A command's large loads are handed here so that the
// system reclaims them at exit at once (see salirSinLiberar); freeing them node by node would
// cost more than loading them.
void retenerHastaSalirImpl(std::shared_ptr<void> objeto);
template <typename T>
T& retenerHastaSalir(std::shared_ptr<T> objeto) {
    T& ref = *objeto;
    retenerHastaSalirImpl(std::move(objeto));
    return ref;
}
// Ends the process with `rc` once output is flushed, without freeing what retenerHastaSalir
// keeps; returns `rc` instead when nothing is kept or under a leak checker, whose report needs
// everything freed.
int salirSinLiberar(int rc);

// The exit status once a command has ended: `rc`, or kExitFailure with a message on stderr
// when standard output could not be written (a full disk, a closed pipe).
int comprobarSalida(int rc);
