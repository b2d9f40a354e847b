/*
 * Holds the command registry, argument parsing, message and output helpers, and the exit path
 * shared by pardelia-cli commands. The registry is a function-local static, so commands registered
 * from other files' static initializers find it built whatever order those run in. Output goes
 * through writeOut, which remembers the first failed write, and comprobarSalida turns that into a
 * failure status at the end. salirSinLiberar can end the process with _Exit, so objects handed to
 * retenerHastaSalirImpl are never destroyed.
 */
#include "cli/CliCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/TextFile.h"

namespace {
std::vector<TCliCommand>& registry() {
    static std::vector<TCliCommand> commands;
    return commands;
}
}  // namespace

bool registerCliCommand(TCliCommand command) {
    registry().push_back(std::move(command));
    // Always true, so a static bool can be initialised from the call.
    return true;
}

const std::vector<TCliCommand>& cliCommands() {
    return registry();
}

TCliArgs TCliArgs::parse(const QStringList& args, const QStringList& valued,
                         const QStringList& flags) {
    TCliArgs out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a.startsWith(QStringLiteral("--"))) {
            if (valued.contains(a)) {
                // A valued option as the last word, with nothing after it, is an error.
                if (i + 1 >= args.size()) {
                    out.error = QStringLiteral("falta el valor de %1").arg(a);
                    return out;
                }
                // A repeated valued option is an error, while a repeated flag is simply appended
                // twice.
                if (out.options.contains(a)) {
                    out.error = QStringLiteral("la opción %1 está repetida").arg(a);
                    return out;
                }
                out.options.insert(a, args.at(++i));
            } else if (flags.contains(a)) {
                out.flags.append(a);
            } else {
                out.error = QStringLiteral("opción desconocida: %1").arg(a);
                return out;
            }
        } else {
            out.positional.append(a);
        }
    }
    return out;
}

int usageError(const QString& message) {
    std::fprintf(stderr, "pardelia-cli: %s\nUse 'pardelia-cli --help' para ver las órdenes.\n",
                 message.toUtf8().constData());
    return kExitUsage;
}

int failure(const QString& message) {
    // Written whole: a NUL inside the text must not end the message.
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    return kExitFailure;
}

namespace {
std::vector<std::shared_ptr<void>>& retenidos() {
    static std::vector<std::shared_ptr<void>> objetos;
    return objetos;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kComprobandoFugas = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kComprobandoFugas = true;
#else
constexpr bool kComprobandoFugas = false;
#endif
#else
constexpr bool kComprobandoFugas = false;
#endif
}  // namespace

void retenerHastaSalirImpl(std::shared_ptr<void> objeto) {
    retenidos().push_back(std::move(objeto));
}

int salirSinLiberar(int rc) {
    // With nothing kept, or under a leak checker, rc is returned so the normal exit frees
    // everything. Otherwise both streams are flushed first, because _Exit does not flush stdio.
    if (retenidos().empty() || kComprobandoFugas)
        return rc;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(rc);
}

namespace {
// The first failure to write standard output, as an errno value; 0 while none.
int salidaErrno = 0;
}  // namespace

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    writeOut(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void writeOut(std::string_view bytes) {
    // errno is cleared first so a stale value is not reported; EIO stands in when a failure leaves
    // errno at 0.
    errno = 0;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                    std::fflush(stdout) == 0;
    if (!ok && salidaErrno == 0)
        salidaErrno = errno != 0 ? errno : EIO;
}

int comprobarSalida(int rc) {
    errno = 0;
    // A final flush and the stream's error flag catch failures that no single write reported.
    if (std::fflush(stdout) != 0 && salidaErrno == 0)
        salidaErrno = errno != 0 ? errno : EIO;
    if (salidaErrno == 0 && std::ferror(stdout))
        salidaErrno = EIO;
    if (salidaErrno == 0)
        return rc;
    (void)failure(QStringLiteral("No se ha podido escribir la salida estándar: ") +
                  razonSistema(salidaErrno));
    // A status that already signals failure is kept; only success becomes kExitFailure.
    return rc == kExitOk ? kExitFailure : rc;
}
