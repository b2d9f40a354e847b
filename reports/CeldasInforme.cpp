/*
 * Forwards each report cell and column-width write to the spreadsheet wrapper and keeps the first
 * failure as a phrase. The phrase names the cell or column, the sheet when one was given, and the
 * workbook file. resultado turns the kept phrase into a failure, or into success when every write
 * succeeded.
 */
#include "reports/CeldasInforme.h"

#include "sheet/ExcelOle.h"
#include "sheet/Workbook.h"

TCeldasInforme::TCeldasInforme(TExcelOle& excel, QString hoja)
    : excel_(excel), hoja_(std::move(hoja)) {}

void TCeldasInforme::texto(int row, int col, const QString& value) {
    anotarCelda(excel_.writeString(row, col, value), row, col);
}

void TCeldasInforme::entero(int row, int col, std::int64_t value) {
    anotarCelda(excel_.writeInteger(row, col, value), row, col);
}

void TCeldasInforme::fecha(int row, int col, TDateTime value) {
    anotarCelda(excel_.writeDate(row, col, value), row, col);
}

void TCeldasInforme::moneda(int row, int col, Money value) {
    anotarCelda(excel_.writeCurrency(row, col, value), row, col);
}

void TCeldasInforme::anchoColumna(int col, int ancho) {
    if (!excel_.ColumnWidth(col, ancho))
        anotar(
            QStringLiteral("No se pudo fijar el ancho de la columna %1").arg(columnLetters(col)));
}

void TCeldasInforme::anotarCelda(bool escrita, int row, int col) {
    if (!escrita)
        anotar(
            QStringLiteral("No se pudo escribir la celda %1%2").arg(columnLetters(col)).arg(row));
}

void TCeldasInforme::anotar(const QString& que) {
    // Only the first failure is kept, and later ones are ignored.
    if (fallo_)
        return;
    // An unnamed sheet adds no sheet phrase.
    const QString hoja = hoja_.isEmpty() ? QString() : QStringLiteral(" de la hoja ") + hoja_;
    fallo_ = que + hoja + QStringLiteral(" del informe ") + excel_.FileName();
}

TResultado<> TCeldasInforme::resultado() const {
    if (fallo_)
        return TFallo{*fallo_};
    return {};
}
