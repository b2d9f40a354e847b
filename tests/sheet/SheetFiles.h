#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// Hand-made workbook files for the reader tests: parts of a minimal xlsx, a zip writer, and
// a small BIFF8 workbook in its compound-file container.

using TZipParts = std::vector<std::pair<QString, QByteArray>>;

// The parts of a one-sheet xlsx whose sheet part is `sheetXml` (a whole <worksheet>).
TZipParts minimalXlsxParts(const QByteArray& sheetXml);
// A <worksheet> around `sheetData` (the inside of <sheetData>).
QByteArray worksheetXml(const QByteArray& sheetData, const QByteArray& before = {});
// Writes the parts as a deflated zip; throws on failure.
void writeZip(const QString& path, const TZipParts& parts);

// Records of a BIFF8 workbook stream, wrapped into an OLE2 compound file by `build`.
class TBiffBuilder {
  public:
    // Globals: BOF, optional FILEPASS, CODEPAGE, two XF (General and the short date),
    // a one-string SST, one BOUNDSHEET named "Hoja1", EOF. The sheet: BOF, DIMENSIONS
    // (`rows` x `cols` declared), the cell records added, EOF.
    QByteArray build(unsigned rows, unsigned cols, bool password = false) const;

    void number(int row, int col, double value, int xf = 0);
    void sharedString(int row, int col);  // the SST's only string, "hola"
    void formulaNumber(int row, int col, double value, int xf = 0);
    // A text formula result stored in a STRING record; when `split` > 0 the text continues
    // in a CONTINUE record after that many characters.
    void formulaText(int row, int col, const QString& text, int split = 0);
    void formulaBool(int row, int col, bool value);
    void boolean(int row, int col, bool value);
    void error(int row, int col, unsigned char code);

  private:
    QByteArray cells_;
};

// The compound file around one stream, named "Workbook" unless told otherwise.
QByteArray compoundFile(const QByteArray& workbookStream,
                        const QString& streamName = QStringLiteral("Workbook"));
