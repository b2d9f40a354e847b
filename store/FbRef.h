#pragma once

#include <utility>

namespace Firebird {
class IAttachment;
class IBlob;
class IMessageMetadata;
class IMetadataBuilder;
class IProvider;
class IResultSet;
class IStatement;
class ITransaction;
class IXpbBuilder;
}  // namespace Firebird

namespace fbapi {

// Ends an interface the engine's own way and, when that fails, only drops the reference:
// an attachment is detached, a transaction rolled back, a statement freed, a cursor closed,
// a builder disposed; the others are released. Never throws.
void endQuietly(Firebird::IAttachment* p) noexcept;
void endQuietly(Firebird::ITransaction* p) noexcept;
void endQuietly(Firebird::IStatement* p) noexcept;
void endQuietly(Firebird::IResultSet* p) noexcept;
void endQuietly(Firebird::IBlob* p) noexcept;
void endQuietly(Firebird::IMessageMetadata* p) noexcept;
void endQuietly(Firebird::IMetadataBuilder* p) noexcept;
void endQuietly(Firebird::IProvider* p) noexcept;
void endQuietly(Firebird::IXpbBuilder* p) noexcept;

// Owns one Firebird interface and ends it (endQuietly) when let go, so no path forgets it.
template <typename T>
class TFbRef {
  public:
    TFbRef() noexcept = default;
    explicit TFbRef(T* p) noexcept : p_(p) {}
    TFbRef(const TFbRef&) = delete;
    TFbRef& operator=(const TFbRef&) = delete;
    TFbRef(TFbRef&& other) noexcept : p_(other.detach()) {}
    TFbRef& operator=(TFbRef&& other) noexcept {
        if (this != &other)
            reset(other.detach());
        return *this;
    }
    ~TFbRef() { reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Ends the interface held, then holds `p`.
    void reset(T* p = nullptr) noexcept {
        if (p_)
            endQuietly(p_);
        p_ = p;
    }
    // Gives the interface up without ending it: a successful commit, rollback, free, close
    // or detach already released it.
    T* detach() noexcept { return std::exchange(p_, nullptr); }

  private:
    T* p_ = nullptr;
};

}  // namespace fbapi
