#pragma once

#include <QString>
#include <optional>

#include "core/DateValue.h"
#include "core/Money.h"

class TDbConnection;
class TJsonCli;
class TResultadoConciliacion;
struct TCliArgs;

// What the commands on stored data share: the database and the program folder found as the
// desktop program finds them, and the JSON forms of stored values.

// Opens the database of the working folder the way the desktop program opens it. False with
// the reason, naming the file, in `error`.
[[nodiscard]] bool abrirBaseDatosCli(TDbConnection& connection, QString& error);

// `path` relative to the program folder with "/" separators; empty when `path` is empty or
// names no file on disk.
QString rutaProgramaCli(const QString& path);

// "mensual", "trimestral", "anual" for 1, 2, 3; 0 and "" for anything else.
int parsePeriodicidadCli(const QString& text);
QString periodicidadTextoCli(int periodicidad);

// --desde and --hasta (DD/MM/AAAA, a real day, not in the wrong order) and --periodicidad of a
// command line, each left as it is when not given; false with the reason in `error`.
[[nodiscard]] bool parseFechasPeriodicidadCli(const TCliArgs& p, std::optional<TDate>& desde,
                                              std::optional<TDate>& hasta, int& periodicidad,
                                              QString& error);

// Money as a JSON number: ten-thousandths are exact in a double at any amount a ledger holds.
double importeCli(Money m);

// The periods of a result as the commands write them: headings with their totals and lines;
// each line with its observation where the stored differences carry one.
void escribirPeriodosCli(TJsonCli& j, const TResultadoConciliacion& resultado, bool observaciones);
