#pragma once

#include <QString>

#include "core/Resultado.h"

class TAgrupacionesPropuestas;
class TExcelOle;

// Name of the report's second sheet.
inline const QString kHojaAgrupaciones = QStringLiteral("Agrupaciones propuestas");

// Adds the sheet of proposed groups after the sheets of the open workbook and writes it: per
// group its single line (date, description, amount, side), its members indented with the same
// columns, the members' total and the difference 0,00. The wrapper's current sheet is the new
// one afterwards. A cell that cannot be written is the failure, naming the cell, the sheet and
// the workbook; a failing range operation throws, as in the report sheet.
[[nodiscard]] TResultado<> writeHojaAgrupaciones(TExcelOle& excel,
                                                 const TAgrupacionesPropuestas& agrupaciones);
