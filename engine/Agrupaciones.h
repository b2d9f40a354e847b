#pragma once

#include <cstdint>
#include <vector>

// Side of an unmatched line.
enum class TLadoLinea { Extracto, Mayor };

// One unmatched line as the group search sees it.
struct TLineaAgrupable {
    TLadoLinea lado = TLadoLinea::Extracto;
    // Pairing period: lines group only with lines of the same period.
    std::int64_t periodo = 0;
    // Day number of the line's date; a line without a date (0 or less) takes no part.
    std::int32_t dia = 0;
    // Net amount in ten-thousandths with the pairing's sign: statement payments minus
    // receipts, ledger debit minus credit. A group is one line plus members summing to its
    // opposite. Zero takes no part.
    std::int64_t neto = 0;
    // Tie order inside a side: ascending means the smaller key (earlier date, then earlier
    // line).
    std::int64_t orden = 0;
};

// One proposed group: indexes into the searched lines. The members come by date, then orden.
struct TGrupoPropuesto {
    std::uint32_t linea = 0;
    std::vector<std::uint32_t> miembros;
};

struct TResultadoAgrupaciones {
    // By the single line's date, side (statement first) and orden.
    std::vector<TGrupoPropuesto> grupos;
    // True when a budget cut some search short: a group may have been missed, or a better
    // one for a line not found.
    bool incompletas = false;
};

struct TLimitesAgrupacion {
    int minMiembros = 2;
    int maxMiembros = 8;
    // Members lie within this many days before or after the single line.
    int dias = 7;
    // Steps of the subset search allowed per single line, over all its searches; counted,
    // not timed, so the result is the same on every run.
    std::int64_t presupuesto = 1000;
};

// Proposes groups among unmatched lines: a line whose amount is exactly the opposite of the
// sum of minMiembros..maxMiembros lines of the other side, of the same period, of one sign,
// dated within `dias` days of it; or of the whole set of such lines dated on one day in that
// window, whatever its size. A line belongs to at most one group. Among groups that compete
// for a line the one with fewest members wins, then the one whose members' dates lie closest
// to the single line's date (sum of the day distances), then the smallest keys.
[[nodiscard]] TResultadoAgrupaciones buscarAgrupaciones(const std::vector<TLineaAgrupable>& lineas,
                                                        const TLimitesAgrupacion& limites = {});
