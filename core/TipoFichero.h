#pragma once

// The kinds of a reconciliation's stored files, numbered as the store keeps them (fichero.tipo).
enum class TTipoFichero { Extracto = 1, Mayor = 2, Informe = 3, Adjunto = 4 };

// The store's number of a kind.
constexpr int codigoFichero(TTipoFichero tipo) {
    return static_cast<int>(tipo);
}

// The kind of a number; any number but 1, 2 and 4 is a report.
constexpr TTipoFichero tipoFicheroDe(int codigo) {
    switch (codigo) {
        case 1:
            return TTipoFichero::Extracto;
        case 2:
            return TTipoFichero::Mayor;
        case 4:
            return TTipoFichero::Adjunto;
        default:
            return TTipoFichero::Informe;
    }
}
