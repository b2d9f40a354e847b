/*
 * Builds and owns the reconciliation result tree. nodos_ keeps every node alive, ramas_ groups
 * them into branches, nodosCon_ finds them by key and nodosConData_ by run order. Lines can only
 * be added under a heading already registered in ramaDe_, and period totals accumulate in headings
 * as counts of ten-thousandths.
 */
#include "engine/ResultadoConciliacion.h"

#include <cmath>

namespace {

Money sumar(Money previo, double importe) {
    // Long double holds every count of ten-thousandths exactly, so large totals do not drift.
    const long double v =
        static_cast<long double>(importe) * Money::kScale + static_cast<long double>(previo.raw());
    // Example: previous raw 15000 plus amount 0.25 gives 2500 + 15000 = 17500; llroundl rounds
    // halves away from zero.
    return Money::fromRaw(static_cast<std::int64_t>(std::llroundl(v)));
}

}  // namespace

TNodoCon* TResultadoConciliacion::cabecera(const QString& clave) const {
    TNodoCon* n = nodosCon_.value(clave, nullptr);
    return n && n->fNivel == 0 ? n : nullptr;
}

void TResultadoConciliacion::indexar(TNodoCon* nodo) {
    // A stored line's key is its row number and may read like a period key: the heading keeps
    // its place in the index, since totals and later lines are found through it.
    auto it = nodosCon_.find(nodo->fId);
    // insert overwrites, so a later heading or line replaces an indexed line of the same fId; only
    // a line arriving over a heading is kept out of the index, though it stays in the tree.
    if (it != nodosCon_.end() && it.value()->fNivel == 0 && nodo->fNivel != 0)
        return;
    nodosCon_.insert(nodo->fId, nodo);
}

TNodoCon* TResultadoConciliacion::addCabecera(std::unique_ptr<TNodoCon> cabecera) {
    TNodoCon* n = cabecera.get();
    nodos_.push_back(std::move(cabecera));
    // The branch index is taken before push_back, so it is the position the new branch gets.
    ramaDe_.insert(n, ramas_.size());
    ramas_.push_back({n, {}});
    indexar(n);
    return n;
}

TNodoCon* TResultadoConciliacion::addLinea(TNodoCon* cabecera, std::unique_ptr<TNodoCon> linea) {
    const auto it = ramaDe_.constFind(cabecera);
    // A pointer that is not a heading of this tree adds nothing; the line is freed when its
    // unique_ptr parameter goes out of scope.
    if (it == ramaDe_.constEnd())
        return nullptr;
    TNodoCon* n = linea.get();
    nodos_.push_back(std::move(linea));
    ramas_[it.value()].lineas.push_back(n);
    indexar(n);
    return n;
}

TNodoCon* TResultadoConciliacion::addLineaNumerada(TNodoCon* cabecera,
                                                   std::unique_ptr<TNodoCon> linea) {
    TNodoCon* n = addLinea(cabecera, std::move(linea));
    // A number is spent only when the line was added, so the numbers stay consecutive.
    if (n)
        nodosConData_.emplace(siguienteLinea_++, n);
    return n;
}

void TResultadoConciliacion::addTotalesPeriodo(const QString& clave, double cobros, double pagos,
                                               double debe, double haber) {
    TNodoCon* c = cabecera(clave);
    if (!c)
        return;
    c->fCobros = sumar(c->fCobros, cobros);
    c->fPagos = sumar(c->fPagos, pagos);
    c->fDebe = sumar(c->fDebe, debe);
    c->fHaber = sumar(c->fHaber, haber);
}

void TResultadoConciliacion::clear() {
    nodosCon_.clear();
    clearNodosConData();
    ramas_.clear();
    ramaDe_.clear();
    nodos_.clear();
}

void TResultadoConciliacion::clearNodosConData() {
    nodosConData_.clear();
    siguienteLinea_ = 1;
}

std::unique_ptr<TNodoCon> makeCabecera(const QString& clave, const QString& titulo,
                                       const QString& etiqueta, TDate fechaD) {
    auto c = std::make_unique<TNodoCon>();
    // The period key becomes fId, which is how addCabecera indexes the heading.
    c->fId = clave;
    c->fConcepto = titulo;
    c->fFecha = etiqueta;
    c->fFechaD = fechaD;
    c->fNivel = 0;
    return c;
}
