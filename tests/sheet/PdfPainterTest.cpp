#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "sheet/PdfPainter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

namespace {

struct PdfFacts {
    int pages = 0;
    QString mediaBox;
};

PdfFacts readPdf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    EXPECT_TRUE(d.startsWith("%PDF-"));
    PdfFacts facts;
    facts.pages = static_cast<int>(d.count("/Type /Page") - d.count("/Type /Pages"));
    const auto m = QRegularExpression(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"))
                       .match(QString::fromLatin1(d));
    facts.mediaBox = m.captured(1);
    return facts;
}

// A sheet of `rows` rows and `cols` columns of 20 characters, with some formatting.
std::unique_ptr<TWorkbook> sampleBook(int rows, int cols) {
    auto book = std::make_unique<TWorkbook>();
    TWorksheet& ws = book->addSheet(QStringLiteral("Hoja1"));
    TCellStyle money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.bold = true;
    money.hasFill = true;
    money.fillColor = 0xDDEBF7;
    money.bottomBorder = true;
    const std::uint32_t moneyStyle = book->internStyle(money);
    for (int c = 1; c <= cols; ++c)
        ws.setColumnWidth(c, 20);
    for (int r = 1; r <= rows; ++r) {
        ws.append(r, 1, TCellValue::text(QStringLiteral("Movimiento %1").arg(r)), 0);
        for (int c = 2; c <= cols; ++c)
            ws.append(r, c, TCellValue::number(r * 1000.5 + c), c == 2 ? moneyStyle : 0);
    }
    return book;
}

TEST(PdfPainter, PagesFollowThePageSetup) {
    TTempDir dir;
    const struct {
        const char* what;
        int rows, cols;
        bool fit;
        bool landscape;
        const char* area;
        int pages;
        const char* mediaBox;
    } cases[] = {
        {"one A4 page", 10, 3, false, false, "", 1, "0 0 595.000000 842.000000"},
        {"150 rows of 15 points: 48 a page", 150, 3, false, false, "", 4, nullptr},
        {"wide sheet without fit splits across", 10, 12, false, false, "", 3, nullptr},
        {"wide sheet fitted to one page wide", 10, 12, true, false, "", 1, nullptr},
        {"landscape", 10, 3, false, true, "", 1, "0 0 842.000000 595.000000"},
        {"print area of whole columns", 10, 12, false, false, "A:B", 1, nullptr},
    };
    for (const auto& c : cases) {
        auto book = sampleBook(c.rows, c.cols);
        TPageSetup& page = book->sheet(0).pageSetup();
        page.fitToPage = c.fit;
        page.fitToWidth = 1;
        page.fitToHeight = 0;
        page.landscape = c.landscape;
        if (*c.area) {
            ASSERT_TRUE(parseCellArea(QString::fromLatin1(c.area), page.printArea));
        }
        const QString path = dir.file(QString::fromLatin1(c.what) + QStringLiteral(".pdf"));
        QString error;
        ASSERT_TRUE(paintPdf(*book, 0, path, &error)) << c.what << error.toStdString();
        const PdfFacts facts = readPdf(path);
        EXPECT_EQ(facts.pages, c.pages) << c.what;
        if (c.mediaBox) {
            EXPECT_EQ(facts.mediaBox, QString::fromLatin1(c.mediaBox)) << c.what;
        }
    }
}

TEST(PdfPainter, PrintSetupAsTheExportAsksForIt) {
    const struct {
        bool wide, tall;
        const char* area;
        bool ok;
        bool fit;
        int pagesWide, pagesTall, firstCol, lastCol, lastRow;
    } cases[] = {
        {true, false, "A:I", true, true, 1, 0, 1, 9, 0},
        {false, false, "  ", true, false, 0, 0, 0, 0, 0},
        {true, true, "$B$2:$D$40", true, true, 1, 1, 2, 4, 40},
        {false, true, "Hoja1!A1:C3", true, true, 0, 1, 1, 3, 3},
        {true, false, "A:ZZZZ", false, true, 1, 0, 0, 0, 0},
        {true, false, "no es un rango", false, true, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TPageSetup page;
        page.paperSize = 1;
        EXPECT_EQ(setPrintSetup(page, c.wide, c.tall, QString::fromLatin1(c.area)), c.ok) << c.area;
        EXPECT_EQ(page.paperSize, 9) << c.area;
        EXPECT_EQ(page.fitToPage, c.fit) << c.area;
        EXPECT_EQ(page.fitToWidth, c.pagesWide) << c.area;
        EXPECT_EQ(page.fitToHeight, c.pagesTall) << c.area;
        EXPECT_EQ(page.printArea.firstCol, c.firstCol) << c.area;
        EXPECT_EQ(page.printArea.lastCol, c.lastCol) << c.area;
        EXPECT_EQ(page.printArea.lastRow, c.lastRow) << c.area;
    }
}

TEST(PdfPainter, RefusesWhatCannotBePrinted) {
    TTempDir dir;
    TWorkbook empty;
    TWorksheet& ws = empty.addSheet(QStringLiteral("Hoja1"));
    TCellStyle bold;
    bold.bold = true;
    ws.touch(3, 3).style = empty.internStyle(bold);  // a format that shows nothing
    QString error;
    EXPECT_FALSE(paintPdf(empty, 0, dir.file(QStringLiteral("vacio.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(paintPdf(empty, 1, dir.file(QStringLiteral("hoja.pdf")), &error));
    auto book = sampleBook(2, 2);
    EXPECT_FALSE(paintPdf(*book, 0, dir.file(QStringLiteral("no/existe/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The PDF writer itself never reports a failed write: a disk that fills up used to leave a
// truncated PDF, reported as made, in place of the earlier one.
TEST(PdfPainter, FullDiskKeepsThePreviousPdfOrNone) {
    const auto small = sampleBook(2, 2);
    const auto big = sampleBook(400, 6);
    for (const bool previous : {true, false}) {
        TTempDir dir;
        const QString path = dir.file(QStringLiteral("informe.pdf"));
        QString error;
        QByteArray before;
        if (previous) {
            ASSERT_TRUE(paintPdf(*small, 0, path, &error)) << error.toStdString();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        bool painted = true;
        {
            const TFileSizeLimit fullDisk(8 * 1024);
            painted = paintPdf(*big, 0, path, &error);
        }
        EXPECT_FALSE(painted) << previous;
        EXPECT_TRUE(error.contains(QStringLiteral("informe.pdf"))) << error.toStdString();
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (previous) {
            EXPECT_EQ(left, QStringList{QStringLiteral("informe.pdf")});
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        }
    }
}

}  // namespace
