/*
 * Builds column layouts and fixes the first data line of an input from its header flag.
 */
#include "import/FileDataInfo.h"

TFileDataInfo::TFileDataInfo(const QString& aFileName, int aIdAsientoCol, int aIdSubcuentaCol,
                             int aNombreSubcuentaCol, int aFechaCol, int aDebeCol, int aHaberCol,
                             int aDescripcionCol, int aDocumentoCol)
    : fFileName(aFileName) {
    // The arguments come in a different order from the fields; for example, aDescripcionCol lands
    // in fConceptoPos.
    fPatternColumns.fIdAsientoPos = aIdAsientoCol;
    fPatternColumns.fidSubcuentaPos = aIdSubcuentaCol;
    fPatternColumns.fNombreSubcuentaPos = aNombreSubcuentaCol;
    fPatternColumns.fFechaPos = aFechaCol;
    fPatternColumns.fDebePos = aDebeCol;
    fPatternColumns.fHaberPos = aHaberCol;
    fPatternColumns.fConceptoPos = aDescripcionCol;
    fPatternColumns.fDocumentoPos = aDocumentoCol;
}

TFileDataInfo TFileDataInfo::sinColumnas(const QString& aFileName) {
    return TFileDataInfo(aFileName, -1, -1, -1, -1, -1, -1, -1, -1);
}

int startLineFor(TFileType type, bool hasHeader) {
    if (type == tftXLS)
        return hasHeader ? 2 : 1;
    return hasHeader ? 1 : 0;
}
