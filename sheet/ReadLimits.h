#pragma once

#include <QString>
#include <cstdint>

// What a workbook may expand to, counted against its size on disk: cells (repeated ones
// counted one by one), shared strings and XML elements together. Real workbooks hold about
// one of them per byte of their file or less; a file made to expand (a zip of millions of
// repeated tags, a cell repeated over a whole sheet) passes this at once, and the reader stops
// before memory or time grow with it.
inline constexpr std::uint64_t kReadAllowance = 262'144;
inline constexpr std::uint64_t kReadItemsPerByte = 16;

class TReadBudget {
  public:
    explicit TReadBudget(std::uint64_t fileBytes)
        : fileBytes_(fileBytes), limit_(kReadAllowance + kReadItemsPerByte * fileBytes) {}

    std::uint64_t limit() const { return limit_; }
    std::uint64_t fileKB() const { return (fileBytes_ + 1023) / 1024; }
    // False once more than the limit has been spent.
    [[nodiscard]] bool spend(std::uint64_t count) {
        spent_ += count;
        return spent_ <= limit_;
    }
    [[nodiscard]] bool allows(std::uint64_t count) const { return count <= limit_; }

    // The reader's message once the budget is exceeded.
    QString message() const {
        return QStringLiteral(
                   "el fichero ocupa %1 KB pero contiene más de %2 celdas, textos o marcas XML: "
                   "está dañado o manipulado para agotar la memoria")
            .arg(fileKB())
            .arg(limit_);
    }

  private:
    std::uint64_t fileBytes_;
    std::uint64_t limit_;
    std::uint64_t spent_ = 0;
};
