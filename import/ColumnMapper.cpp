/*
 * Serves the column mapping window: the amount captions it opens with, the conversion of the
 * user's texts into the file layout and special entries, and the preview grid of the chosen file.
 * saveColumnChoices parses every selector and special entry into locals and writes fileInfo only
 * after all of them pass. loadPreview picks a spreadsheet or a ';' text reader by file type.
 */
#include "import/ColumnMapper.h"

#include <QFileInfo>
#include <exception>

#include "core/FileUtils.h"
#include "import/ImportText.h"
#include "import/XlsImport.h"

TCaptionsImporte captionsImporte(bool isExtracto) {
    if (isExtracto)
        return {QStringLiteral("Importe Debe/Pagos: "), QStringLiteral("Importe Haber/Cobros: ")};
    return {QStringLiteral("Importe Debe: "), QStringLiteral("Importe Haber: ")};
}

namespace {

// A selector's column number to a zero-based position; "0" gives -1.
bool selectorPos(const QString& text, int& pos, QString& error) {
    // Example: "3" gives position 2 and "0" gives -1, no column; negative or unparsable text sets
    // the error.
    int n = 0;
    if (!tryStrToInt(text, n) || n < 0) {
        error = QStringLiteral("'%1' no es un número de columna válido").arg(text);
        return false;
    }
    pos = n - 1;
    return true;
}

// A special entry box: a whole journal entry number, blank meaning none (0).
bool entryNumber(const QString& caption, const QString& text, qint64& value, QString& error) {
    const QString t = text.trimmed();
    bool ok = true;
    // Blank after trimming means no special entry; otherwise the trimmed text must parse as a
    // non-negative integer, while the error quotes the text as typed.
    value = t.isEmpty() ? 0 : t.toLongLong(&ok);
    if (!ok || value < 0) {
        error = QStringLiteral(
                    "El asiento especial \"%1\" debe ser un número de asiento entero: "
                    "'%2' no lo es")
                    .arg(caption, text);
        return false;
    }
    return true;
}

}  // namespace

bool saveColumnChoices(const TColumnChoices& choices, TFileDataInfo& fileInfo, QString& error) {
    int asiento = -1, subcuenta = -1, nombre = -1, concepto = -1, debe = -1, haber = -1, fecha = -1,
        documento = -1;
    // Stops at the first selector that fails, so the error names only that one and nothing has
    // been written yet.
    if (!selectorPos(choices.asiento, asiento, error) ||
        !selectorPos(choices.subcuenta, subcuenta, error) ||
        !selectorPos(choices.nombreSubcuenta, nombre, error) ||
        !selectorPos(choices.concepto, concepto, error) ||
        !selectorPos(choices.debe, debe, error) || !selectorPos(choices.haber, haber, error) ||
        !selectorPos(choices.fecha, fecha, error) ||
        !selectorPos(choices.documento, documento, error))
        return false;
    qint64 apertura = 0, regu = 0, cierre = 0;
    if (!entryNumber(QStringLiteral("Apertura"), choices.apertura, apertura, error) ||
        !entryNumber(QStringLiteral("Regularización"), choices.regularizacion, regu, error) ||
        !entryNumber(QStringLiteral("Cierre"), choices.cierre, cierre, error))
        return false;
    TPatternColumns& pc = fileInfo.fPatternColumns;
    pc.fHasHeader = choices.header;
    pc.fIdAsientoPos = asiento;
    pc.fidSubcuentaPos = subcuenta;
    pc.fNombreSubcuentaPos = nombre;
    pc.fConceptoPos = concepto;
    pc.fDebePos = debe;
    pc.fHaberPos = haber;
    pc.fFechaPos = fecha;
    pc.fDocumentoPos = documento;
    // Only the first character of each separator text is kept.
    if (!choices.separadorFecha.isEmpty())
        pc.fDateSeparator = choices.separadorFecha.at(0);
    if (!choices.separadorDecimal.isEmpty())
        pc.fDecimalSeparator = choices.separadorDecimal.at(0);
    if (!choices.separadorMiles.isEmpty())
        pc.fThousandSeparator = choices.separadorMiles.at(0);
    fileInfo.fidApertura = apertura;
    fileInfo.fidRegu = regu;
    fileInfo.fidCierre = cierre;
    return true;
}

bool asientoElegido(const QString& selector) {
    int n = 0;
    // Example: "0" or a negative number gives false, "1" gives true.
    return tryStrToInt(selector, n) && n >= 1;
}

namespace {

void previewTexto(const QString& fileName, TPreviewFichero& out) {
    TCsvRows rows;
    try {
        TFileUtils::readCSV(fileName, QLatin1Char(';'), rows);
    } catch (const std::exception&) {
        return;  // unreadable: the preview stays empty, the load reports the reason
    }
    if (rows.isEmpty())
        return;
    // The column count comes from the first row only; longer later rows are still appended in
    // full.
    out.columnas = static_cast<int>(rows.first().size());
    // i <= 20 keeps rows 0 to 20, so up to 21 rows.
    for (qsizetype i = 0; i < rows.size() && i <= 20; ++i)
        out.filas.append(rows.at(i));
}

void previewHoja(const QString& fileName, TPreviewFichero& out) {
    TImportaDiarioXls xls(0);
    xls.SetFileName(fileName);
    xls.Open();
    // The max with 0 keeps the column loop from running when ColCount reports a negative count.
    out.columnas = std::max(0, xls.ColCount());
    for (int r = 1; r <= xls.RowCount() && r <= 20; ++r) {
        QStringList fila;
        for (int c = 1; c <= out.columnas; ++c) {
            const QString cell = xls.GetCellAsString(r, c);
            fila.append(cell);
            // Header words are looked for in row 1 only, case-insensitively through toUpper; each
            // match overwrites earlier ones, so COBROS and HABER compete for the credit column and
            // PAGOS and DEBE for the debit column.
            if (r != 1)
                continue;
            const QString word = cell.toUpper();
            if (word == QLatin1String("COBROS")) {
                out.columnaHaber = c;
                out.captionHaber = QStringLiteral("Importe Cobros: ");
            }
            if (word == QLatin1String("PAGOS")) {
                out.columnaDebe = c;
                out.captionDebe = QStringLiteral("Importe Pagos: ");
            }
            if (word == QLatin1String("HABER")) {
                out.columnaHaber = c;
                out.captionHaber = QStringLiteral("Importe Haber: ");
            }
            if (word == QLatin1String("DEBE")) {
                out.columnaDebe = c;
                out.captionDebe = QStringLiteral("Importe Debe: ");
            }
        }
        out.filas.append(fila);
    }
    xls.Close();
}

}  // namespace

TPreviewFichero loadPreview(const TFileDataInfo& fileInfo) {
    TPreviewFichero out;
    if (!QFileInfo(fileInfo.fFileName).isFile())
        return out;
    // Only tftXLS is read as a spreadsheet; every other file type goes through the ';' text
    // reader.
    if (fileInfo.fFileType == tftXLS)
        previewHoja(fileInfo.fFileName, out);
    else
        previewTexto(fileInfo.fFileName, out);
    return out;
}
