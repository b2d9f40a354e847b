#pragma once

#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "core/DateValue.h"
#include "core/Money.h"
#include "core/Records.h"
#include "desk/ArbolConciliaciones.h"
#include "store/BBDDUtil.h"

// What the main window knows about the company it works on, without any widget: its stored
// reconciliations, the lookup dictionaries, the selected reconciliation, the dates and
// periodicity of the reconciliation being made, and the tree of stored reconciliations.
class TMainState {
  public:
    using TConciliacionesDict = TConciliacionDict;
    using TLookupDict = TStringDict;

    // Every dictionary emptied and every field back to its value of a new window.
    void reset();

    // The stored reconciliations in ascending identifier order.
    std::vector<const TConciliacion*> conciliaciones() const;
    TConciliacion* conciliacion(int id) const;

    TConciliacionesDict fConciliacionesDict;
    TLookupDict febDict;         // banks: identifier -> name
    TLookupDict fcbDict;         // bank accounts: number -> bank identifier
    TLookupDict fccDict;         // ledger sub-accounts: code -> name
    TArbolConciliaciones arbol;  // with fNodosProject and fFechaFirstSorted
    QString fEmpresa;
    QString fCodEmpresa;
    int fConciliacionSelected = 0;
    TDate fFechaInicio = kNoDate;
    TDate fFechaFin = kNoDate;
    int fPeriodicidad = 1;
    Money fSaldoExtracto;
    Money fSaldoContabilidad;
};
