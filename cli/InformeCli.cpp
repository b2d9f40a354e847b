/*
 * Handles the report options of a command: parsing them, refusing outputs that would overwrite an
 * input, and writing the workbook and then, optionally, a PDF printed from it. opcionesInformeCli
 * and parseOpcionesInforme share the kCampos table of header fields. checkSalidasInforme and
 * escribirInformeCli both go through libroInforme, so the file that is checked is the file that
 * gets written. Without --informe, the workbook is written to a temporary folder only to produce
 * the PDF.
 */
#include "cli/InformeCli.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/CustomDateUtils.h"
#include "core/TextFile.h"
#include "reports/ExcelPdfUtils.h"
#include "reports/NodoConExcelWriter.h"

namespace {

const QString kInforme = QStringLiteral("--informe");
const QString kPdf = QStringLiteral("--pdf");

// A pointer to a member lets a single table drive both the option list and the parsing loop.
struct TCampo {
    const char* opcion;
    QString TOpcionesInforme::*campo;
};

const TCampo kCampos[] = {
    {"--empresa", &TOpcionesInforme::empresa},
    {"--nombre", &TOpcionesInforme::nombre},
    {"--realizado-por", &TOpcionesInforme::realizadoPor},
    {"--cuenta-bancaria", &TOpcionesInforme::cuentaBancaria},
    {"--codigo-subcuenta", &TOpcionesInforme::codigoSubcuenta},
    {"--nombre-subcuenta", &TOpcionesInforme::nombreSubcuenta},
};

bool endsWithNoCase(const QString& text, const QString& suffix) {
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

// The destination's folder must exist: the command asks nothing.
bool carpetaExiste(const QString& fichero) {
    return QFileInfo(QFileInfo(fichero).absolutePath()).isDir();
}

}  // namespace

QStringList opcionesInformeCli() {
    QStringList names{kInforme, kPdf};
    for (const TCampo& c : kCampos)
        names << QString::fromLatin1(c.opcion);
    return names;
}

// Extensions are checked without regard to case, and only when the option is present. Header
// fields are read after --informe and --pdf, so pedido() already knows whether a report was asked
// for.
bool parseOpcionesInforme(const TCliArgs& args, TOpcionesInforme& o, QString& error) {
    o.informe = args.value(kInforme);
    o.pdf = args.value(kPdf);
    if (args.options.contains(kInforme) && !endsWithNoCase(o.informe, QStringLiteral(".xlsx"))) {
        error = QStringLiteral("--informe debe ser un fichero .xlsx: '%1'").arg(o.informe);
        return false;
    }
    if (args.options.contains(kPdf) && !endsWithNoCase(o.pdf, QStringLiteral(".pdf"))) {
        error = QStringLiteral("--pdf debe ser un fichero .pdf: '%1'").arg(o.pdf);
        return false;
    }
    for (const TCampo& c : kCampos) {
        const QString name = QString::fromLatin1(c.opcion);
        if (!args.options.contains(name))
            continue;
        if (!o.pedido()) {
            error = QStringLiteral("%1 solo sirve con --informe o --pdf").arg(name);
            return false;
        }
        o.*c.campo = args.value(name);
    }
    return true;
}

// The extension is respelled in lower case: "Out.XLSX" becomes "Out.xlsx". chopped(5) drops the
// five characters ".XLSX". Any other name, including an empty one, is returned unchanged.
QString libroInforme(const TOpcionesInforme& o) {
    if (!endsWithNoCase(o.informe, QStringLiteral(".xlsx")))
        return o.informe;
    return o.informe.chopped(5) + QStringLiteral(".xlsx");
}

bool checkSalidasInforme(const TOpcionesInforme& o, const QStringList& entradas, QString& error) {
    const std::pair<QString, QString> salidas[] = {{kInforme, libroInforme(o)}, {kPdf, o.pdf}};
    for (const auto& [opcion, salida] : salidas) {
        if (salida.isEmpty())
            continue;
        for (const QString& entrada : entradas) {
            std::error_code ec;
            // With the error_code overload, an output that does not exist yet compares as not
            // equivalent instead of throwing, so a new file passes.
            if (std::filesystem::equivalent(toPath(salida), toPath(entrada), ec)) {
                error = QStringLiteral(
                            "%1 %2 es el fichero de entrada %3: el informe lo "
                            "sobrescribiría")
                            .arg(opcion, salida, entrada);
                return false;
            }
        }
    }
    return true;
}

int escribirInformeCli(const TOpcionesInforme& o, const TResultadoConciliacion& diferencias,
                       const TDatosInforme& datos, TDialogKit& kit) {
    // Both folders are checked before anything is written, so a bad --pdf folder does not leave a
    // workbook behind.
    for (const QString& f : {o.informe, o.pdf}) {
        if (!f.isEmpty() && !carpetaExiste(f))
            return failure(QStringLiteral("No existe la carpeta de %1").arg(f));
    }
    // The header as the reconciliation record carries it; the report is dated today.
    TConciliacion con;
    con.fNombre = o.nombre;
    con.fRealizadoBy = o.realizadoPor;
    con.fNumeroCuentaE = o.cuentaBancaria;
    con.fcodigoCuentaC = o.codigoSubcuenta;
    con.fnombreCuentaC = o.nombreSubcuenta;
    con.fFechaInicioD = datos.desde;
    con.fFechaFinD = datos.hasta;
    con.fFechaInicio = TCustomDateUtils::dateToString(datos.desde, QStringLiteral("/"));
    con.fFechaFin = TCustomDateUtils::dateToString(datos.hasta, QStringLiteral("/"));
    con.fPeriodicidad = datos.periodicidad;
    con.fSaldoExtracto = datos.saldoExtracto;
    con.fSaldoContabilidad = datos.saldoContabilidad;
    con.fFechaInformeD = todayDate();

    // A PDF alone is painted from a workbook written aside and thrown away.
    QTemporaryDir aparte;
    const QString libro = !o.informe.isEmpty()
                              ? libroInforme(o)
                              : QDir(aparte.path()).filePath(QStringLiteral("informe.xlsx"));
    int columnStart = 0, columnEnd = 0, rowStart = 0, rowEnd = 0;
    QString error;
    // A false return and a thrown exception are reported with the same message.
    try {
        if (!TExcelUtils::doExportVst(diferencias, o.empresa, con, libro, columnStart, columnEnd,
                                      rowStart, rowEnd, kit, &error))
            return failure(
                QStringLiteral("No se pudo escribir el informe %1: %2").arg(libro, error));
    } catch (const std::exception& e) {
        return failure(QStringLiteral("No se pudo escribir el informe %1: %2")
                           .arg(libro, QString::fromUtf8(e.what())));
    }
    if (o.pdf.isEmpty())
        return kExitOk;
    // The print area runs from the export's first column to column 9, and from row 1 to the last
    // row the export reported.
    const QString area = TExcelPdfUtils::numbersToExcelFormat(columnStart, 9, 1, rowEnd);
    const int rc = TExcelPdfUtils::toPdf(libro, o.pdf, true, false, area, false, &error);
    // Any non-zero code from toPdf is a failure, and the message includes that code.
    if (rc != 0)
        return failure(
            QStringLiteral("No se pudo generar el PDF %1 (%2): %3").arg(o.pdf).arg(rc).arg(error));
    return kExitOk;
}
