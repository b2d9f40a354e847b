/*
 * Hashes a TCellStyle over all eleven of its fields, which are also what the defaulted operator==
 * compares, so equal styles always hash alike. Separately, TStylePatch::applyTo layers a patch
 * onto a style by overwriting only the fields the patch sets.
 */
#include "sheet/CellStyle.h"

#include <QHashFunctions>

std::size_t qHash(const TCellStyle& s, std::size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.numberFormat);
    seed = combine(seed, s.fontName);
    seed = combine(seed, s.fontSize);
    seed = combine(seed, s.fontColor);
    // The five flags are packed into bits 1, 2, 4, 8 and 16 so a single combine covers them; bold
    // plus underline gives 1 | 4 = 5.
    seed = combine(seed, (s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.underline ? 4u : 0u) |
                             (s.hasFill ? 8u : 0u) | (s.bottomBorder ? 16u : 0u));
    seed = combine(seed, s.fillColor);
    seed = combine(seed, static_cast<unsigned>(s.hAlign));
    return seed;
}

void TStylePatch::applyTo(TCellStyle& style) const {
    if (numberFormat)
        style.numberFormat = *numberFormat;
    if (fontName)
        style.fontName = *fontName;
    if (fontSize)
        style.fontSize = *fontSize;
    if (fontColor)
        style.fontColor = *fontColor;
    if (bold)
        style.bold = *bold;
    if (italic)
        style.italic = *italic;
    if (underline)
        style.underline = *underline;
    // Setting a fill colour also switches hasFill on, and no patch field ever switches it off
    // again.
    if (fillColor) {
        style.hasFill = true;
        style.fillColor = *fillColor;
    }
    if (hAlign)
        style.hAlign = *hAlign;
    if (bottomBorder)
        style.bottomBorder = *bottomBorder;
}
