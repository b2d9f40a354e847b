#pragma once

#include <QString>
#include <QStringView>

#include "core/DateValue.h"

// The day-month-year reading of TCustomDateUtils::dateStrToDate with "/" as the output
// separator, without building lists or texts: the loaders call it once per line.
struct TFechaLeida {
    TDate fecha = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    // DD/MM/YYYY as dateStrToDate writes it.
    QString texto() const;
};

[[nodiscard]] bool leerFecha(QStringView text, TFechaLeida& out);
