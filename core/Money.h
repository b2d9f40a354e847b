#pragma once

#include <QString>
#include <compare>
#include <cstdint>

// Exact money: a count of ten-thousandths, as NUMERIC(18,4) stores it.
class Money {
  public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) {
        Money m;
        m.v_ = tenThousandths;
        return m;
    }
    // × 10000, rounded to the nearest integer (halves away from zero).
    static Money fromDouble(double value);

    constexpr std::int64_t raw() const { return v_; }
    double toDouble() const { return static_cast<double>(v_) / kScale; }
    // Spanish display with two decimals: 1.234,50; -12,50; 0,00.
    QString toText() const;

    constexpr Money operator-() const { return fromRaw(-v_); }
    constexpr Money operator+(Money o) const { return fromRaw(v_ + o.v_); }
    constexpr Money operator-(Money o) const { return fromRaw(v_ - o.v_); }
    constexpr Money& operator+=(Money o) {
        v_ += o.v_;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        v_ -= o.v_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

  private:
    std::int64_t v_ = 0;
};

// Largest amount, in ten-thousandths, an input may carry: 922.337.203.685,4775. Beyond it a
// double no longer holds ten-thousandths exactly and sums of such amounts overflow Money.
inline constexpr std::int64_t kImporteMaximoRaw = 9223372036854775;
// True when |value| is within that bound (amounts already read as doubles).
[[nodiscard]] bool importeEnRango(double value);
// "'x' está fuera del rango de importes (...)" with `text` quoted as messages quote input.
QString textoFueraDeRango(QStringView text);

// Amount rule of the importers: blank gives 0; every "." is removed and the comma is the
// decimal separator; an exponent may follow ("1,5E3", "1,13686837721616E-13", as a
// spreadsheet shows numbers in the general format); a currency sign "€" or "EUR" may lead or
// trail, with blanks around the number. Returns false with a message in `error` for anything
// else and for an amount beyond kImporteMaximoRaw.
[[nodiscard]] bool parseImporte(const QString& text, double& value, QString* error = nullptr);

// Whole number as the user's files write it: leading blanks (space, tab), an optional sign and
// digits, nothing else; false for anything else or beyond 32 bits.
[[nodiscard]] bool tryStrToInt(QStringView text, int& value);

// Spanish display of an amount with `decimals` decimals and "." grouping, independent of the
// process locale: 1234.5 -> "1.234,50".
QString formatImporte(double value, int decimals = 2);
// Same for exact money; rounds half away from zero to `decimals` (0..4).
QString formatMoney(Money value, int decimals = 2);
