#pragma once

#include <QString>
#include <cstdint>

#include "core/Money.h"

// What a cell holds. Dates are day counts from 30/12/1899 (the fraction is the time of day),
// whatever date system the file used; currency is exact money as the wrapper's writeCurrency
// stores it.
enum class TCellKind : std::uint8_t { Empty, Number, Text, Date, Currency, Boolean, Error };

// The raw value of one cell, as a spreadsheet application hands it to a caller.
class TCellValue {
  public:
    TCellValue() = default;

    static TCellValue number(double value);
    static TCellValue text(const QString& value);
    static TCellValue date(double serial);
    static TCellValue currency(Money value);
    static TCellValue boolean(bool value);
    // `code` is the error literal as the file shows it: "#N/A", "#DIV/0!"...
    static TCellValue error(const QString& code);

    TCellKind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == TCellKind::Empty; }
    // Number, date serial, currency as a double, boolean as 1/0; 0 for the other kinds.
    double toDouble() const;
    // Currency exactly; numbers and dates through Money::fromDouble; 0 otherwise.
    Money toMoney() const;
    bool toBool() const { return kind_ == TCellKind::Boolean && raw_ != 0; }
    // Text of a text cell, code of an error cell; empty otherwise.
    const QString& textValue() const { return text_; }

    bool operator==(const TCellValue& other) const;

  private:
    TCellKind kind_ = TCellKind::Empty;
    union {
        double number_;
        std::int64_t raw_ = 0;
    };
    QString text_;
};
