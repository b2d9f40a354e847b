#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Records.h"

// The result tree of a reconciliation as data: period headings (fNivel 0) in the order they
// were made, each with its difference lines (fNivel 1) in the order they were made. It owns
// every TNodoCon; the two indexes only refer to them.
class TResultadoConciliacion {
  public:
    struct TRama {
        TNodoCon* cabecera = nullptr;
        std::vector<TNodoCon*> lineas;
    };

    TResultadoConciliacion() = default;
    TResultadoConciliacion(const TResultadoConciliacion&) = delete;
    TResultadoConciliacion& operator=(const TResultadoConciliacion&) = delete;

    // Headings at the root, in tree order, with their lines.
    const std::vector<TRama>& ramas() const { return ramas_; }
    // Every heading under its period key and every line under its fId.
    const QHash<QString, TNodoCon*>& nodosCon() const { return nodosCon_; }
    // Every line made by the engine under 1, 2, 3, ... in the order it was made; what the run
    // stores.
    const std::map<std::int64_t, TNodoCon*>& nodosConData() const { return nodosConData_; }

    // Heading indexed under a period key, or null. A line that happens to carry the same text
    // as key is never taken for a heading.
    TNodoCon* cabecera(const QString& clave) const;

    // Appends a heading at the root and indexes it under its fId.
    TNodoCon* addCabecera(std::unique_ptr<TNodoCon> cabecera);
    // Appends a line as the last child of `cabecera` (a heading of this tree) and indexes it
    // under its fId.
    TNodoCon* addLinea(TNodoCon* cabecera, std::unique_ptr<TNodoCon> linea);
    // Also puts the line into nodosConData under the next line number.
    TNodoCon* addLineaNumerada(TNodoCon* cabecera, std::unique_ptr<TNodoCon> linea);

    // Adds amounts in currency units to the heading of `clave`: each field becomes the nearest
    // integer to amount x 10000 plus its previous count of ten-thousandths. A key without a
    // heading changes nothing.
    void addTotalesPeriodo(const QString& clave, double cobros, double pagos, double debe,
                           double haber);

    // Frees the whole tree and empties both indexes; line numbers start again at 1.
    void clear();
    // Empties the key index only; the tree keeps its nodes.
    void clearNodosCon() { nodosCon_.clear(); }
    // Empties the numbered index only.
    void clearNodosConData();

    bool empty() const { return ramas_.empty(); }

  private:
    void indexar(TNodoCon* nodo);

    std::vector<std::unique_ptr<TNodoCon>> nodos_;
    std::vector<TRama> ramas_;
    QHash<TNodoCon*, std::size_t> ramaDe_;
    QHash<QString, TNodoCon*> nodosCon_;
    std::map<std::int64_t, TNodoCon*> nodosConData_;
    std::int64_t siguienteLinea_ = 1;
};

// Heading record of a period: title and label, zero totals, fNivel 0.
std::unique_ptr<TNodoCon> makeCabecera(const QString& clave, const QString& titulo,
                                       const QString& etiqueta, TDate fechaD = 0);
