/*
 * Loads a bank statement or a ledger for a command and writes the loaded side as JSON.
 * parseColumnas turns a LAYOUT string into a TFileDataInfo. cargarFicheroCli checks which options
 * go together, puts a TCliElegirCuenta in place as the account chooser for the length of one load,
 * and turns the outcome into an exit status. It prints its own message only when neither the
 * dialog kit nor the chooser has already printed one. escribirCarga then reads the fields that the
 * load left in the TEstadoCarga.
 */
#include "cli/ImportJson.h"

#include <QStringList>

#include "cli/CliCommand.h"
#include "cli/JsonCli.h"
#include "core/CustomDateUtils.h"
#include "import/ImportText.h"

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// kNoDate gives an empty string, which is how "desde" and "hasta" come out empty when no date was
// read.
std::string fechaTexto(TDate date) {
    return date == kNoDate ? std::string() : utf8(TCustomDateUtils::dateToString(date, "/"));
}

// One account per line for the messages that ask for --cuenta.
QString listaCuentas(const std::vector<TCuentaN43>& cuentas) {
    QString out;
    for (const TCuentaN43& c : cuentas) {
        out += QStringLiteral("\n  %1  %2  %3 a %4  %5 movimientos")
                   .arg(c.iban().isEmpty() ? c.etiqueta() : c.iban(), c.nombre,
                        QString::fromStdString(fechaTexto(c.desde)),
                        QString::fromStdString(fechaTexto(c.hasta)))
                   .arg(c.movimientos);
    }
    return out;
}

// --cuenta as the account choice of the command line: nobody to ask, so a file with several
// accounts and no --cuenta among them is refused with its accounts listed on stderr.
class TCliElegirCuenta : public TElegirCuentaN43 {
  public:
    explicit TCliElegirCuenta(std::optional<QString> cuenta) : cuenta_(std::move(cuenta)) {}
    // Returns -1 in every case, because nobody can be asked. It prints the refusal itself and sets
    // dicho_ so that cargarFicheroCli does not add a second, generic message for the same failed
    // load.
    int elegirCuenta(const QString& fileName, const std::vector<TCuentaN43>& cuentas) override {
        dicho_ = true;
        // With --cuenta given, being asked means that account was not found. Without it, being
        // asked means the file holds several accounts.
        const QString cabecera =
            cuenta_ ? QStringLiteral("La cuenta %1 no está en el fichero %2; sus cuentas son:")
                          .arg(*cuenta_, fileName)
                    : QStringLiteral(
                          "El fichero %1 tiene %2 cuentas; elija una con --cuenta "
                          "CCC|IBAN:")
                          .arg(fileName)
                          .arg(cuentas.size());
        (void)failure(cabecera + listaCuentas(cuentas));
        return -1;
    }
    bool dicho() const { return dicho_; }

  private:
    std::optional<QString> cuenta_;
    bool dicho_ = false;
};

}  // namespace

QString ayudaCuenta() {
    return QStringLiteral(
        "--cuenta CCC|IBAN elige la cuenta de un extracto Norma 43 que trae varias; sin ella "
        "ese fichero no se carga y se listan sus cuentas. La salida JSON del extracto añade "
        "cuentas (entidad, oficina, cuenta, iban, nombre, desde, hasta, saldoInicial, "
        "saldoFinal, movimientos de cada cuenta del fichero) y avisos (lo que no cuadra en los "
        "registros 33 y 88).");
}

QString ayudaColumnas() {
    return QStringLiteral(
        "LAYOUT es una lista separada por comas de clave=valor: fecha, concepto, debe, haber, "
        "asiento, codigo (código de subcuenta) y nombre (nombre de subcuenta) con el número de "
        "columna contando desde 1, como en la ventana de columnas (0 o sin poner: no hay esa "
        "columna); cabecera=si|no (si por omisión: la primera línea es de títulos); apertura, "
        "regularizacion y cierre con el número de los asientos especiales que se dejan fuera "
        "(0 por omisión). Ejemplo: --columnas fecha=1,concepto=2,debe=3,haber=4,cabecera=si. "
        "Los ficheros Norma 43 no necesitan LAYOUT; los .csv (separados por ';'), .xls y .xlsx "
        "sí. Escribe en la salida un objeto JSON con los movimientos en el orden del fichero "
        "(id, fecha, concepto, debe, haber, asiento), las fechas desde y hasta (DD/MM/AAAA, "
        "vacías si no se leyó ninguna), esEntidadBancaria, codigoSubcuenta y nombreSubcuenta.");
}

bool parseColumnas(const QString& text, const QString& fileName, TFileDataInfo& layout,
                   QString& error) {
    // Starts from a layout with every column absent, so keys not given stay absent. A spreadsheet
    // gets tftXLS before startLineFor runs at the end, so the first data line follows the file
    // kind.
    layout = TFileDataInfo::sinColumnas(fileName);
    if (tipoFichero(fileName) == TTipoFichero::Hoja)
        layout.fFileType = tftXLS;
    TPatternColumns& pc = layout.fPatternColumns;
    // Keys are matched against these tables by name, so adding a column key only takes a new row.
    const struct {
        const char* clave;
        int* pos;
    } columnas[] = {
        {"fecha", &pc.fFechaPos},
        {"concepto", &pc.fConceptoPos},
        {"debe", &pc.fDebePos},
        {"haber", &pc.fHaberPos},
        {"asiento", &pc.fIdAsientoPos},
        {"codigo", &pc.fidSubcuentaPos},
        {"nombre", &pc.fNombreSubcuentaPos},
    };
    const struct {
        const char* clave;
        std::int64_t* id;
    } especiales[] = {
        {"apertura", &layout.fidApertura},
        {"regularizacion", &layout.fidRegu},
        {"cierre", &layout.fidCierre},
    };
    bool cabecera = true;
    QStringList vistas;
    // Empty text or a trailing comma gives an empty item, which fails the clave=valor check. For
    // example, "fecha=1," is refused.
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // Keys are lowercased, so "Fecha=1" works, and the duplicate check below also treats
        // "fecha" and "FECHA" as the same key.
        const QString clave = item.left(eq).trimmed().toLower();
        const QString valor = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        if (eq < 0 || clave.isEmpty()) {
            error = QStringLiteral("--columnas: '%1' no es clave=valor").arg(item);
            return false;
        }
        if (vistas.contains(clave)) {
            error = QStringLiteral("--columnas: la clave %1 está repetida").arg(clave);
            return false;
        }
        vistas.append(clave);
        bool conocida = false;
        for (const auto& c : columnas) {
            if (clave != QLatin1String(c.clave))
                continue;
            conocida = true;
            int n = 0;
            // A leading '+' and negative numbers are refused. The stored position is zero-based:
            // "debe=3" sets fDebePos to 2, and "debe=0" sets it to -1, meaning no column.
            if (!tryStrToInt(valor, n) || n < 0 || valor.startsWith(QLatin1Char('+'))) {
                error = QStringLiteral(
                            "--columnas: %1=%2 no es un número de columna (1 la primera, 0 si no "
                            "hay)")
                            .arg(clave, valor);
                return false;
            }
            *c.pos = n - 1;
        }
        for (const auto& e : especiales) {
            if (clave != QLatin1String(e.clave))
                continue;
            conocida = true;
            bool ok = false;
            *e.id = valor.toLongLong(&ok);
            if (!ok) {
                error = QStringLiteral("--columnas: %1=%2 no es un número de asiento")
                            .arg(clave, valor);
                return false;
            }
        }
        if (clave == QLatin1String("cabecera")) {
            conocida = true;
            const QString v = valor.toLower();
            // The value is compared after lowercasing, so "SI" and "SÍ" are accepted too.
            if (v == QLatin1String("si") || v == QStringLiteral("sí")) {
                cabecera = true;
            } else if (v == QLatin1String("no")) {
                cabecera = false;
            } else {
                error = QStringLiteral("--columnas: cabecera=%1 debe ser si o no").arg(valor);
                return false;
            }
        }
        if (!conocida) {
            error = QStringLiteral(
                        "--columnas: clave desconocida '%1' (valen fecha, concepto, debe, haber, "
                        "asiento, codigo, nombre, cabecera, apertura, regularizacion, cierre)")
                        .arg(clave);
            return false;
        }
    }
    // The start line is worked out only after every item has been read, from the final file type
    // and header choice.
    pc.fHasHeader = cabecera;
    pc.fStartLine = startLineFor(layout.fFileType, cabecera);
    return true;
}

int cargarFicheroCli(TEstadoCarga& st, TCliDialogKit& kit, TLadoCli lado, const QString& fileName,
                     const std::optional<QString>& columnas, const std::optional<QString>& cuenta) {
    const TTipoFichero tipo = tipoFichero(fileName);
    // Checked before anything is parsed or loaded: --cuenta makes sense only for a Norma 43
    // statement.
    if (cuenta && (tipo != TTipoFichero::Norma43 || lado != TLadoCli::Extracto))
        return usageError(QStringLiteral("--cuenta solo vale para un extracto Norma 43, no para %1")
                              .arg(fileName));
    TFileDataInfo layout = TFileDataInfo::sinColumnas(fileName);
    if (columnas) {
        QString error;
        if (!parseColumnas(*columnas, fileName, layout, error))
            return usageError(error);
    } else if (tipo != TTipoFichero::Norma43) {
        return usageError(
            QStringLiteral("el fichero %1 necesita --columnas LAYOUT (ver pardelia-cli --help)")
                .arg(fileName));
    }
    // Clears what the kit recorded during earlier loads, so that dicho() afterwards reflects this
    // load only.
    kit.olvidar();
    const bool extracto = lado == TLadoCli::Extracto;
    // The chooser lives on this stack frame. It is removed from the state straight after the load,
    // so the state never holds a pointer to it once the function returns.
    TCliElegirCuenta elegir(cuenta);
    st.fCuentaN43 = cuenta.value_or(QString());
    st.setElegirCuenta(&elegir);
    const bool ok = extracto ? st.loadExtracto(fileName, layout, false)
                             : st.loadMayor(fileName, &layout, false);
    st.setElegirCuenta(nullptr);
    // With at most one account, the chooser was never called, so the requested account is checked
    // here. For example, a file holding only account A loaded with --cuenta B fails and lists A.
    if (ok && cuenta && st.fCuentasExtracto.size() <= 1) {
        // Nothing was chosen: the file's only account must be the one asked for.
        if (st.fCuentasExtracto.empty())
            return failure(QStringLiteral("El fichero %1 no tiene registro de cabecera de cuenta "
                                          "(11): no dice de qué cuenta es")
                               .arg(fileName));
        if (!st.fCuentasExtracto.front().es(*cuenta))
            return failure(QStringLiteral("La cuenta %1 no está en el fichero %2; su cuenta es:")
                               .arg(*cuenta, fileName) +
                           listaCuentas(st.fCuentasExtracto));
    }
    if (ok)
        return kExitOk;
    // A message has already been printed for this failure, so none is added.
    if (kit.dicho() || elegir.dicho())
        return kExitFailure;
    // A Norma 43 file given as the ledger gets a message that names the formats a ledger is read
    // from.
    if (!extracto && tipo == TTipoFichero::Norma43)
        return failure(QStringLiteral(
            "No se ha cargado ningún movimiento: el mayor contable se lee de ficheros .csv, "
            ".xls o .xlsx"));
    return failure(
        QStringLiteral("No se ha cargado ningún movimiento del %1 %2")
            .arg(extracto ? QStringLiteral("extracto") : QStringLiteral("mayor contable"),
                 fileName));
}

void escribirCarga(TJsonCli& j, const TEstadoCarga& st, TLadoCli lado) {
    const bool extracto = lado == TLadoCli::Extracto;
    // Both sides write the same first members, read from the side's own fields. Movements come in
    // the order of nodos().
    const TMovimientos& movs = extracto ? st.fExtracto : st.fMayor;
    j.beginObject().key("movimientos").beginArray();
    for (const auto& n : movs.nodos()) {
        j.beginObject();
        j.key("id").texto(n->fId);
        j.key("fecha").texto(n->fFechaStr);
        j.key("concepto").texto(n->fConcepto);
        j.key("debe").numero(n->fDebe);
        j.key("haber").numero(n->fHaber);
        j.key("asiento").texto(n->fIdAsiento);
        j.endObject();
    }
    j.endArray();
    j.key("desde").texto(fechaTexto(extracto ? st.fFechaExtractoInicio : st.fFechaMayorInicio));
    j.key("hasta").texto(fechaTexto(extracto ? st.fFechaExtractoFin : st.fFechaMayorFin));
    j.key("esEntidadBancaria").logico(st.fIsEB);
    j.key("codigoSubcuenta").texto(extracto ? st.fCodigoCuentaE : st.fCodigoCuentaM);
    j.key("nombreSubcuenta").texto(extracto ? st.fNombreCuentaE : st.fNombreCuentaM);
    // A ledger stops here, so "cuentas" and "avisos" appear only for a statement.
    if (!extracto) {
        j.endObject();
        return;
    }
    j.key("cuentas").beginArray();
    for (const TCuentaN43& c : st.fCuentasExtracto) {
        j.beginObject();
        j.key("entidad").texto(c.entidad);
        j.key("oficina").texto(c.oficina);
        j.key("cuenta").texto(c.cuenta);
        j.key("iban").texto(c.iban());
        j.key("nombre").texto(c.nombre);
        j.key("desde").texto(fechaTexto(c.desde));
        j.key("hasta").texto(fechaTexto(c.hasta));
        j.key("saldoInicial").numero(c.saldoInicial.toDouble());
        // The key is written first, then either a number or null. A final balance is null when the
        // account has no final balance (tieneFinal is false).
        j.key("saldoFinal");
        if (c.tieneFinal)
            j.numero(c.saldoFinal.toDouble());
        else
            j.nulo();
        j.key("movimientos").entero(c.movimientos);
        j.endObject();
    }
    j.endArray().key("avisos").beginArray();
    for (const QString& a : st.fAvisosExtracto)
        j.texto(a);
    j.endArray().endObject();
}
