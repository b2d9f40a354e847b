#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

// Why an operation gave no value: a Spanish text naming the file or item concerned.
struct TFallo {
    QString razon;
};

// A value or the reason there is none: the one way a failure leaves a loader, reader or
// writer. Only the boundary that talks to the user turns the reason into a message.
template <typename T = void>
class [[nodiscard]] TResultado {
  public:
    TResultado(T value) : estado_(std::in_place_index<0>, std::move(value)) {}
    TResultado(TFallo fallo) : estado_(std::in_place_index<1>, std::move(fallo)) {}

    bool ok() const { return estado_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& operator*() { return std::get<0>(estado_); }
    const T& operator*() const { return std::get<0>(estado_); }
    T* operator->() { return &std::get<0>(estado_); }
    const T* operator->() const { return &std::get<0>(estado_); }
    // Empty when there is a value.
    QString razon() const { return ok() ? QString() : std::get<1>(estado_).razon; }

  private:
    std::variant<T, TFallo> estado_;
};

// Done, or the reason it was not.
template <>
class [[nodiscard]] TResultado<void> {
  public:
    TResultado() = default;
    TResultado(TFallo fallo) : fallo_(std::move(fallo)) {}

    bool ok() const { return !fallo_; }
    explicit operator bool() const { return ok(); }
    QString razon() const { return fallo_ ? fallo_->razon : QString(); }

  private:
    std::optional<TFallo> fallo_;
};
