#pragma once

#include <QString>
#include <cstdint>
#include <cstring>

// Little pieces shared by the readers of the .xls container and of its records.
namespace biff {

// Failure while reading an .xls file, caught at the reader's boundary.
struct ScanError {
    QString text;
};

[[noreturn]] inline void fail(const QString& text) {
    throw ScanError{text};
}

[[noreturn]] inline void damaged() {
    fail(QStringLiteral("el fichero .xls está dañado o no es un libro de Excel"));
}

// Bounds-checked little-endian reads.
class Bytes {
  public:
    Bytes(const char* data, std::size_t size)
        : p_(reinterpret_cast<const unsigned char*>(data)), n_(size) {}
    std::size_t size() const { return n_; }
    const unsigned char* at(std::size_t off, std::size_t len) const {
        if (off > n_ || len > n_ - off)
            damaged();
        return p_ + off;
    }
    std::uint8_t u8(std::size_t off) const { return *at(off, 1); }
    std::uint16_t u16(std::size_t off) const {
        const unsigned char* b = at(off, 2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }
    std::uint32_t u32(std::size_t off) const {
        const unsigned char* b = at(off, 4);
        return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
               (std::uint32_t(b[3]) << 24);
    }
    double f64(std::size_t off) const {
        const unsigned char* b = at(off, 8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | b[i];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

  private:
    const unsigned char* p_;
    std::size_t n_;
};

}  // namespace biff
