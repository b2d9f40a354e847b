/*
 * Packs short texts end to end in large blocks and hands each out as a QString pointing into its
 * block.
 */
#include "import/TextosCompartidos.h"

#include <algorithm>
#include <cstring>

namespace {

// 256 KiB blocks: a few hundred for a million movements.
constexpr qsizetype kBloque = 128 * 1024;

}  // namespace

QString TTextosCompartidos::guardar(QStringView texto) {
    const qsizetype n = texto.size();
    if (n == 0)
        return QString();
    // A text needs n + 1 units for its terminator. When that does not fit, a new block is opened,
    // larger than kBloque when the text alone needs it.
    if (!bloque_.d_ptr() || usado_ + n + 1 > capacidad_) {
        capacidad_ = std::max(kBloque, n + 1);
        QString nuevo(capacidad_, Qt::Uninitialized);
        bloque_ = std::move(nuevo.data_ptr());
        usado_ = 0;
    }
    char16_t* destino = bloque_.data() + usado_;
    std::memcpy(destino, texto.utf16(), std::size_t(n) * sizeof(char16_t));
    destino[n] = u'\0';
    usado_ += n + 1;
    // Each handed-out string holds one reference, so a block outlives clear and replacement while
    // any of its texts remain.
    bloque_.d_ptr()->ref();
    return QString(QString::DataPointer(bloque_.d_ptr(), destino, n));
}

void TTextosCompartidos::clear() {
    bloque_ = QString::DataPointer();
    usado_ = 0;
    capacidad_ = 0;
}
