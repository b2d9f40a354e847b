/*
 * Runs an unattended reconciliation of a statement file against a ledger file and prints the
 * result as JSON. parseOpciones and checkColumnas validate the whole command line before any file
 * is read. runConciliar then loads both sides into one load state and fills missing dates from the
 * two files' own date ranges. It matches the movements, proposes groupings of the differences,
 * computes both balances, and optionally writes the report before printing. The reconciler reads
 * the movement lists owned by the load state, so both live in one work object that is kept alive
 * until exit.
 */
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "cli/CliCommand.h"
#include "cli/CliDatos.h"
#include "cli/ImportJson.h"
#include "cli/InformeCli.h"
#include "cli/JsonCli.h"
#include "core/CustomDateUtils.h"
#include "engine/AgrupacionesPropuestas.h"
#include "engine/Conciliador.h"
#include "engine/Saldos.h"

namespace {

struct TOpcionesConciliar {
    QString extracto;
    // Left unset when the option is absent; checkColumnas then accepts only files whose suffix is
    // not CSV, XLS or XLSX.
    std::optional<QString> columnasExtracto;
    std::optional<QString> cuenta;
    QString mayor;
    QString columnasMayor;
    // Unset dates are later replaced by the union of the two files' date ranges.
    std::optional<TDate> desde;
    std::optional<TDate> hasta;
    int periodicidad = kPeriodicidadMensual;
    TAgrupacion agrupacion = TAgrupacion::Mensual;
    TOpcionesInforme informe;
};

// Fills `o` from the command line; the reason of a wrong line in `error`.
bool parseOpciones(const QStringList& args, TOpcionesConciliar& o, QString& error) {
    // The report options from opcionesInformeCli are accepted alongside this command's own, so a
    // single parse covers both.
    const TCliArgs p = TCliArgs::parse(
        args, QStringList{QStringLiteral("--extracto"), QStringLiteral("--columnas-extracto"),
                          QStringLiteral("--cuenta"), QStringLiteral("--mayor"),
                          QStringLiteral("--columnas-mayor"), QStringLiteral("--desde"),
                          QStringLiteral("--hasta"), QStringLiteral("--periodicidad"),
                          QStringLiteral("--agrupacion")} +
                  opcionesInformeCli());
    if (!p.error.isEmpty()) {
        error = p.error;
        return false;
    }
    if (!p.positional.isEmpty()) {
        error = QStringLiteral("sobran argumentos: %1").arg(p.positional.join(' '));
        return false;
    }
    // The ledger always needs a layout. The statement may go without one, as checkColumnas
    // decides.
    for (const QString& req : {QStringLiteral("--extracto"), QStringLiteral("--mayor"),
                               QStringLiteral("--columnas-mayor")}) {
        if (!p.options.contains(req)) {
            error = QStringLiteral("falta %1").arg(req);
            return false;
        }
    }
    o.extracto = p.value(QStringLiteral("--extracto"));
    o.mayor = p.value(QStringLiteral("--mayor"));
    o.columnasMayor = p.value(QStringLiteral("--columnas-mayor"));
    if (p.options.contains(QStringLiteral("--columnas-extracto")))
        o.columnasExtracto = p.value(QStringLiteral("--columnas-extracto"));
    if (p.options.contains(QStringLiteral("--cuenta")))
        o.cuenta = p.value(QStringLiteral("--cuenta"));
    if (!parseFechasPeriodicidadCli(p, o.desde, o.hasta, o.periodicidad, error))
        return false;
    if (p.options.contains(QStringLiteral("--agrupacion"))) {
        // parsePeriodicidadCli returns 0 for unrecognised text, which is turned into this option's
        // own message.
        const int a = parsePeriodicidadCli(p.value(QStringLiteral("--agrupacion")));
        if (a == 0) {
            error = QStringLiteral("--agrupacion debe ser mensual, trimestral o anual");
            return false;
        }
        o.agrupacion = agrupacionOf(a);
    }
    // The report options are parsed last, so their errors appear only on a line that is otherwise
    // valid.
    return parseOpcionesInforme(p, o.informe, error);
}

// The earlier of two first dates or the later of two last dates, a side without dates left
// out, as a new reconciliation proposes them.
TDate unir(TDate a, TDate b, bool primera) {
    // A negative date marks a side with no dates. For a = -1 and b = 10, the result is 10 for
    // either bound. When both are negative, b is returned.
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return primera ? std::min(a, b) : std::max(a, b);
}

// Money as a JSON number: ten-thousandths are exact in a double at any amount a ledger holds.
void escribirResultado(TJsonCli& j, const TConciliador& con,
                       const TAgrupacionesPropuestas& agrupaciones, Money saldoExtracto,
                       Money saldoContabilidad) {
    // Emits the periods, the pairs as [statement id, ledger id], both balances converted by
    // importeCli, the high-difference flag, and each proposed group with its side, line, members
    // and amount.
    j.beginObject().key("periodos");
    escribirPeriodosCli(j, con.resultado(), false);
    j.key("pares").beginArray();
    for (const auto& [s, l] : con.pares())
        j.beginArray().texto(s->fId).texto(l->fId).endArray();
    j.endArray();
    j.key("saldoExtracto").numero(importeCli(saldoExtracto));
    j.key("saldoContabilidad").numero(importeCli(saldoContabilidad));
    j.key("diferenciasElevadas").logico(con.hasDiferenciasElevadas());
    j.key("agrupaciones").beginArray();
    for (const TGrupoDiferencias& g : agrupaciones.grupos()) {
        j.beginObject();
        j.key("periodo").texto(g.periodo);
        // Any side other than Extracto is written as "mayor".
        j.key("lado").texto(g.lado == TLadoLinea::Extracto ? "extracto" : "mayor");
        j.key("linea").texto(g.linea->fId);
        j.key("miembros").beginArray();
        for (const TNodoCon* m : g.miembros)
            j.texto(m->fId);
        j.endArray();
        j.key("importe").numero(importeCli(g.importe));
        j.endObject();
    }
    j.endArray();
    // Tells a reader that the proposed groups do not account for everything.
    j.key("agrupacionesIncompletas").logico(agrupaciones.incompletas());
    j.endObject();
}

// Checks a layout before loading so that its errors name this command's option.
bool checkColumnas(const QString& opcion, const QString& fileName,
                   const std::optional<QString>& columnas, QString& error) {
    // Without a layout, only the CSV, XLS and XLSX suffixes are refused; any other file passes
    // here and is left to the loader.
    if (!columnas) {
        const QString ext = QFileInfo(fileName).suffix().toUpper();
        if (ext == QStringLiteral("CSV") || ext == QStringLiteral("XLS") ||
            ext == QStringLiteral("XLSX")) {
            error = QStringLiteral("el fichero %1 necesita %2 LAYOUT (ver pardelia-cli --help)")
                        .arg(fileName, opcion);
            return false;
        }
        return true;
    }
    TFileDataInfo layout;
    // The parsed layout is discarded: this call only surfaces errors early. runConciliar passes
    // the layout text again when loading.
    if (parseColumnas(*columnas, fileName, layout, error))
        return true;
    if (error.startsWith(QStringLiteral("--columnas")))
        error.replace(0, 10, opcion);
    return false;
}

int runConciliar(const QStringList& args) {
    TOpcionesConciliar o;
    QString error;
    // The checks short-circuit, so `error` holds the first failure and later checks run only on a
    // valid line.
    if (!parseOpciones(args, o, error) ||
        !checkColumnas(QStringLiteral("--columnas-extracto"), o.extracto, o.columnasExtracto,
                       error) ||
        !checkColumnas(QStringLiteral("--columnas-mayor"), o.mayor, o.columnasMayor, error) ||
        !checkSalidasInforme(o.informe, {o.extracto, o.mayor}, error))
        return usageError(error);
    // The declaration order is the construction order, and it is required: the load state is built
    // on the kit, and the reconciler on the load state's two lists and the kit.
    struct TTrabajo {
        TCliDialogKit kit;
        TEstadoCarga st{kit};
        TConciliador con{st.fExtracto, st.fMayor, kit};
        TAgrupacionesPropuestas agrupaciones;
    };
    // The structured bindings are references into the retained shared object, so they stay valid
    // until the process exits.
    auto& [kit, st, con, agrupaciones] = retenerHastaSalir(std::make_shared<TTrabajo>());
    int rc =
        cargarFicheroCli(st, kit, TLadoCli::Extracto, o.extracto, o.columnasExtracto, o.cuenta);
    if (rc != kExitOk)
        return rc;
    rc = cargarFicheroCli(st, kit, TLadoCli::Mayor, o.mayor, o.columnasMayor);
    if (rc != kExitOk)
        return rc;
    // Explicit --desde/--hasta win; otherwise the earliest start and the latest end of the two
    // files are used.
    const TDate desde = o.desde.value_or(unir(st.fFechaExtractoInicio, st.fFechaMayorInicio, true));
    const TDate hasta = o.hasta.value_or(unir(st.fFechaExtractoFin, st.fFechaMayorFin, false));

    con.setFechas(desde, hasta);
    con.setPeriodicidad(o.periodicidad);
    con.setAgrupacion(o.agrupacion);
    // Unattended: the high-difference condition goes into the output instead of a question.
    con.setPreguntarDiferencias(false);
    (void)con.doConciliar();
    agrupaciones.proponer(con.resultado(), o.periodicidad);
    // As the report stores them: the statement balance with its sign reversed.
    const Money saldoExtracto = -computeSaldoPeriodo(st.fExtracto, desde, hasta);
    const Money saldoContabilidad = computeSaldoPeriodo(st.fMayor, desde, hasta);
    // The report is written before the JSON; if it fails, the command returns its status and
    // prints no JSON.
    if (o.informe.pedido()) {
        rc = escribirInformeCli(o.informe, con.resultado(),
                                {desde, hasta, o.periodicidad, saldoExtracto, saldoContabilidad},
                                kit);
        if (rc != kExitOk)
            return rc;
    }
    TJsonCli json;
    escribirResultado(json, con, agrupaciones, saldoExtracto, saldoContabilidad);
    return kExitOk;
}

const bool registered = registerCliCommand({
    QStringLiteral("conciliar"),
    QStringLiteral("conciliar --extracto FICHERO [--columnas-extracto LAYOUT] [--cuenta CCC|IBAN] "
                   "--mayor FICHERO "
                   "--columnas-mayor LAYOUT [--desde DD/MM/YYYY] [--hasta DD/MM/YYYY] "
                   "[--periodicidad mensual|trimestral|anual] "
                   "[--agrupacion mensual|trimestral|anual] [--informe FICHERO.xlsx] "
                   "[--pdf FICHERO.pdf] [--empresa TEXTO] [--nombre TEXTO] "
                   "[--realizado-por TEXTO] [--cuenta-bancaria TEXTO] [--codigo-subcuenta TEXTO] "
                   "[--nombre-subcuenta TEXTO]"),
    QStringLiteral(
        "Carga el extracto y el mayor como las órdenes extracto y mayor, empareja cada "
        "movimiento del extracto con un apunte del mayor de importe contrario dentro del mismo "
        "periodo (--periodicidad, mensual por omisión) y escribe en JSON las diferencias "
        "agrupadas por periodo (--agrupacion, mensual por omisión), los pares, los saldos del "
        "extracto (con el signo cambiado, como en el informe) y de la contabilidad entre las "
        "fechas, y si el porcentaje de diferencias es elevado. Las fechas por omisión son la "
        "primera y la última de los dos ficheros. Con --informe escribe además el libro del "
        "informe de conciliación y con --pdf su PDF (A4, una página de ancho, columnas A:I); "
        "--empresa, --nombre, --realizado-por, --cuenta-bancaria, --codigo-subcuenta y "
        "--nombre-subcuenta rellenan su cabecera, con la fecha de hoy como fecha del informe. "
        "--cuenta elige la cuenta de un extracto Norma 43 que trae varias. No pregunta nada."),
    runConciliar,
});

}  // namespace
