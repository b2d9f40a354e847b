#pragma once

#include <QString>
#include <QVariant>
#include <Qt>
#include <cstddef>

// Horizontal header of a model whose columns have fixed titles, optionally centred.
template <std::size_t N>
QVariant columnTitle(const char* const (&titles)[N], int section, Qt::Orientation orientation,
                     int role, bool centred) {
    if (orientation != Qt::Horizontal)
        return {};
    if (centred && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section < 0 || section >= static_cast<int>(N))
        return {};
    return QString::fromUtf8(titles[section]);
}
