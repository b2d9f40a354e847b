/*
 * Builds the activity overview's months in two passes. The first adds every month in the combined
 * date range of the dated inputs. The second adds a month for each movement whose year and month
 * are not yet listed, and marks it for the side that has a non-zero amount. meses_ owns the nodes
 * in creation order, and nodosActividad_ indexes them by first day so marcar can find a month or
 * add it.
 */
#include "engine/Actividad.h"

#include <QList>
#include <cmath>

#include "core/CustomDateUtils.h"
#include "import/Movimientos.h"

namespace {

// Negative values, such as the -1 of a side not loaded, mean no date.
bool hasFecha(TDate d) {
    return d >= 0;
}

}  // namespace

QString TActividad::conceptoDe(bool hasExtractoData, bool hasMayorData) {
    if (hasExtractoData && hasMayorData)
        return QStringLiteral("Existen datos en extracto y subcuenta");
    if (hasExtractoData)
        return QStringLiteral("Existen datos en extracto");
    if (hasMayorData)
        return QStringLiteral("Existen datos en subcuenta");
    return QStringLiteral("No existen datos para conciliar");
}

void TActividad::clear() {
    nodosActividad_.clear();
    meses_.clear();
}

TNodoActivity* TActividad::addMes(TDate primerDia) {
    auto mes = std::make_unique<TNodoActivity>();
    mes->fFechaInt = TCustomDateUtils::dateTimeToStringNoSepInt(primerDia, true);
    mes->fFechaD = primerDia;
    // A new month starts with both flags false and the "no data" text; marcar rewrites the text
    // when it sets a flag.
    mes->fConceptoStr = conceptoDe(false, false);
    TNodoActivity* n = mes.get();
    meses_.push_back(std::move(mes));
    nodosActividad_[primerDia] = n;
    return n;
}

void TActividad::marcar(const TMovimientos& movimientos, bool extracto) {
    for (const auto& [key, nodo] : movimientos.indice()) {
        TDate primerDia = 0;
        // A movement whose year and month make no date has no month to show in.
        if (!tryEncodeDate(nodo->fYear, nodo->fMonth, 1, primerDia))
            continue;
        auto it = nodosActividad_.find(primerDia);
        TNodoActivity* mes = it != nodosActividad_.end() ? it->second : addMes(primerDia);
        // A zero amount still creates the month but does not mark it. fabs makes negative amounts
        // count, so Debe 0 with Haber -5 marks the month.
        if (std::fabs(nodo->fDebe) > 0 || std::fabs(nodo->fHaber) > 0) {
            (extracto ? mes->fHasExtractoData : mes->fHasMayorData) = true;
            mes->fConceptoStr = conceptoDe(mes->fHasExtractoData, mes->fHasMayorData);
        }
    }
}

void TActividad::loadActividad(const TMovimientos& extracto, const TMovimientos& mayor,
                               TDate fechaExtractoInicio, TDate fechaExtractoFin,
                               TDate fechaMayorInicio, TDate fechaMayorFin) {
    clear();
    // A side not loaded yet holds -1 as its dates; taking it as a date would list the months
    // of 1899 instead of the loaded side's.
    TDate inicio = kNoDate;
    TDate fin = kNoDate;
    for (const auto& [a, b] : {std::pair{fechaExtractoInicio, fechaExtractoFin},
                               std::pair{fechaMayorInicio, fechaMayorFin}}) {
        if (!hasFecha(a) || !hasFecha(b))
            continue;
        // The first side with both dates sets both ends, and a second dated side can only widen
        // them through min and max. If neither side has both dates, no range months are added.
        inicio = hasFecha(inicio) ? std::min(inicio, a) : a;
        fin = hasFecha(fin) ? std::max(fin, b) : b;
    }
    if (hasFecha(inicio)) {
        QList<TDate> lista;
        TCustomDateUtils::fillMonthList(inicio, fin, lista);
        for (TDate primerDia : lista)
            addMes(primerDia);
    }
    // Marking the statement first only affects creation order: months first found in the statement
    // come before those first found in the ledger. The text depends on both flags, so it is the
    // same in either order.
    marcar(extracto, true);
    marcar(mayor, false);
}
