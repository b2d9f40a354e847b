/*
 * Runs a reconciliation between a statement and a ledger, and rebuilds the result tree from stored
 * differences. doConciliar clears all marks and hands the in-range ledger entries to TEmparejador.
 * It then walks the statement in key order, writing a shared mark on each pair or a numbered
 * difference line under its period heading. After that it walks the ledger, turning each entry
 * still unmarked into a difference line. The statement pass must come first, because the ledger
 * pass finds unpaired entries only by their blank marks. loadDiferenciasConciliacion instead fills
 * the tree from stored rows within the window set by setRangoDiferencias.
 */
#include "engine/Conciliador.h"

#include <QStringBuilder>
#include <algorithm>

#include "core/DialogKit.h"
#include "engine/Emparejador.h"
#include "import/Movimientos.h"

// This question is shown by doConciliar when both unmatched ratios reach 90 % and asking is
// enabled.
const QString TConciliador::kPreguntaDiferencias = QStringLiteral(
    "Se han encontrado un elevado porcentaje de diferencias. ¿ Desea continuar ? (Recuerde que "
    "si está comparado dos subcuentas debe cruzar los debes con haberes)");

namespace {

// Trimmed empty, without making the trimmed copy.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

// "<statement fId>_<ledger fId>" written from the keys, whose decimal texts the fIds are:
// reading both texts back from memory costs more than writing the digits.
QString marcaDe(std::int64_t extracto, std::int64_t mayor) {
    // Negative keys take the slow path, because the digit loop below handles only non-negative
    // values.
    if (extracto < 0 || mayor < 0)
        return QString::number(extracto) % QLatin1Char('_') % QString::number(mayor);
    // Digits are written backwards from the buffer's end. Two 19-digit keys plus the underscore
    // need 39 characters, so 48 is enough. For example, keys 12 and 345 write 5, 4, 3, then '_',
    // then 2, 1, which gives "12_345".
    char16_t buf[48];
    char16_t* p = buf + 48;
    for (std::int64_t v = mayor;; v /= 10) {
        *--p = static_cast<char16_t>(u'0' + v % 10);
        // Testing after the digit is written makes a key of 0 produce "0" rather than nothing.
        if (v < 10)
            break;
    }
    *--p = u'_';
    for (std::int64_t v = extracto;; v /= 10) {
        *--p = static_cast<char16_t>(u'0' + v % 10);
        if (v < 10)
            break;
    }
    return QString(reinterpret_cast<const QChar*>(p), buf + 48 - p);
}

TDate fechaDe(int year, int month, int day) {
    TDate d = 0;
    // An impossible date yields 0, which the group search treats as undated.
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
    // The first caller for a period creates its heading, and only that caller's fechaD is stored;
    // later calls return the same heading.
    if (TNodoCon* c = fResultado.cabecera(periodo.clave))
        return c;
    return fResultado.addCabecera(
        makeCabecera(periodo.clave, periodo.titulo, periodo.etiqueta, fechaD));
}

bool TConciliador::doConciliar() {
    // The tree, the pairs and the high-difference flag are all reset, so each run starts from
    // nothing.
    fResultado.clear();
    fPares.clear();
    fDiferenciasElevadas = false;
    const TRangoFechas rango(fFechaInicio, fFechaFin);
    auto enRango = [&rango](const TNodo& n) { return rango.contiene(n.fYear, n.fMonth, n.fDay); };

    // The ledger in ascending key order, walked once from its key index; each movement is
    // touched as few times as possible, since on large inputs the cost is memory, not logic.
    std::vector<std::pair<std::int64_t, TNodo*>> mayor;
    mayor.reserve(fMayor.indice().size());
    for (const auto& kv : fMayor.indice())
        mayor.push_back(kv);
    std::vector<char> mayorEnRango(mayor.size());
    std::vector<std::pair<std::int64_t, TNodo*>> candidatos;
    candidatos.reserve(mayor.size());
    for (std::size_t i = 0; i < mayor.size(); ++i) {
        TNodo* l = mayor[i].second;
        // The marks of every ledger entry are cleared, in range or not. The ledger pass below
        // relies on this to read a blank mark as unpaired in this run.
        l->fConciliado.clear();
        mayorEnRango[i] = enRango(*l) ? 1 : 0;
        if (mayorEnRango[i])
            candidatos.push_back(mayor[i]);
    }
    TEmparejador emparejador(candidatos, fPeriodicidad);
    fPares.reserve(std::min(candidatos.size(), fExtracto.size()));

    // Statement pass: pair, or make the difference line of an unpaired movement in range.
    std::size_t sinPareja = 0;
    for (const auto& [key, s] : fExtracto.indice()) {
        // The statement's marks are also cleared for movements out of range; those are skipped and
        // never counted as unpaired.
        s->fConciliado.clear();
        if (!enRango(*s))
            continue;
        std::int64_t keyMayor = 0;
        // tomar hands over each ledger entry at most once, so no entry gets two marks.
        if (TNodo* l = emparejador.tomar(*s, keyMayor)) {
            const QString marca = marcaDe(key, keyMayor);
            s->fConciliado = marca;
            l->fConciliado = marca;
            fPares.emplace_back(s, l);
            continue;
        }
        ++sinPareja;
        const TPeriodo periodo = periodoOf(s->fYear, s->fMonth, s->fTrimestre, fAgrupacion);
        TNodoCon* cabecera = cabeceraDe(periodo, 0);
        auto linea = std::make_unique<TNodoCon>();
        // The "_e" suffix, against "_s" for ledger lines, keeps the ids of the two sides apart
        // when a statement and a ledger movement share an fId in the same period.
        linea->fId = periodo.clave % QLatin1Char('_') % s->fId % QStringLiteral("_e");
        linea->fConcepto = s->fConcepto;
        linea->fFecha = s->fFechaStr;
        linea->fFechaD = fechaDe(s->fYear, s->fMonth, s->fDay);
        // Statement receipts come from the movement's haber and payments from its debe.
        linea->fCobros = Money::fromDouble(s->fHaber);
        linea->fPagos = Money::fromDouble(s->fDebe);
        linea->fNivel = 1;
        const TNodoCon* l = fResultado.addLineaNumerada(cabecera, std::move(linea));
        fResultado.addTotalesPeriodo(periodo.clave, l->fCobros.toDouble(), l->fPagos.toDouble(), 0,
                                     0);
    }

    // Ledger pass: every unpaired entry counts; those in range become difference lines.
    std::size_t sinParejaMayor = 0;
    for (std::size_t i = 0; i < mayor.size(); ++i) {
        TNodo* m = mayor[i].second;
        // A ledger entry paired in the statement pass carries a non-blank mark and produces no
        // line.
        if (!isBlank(m->fConciliado))
            continue;
        ++sinParejaMayor;
        if (!mayorEnRango[i])
            continue;
        const TPeriodo periodo = periodoOf(m->fYear, m->fMonth, m->fTrimestre, fAgrupacion);
        TNodoCon* cabecera = cabeceraDe(periodo, 0);
        auto linea = std::make_unique<TNodoCon>();
        linea->fId = periodo.clave % QLatin1Char('_') % m->fId % QStringLiteral("_s");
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
    // With either side empty the flag stays false. Only unpaired statement movements in range are
    // counted, against every statement movement. For example, 9 unpaired out of 10 gives 90, which
    // together with a ledger ratio of 90 or more sets the flag.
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
    // A missing reader counts as a failure, and the tree is left untouched because
    // fResultado.clear runs only after a successful read.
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
        // The heading is created even when amounts are hidden, so each period with an in-range
        // difference still shows as an empty heading.
        TNodoCon* cabecera = cabeceraDe(periodo, periodo.primerDia);
        if (!fCanShowImportes)
            continue;
        auto linea = std::make_unique<TNodoCon>();
        // The stored row identifier becomes both the line's id and fBBDDId. The line is added
        // unnumbered, unlike the lines of doConciliar.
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
