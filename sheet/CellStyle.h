#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Horizontal alignment; General puts numbers right and text left, as spreadsheets do.
enum class THAlign : std::uint8_t { General, Left, Center, Right };

// The complete formatting of one cell. Colours are 0xRRGGBB (red in the HIGH byte, as files
// store them); the wrapper converts from the application's encoding. Number formats are
// canonical codes as stored in files ("#,##0.00", "dd/mm/yyyy", "@", "General").
struct TCellStyle {
    QString numberFormat = QStringLiteral("General");
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11.0;
    std::uint32_t fontColor = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasFill = false;
    std::uint32_t fillColor = 0xFFFFFF;
    THAlign hAlign = THAlign::General;
    bool bottomBorder = false;

    bool operator==(const TCellStyle& other) const = default;
};

std::size_t qHash(const TCellStyle& style, std::size_t seed = 0);

// A formatting step applied to a range: only the fields it sets change, so steps layer in the
// order they are applied (bold row, then right alignment, then a font over the whole block).
struct TStylePatch {
    std::optional<QString> numberFormat;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<std::uint32_t> fontColor;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::uint32_t> fillColor;
    std::optional<THAlign> hAlign;
    std::optional<bool> bottomBorder;

    void applyTo(TCellStyle& style) const;
};
