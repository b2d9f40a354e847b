#pragma once

#include <QString>
#include <QStringView>

#include "import/ImportText.h"
#include "import/Movimientos.h"
#include "import/Norma43Cuentas.h"

// Field extraction of one trimmed Norma 43 line with record code `code`. A movement record (22)
// replaces the date, amount and key texts and appends " " and its five concept-code characters
// to the description; a complementary concept record (23) appends " " and its first concept
// text. Any other code changes nothing. Fields beyond the end of a short line are taken as the
// characters that exist.
void readC43Record(QStringView line, int code, QString& fecha, QString& concepto, QString& importe,
                   QString& clave);

// Reads the movement records of a whole Norma 43 text that lie in `tramo` into `movs`, as
// readNorma43 does. A record 11 (the next account) ends the concepts of the pending movement.
[[nodiscard]] bool readNorma43Text(QStringView text, const TTramoN43& tramo, TMovimientos& movs,
                                   TRangoFechas& rango, QString& error);

// Reads a Norma 43 statement file into `movs` (appended in file order) and widens `rango` with
// each movement's date. Stops at the first line that cannot be converted and returns false
// with the reason in `error`; the movements completed before that line stay in `movs`.
[[nodiscard]] bool readNorma43(const QString& fileName, TMovimientos& movs, TRangoFechas& rango,
                               QString& error);
