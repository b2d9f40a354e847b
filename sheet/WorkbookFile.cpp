#include "sheet/WorkbookFile.h"

#include <QFile>

#include "sheet/XlsReader.h"
#include "sheet/XlsxReader.h"

std::unique_ptr<TWorkbook> openWorkbookFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("no existe el fichero %1").arg(path);
        return nullptr;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no se puede leer el fichero %1").arg(path);
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return readXlsx(path, error);
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return readXls(path, error);
    if (error)
        *error = QStringLiteral("el fichero no es un libro de Excel (.xlsx o .xls)");
    return nullptr;
}
