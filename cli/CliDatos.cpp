/*
 * Helpers shared by CLI commands: opening the database, turning a file path into one relative to
 * the program folder, mapping periodicity words to numbers and back, and converting Money to
 * double for JSON. It also writes a reconciliation result's periods as JSON and reads the --desde,
 * --hasta and --periodicidad options. Option parsing builds on TCliArgs, and the JSON writer
 * builds on TJsonCli's chained calls.
 */
#include "cli/CliDatos.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "cli/CliCommand.h"
#include "cli/JsonCli.h"
#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "engine/ResultadoConciliacion.h"
#include "store/BBDDUtil.h"
#include "store/DbConnection.h"

bool abrirBaseDatosCli(TDbConnection& connection, QString& error) {
    if (TBBDDUtil::getConnectionADOCod(connection, true))
        return true;
    // The failure message names the default database file resolved against the current directory,
    // and says whether it is missing or exists but could not be opened.
    const QString file = QDir::current().absoluteFilePath(TBBDDUtil::defaultDatabase());
    error = QFileInfo::exists(file)
                ? QStringLiteral("No se ha podido establecer la conexión con la BD: %1").arg(file)
                : QStringLiteral(
                      "No existe la base de datos %1 (se crea con pardelia-cli "
                      "crear-bd)")
                      .arg(file);
    return false;
}

QString rutaProgramaCli(const QString& path) {
    // An empty path, or one that is not an existing regular file, gives an empty string.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    // With program folder /p, the file /p/datos/x.csv gives "datos/x.csv"; a file outside the
    // folder gives a path with ".." segments.
    const QString relativa =
        QDir(TDiskLayout::programFolder()).relativeFilePath(QFileInfo(path).absoluteFilePath());
    return QDir::fromNativeSeparators(relativa);
}

// Matching is exact and case-sensitive, so "Mensual" gives 0, the same value as any unknown word.
int parsePeriodicidadCli(const QString& text) {
    if (text == QStringLiteral("mensual"))
        return 1;
    if (text == QStringLiteral("trimestral"))
        return 2;
    if (text == QStringLiteral("anual"))
        return 3;
    return 0;
}

QString periodicidadTextoCli(int periodicidad) {
    switch (periodicidad) {
        case 1:
            return QStringLiteral("mensual");
        case 2:
            return QStringLiteral("trimestral");
        case 3:
            return QStringLiteral("anual");
        default:
            return {};
    }
}

double importeCli(Money m) {
    // The raw fixed-point count is divided by Money::kScale; the double may not hold every amount
    // exactly.
    return static_cast<double>(m.raw()) / static_cast<double>(Money::kScale);
}

// Writes one object per branch: the header's key, title, label and four totals, then a "lineas"
// array with each line. Observations are included only when asked for.
void escribirPeriodosCli(TJsonCli& j, const TResultadoConciliacion& resultado, bool observaciones) {
    j.beginArray();
    for (const auto& rama : resultado.ramas()) {
        const TNodoCon& h = *rama.cabecera;
        j.beginObject();
        j.key("clave").texto(h.fId);
        j.key("titulo").texto(h.fConcepto);
        j.key("etiqueta").texto(h.fFecha);
        j.key("cobros").numero(importeCli(h.fCobros));
        j.key("pagos").numero(importeCli(h.fPagos));
        j.key("debe").numero(importeCli(h.fDebe));
        j.key("haber").numero(importeCli(h.fHaber));
        j.key("lineas").beginArray();
        for (const TNodoCon* l : rama.lineas) {
            j.beginObject();
            j.key("id").texto(l->fId);
            j.key("fecha").texto(l->fFecha);
            j.key("concepto").texto(l->fConcepto);
            j.key("cobros").numero(importeCli(l->fCobros));
            j.key("pagos").numero(importeCli(l->fPagos));
            j.key("debe").numero(importeCli(l->fDebe));
            j.key("haber").numero(importeCli(l->fHaber));
            j.key("asiento").texto(l->fIdAsiento);
            if (observaciones)
                j.key("observaciones").texto(l->fObservaciones);
            j.endObject();
        }
        // This closes the lines array first and then the branch object, in the reverse of the
        // order they were opened.
        j.endArray().endObject();
    }
    j.endArray();
}

namespace {

// DD/MM/YYYY only, a real day.
bool parseFecha(const QString& text, TDate& out) {
    // The pattern needs exactly two, two and four digits, so "1/2/2024" fails. tryEncodeDate then
    // rejects days that do not exist, such as 31/02/2024.
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() &&
           tryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), out);
}

}  // namespace

bool parseFechasPeriodicidadCli(const TCliArgs& p, std::optional<TDate>& desde,
                                std::optional<TDate>& hasta, int& periodicidad, QString& error) {
    // Both options go through the same checks by pointer; an absent option leaves its optional
    // untouched.
    for (const auto& [nombre, destino] : {std::pair{QStringLiteral("--desde"), &desde},
                                          std::pair{QStringLiteral("--hasta"), &hasta}}) {
        if (!p.options.contains(nombre))
            continue;
        TDate d = 0;
        if (!parseFecha(p.value(nombre), d)) {
            error = QStringLiteral("fecha no válida en %1: '%2' (se espera DD/MM/AAAA)")
                        .arg(nombre, p.value(nombre));
            return false;
        }
        *destino = d;
    }
    // Equal dates are allowed; only a start after the end is refused.
    if (desde && hasta && *desde > *hasta) {
        error = QStringLiteral("--desde es posterior a --hasta");
        return false;
    }
    // Without the option, periodicidad keeps the caller's value.
    if (p.options.contains(QStringLiteral("--periodicidad"))) {
        periodicidad = parsePeriodicidadCli(p.value(QStringLiteral("--periodicidad")));
        if (periodicidad == 0) {
            error = QStringLiteral("--periodicidad debe ser mensual, trimestral o anual");
            return false;
        }
    }
    return true;
}
