#include "cli/CliCommand.h"

#include <cstdio>

namespace {
std::vector<TCliCommand>& registry() {
    static std::vector<TCliCommand> commands;
    return commands;
}
}  // namespace

bool registerCliCommand(TCliCommand command) {
    registry().push_back(std::move(command));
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
                if (i + 1 >= args.size()) {
                    out.error = QStringLiteral("falta el valor de %1").arg(a);
                    return out;
                }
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
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return kExitFailure;
}

void printOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
