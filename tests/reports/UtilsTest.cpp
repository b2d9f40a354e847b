/*
 * Tests three report helpers: the SHA-1 digest of a file as 40 upper-case hex characters, the
 * conversion of column and row numbers into a spreadsheet column span, and the return codes of
 * toPdf. The PDF tests first build a real workbook with the report writer through writeLibro, so
 * the conversion runs on the kind of file the program produces. head reads the first five bytes of
 * a result to tell a written PDF from a missing or failed one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "core/ScriptedDialogKit.h"
#include "reports/CryptUtils.h"
#include "reports/ExcelPdfUtils.h"
#include "reports/NodoConExcelWriter.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(GetSHA1FromFile, KnownDigestsInUpperCase) {
    TTempDir dir;
    const struct {
        const char* name;
        QByteArray content;
        const char* digest;
    } cases[] = {
        {"empty file", QByteArray(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", QByteArray("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abd, one byte changed", QByteArray("abd"), "CB4CC28DF0FDBE0ECF9D9662E294B118092A5735"},
        {"a million a, read in several chunks", QByteArray(1000000, 'a'),
         "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"binary with zero bytes", QByteArray("\0\r\n\xff", 4),
         "941FAC201D4BA9E933868500A98D02F2C94657F7"},
    };
    // Each case goes into its own file named after the case, so a failure message names the input
    // that caused it.
    for (const auto& c : cases) {
        const QString path = dir.write(QString::fromLatin1(c.name), c.content);
        const QString digest = TCryptUtils::getSHA1FromFile(path);
        // Length and character checks come before the exact comparison, so a wrong format is
        // reported apart from a wrong value.
        EXPECT_EQ(digest.size(), 40) << c.name;
        EXPECT_EQ(digest, digest.toUpper()) << c.name;
        for (QChar ch : digest) {
            EXPECT_TRUE(ch.isDigit() || (ch >= u'A' && ch <= u'F')) << c.name;
        }
        EXPECT_EQ(digest, QString::fromLatin1(c.digest)) << c.name;
    }
}

// A missing file and a path that is a folder must both end in std::runtime_error.
TEST(GetSHA1FromFile, FileThatCannotBeOpenedThrows) {
    TTempDir dir;
    EXPECT_THROW((void)TCryptUtils::getSHA1FromFile(dir.file(QStringLiteral("falta.csv"))),
                 std::runtime_error);
    EXPECT_THROW((void)TCryptUtils::getSHA1FromFile(dir.path()), std::runtime_error);
}

// Only the columns appear in the result; rows serve only as a validity check. Any zero or negative
// number, or a first column or row past the last one, gives an empty string. For example, columns
// 26 to 28 give Z:AB, while rows 41 to 40 give "".
TEST(NumbersToExcelFormat, ColumnSpanOrEmpty) {
    const struct {
        int col1, col2, row1, row2;
        const char* expected;
    } cases[] = {
        {1, 9, 1, 40, "A:I"},   {1, 9, 1, 1, "A:I"}, {2, 2, 5, 5, "B:B"}, {1, 26, 1, 3, "A:Z"},
        {26, 28, 1, 3, "Z:AB"},  // past Z the letters go on as the spreadsheet names them
        {0, 9, 1, 40, ""},      {1, 0, 1, 40, ""},   {1, 9, 0, 40, ""},   {1, 9, 1, 0, ""},
        {3, 2, 1, 40, ""},      {1, 9, 41, 40, ""},  {-1, 9, 1, 40, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TExcelPdfUtils::numbersToExcelFormat(c.col1, c.col2, c.row1, c.row2),
                  QString::fromLatin1(c.expected))
            << c.col1 << "," << c.col2 << "," << c.row1 << "," << c.row2;
}

}  // namespace

namespace {

// A small report workbook written by our own writer.
QString writeLibro(const TTempDir& dir, const QString& name) {
    TScriptedDialogKit kit;
    TConciliacion con;
    con.fFechaInicio = QStringLiteral("01/01/2024");
    con.fFechaFin = QStringLiteral("31/01/2024");
    const QString path = dir.file(name);
    // The four column and row numbers the export returns are not needed here, only the file.
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_TRUE(TExcelUtils::doExportVst(TNodosConOrden(), QStringLiteral("Empresa"), con, path, a,
                                         b, c, d, kit));
    return path;
}

// Gives an empty array when the file cannot be opened, so a missing PDF compares unequal to
// "%PDF-" without a separate existence check.
QByteArray head(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

// The codes seen here are 0 for success, -1 for a missing workbook, -2 for a csv input, -4 for a
// damaged workbook, and -6 for a bad print area or a destination that cannot be written.
TEST(ToPdf, ReturnCodes) {
    TTempDir dir;
    const QString libro = writeLibro(dir, QStringLiteral("informe.xlsx"));
    const QString csv = dir.write(QStringLiteral("datos.csv"), "a;b\r\n");
    const QString roto = dir.write(QStringLiteral("roto.xlsx"), "no es un zip");
    // Copies the workbook bytes under an upper-case name, so this case differs from the first only
    // in the case of the extension.
    const QString mayusculas = dir.write(QStringLiteral("COPIA.XLSX"), [&] {
        QFile f(libro);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    const struct {
        const char* name;
        QString excel;
        QString pdf;
        QString area;
        int expected;
    } cases[] = {
        {"workbook, whole columns A:I", libro, dir.file(QStringLiteral("a.pdf")),
         QStringLiteral("A:I"), 0},
        {"no print area", libro, dir.file(QStringLiteral("b.pdf")), QString(), 0},
        {"xls workbook", testDataPath(QStringLiteral("import/mayor.xls")),
         dir.file(QStringLiteral("xls.pdf")), QStringLiteral("A:I"), 0},
        {"upper-case extension", mayusculas, dir.file(QStringLiteral("c.pdf")),
         QStringLiteral("A:I"), 0},
        {"missing workbook", dir.file(QStringLiteral("no.xlsx")), dir.file(QStringLiteral("d.pdf")),
         QString(), -1},
        {"csv is refused before anything is opened", csv, dir.file(QStringLiteral("e.pdf")),
         QString(), -2},
        {"damaged workbook", roto, dir.file(QStringLiteral("f.pdf")), QString(), -4},
        {"print area that is not one", libro, dir.file(QStringLiteral("g.pdf")),
         QStringLiteral("A:?"), -6},
        {"PDF in a missing folder", libro, dir.file(QStringLiteral("no/existe/h.pdf")), QString(),
         -6},
    };
    // Each case checks three things together: the code, that a PDF exists exactly when the code is
    // 0, and that the error text is filled exactly when it is not.
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(TExcelPdfUtils::toPdf(c.excel, c.pdf, true, false, c.area, false, &error),
                  c.expected)
            << c.name;
        EXPECT_EQ(head(c.pdf) == "%PDF-", c.expected == 0) << c.name;
        EXPECT_EQ(error.isEmpty(), c.expected == 0) << c.name;
    }
}

// The sixth argument decides whether the finished PDF is passed to the TShellOpen callback. Here
// the callback only records the path, so nothing is opened on the machine.
TEST(ToPdf, HasToOpenHandsThePdfToTheDesktop) {
    TTempDir dir;
    const QString libro = writeLibro(dir, QStringLiteral("informe.xlsx"));
    QStringList opened;
    const TShellOpen open = [&](const QString& p) {
        opened << p;
        return true;
    };
    const QString pdf = dir.file(QStringLiteral("x.pdf"));
    EXPECT_EQ(TExcelPdfUtils::toPdf(libro, pdf, true, false, QString(), false, nullptr, open), 0);
    EXPECT_TRUE(opened.isEmpty());
    // The same PDF path is written again; with the flag set, the callback must get exactly that
    // path, once.
    EXPECT_EQ(TExcelPdfUtils::toPdf(libro, pdf, true, false, QString(), true, nullptr, open), 0);
    EXPECT_EQ(opened, QStringList{pdf});
}

}  // namespace
