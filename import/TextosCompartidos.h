#pragma once

#include <QString>
#include <QStringView>

// The short texts of one load (ids, dates, descriptions, entries) kept end to end in large
// blocks. Each text handed out is a QString that shares its block, counted like any QString
// copy and '\0'-terminated like Qt's own, so that a load costs a few allocations instead of one
// per field, and freeing it as few. A text whose block has no other holder may be changed in
// place as Qt does with any unshared string; otherwise a change copies it first.
class TTextosCompartidos {
  public:
    TTextosCompartidos() = default;
    // Two owners writing into one block would overwrite each other's texts.
    TTextosCompartidos(const TTextosCompartidos&) = delete;
    TTextosCompartidos& operator=(const TTextosCompartidos&) = delete;

    QString guardar(QStringView texto);
    // Drops the current block; texts already handed out keep theirs.
    void clear();

  private:
    QString::DataPointer bloque_;
    qsizetype usado_ = 0;
    qsizetype capacidad_ = 0;
};
