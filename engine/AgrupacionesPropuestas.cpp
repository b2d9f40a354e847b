/*
 * Turns the difference lines of a result tree into the signed, dated records that the group search
 * takes, runs the search and maps each proposed group back to the tree's nodes. proponer empties
 * the last proposal and builds three parallel vectors that share one index: the search records,
 * the nodes and the period keys. It then fills fGrupos and the line-to-group index fIndice from
 * the returned indexes, so grupoDe needs one hash lookup.
 */
#include "engine/AgrupacionesPropuestas.h"

#include <cmath>

#include "core/DateValue.h"
#include "core/Records.h"
#include "engine/Periodos.h"
#include "engine/ResultadoConciliacion.h"

// A line counts as statement when receipts or payments are non-zero, so a line with all four
// amounts at zero reads as ledger.
TLadoLinea ladoDe(const TNodoCon& linea) {
    return linea.fCobros.raw() != 0 || linea.fPagos.raw() != 0 ? TLadoLinea::Extracto
                                                               : TLadoLinea::Mayor;
}

std::int64_t netoLinea(const TNodoCon& linea) {
    return ladoDe(linea) == TLadoLinea::Extracto ? (linea.fPagos - linea.fCobros).raw()
                                                 : (linea.fDebe - linea.fHaber).raw();
}

const TGrupoDiferencias* TAgrupacionesPropuestas::grupoDe(const TNodoCon* linea) const {
    const auto it = fIndice.constFind(linea);
    return it == fIndice.constEnd() ? nullptr : &fGrupos[static_cast<std::size_t>(it.value())];
}

void TAgrupacionesPropuestas::clear() {
    fGrupos.clear();
    fIndice.clear();
    fIncompletas = false;
}

void TAgrupacionesPropuestas::proponer(const TResultadoConciliacion& arbol, int periodicidad,
                                       const TLimitesAgrupacion& limites) {
    clear();
    if (periodicidad != kPeriodicidadMensual && periodicidad != kPeriodicidadTrimestral &&
        periodicidad != kPeriodicidadAnual)
        return;
    // Ties follow the order the lines were made in (statement, then ledger, each by key),
    // which stored row identifiers keep: a stored reconciliation gives the same groups.
    QHash<const TNodoCon*, std::int64_t> numero;
    for (const auto& [n, linea] : arbol.nodosConData())
        numero.insert(linea, n);
    std::vector<TLineaAgrupable> lineas;
    std::vector<const TNodoCon*> nodos;
    std::vector<QString> claves;
    for (const auto& rama : arbol.ramas()) {
        for (const TNodoCon* l : rama.lineas) {
            TLineaAgrupable a;
            a.lado = ladoDe(*l);
            a.neto = netoLinea(*l);
            a.dia = l->fFechaD > 0 ? static_cast<std::int32_t>(std::floor(l->fFechaD)) : 0;
            // A line missing from the numbering takes its stored row identifier as its tie key.
            a.orden = numero.value(l, l->fBBDDId);
            int y = 0, m = 0, d = 0;
            if (a.dia > 0)
                decodeDate(l->fFechaD, y, m, d);
            const int sub = periodicidad == kPeriodicidadMensual      ? m
                            : periodicidad == kPeriodicidadTrimestral ? trimestreOf(m)
                                                                      : 0;
            // Multiplying by 16 keeps each (year, month or quarter) pair distinct, because sub
            // stays below 16. For example, month 12 of year y gives y*16+12, and month 1 of year
            // y+1 gives y*16+17.
            a.periodo = static_cast<std::int64_t>(y) * 16 + sub;
            lineas.push_back(a);
            nodos.push_back(l);
            // An undated line gets an empty key; such lines take no part in the search, so their
            // key is not read.
            claves.push_back(a.dia > 0
                                 ? periodoOf(y, m, trimestreOf(m), agrupacionOf(periodicidad)).clave
                                 : QString());
        }
    }
    const TResultadoAgrupaciones r = buscarAgrupaciones(lineas, limites);
    fIncompletas = r.incompletas;
    for (const TGrupoPropuesto& g : r.grupos) {
        TGrupoDiferencias out;
        out.numero = static_cast<int>(fGrupos.size()) + 1;
        out.periodo = claves[g.linea];
        out.lado = lineas[g.linea].lado;
        out.linea = nodos[g.linea];
        // The sign is dropped. Statement payments of 50 give neto 50 and importe 50, and a ledger
        // credit of 50 gives neto -50, also importe 50.
        out.importe = Money::fromRaw(std::abs(lineas[g.linea].neto));
        for (std::uint32_t m : g.miembros)
            out.miembros.push_back(nodos[m]);
        const int pos = static_cast<int>(fGrupos.size());
        // The single line and its members all map to the same position.
        fIndice.insert(out.linea, pos);
        for (const TNodoCon* m : out.miembros)
            fIndice.insert(m, pos);
        fGrupos.push_back(std::move(out));
    }
}
