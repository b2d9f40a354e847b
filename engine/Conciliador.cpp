#include "engine/Conciliador.h"

#include "core/DialogKit.h"
#include "engine/Emparejador.h"
#include "import/Movimientos.h"

const QString TConciliador::kPreguntaDiferencias = QStringLiteral(
    "Se han encontrado un elevado porcentaje de diferencias. ¿ Desea continuar ? (Recuerde que "
    "si está comparado dos subcuentas debe cruzar los debes con haberes)");

namespace {

TDate fechaDe(int year, int month, int day) {
    TDate d = 0;
    return tryEncodeDate(year, month, day, d) ? d : 0;
}

}  // namespace

TConciliador::TConciliador(TMovimientos& extracto, TMovimientos& mayor, TDialogKit& dialogs)
    : fExtracto(extracto), fMayor(mayor), fDialogs(dialogs) {}

void TConciliador::setFechas(TDate inicio, TDate fin) {
    fFechaInicio = inicio;
    fFechaFin = fin;
}

void TConciliador::setRangoDiferencias(TDate desde, TDate hasta) {
    fFechaInicioDiferencias = desde;
    fFechaFinDiferencias = hasta;
}

bool TConciliador::isNodoEnRango(const TNodo& nodo) const {
    return isFechaEnRango(nodo.fYear, nodo.fMonth, nodo.fDay, fFechaInicio, fFechaFin);
}

int TConciliador::getPeriodoComun(const TNodo& extracto, const TNodo& mayor) const {
    return ::getPeriodoComun(extracto, mayor, fPeriodicidad);
}

void TConciliador::getPeriodoNodo(const TNodo& nodo, QString& clave, QString& titulo,
                                  QString& etiqueta) const {
    const TPeriodo p = periodoOf(nodo.fYear, nodo.fMonth, nodo.fTrimestre, fAgrupacion);
    clave = p.clave;
    titulo = p.titulo;
    etiqueta = p.etiqueta;
}

void TConciliador::addTotalesPeriodo(const QString& clave, double cobros, double pagos, double debe,
                                     double haber) {
    fResultado.addTotalesPeriodo(clave, cobros, pagos, debe, haber);
}

void TConciliador::clearConciliadosMayor() {
    fResultado.clearNodosCon();
    for (const auto& nodo : fMayor.nodos())
        nodo->fConciliado.clear();
}

TNodoCon* TConciliador::cabeceraDe(const TPeriodo& periodo, TDate fechaD) {
    if (TNodoCon* c = fResultado.cabecera(periodo.clave))
        return c;
    return fResultado.addCabecera(
        makeCabecera(periodo.clave, periodo.titulo, periodo.etiqueta, fechaD));
}

bool TConciliador::doConciliar() {
    fResultado.clear();
    fDiferenciasElevadas = false;
    for (const auto& nodo : fExtracto.nodos())
        nodo->fConciliado.clear();
    for (const auto& nodo : fMayor.nodos())
        nodo->fConciliado.clear();

    // Statement pass: pair, or make the difference line of an unpaired movement in range.
    std::vector<std::pair<std::int64_t, TNodo*>> mayorEnRango;
    mayorEnRango.reserve(fMayor.size());
    for (const auto& [key, nodo] : fMayor.indice())
        if (isNodoEnRango(*nodo))
            mayorEnRango.emplace_back(key, nodo);
    TEmparejador emparejador(mayorEnRango, fPeriodicidad);

    std::size_t sinPareja = 0;
    for (const auto& [key, s] : fExtracto.indice()) {
        if (!isNodoEnRango(*s))
            continue;
        if (TNodo* l = emparejador.tomar(*s)) {
            const QString marca = s->fId + QLatin1Char('_') + l->fId;
            s->fConciliado = marca;
            l->fConciliado = marca;
            continue;
        }
        ++sinPareja;
        const TPeriodo periodo = periodoOf(s->fYear, s->fMonth, s->fTrimestre, fAgrupacion);
        TNodoCon* cabecera = cabeceraDe(periodo, 0);
        auto linea = std::make_unique<TNodoCon>();
        linea->fId = periodo.clave + QLatin1Char('_') + s->fId + QStringLiteral("_e");
        linea->fConcepto = s->fConcepto;
        linea->fFecha = s->fFechaStr;
        linea->fFechaD = fechaDe(s->fYear, s->fMonth, s->fDay);
        linea->fCobros = Money::fromDouble(s->fHaber);
        linea->fPagos = Money::fromDouble(s->fDebe);
        linea->fNivel = 1;
        const TNodoCon* l = fResultado.addLineaNumerada(cabecera, std::move(linea));
        fResultado.addTotalesPeriodo(periodo.clave, l->fCobros.toDouble(), l->fPagos.toDouble(), 0,
                                     0);
    }

    // Ledger pass: every unpaired entry counts; those in range become difference lines.
    std::size_t sinParejaMayor = 0;
    for (const auto& [key, m] : fMayor.indice()) {
        if (!m->fConciliado.trimmed().isEmpty())
            continue;
        ++sinParejaMayor;
        if (!isNodoEnRango(*m))
            continue;
        const TPeriodo periodo = periodoOf(m->fYear, m->fMonth, m->fTrimestre, fAgrupacion);
        TNodoCon* cabecera = cabeceraDe(periodo, 0);
        auto linea = std::make_unique<TNodoCon>();
        linea->fId = periodo.clave + QLatin1Char('_') + m->fId + QStringLiteral("_s");
        linea->fConcepto = m->fConcepto;
        linea->fFecha = m->fFechaStr;
        linea->fFechaD = fechaDe(m->fYear, m->fMonth, m->fDay);
        linea->fDebe = Money::fromDouble(m->fDebe);
        linea->fHaber = Money::fromDouble(m->fHaber);
        linea->fIdAsiento = m->fIdAsiento;
        linea->fNivel = 1;
        const TNodoCon* l = fResultado.addLineaNumerada(cabecera, std::move(linea));
        fResultado.addTotalesPeriodo(periodo.clave, 0, 0, l->fDebe.toDouble(),
                                     l->fHaber.toDouble());
    }

    // High-difference check over every loaded movement, inside the dates or not.
    const std::size_t e = fExtracto.indice().size();
    const std::size_t m = fMayor.indice().size();
    if (e > 0 && m > 0) {
        const double ratioExtracto =
            static_cast<double>(sinPareja) * 100.0 / static_cast<double>(e);
        const double ratioMayor =
            static_cast<double>(sinParejaMayor) * 100.0 / static_cast<double>(m);
        fDiferenciasElevadas = ratioExtracto >= 90 && ratioMayor >= 90;
    }
    if (fDiferenciasElevadas && fPreguntarDiferencias)
        return fDialogs.mostrarConfirmacionSiNo(kPreguntaDiferencias,
                                                QStringLiteral("  Confirmar"));
    return true;
}

void TConciliador::loadActividad(TDate fechaExtractoInicio, TDate fechaExtractoFin,
                                 TDate fechaMayorInicio, TDate fechaMayorFin) {
    fActividad.loadActividad(fExtracto, fMayor, fechaExtractoInicio, fechaExtractoFin,
                             fechaMayorInicio, fechaMayorFin);
}

void TConciliador::getPeriodoDiferencia(const TNodoCon& diferencia, QString& clave, QString& titulo,
                                        QString& etiqueta, TDate& primerDia) const {
    const TPeriodo p =
        periodoOf(diferencia.fYear, diferencia.fMonth, diferencia.fTrimestre, fAgrupacion);
    clave = p.clave;
    titulo = p.titulo;
    etiqueta = p.etiqueta;
    primerDia = p.primerDia;
}

bool TConciliador::isDiferenciaEnRango(const TNodoCon& diferencia) const {
    return isFechaEnRango(diferencia.fYear, diferencia.fMonth, diferencia.fDay,
                          fFechaInicioDiferencias, fFechaFinDiferencias);
}

bool TConciliador::loadDiferenciasConciliacion(const TConciliacion& con,
                                               const TCargaDiferencias& cargar) {
    std::map<int, TNodoCon> diferencias;
    if (!cargar || !cargar(con.fId, diferencias)) {
        fDialogs.mostrarError(
            QStringLiteral("No se pudo cargar el detalle de la conciliación de la base de datos"),
            QStringLiteral("  Error"));
        return false;
    }
    loadDiferenciasConciliacion(diferencias);
    return true;
}

void TConciliador::loadDiferenciasConciliacion(const std::map<int, TNodoCon>& diferencias) {
    // The numbered lines belong to the tree being freed, so their index goes with it.
    fResultado.clear();
    for (const auto& [id, d] : diferencias) {
        if (!isDiferenciaEnRango(d))
            continue;
        const TPeriodo periodo = periodoOf(d.fYear, d.fMonth, d.fTrimestre, fAgrupacion);
        TNodoCon* cabecera = cabeceraDe(periodo, periodo.primerDia);
        if (!fCanShowImportes)
            continue;
        auto linea = std::make_unique<TNodoCon>();
        linea->fId = QString::number(id);
        linea->fBBDDId = id;
        linea->fConcepto = d.fConcepto;
        linea->fCobros = d.fCobros;
        linea->fPagos = d.fPagos;
        linea->fDebe = d.fDebe;
        linea->fHaber = d.fHaber;
        linea->fFecha = d.fFecha;
        linea->fFechaD = d.fFechaD;
        linea->fObservaciones = d.fObservaciones;
        // Kept so that saving a new observation does not blank the stored author and date.
        linea->fRealizadoPor = d.fRealizadoPor;
        linea->fRealizadoFechaD = d.fRealizadoFechaD;
        linea->fNivel = 1;
        const TNodoCon* l = fResultado.addLinea(cabecera, std::move(linea));
        fResultado.addTotalesPeriodo(periodo.clave, l->fCobros.toDouble(), l->fPagos.toDouble(),
                                     l->fDebe.toDouble(), l->fHaber.toDouble());
    }
}
