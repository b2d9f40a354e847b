/*
 * Tests the text input helpers. ParseDelimited splits one line with no quoting. readCSV detects
 * the encoding, splits lines and fields, appends rows, and reports a missing file through the
 * message hook while throwing for an unreadable one. decodeText, splitLines and readTextFile are
 * checked for their Windows-1252 fallback, their empty input and their error texts.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/DialogKit.h"
#include "core/FileUtils.h"
#include "core/TextFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Each result replaces the list's old contents ("stale"). An empty value gives one empty field,
// and a trailing delimiter gives a trailing empty field. Quotes and spaces are kept as they are, a
// delimiter may be several characters long, and matching is case-sensitive.
TEST(ParseDelimited, SplitsWithoutQuoting) {
    const struct {
        const char* value;
        const char* delimiter;
        QStringList fields;
    } cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"", ";", {""}},
        {";", ";", {"", ""}},
        {"\"x;y\";z", ";", {"\"x", "y\"", "z"}},
        {"12/03/2019", "/", {"12", "03", "2019"}},
        {"12/03/2019", "-", {"12/03/2019"}},
        {" a ; b ", ";", {" a ", " b "}},
        {"a::b:c", "::", {"a", "b:c"}},
        {"aXbxc", "x", {"aXb", "c"}},
    };
    for (const auto& c : cases) {
        QStringList sl{QStringLiteral("stale")};
        TFileUtils::ParseDelimited(sl, QString::fromUtf8(c.value), QString::fromUtf8(c.delimiter));
        EXPECT_EQ(sl, c.fields) << c.value << " at " << c.delimiter;
    }
}

TEST(ParseDelimited, RefusesEmptyDelimiter) {
    QStringList sl;
    // An empty delimiter would never advance, so it is refused with invalid_argument.
    EXPECT_THROW(TFileUtils::ParseDelimited(sl, QStringLiteral("a;b"), QString()),
                 std::invalid_argument);
}

// The same two rows in five encodings must decode to the same text; byte-order marks select UTF-8
// or UTF-16, and text without a mark is tried as UTF-8 before Windows-1252.
TEST(ReadCSV, LinesAndEncodings) {
    TTempDir dir;
    const QByteArray cp1252Accents = "Fecha;Concepto\r\n05/03/2019;Recibo a\xF1o cami\xF3n\r\n";
    const QByteArray utf8Accents = "Fecha;Concepto\n05/03/2019;Recibo a\xC3\xB1o cami\xC3\xB3n\n";
    const QByteArray utf8Bom = "\xEF\xBB\xBF" + utf8Accents;
    QByteArray utf16le("\xFF\xFE", 2);
    QByteArray utf16be("\xFE\xFF", 2);
    const QString expected = QStringLiteral("Recibo año camión");
    // Every character here is in the Basic Multilingual Plane, so each QChar is one UTF-16 unit,
    // written low byte first for little-endian and high byte first for big-endian.
    for (QChar ch : QStringLiteral("Fecha;Concepto\r\n05/03/2019;") + expected) {
        utf16le.append(static_cast<char>(ch.unicode() & 0xFF))
            .append(static_cast<char>(ch.unicode() >> 8));
        utf16be.append(static_cast<char>(ch.unicode() >> 8))
            .append(static_cast<char>(ch.unicode() & 0xFF));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"windows-1252 without mark", cp1252Accents},
        {"utf-8 without mark", utf8Accents},
        {"utf-8 with mark", utf8Bom},
        {"utf-16 le", utf16le},
        {"utf-16 be", utf16be},
    };
    for (const auto& f : files) {
        TCsvRows rows;
        // The case name serves as the file name in the temporary folder.
        TFileUtils::readCSV(dir.write(QString::fromUtf8(f.name), f.bytes), QLatin1Char(';'), rows);
        ASSERT_EQ(rows.size(), 2) << f.name;
        EXPECT_EQ(rows[0], (QStringList{"Fecha", "Concepto"})) << f.name;
        EXPECT_EQ(rows[1].value(1), expected) << f.name;
    }
}

// \r\n, \n and a lone \r each end a line, a final break adds no row, an empty line gives one empty
// field, and rows keep their own field counts.
TEST(ReadCSV, LineBreaksAndRaggedRows) {
    TTempDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        QList<QStringList> rows;
    } cases[] = {
        {"final break adds no row", "a;b\nc;d\n", {{"a", "b"}, {"c", "d"}}},
        {"no final break", "a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"empty middle line", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
        {"old mac breaks", "a\rb\r", {{"a"}, {"b"}}},
        {"mixed", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"ragged rows", "a;b;c\nd\n;;\n", {{"a", "b", "c"}, {"d"}, {"", "", ""}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        TCsvRows rows;
        TFileUtils::readCSV(dir.write(QString::fromUtf8(c.name), c.bytes), QLatin1Char(';'), rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(ReadCSV, MissingFileGoesToTheMessageHookAndAppendsNothing) {
    QStringList messages;
    setPlainMessageHook([&](const QString& m) { messages.append(m); });
    TTempDir dir;
    // The row already present is kept, which shows that readCSV appends rather than clears.
    TCsvRows rows{{QStringLiteral("kept")}};
    const QString missing = dir.file(QStringLiteral("nada.csv"));
    TFileUtils::readCSV(missing, QLatin1Char(';'), rows);
    // The hook is cleared so that later tests do not write into this test's list.
    setPlainMessageHook({});
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("[readCSV] ") + missing + QStringLiteral(" no existe")});
}

TEST(ReadCSV, UnreadableFileThrowsTheSystemsReason) {
    TTempDir dir;
    TCsvRows rows;
    // Reading a folder is a read failure: it throws runtime_error and adds no rows.
    EXPECT_THROW(TFileUtils::readCSV(dir.path(), QLatin1Char(';'), rows), std::runtime_error);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(TextFile, InvalidUtf8FallsBackToWindows1252) {
    // 0x80 is the euro sign in Windows-1252 and never valid alone in UTF-8.
    EXPECT_EQ(decodeText(QByteArray("12,50 \x80")), QStringLiteral("12,50 €"));
    // Valid UTF-8 is decoded as UTF-8 and gets the same euro sign.
    EXPECT_EQ(decodeText(QByteArray("12,50 \xE2\x82\xAC")), QStringLiteral("12,50 €"));
    // An empty text gives no lines, not one empty line.
    EXPECT_EQ(splitLines(QString()), QStringList());
}

}  // namespace

namespace {

// The reason of a failed read was the system's English text without the file's name.
TEST(TextFile, ReadFailureSaysWhyInSpanishWithTheFileName) {
    TTempDir dir;
    const QString file = dir.write(QStringLiteral("extracto.csv"), "01/02/2019;uno;1\n");
    QString text, error;
    {
        // The read happens while sinPermiso exists, and the expected reason is a missing
        // permission.
        const TSinPermisoLectura sinPermiso(dir, file);
        EXPECT_FALSE(readTextFile(file, text, &error));
    }
    EXPECT_EQ(error, QStringLiteral("no se puede leer el fichero ") + file +
                         QStringLiteral(": no tiene permiso"));
    // The same error string is reused, so the folder's own reason replaces the earlier one.
    EXPECT_FALSE(readTextFile(dir.path(), text, &error));
    EXPECT_EQ(error, QStringLiteral("no se puede leer el fichero ") + dir.path() +
                         QStringLiteral(": es una carpeta, no un fichero"));
}

}  // namespace
