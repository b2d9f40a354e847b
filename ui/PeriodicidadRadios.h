#pragma once

#include "engine/Periodos.h"

class QRadioButton;

// The periodicity the three radio buttons of a period filter show: quarterly or yearly when
// that one is checked, monthly otherwise.
TPeriodicidad periodicidadElegida(const QRadioButton* trimestral, const QRadioButton* anual);

// Checks the button of the stored periodicity `codigo`; an unknown one checks "Mensual".
void marcarPeriodicidad(int codigo, QRadioButton* mensual, QRadioButton* trimestral,
                        QRadioButton* anual);
