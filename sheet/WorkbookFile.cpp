#include "sheet/WorkbookFile.h"

#include <QFile>
#include <QFileInfo>

#include "sheet/PortalReaders.h"
#include "sheet/XlsReader.h"
#include "sheet/XlsxReader.h"
#include "sheet/ZipArchive.h"

namespace {

// A zip is an OpenDocument spreadsheet when it has the OpenDocument content part and no
// Office package manifest.
bool isOdsZip(const QString& path) {
    TZipArchive zip;
    QString ignored;
    return zip.open(path, &ignored) && zip.contains(QStringLiteral("content.xml")) &&
           !zip.contains(QStringLiteral("[Content_Types].xml"));
}

}  // namespace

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
    const QByteArray head = f.read(4096);
    f.close();
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return isOdsZip(path) ? readOds(path, error) : readXlsx(path, error);
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return readXls(path, error);
    // Text forms, as bank portals hand them out under an .xls name. A name that promises the
    // Office Open XML package does not get them: that file is damaged, not a text export.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xlsm")) {
        switch (portalKind(head)) {
            case TPortalKind::SpreadsheetMl:
                return readSpreadsheetMl(path, error);
            case TPortalKind::Html:
                return readHtmlTable(path, error);
            case TPortalKind::Delimited:
                return readDelimitedText(path, error);
            case TPortalKind::None:
                break;
        }
    }
    if (error)
        *error = QStringLiteral(
            "el fichero no es un libro de Excel (.xlsx o .xls), OpenDocument (.ods), XML de "
            "Excel 2003, tabla HTML ni texto separado por tabuladores o punto y coma");
    return nullptr;
}
