/*
 * Rebuilds the saved column layout of one side of a stored reconciliation and chooses which saved
 * layout to offer for a new text or spreadsheet input. layoutGuardado copies that side's first
 * data line, column indexes and special entry ids into a layout aimed at the kept copy.
 * proponerColumnas previews the new file and skips candidates of another file kind or with a
 * column the preview lacks. Among the rest, it returns the first whose kept copy's first preview
 * row equals the new file's, or else the first that fit.
 */
#include "import/PropuestaColumnas.h"

#include <QFileInfo>
#include <array>

#include "import/ColumnMapper.h"
#include "import/ImportText.h"

std::optional<TLayoutGuardado> layoutGuardado(const TConciliacion& con, bool extracto) {
    const QString& copia = extracto ? con.fRutaExtracto : con.fRutaMayor;
    if (copia.isEmpty())
        return std::nullopt;
    TLayoutGuardado out;
    out.idConciliacion = con.fId;
    out.nombre = con.fNombre;
    out.fecha = con.fFechaInforme;
    out.copia = copia;
    out.layout = TFileDataInfo::sinColumnas(copia);
    // Setting the spreadsheet type here matters because startLineFor below reads fFileType.
    if (tipoFichero(copia) == TTipoFichero::Hoja)
        out.layout.fFileType = tftXLS;
    TPatternColumns& p = out.layout.fPatternColumns;
    if (extracto) {
        p.fStartLine = con.fStartLine_e;
        p.fIdAsientoPos = con.fColAsientoIdx_e;
        p.fFechaPos = con.fColFechaIdx_e;
        p.fConceptoPos = con.fColConceptoIdx_e;
        p.fDebePos = con.fColDebeIdx_e;
        p.fHaberPos = con.fColHaberIdx_e;
        out.layout.fidApertura = con.fIdApertura_e;
        out.layout.fidRegu = con.fIdRegu_e;
        out.layout.fidCierre = con.fIdCierre_e;
    } else {
        p.fStartLine = con.fStartLine;
        p.fIdAsientoPos = con.fColAsientoIdx;
        p.fFechaPos = con.fColFechaIdx;
        p.fConceptoPos = con.fColConceptoIdx;
        p.fDebePos = con.fColDebeIdx;
        p.fHaberPos = con.fColHaberIdx;
        out.layout.fidApertura = con.fIdApertura_m;
        out.layout.fidRegu = con.fIdRegu_m;
        out.layout.fidCierre = con.fIdCierre_m;
    }
    // The first data line says whether the input had a header line.
    p.fHasHeader = p.fStartLine > startLineFor(out.layout.fFileType, false);
    return out;
}

namespace {

// True when every column the layout chose is a column of the preview, and it chose one at least.
bool cabe(const TPatternColumns& p, const TPreviewFichero& preview) {
    // A negative index means the column was not chosen. For a four-column preview, positions 0, 1,
    // 2, 3 and -1 fit, but a haber column of 5 does not.
    const std::array<int, 5> columnas{p.fFechaPos, p.fConceptoPos, p.fDebePos, p.fHaberPos,
                                      p.fIdAsientoPos};
    bool alguna = false;
    for (int c : columnas) {
        if (c < 0)
            continue;
        if (c >= preview.columnas)
            return false;
        alguna = true;
    }
    return alguna;
}

QStringList primeraLinea(const TPreviewFichero& preview) {
    // An empty preview gives an empty row, which only equals another empty row.
    return preview.filas.isEmpty() ? QStringList() : preview.filas.first();
}

TPropuestaColumnas propuesta(const TLayoutGuardado& g, const QString& fileName) {
    TPropuestaColumnas out;
    out.layout = g.layout;
    out.layout.fFileName = fileName;
    // The origin names the reconciliation and its date, so the user can tell where the offered
    // columns came from.
    out.origen = QStringLiteral("Columnas de la conciliación «%1» del %2").arg(g.nombre, g.fecha);
    return out;
}

}  // namespace

std::optional<TPropuestaColumnas> proponerColumnas(const QString& fileName,
                                                   const std::vector<TLayoutGuardado>& candidatos) {
    const TTipoFichero tipo = tipoFichero(fileName);
    // Norma 43 inputs never get a column proposal, and with no candidates there is nothing to
    // offer.
    if (tipo == TTipoFichero::Norma43 || candidatos.empty())
        return std::nullopt;
    TFileDataInfo nuevo = TFileDataInfo::sinColumnas(fileName);
    if (tipo == TTipoFichero::Hoja)
        nuevo.fFileType = tftXLS;
    const TPreviewFichero preview = loadPreview(nuevo);
    // A preview without columns can fit no candidate.
    if (preview.columnas == 0)
        return std::nullopt;
    const QStringList cabecera = primeraLinea(preview);

    const TLayoutGuardado* masNueva = nullptr;
    for (const TLayoutGuardado& g : candidatos) {
        if (tipoFichero(g.copia) != tipo || !cabe(g.layout.fPatternColumns, preview))
            continue;
        // The first fitting candidate is remembered before its copy is checked, so it can still be
        // offered when its copy is gone.
        if (!masNueva)
            masNueva = &g;
        // Without the kept copy there is no header to compare.
        if (!QFileInfo(g.copia).isFile())
            continue;
        // Each fitting candidate with a copy costs one more preview load until one header matches.
        if (primeraLinea(loadPreview(g.layout)) == cabecera)
            return propuesta(g, fileName);
    }
    if (!masNueva)
        return std::nullopt;
    // With no header match, the newest fitting candidate is offered.
    return propuesta(*masNueva, fileName);
}
