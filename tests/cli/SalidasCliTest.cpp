#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <filesystem>

#include "core/TextFile.h"
#include "tests/cli/CliRunner.h"
#include "tests/support/TestSupport.h"

// Where the command line writes, and what it says when an input or an output fails it.

namespace {

const QString kColumnasMayor =
    QStringLiteral("asiento=1,fecha=2,concepto=3,debe=4,haber=5,codigo=6,nombre=7,apertura=1");

QByteArray contenido(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Norma 43 statement under a .pdf name (any other extension reads as Norma 43) and a
// spreadsheet ledger, so that either output option can name an input.
struct Entradas {
    TTempDir dir;
    QString extracto = dir.file(QStringLiteral("extracto.pdf"));
    QString mayor = dir.file(QStringLiteral("mayor.xlsx"));

    Entradas() {
        EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("import/extracto.n43")), extracto));
        EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("import/mayor.xlsx")), mayor));
    }
    QStringList conciliar(const QStringList& extra) const {
        return QStringList{QStringLiteral("conciliar"),
                           QStringLiteral("--extracto"),
                           extracto,
                           QStringLiteral("--mayor"),
                           mayor,
                           QStringLiteral("--columnas-mayor"),
                           kColumnasMayor} +
               extra;
    }
};

// `--informe out/m.xlsx` over the ledger out/m.xlsx replaced the ledger with the report.
TEST(CliSalidas, OutputThatIsAnInputIsRefused) {
    const struct {
        const char* name;
        const char* opcion;
        const char* salida;  // in the folder; "@symlink"/"@hardlink" make a link to the input
        bool mayor;
    } cases[] = {
        {"same ledger", "--informe", "mayor.xlsx", true},
        {"through a dot folder", "--informe", "./mayor.xlsx", true},
        {"upper-case extension written as the ledger", "--informe", "mayor.XLSX", true},
        {"symbolic link", "--informe", "@symlink.xlsx", true},
        {"hard link", "--informe", "@hardlink.xlsx", true},
        {"pdf over the statement", "--pdf", "extracto.pdf", false},
        {"pdf through a link", "--pdf", "@symlink.pdf", false},
    };
    for (const auto& c : cases) {
        Entradas in;
        const QString entrada = c.mayor ? in.mayor : in.extracto;
        const QByteArray antes = contenido(entrada);
        QString salida = QString::fromLatin1(c.salida);
        if (salida.startsWith(QLatin1Char('@'))) {
            salida = in.dir.file(salida.mid(1));
            if (c.salida[1] == 's')
                std::filesystem::create_symlink(toPath(entrada), toPath(salida));
            else
                std::filesystem::create_hard_link(toPath(entrada), toPath(salida));
        } else {
            salida = in.dir.path() + QLatin1Char('/') + salida;
        }
        const CliRun r = runCli(in.conciliar({QString::fromLatin1(c.opcion), salida}));
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("es el fichero de entrada ") + entrada))
            << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_EQ(contenido(entrada), antes) << c.name;
    }
}

// `--informe OUT.XLSX --pdf out.pdf` wrote OUT.xlsx and then looked for OUT.XLSX.
TEST(CliSalidas, UpperCaseWorkbookExtensionWithPdf) {
    Entradas in;
    const QString pdf = in.dir.file(QStringLiteral("out.pdf"));
    const CliRun r =
        runCli(in.conciliar({QStringLiteral("--informe"), in.dir.file(QStringLiteral("OUT.XLSX")),
                             QStringLiteral("--pdf"), pdf}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(contenido(in.dir.file(QStringLiteral("OUT.xlsx"))).startsWith("PK"));
    EXPECT_TRUE(contenido(pdf).startsWith("%PDF-"));
}

// The JSON went to a full disk and the command still said it had succeeded.
TEST(CliSalidas, StandardOutputThatCannotBeWritten) {
    const QStringList cases[] = {
        {QStringLiteral("extracto"), testDataPath(QStringLiteral("import/extracto.n43"))},
        {QStringLiteral("--version")},
    };
    for (const QStringList& args : cases) {
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(PARDELIA_CLI_PATH), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 1) << args.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                  QStringLiteral("No se ha podido escribir la salida estándar: no queda espacio "
                                 "en el disco\n"))
            << args.join(' ').toStdString();
    }
}

// A text file larger than the memory the process may use ended in an uncaught bad_alloc.
TEST(CliSalidas, FileTooLargeForMemoryIsALoadFailure) {
    TTempDir dir;
    const struct {
        const char* file;
        QStringList extra;
        const char* prefix;
    } cases[] = {
        {"grande.n43", {}, "Error leyendo el fichero Norma 43: "},
        {"grande.csv",
         {QStringLiteral("--columnas"), QStringLiteral("fecha=1,concepto=2,debe=3,haber=4")},
         "Error leyendo el archivo del extracto: "},
    };
    for (const auto& c : cases) {
        const QString file = dir.file(QString::fromLatin1(c.file));
        {
            // Sparse: two gigabytes that take no room on the disk.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30));
        }
        QProcess p;
        // The process may use one gigabyte of address space: enough to start, not to load.
        p.start(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -v 1048576 && exec \"$@\""),
                        QStringLiteral("sh"), QStringLiteral(PARDELIA_CLI_PATH),
                        QStringLiteral("extracto"), file} +
                c.extra);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.file << err.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << c.file << err.toStdString();
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.prefix) +
                                   QStringLiteral("no se puede leer el fichero ") + file +
                                   QStringLiteral(": no cabe en la memoria disponible")))
            << err.toStdString();
    }
}

// UTF-16 without a byte-order mark: the message quoted a NUL and stopped there.
TEST(CliSalidas, MessageQuotingANulIsWrittenWhole) {
    TTempDir dir;
    const QString text = QStringLiteral("22    0001190301190102020012000000000001500000000000");
    const QString file =
        dir.write(QStringLiteral("utf16.n43"),
                  QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    const CliRun r = runCli({QStringLiteral("extracto"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("'2\ufffd' no es un valor entero válido")))
        << r.err.toStdString();
}

}  // namespace
