#pragma once

#include <QString>
#include <QStringList>

#include "cli/CliCommand.h"
#include "core/DateValue.h"
#include "core/Money.h"

class TDialogKit;
class TResultadoConciliacion;

// The report options of `conciliar`: where to write the workbook and its PDF, and the header
// fields a reconciliation record would give them.
struct TOpcionesInforme {
    QString informe;  // .xlsx
    QString pdf;      // .pdf
    QString empresa;
    QString nombre;
    QString realizadoPor;
    QString cuentaBancaria;
    QString codigoSubcuenta;
    QString nombreSubcuenta;

    bool pedido() const { return !informe.isEmpty() || !pdf.isEmpty(); }
};

// Option names with a value, to add to the command's own.
QStringList opcionesInformeCli();
// Fills `o` from parsed options; false with the reason in `error` for a wrong line.
bool parseOpcionesInforme(const TCliArgs& args, TOpcionesInforme& o, QString& error);
// The name the workbook is written under: --informe with its extension spelled ".xlsx", as the
// report writer spells it, so the PDF step reads the same file.
QString libroInforme(const TOpcionesInforme& o);
// False with the reason in `error` when --informe or --pdf is one of `entradas` (the same
// file, also through a link): writing the report would destroy an input.
bool checkSalidasInforme(const TOpcionesInforme& o, const QStringList& entradas, QString& error);

// What the run found, for the header and the closing block.
struct TDatosInforme {
    TDate desde = 0;
    TDate hasta = 0;
    int periodicidad = 1;
    Money saldoExtracto;  // already with its sign reversed, as the report stores it
    Money saldoContabilidad;
};

// Writes the workbook (and/or its PDF: A4, one page wide, columns A:I). Returns kExitOk, or
// the exit status of a failure after printing its message.
int escribirInformeCli(const TOpcionesInforme& o, const TResultadoConciliacion& diferencias,
                       const TDatosInforme& datos, TDialogKit& kit);
