#include "cli/ImportJson.h"

#include <QStringList>

#include "cli/CliCommand.h"
#include "core/CustomDateUtils.h"
#include "import/ImportText.h"

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

std::string fechaTexto(TDate date) {
    return date == kNoDate ? std::string() : utf8(TCustomDateUtils::dateToString(date, "/"));
}

}  // namespace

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
    layout = TFileDataInfo::sinColumnas(fileName);
    if (tipoFichero(fileName) == TTipoFichero::Hoja)
        layout.fFileType = tftXLS;
    TPatternColumns& pc = layout.fPatternColumns;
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
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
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
    pc.fHasHeader = cabecera;
    pc.fStartLine = startLineFor(layout.fFileType, cabecera);
    return true;
}

int cargarFicheroCli(TEstadoCarga& st, TCliDialogKit& kit, TLadoCli lado, const QString& fileName,
                     const std::optional<QString>& columnas) {
    const TTipoFichero tipo = tipoFichero(fileName);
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
    kit.olvidar();
    const bool extracto = lado == TLadoCli::Extracto;
    const bool ok = extracto ? st.loadExtracto(fileName, layout, false)
                             : st.loadMayor(fileName, &layout, false);
    if (ok)
        return kExitOk;
    if (kit.dicho())
        return kExitFailure;
    if (!extracto && tipo == TTipoFichero::Norma43)
        return failure(QStringLiteral(
            "No se ha cargado ningún movimiento: el mayor contable se lee de ficheros .csv, "
            ".xls o .xlsx"));
    return failure(
        QStringLiteral("No se ha cargado ningún movimiento del %1 %2")
            .arg(extracto ? QStringLiteral("extracto") : QStringLiteral("mayor contable"),
                 fileName));
}

nlohmann::ordered_json cargaToJson(const TEstadoCarga& st, TLadoCli lado) {
    const bool extracto = lado == TLadoCli::Extracto;
    const TMovimientos& movs = extracto ? st.fExtracto : st.fMayor;
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const auto& n : movs.nodos()) {
        lista.push_back({{"id", utf8(n->fId)},
                         {"fecha", utf8(n->fFechaStr)},
                         {"concepto", utf8(n->fConcepto)},
                         {"debe", n->fDebe},
                         {"haber", n->fHaber},
                         {"asiento", utf8(n->fIdAsiento)}});
    }
    nlohmann::ordered_json out;
    out["movimientos"] = std::move(lista);
    out["desde"] = fechaTexto(extracto ? st.fFechaExtractoInicio : st.fFechaMayorInicio);
    out["hasta"] = fechaTexto(extracto ? st.fFechaExtractoFin : st.fFechaMayorFin);
    out["esEntidadBancaria"] = st.fIsEB;
    out["codigoSubcuenta"] = utf8(extracto ? st.fCodigoCuentaE : st.fCodigoCuentaM);
    out["nombreSubcuenta"] = utf8(extracto ? st.fNombreCuentaE : st.fNombreCuentaM);
    return out;
}
