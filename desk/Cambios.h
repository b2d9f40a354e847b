#pragma once

#include <QFlags>
#include <QObject>
#include <array>

// The parts of what the main window shows that change apart from each other.
enum class TParte : unsigned {
    Movimientos = 0x1,     // the loaded statement and ledger
    Resultado = 0x2,       // the engine's result tree: the differences
    Actividad = 0x4,       // the month overview
    Conciliaciones = 0x8,  // the stored reconciliations and their tree
    Seleccion = 0x10,      // the selected reconciliation and its note
};
Q_DECLARE_FLAGS(TPartes, TParte)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPartes)

inline constexpr TPartes kTodasLasPartes = TPartes::fromInt(0x1f);

// Announces the changes of the shown data. A model connects in its constructor: on
// aboutToChange it lets go of its data (it shows nothing while the data changes, even when a
// dialog or the wait window lets the views repaint), on changed it reads the data again.
// Changes nest: a part already changing is not announced again, and it is changed when its
// outermost change ends.
class TCambios : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void begin(TPartes partes);
    void end(TPartes partes);
    // True while a change of any of `partes` is open.
    bool cambiando(TPartes partes) const;

  signals:
    void aboutToChange(TPartes partes);
    void changed(TPartes partes);

  private:
    std::array<int, 5> abiertos_{};
};

// One change of `partes` for the length of a scope; it ends however the scope is left.
class TCambio {
  public:
    TCambio(TCambios& cambios, TPartes partes) : cambios_(cambios), partes_(partes) {
        cambios_.begin(partes_);
    }
    ~TCambio() { cambios_.end(partes_); }
    TCambio(const TCambio&) = delete;
    TCambio& operator=(const TCambio&) = delete;

  private:
    TCambios& cambios_;
    TPartes partes_;
};
