#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

// Kind of a delimited or spreadsheet input.
enum TFileType { tftCSV, tftXLS };

// Where each field sits in a line of an input. Positions are zero-based; -1 means the input has
// no such column. The separators and the document column are recorded for the user's benefit
// only: the loaders read with fixed rules (";" fields, decimal comma, day/month/year).
class TPatternColumns {
  public:
    int fDebePos = -1;
    int fNombreSubcuentaPos = -1;
    int fHaberPos = -1;
    int fConceptoPos = -1;
    int fIdAsientoPos = -1;
    int fidSubcuentaPos = -1;
    int fFechaPos = -1;
    bool fHasHeader = true;
    QChar fThousandSeparator = QLatin1Char('.');
    QChar fDecimalSeparator = QLatin1Char(',');
    QChar fDateSeparator = QLatin1Char('/');
    int fDocumentoPos = -1;
    // First data line: a zero-based line index for text (0 or 1), a one-based row for
    // spreadsheets (1 or 2).
    int fStartLine = 0;
};

// The layout of one input: its file, its kind, its columns and the three journal entries
// (opening, regularisation, closing) whose lines are left out; 0 = none.
class TFileDataInfo {
  public:
    // No file name and every column absent.
    TFileDataInfo() = default;
    TFileDataInfo(const QString& aFileName, int aIdAsientoCol, int aIdSubcuentaCol,
                  int aNombreSubcuentaCol, int aFechaCol, int aDebeCol, int aHaberCol,
                  int aDescripcionCol, int aDocumentoCol);

    // A layout for `aFileName` with every column absent, as the loaders make before asking.
    static TFileDataInfo sinColumnas(const QString& aFileName);

    QString fFileName;
    TFileType fFileType = tftCSV;
    TPatternColumns fPatternColumns;
    std::int64_t fidCierre = 0;
    std::int64_t fidApertura = 0;
    std::int64_t fidRegu = 0;
};

// First data line the loaders fix from the header flag: text lines count from 0 (1 with a
// header), spreadsheet rows from 1 (2 with a header row).
int startLineFor(TFileType type, bool hasHeader);
