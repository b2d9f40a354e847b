#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// The key of a loaded movement: its date YYYYMMDD followed by its line position in the file.
// A file of fewer than 100,000 lines writes the position in five digits (dateToLong plus the
// position, the keys stored and shown so far); a longer file needs more digits, or its positions
// would reach the next day's keys. Either width keeps date order, then file order.
class TClaveMovimiento {
  public:
    static constexpr qint64 kLineasClaveCorta = 100000;

    // The width for a file of `lineas` lines: five below kLineasClaveCorta, else at least seven.
    explicit TClaveMovimiento(qint64 lineas);

    int ancho() const { return ancho_; }
    std::int64_t clave(int year, int month, int day, qint64 posicion) const {
        return (static_cast<std::int64_t>(year) * 10000 + month * 100 + day) * escala_ + posicion;
    }

  private:
    int ancho_ = 5;
    std::int64_t escala_ = 100000;
};

// Lines of a text as forEachLine (core/TextFile.h) splits it.
qint64 contarLineas(QStringView text);

// A line id of the result ("<period>_<movement key>_<side>") made comparable as text across
// both key widths: the movement key's position is written in ten digits, so that lines of a
// statement and a ledger of different widths still sort by date, then position. Ids of one
// width compare as they did before.
QString claveOrdenId(QStringView id);
