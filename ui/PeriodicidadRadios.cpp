/*
 * Converts between a stored periodicity code and the three radio buttons of a period filter, in
 * both directions.
 */
#include "ui/PeriodicidadRadios.h"

#include <QRadioButton>

TPeriodicidad periodicidadElegida(const QRadioButton* trimestral, const QRadioButton* anual) {
    if (trimestral->isChecked())
        return TPeriodicidad::Trimestral;
    return anual->isChecked() ? TPeriodicidad::Anual : TPeriodicidad::Mensual;
}

void marcarPeriodicidad(int codigo, QRadioButton* mensual, QRadioButton* trimestral,
                        QRadioButton* anual) {
    const bool esTrimestral = codigo == kPeriodicidadTrimestral;
    const bool esAnual = codigo == kPeriodicidadAnual;
    // Any code other than the two known ones, including zero or negative, leaves only mensual
    // checked.
    mensual->setChecked(!esTrimestral && !esAnual);
    trimestral->setChecked(esTrimestral);
    anual->setChecked(esAnual);
}
