#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "reports/CryptUtils.h"
#include "reports/ExcelPdfUtils.h"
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
    for (const auto& c : cases) {
        const QString path = dir.write(QString::fromLatin1(c.name), c.content);
        const QString digest = TCryptUtils::getSHA1FromFile(path);
        EXPECT_EQ(digest.size(), 40) << c.name;
        EXPECT_EQ(digest, digest.toUpper()) << c.name;
        for (QChar ch : digest) {
            EXPECT_TRUE(ch.isDigit() || (ch >= u'A' && ch <= u'F')) << c.name;
        }
        EXPECT_EQ(digest, QString::fromLatin1(c.digest)) << c.name;
    }
}

TEST(GetSHA1FromFile, FileThatCannotBeOpenedThrows) {
    TTempDir dir;
    EXPECT_THROW((void)TCryptUtils::getSHA1FromFile(dir.file(QStringLiteral("falta.csv"))),
                 std::runtime_error);
    EXPECT_THROW((void)TCryptUtils::getSHA1FromFile(dir.path()), std::runtime_error);
}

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
