#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/DateValue.h"
#include "core/Money.h"
#include "core/Resultado.h"

class TExcelOle;

// The cell writes of one step of a report sheet. Each goes through the wrapper; the first that
// fails is kept and the step answers for all of them at once. Writes after a failed one are
// harmless: the workbook is saved only when every step succeeded.
class TCeldasInforme {
  public:
    // `hoja`, when given, names the sheet in the reason (the report's first sheet goes unnamed).
    explicit TCeldasInforme(TExcelOle& excel, QString hoja = QString());

    void texto(int row, int col, const QString& value);
    void entero(int row, int col, std::int64_t value);
    void fecha(int row, int col, TDateTime value);
    void moneda(int row, int col, Money value);
    void anchoColumna(int col, int ancho);

    // Done, or why the first failed write failed, naming the cell and the workbook.
    [[nodiscard]] TResultado<> resultado() const;

  private:
    void anotarCelda(bool escrita, int row, int col);
    void anotar(const QString& que);

    TExcelOle& excel_;
    QString hoja_;
    std::optional<QString> fallo_;
};
