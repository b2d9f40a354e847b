#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "core/Money.h"
#include "engine/Agrupaciones.h"

class TNodoCon;
class TResultadoConciliacion;

// A proposed group over the difference lines of a result tree.
struct TGrupoDiferencias {
    int numero = 0;  // 1, 2, ... in the order of the groups
    // Key of the pairing period, written as a heading of that periodicity writes it.
    QString periodo;
    TLadoLinea lado = TLadoLinea::Extracto;  // side of the single line
    const TNodoCon* linea = nullptr;
    std::vector<const TNodoCon*> miembros;  // by date, then key
    // The single line's amount, positive: the members' total is the same.
    Money importe;
};

// The groups proposed beside a result: derived, never stored, and made again from the stored
// differences whenever a stored reconciliation is shown or regenerated.
class TAgrupacionesPropuestas {
  public:
    const std::vector<TGrupoDiferencias>& grupos() const { return fGrupos; }
    bool empty() const { return fGrupos.empty(); }
    // True when a search budget cut some search short.
    bool incompletas() const { return fIncompletas; }
    // The group a line belongs to, as single line or member; null when none.
    const TGrupoDiferencias* grupoDe(const TNodoCon* linea) const;

    void clear();

    // Searches the difference lines of `arbol` per pairing period of `periodicidad` (1 month,
    // 2 quarter, 3 year; any other value pairs nothing and groups nothing). The groups refer
    // to the tree's lines: they hold while the tree does.
    void proponer(const TResultadoConciliacion& arbol, int periodicidad,
                  const TLimitesAgrupacion& limites = {});

  private:
    std::vector<TGrupoDiferencias> fGrupos;
    QHash<const TNodoCon*, int> fIndice;  // line -> position in fGrupos
    bool fIncompletas = false;
};

// Side of a difference line: the statement's lines carry receipts or payments.
TLadoLinea ladoDe(const TNodoCon& linea);
// Net amount of a difference line with the pairing's sign, in ten-thousandths.
std::int64_t netoLinea(const TNodoCon& linea);
