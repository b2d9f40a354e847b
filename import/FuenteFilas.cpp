#include "import/FuenteFilas.h"

#include "import/ImportText.h"

QString TFuenteTexto::campo(int p, int col) {
    const QStringList& row = rows_.at(p);
    if (col < 0 || col >= row.size())
        throw TImportError(QStringLiteral("la línea tiene %1 campos y no llega a la columna %2")
                               .arg(row.size())
                               .arg(col + 1));
    return row.at(col);
}
