#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/Records.h"
#include "import/FileDataInfo.h"

// The layout of one input of a stored reconciliation, as its file row and its kept copy give it.
struct TLayoutGuardado {
    int idConciliacion = 0;
    QString nombre;        // the reconciliation's name
    QString fecha;         // the day it was made, DD/MM/YYYY
    QString copia;         // path of the kept copy of the input
    TFileDataInfo layout;  // columns, first data line and special entries
};

// A layout offered to the user for a new input, and where it came from.
struct TPropuestaColumnas {
    TFileDataInfo layout;
    QString origen;  // "Columnas de la conciliación «Marzo 2024» del 02/04/2024"
};

// The stored layout of one side (statement or ledger) of `con`; none when that side has no kept
// copy.
std::optional<TLayoutGuardado> layoutGuardado(const TConciliacion& con, bool extracto);

// The layout to propose for `fileName`, a text or spreadsheet input, out of `candidatos` (newest
// first). A candidate serves only when its copy is of the same kind and every column it chose
// exists in the new file's preview; among those, one whose copy begins with the same header line
// as the new file wins over a newer one with another header. None when nothing fits.
std::optional<TPropuestaColumnas> proponerColumnas(const QString& fileName,
                                                   const std::vector<TLayoutGuardado>& candidatos);

// Where the loaders find a company's stored layouts; the owner of the stored reconciliations
// implements it.
class TLayoutsGuardados {
  public:
    virtual ~TLayoutsGuardados() = default;
    // Every stored layout of one side, newest reconciliation first.
    virtual std::vector<TLayoutGuardado> layoutsGuardados(bool extracto) const = 0;
};
