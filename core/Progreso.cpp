/*
 * Reports how far long steps have come. TProgresoEspera passes each text to the dialog kit's wait
 * window, and TAvance turns frequent per-unit calls into occasional texts built with formatMiles.
 */
#include "core/Progreso.h"

#include "core/DialogKit.h"

void TProgresoEspera::avance(const QString& texto) {
    kit_.actualizarEspera(texto);
}

TAvance::TAvance(TProgreso* receptor, QString plantilla, std::int64_t total, int intervaloMs)
    : receptor_(receptor),
      plantilla_(std::move(plantilla)),
      total_(total),
      intervaloMs_(intervaloMs) {}

void TAvance::paso(std::int64_t hechos) {
    if (!receptor_)
        return;
    const bool primero = !reloj_.isValid();
    // The first call always reports, and so does any call with hechos at or past the total;
    // otherwise the elapsed time decides, and the clock restarts at each report.
    if (!primero && hechos < total_ && reloj_.elapsed() < intervaloMs_)
        return;
    reloj_.start();
    receptor_->avance(plantilla_.arg(formatMiles(hechos), formatMiles(total_)));
}

QString formatMiles(std::int64_t value) {
    const bool negativo = value < 0;
    QString digits = QString::number(negativo ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return negativo ? QLatin1Char('-') + digits : digits;
}
