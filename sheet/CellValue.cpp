/*
 * Builds and reads a tagged cell value. Each factory sets kind_ and fills exactly one storage
 * slot: number_ for numbers and date serials, raw_ for currency and booleans (both share the
 * union), and text_ for text and error codes. The conversions and operator== read only the slot
 * that matches kind_.
 */
#include "sheet/CellValue.h"

TCellValue TCellValue::number(double value) {
    TCellValue v;
    v.kind_ = TCellKind::Number;
    v.number_ = value;
    return v;
}

TCellValue TCellValue::text(const QString& value) {
    TCellValue v;
    v.kind_ = TCellKind::Text;
    v.text_ = value;
    return v;
}

TCellValue TCellValue::date(double serial) {
    TCellValue v;
    v.kind_ = TCellKind::Date;
    v.number_ = serial;
    return v;
}

TCellValue TCellValue::currency(Money value) {
    TCellValue v;
    v.kind_ = TCellKind::Currency;
    // The exact integer behind the Money value is stored, not a double, so a currency round trip
    // through toMoney loses nothing.
    v.raw_ = value.raw();
    return v;
}

TCellValue TCellValue::boolean(bool value) {
    TCellValue v;
    v.kind_ = TCellKind::Boolean;
    v.raw_ = value ? 1 : 0;
    return v;
}

TCellValue TCellValue::error(const QString& code) {
    TCellValue v;
    v.kind_ = TCellKind::Error;
    v.text_ = code;
    return v;
}

// True becomes 1.0 and false 0.0, while Text, Error and Empty fall to the default of 0.0.
double TCellValue::toDouble() const {
    switch (kind_) {
        case TCellKind::Number:
        case TCellKind::Date:
            return number_;
        case TCellKind::Currency:
            return Money::fromRaw(raw_).toDouble();
        case TCellKind::Boolean:
            return raw_ != 0 ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

Money TCellValue::toMoney() const {
    switch (kind_) {
        case TCellKind::Currency:
            return Money::fromRaw(raw_);
        case TCellKind::Number:
        case TCellKind::Date:
            return Money::fromDouble(number_);
        default:
            return {};
    }
}

// Kinds must match first, so Number 1 and Date 1 differ; two numbers compare as doubles, which
// makes a NaN unequal to itself.
bool TCellValue::operator==(const TCellValue& other) const {
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
        case TCellKind::Empty:
            return true;
        case TCellKind::Number:
        case TCellKind::Date:
            return number_ == other.number_;
        case TCellKind::Currency:
        case TCellKind::Boolean:
            return raw_ == other.raw_;
        case TCellKind::Text:
        case TCellKind::Error:
            return text_ == other.text_;
    }
    return false;
}
