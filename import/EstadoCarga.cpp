#include "import/EstadoCarga.h"

#include <QFileInfo>
#include <memory>
#include <new>

#include "core/TextFile.h"
#include "import/FuenteFilas.h"
#include "import/ImportText.h"
#include "import/LecturaLineas.h"
#include "import/Norma43.h"
#include "import/XlsImport.h"

namespace {

const QString kCaptionError = QStringLiteral("  Error");
const QString kExtractoNoExiste = QStringLiteral("El archivo del extracto no existe");
const QString kMayorNoExiste = QStringLiteral("El archivo del mayor contable no existe");

// The wait window of one load: shown on demand, closed exactly once, also on early returns.
class TEspera {
  public:
    explicit TEspera(TDialogKit& kit) : kit_(kit) {}
    ~TEspera() { close(); }
    void show(const QString& text) {
        kit_.mostrarEspera(text);
        shown_ = true;
    }
    void close() {
        if (shown_)
            kit_.ocultarEspera();
        shown_ = false;
    }

  private:
    TDialogKit& kit_;
    bool shown_ = false;
};

QString ficheroOr(const QString& fileName, const QString& pageField) {
    return fileName.trimmed().isEmpty() ? pageField : fileName;
}

// A ";" text input, or nothing with the reason in `error` when it cannot be read.
std::unique_ptr<TFuenteTexto> leerTexto(const QString& fileName, QString& error) {
    QString text;
    if (!readTextFile(fileName, text, &error))
        return nullptr;
    try {
        return std::make_unique<TFuenteTexto>(std::move(text));
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("el fichero %1 no cabe en la memoria disponible").arg(fileName);
        return nullptr;
    }
}

}  // namespace

TEstadoCarga::TEstadoCarga(TDialogKit& kit, TColumnMapper* mapper) : kit_(kit), mapper_(mapper) {}

void TEstadoCarga::clearConciliadosMayor() {
    for (const auto& nodo : fMayor.nodos())
        nodo->fConciliado.clear();
    if (onClearConciliados)
        onClearConciliados();
}

void TEstadoCarga::clearExtracto() {
    fFileNameExtracto.clear();
    fCodigoCuentaE.clear();
    fNombreCuentaE.clear();
    fFechaExtractoInicio = kNoDate;
    fFechaExtractoFin = kNoDate;
    fExtracto.clear();
    fCuentasExtracto.clear();
    fCuentaExtracto = -1;
    fAvisosExtracto.clear();
}

void TEstadoCarga::clearMayor() {
    fFileNameMayor.clear();
    fCodigoCuentaM.clear();
    fNombreCuentaM.clear();
    fFechaMayorInicio = kNoDate;
    fFechaMayorFin = kNoDate;
    fMayor.clear();
}

void TEstadoCarga::reset() {
    clearExtracto();
    clearMayor();
    fIsEB = true;
    fIdAperturaStr = fIdReguStr = fIdCierreStr = QStringLiteral("0");
}

namespace {

// The account of a multi-account Norma 43 file named by `seleccion` (CCC or IBAN); -1 when
// none is.
int cuentaNombrada(const std::vector<TCuentaN43>& cuentas, const QString& seleccion) {
    if (seleccion.trimmed().isEmpty())
        return -1;
    for (std::size_t k = 0; k < cuentas.size(); ++k) {
        if (cuentas[k].es(seleccion))
            return static_cast<int>(k);
    }
    return -1;
}

// Why a load read no movement, for the user: the cause the loader could not report itself.
QString motivoSinMovimientos(const QString& file) {
    return QFileInfo(file).size() == 0
               ? QStringLiteral("el fichero está vacío")
               : QStringLiteral("ninguna línea del fichero tiene un movimiento que cargar");
}

const QString kSinGuardar =
    QStringLiteral("se ha salido de la ventana de columnas sin guardar (\"Salir\")");
const QString kSinFecha =
    QStringLiteral("no se ha indicado la columna de la fecha (\"Fecha del Asiento\")");

QString textoNoAbre(const TXlsImport& xls) {
    return QStringLiteral("No se ha podido abrir la hoja de cálculo. ") + xls.ErrorMessage();
}

}  // namespace

std::optional<TPropuestaColumnas> TEstadoCarga::propuestaColumnas(bool extracto,
                                                                  const QString& file) const {
    if (!layouts_)
        return std::nullopt;
    return proponerColumnas(file, layouts_->layoutsGuardados(extracto));
}

bool TEstadoCarga::loadExtracto(const QString& fileName, TFileDataInfo& layout, bool ask) {
    const QString file = ficheroOr(fileName, fFileNameExtracto);
    if (!QFileInfo(file).isFile()) {
        kit_.mostrarMensaje(kExtractoNoExiste);
        return false;
    }
    fIdAperturaStr = fIdReguStr = fIdCierreStr = QStringLiteral("0");
    fExtracto.clear();
    fIsEB = true;
    fNombreCuentaE.clear();
    fCodigoCuentaE.clear();
    fCuentasExtracto.clear();
    fCuentaExtracto = -1;
    fAvisosExtracto.clear();
    TRangoFechas rango;
    TEspera espera(kit_);
    QString error;
    const auto fallo = [&](const QString& message) {
        espera.close();
        fExtracto.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const auto sinCarga = [&](const QString& motivo) {
        return fallo(QStringLiteral("No se ha cargado ningún movimiento del extracto %1: %2")
                         .arg(file, motivo));
    };

    const TTipoFichero tipo = tipoFichero(file);
    if (tipo == TTipoFichero::Norma43) {
        espera.show(QStringLiteral("Cargando norma 43..espere por favor.."));
        bool elegido = true;
        QString text;
        TTramoN43 tramo;
        if (!elegirTramoN43(file, text, tramo, elegido, error))
            return elegido ? fallo(error) : false;
        if (!readNorma43Text(text, tramo, fExtracto, rango, error)) {
            fAvisosExtracto.clear();  // the error says more than the totals
            return fallo(error);
        }
    } else {
        const bool hoja = tipo == TTipoFichero::Hoja;
        TFileDataInfo nuevo;
        TFileDataInfo* work = &layout;
        if (ask) {
            nuevo = TFileDataInfo::sinColumnas(file);
            if (hoja)
                nuevo.fFileType = tftXLS;
            if (mapper_) {
                const auto propuesta = propuestaColumnas(true, file);
                mapper_->showV2Propuesta(QStringLiteral("Información extracto"), nuevo, !hoja,
                                         propuesta ? &*propuesta : nullptr);
            }
            // Left without saving: the layout in force stays as it was.
            if (!mapper_ || !mapper_->guardado())
                return sinCarga(kSinGuardar);
            work = &nuevo;
        } else {
            if (hoja)
                layout.fFileType = tftXLS;
            layout.fPatternColumns.fHasHeader = layout.fPatternColumns.fStartLine > 0;
        }
        const TPatternColumns& pc = work->fPatternColumns;
        if (pc.fFechaPos < 0)
            return sinCarga(kSinFecha);
        std::unique_ptr<TFuenteFilas> src;
        std::unique_ptr<TImportaDiarioXls> xls;
        int f = 0;
        if (!hoja) {
            src = leerTexto(file, error);
            if (!src)
                return fallo(QStringLiteral("Error leyendo el archivo del extracto: ") + error);
            espera.show(QStringLiteral("Cargando extracto..espere por favor.."));
            f = startLineFor(tftCSV, pc.fHasHeader);
        } else {
            espera.show(QStringLiteral("Cargando extracto..espere por favor.."));
            xls = std::make_unique<TImportaDiarioXls>(0);
            xls->SetFileName(file);
            xls->Open();
            f = ask ? startLineFor(tftXLS, pc.fHasHeader) : layout.fPatternColumns.fStartLine;
            src = std::make_unique<TFuenteHoja>(*xls);
        }
        if (ask) {
            TPatternColumns& out = layout.fPatternColumns;
            out.fFechaPos = pc.fFechaPos;
            out.fConceptoPos = pc.fConceptoPos;
            out.fDebePos = pc.fDebePos;
            out.fHaberPos = pc.fHaberPos;
            out.fIdAsientoPos = pc.fIdAsientoPos;
            out.fidSubcuentaPos = pc.fidSubcuentaPos;
            out.fNombreSubcuentaPos = pc.fNombreSubcuentaPos;
            out.fStartLine = f;
            layout.fidApertura = work->fidApertura;
            layout.fidRegu = work->fidRegu;
            layout.fidCierre = work->fidCierre;
        }
        fIdAperturaStr = QString::number(work->fidApertura);
        fIdReguStr = QString::number(work->fidRegu);
        fIdCierreStr = QString::number(work->fidCierre);
        if (xls && xls->Error())
            return fallo(textoNoAbre(*xls));
        if (!leerLineas(*src, hoja, TLado::Extracto, pc, f,
                        {fIdAperturaStr, fIdReguStr, fIdCierreStr}, *this, fExtracto, rango, error))
            return fallo(error);
        if (xls)
            xls->Close();
    }
    espera.close();
    if (fExtracto.empty())
        return sinCarga(motivoSinMovimientos(file));
    if (!rango.empty()) {
        fFechaExtractoInicio = rango.desde;
        fFechaExtractoFin = rango.hasta;
    }
    if (!fAvisosExtracto.isEmpty())
        kit_.mostrarInformacion(QStringLiteral("El fichero Norma 43 no cuadra: ") +
                                    fAvisosExtracto.join(QStringLiteral("; ")),
                                QStringLiteral("  Información"));
    return true;
}

bool TEstadoCarga::elegirTramoN43(const QString& file, QString& text, TTramoN43& tramo,
                                  bool& elegido, QString& error) {
    elegido = true;
    QString readError;
    if (!readTextFile(file, text, &readError)) {
        error = QStringLiteral("Error leyendo el fichero Norma 43: ") + readError;
        return false;
    }
    TRevisionN43 revision = revisarNorma43(text);
    const int n = static_cast<int>(revision.cuentas.size());
    int cuenta = n == 0 ? -1 : 0;
    if (n > 1) {
        cuenta = cuentaNombrada(revision.cuentas, fCuentaN43);
        if (cuenta < 0 && !elegirCuenta_) {
            QStringList lista;
            for (const TCuentaN43& c : revision.cuentas)
                lista.append(c.iban().isEmpty() ? c.etiqueta() : c.iban());
            error = QStringLiteral(
                        "El fichero Norma 43 %1 tiene %2 cuentas y no se ha elegido "
                        "cuál cargar: %3")
                        .arg(file)
                        .arg(n)
                        .arg(lista.join(QStringLiteral(", ")));
            return false;
        }
        if (cuenta < 0) {
            // The wait window would cover the choice.
            kit_.ocultarEspera();
            cuenta = elegirCuenta_->elegirCuenta(file, revision.cuentas);
            if (cuenta < 0 || cuenta >= n) {
                fCuentasExtracto = std::move(revision.cuentas);
                elegido = false;
                return false;
            }
            kit_.mostrarEspera(QStringLiteral("Cargando norma 43..espere por favor.."));
        }
        tramo = revision.tramo(cuenta);
    }
    fAvisosExtracto = revision.avisosDe(n > 1 ? cuenta : -1);
    fCuentasExtracto = std::move(revision.cuentas);
    fCuentaExtracto = cuenta;
    return true;
}

bool TEstadoCarga::loadMayor(const QString& fileName, TFileDataInfo* layout, bool ask) {
    const QString file = ficheroOr(fileName, fFileNameMayor);
    if (!QFileInfo(file).isFile()) {
        kit_.mostrarMensaje(kMayorNoExiste);
        return false;
    }
    clearConciliadosMayor();
    fMayor.clear();
    TRangoFechas rango;
    TEspera espera(kit_);
    QString error;
    const auto fallo = [&](const QString& message) {
        espera.close();
        fMayor.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const auto sinCarga = [&](const QString& motivo) {
        return fallo(QStringLiteral("No se ha cargado ningún movimiento del mayor contable %1: %2")
                         .arg(file, motivo));
    };
    const TTipoFichero tipo = tipoFichero(file);
    if (tipo == TTipoFichero::Norma43)
        return sinCarga(QStringLiteral("el mayor contable se lee de ficheros .csv, .xls o .xlsx"));
    const bool hoja = tipo == TTipoFichero::Hoja;

    TFileDataInfo nuevo = TFileDataInfo::sinColumnas(file);
    TFileDataInfo* work = &nuevo;
    if (ask) {
        if (hoja)
            nuevo.fFileType = tftXLS;
        if (mapper_) {
            const auto propuesta = propuestaColumnas(false, file);
            mapper_->showV2Propuesta(QStringLiteral("Información mayor contable"), nuevo, false,
                                     propuesta ? &*propuesta : nullptr);
        }
        if (!mapper_ || !mapper_->guardado())
            return sinCarga(kSinGuardar);
    } else {
        if (layout)
            work = layout;
        if (hoja)
            work->fFileType = tftXLS;
        work->fPatternColumns.fHasHeader = work->fPatternColumns.fStartLine > 0;
    }
    const TPatternColumns& pc = work->fPatternColumns;
    if (pc.fFechaPos < 0)
        return sinCarga(kSinFecha);
    std::unique_ptr<TFuenteFilas> src;
    std::unique_ptr<TImportaDiarioXls> xls;
    const QString textoEspera = QStringLiteral("Cargando mayor..espere por favor..");
    int f = 0;
    if (!hoja) {
        src = leerTexto(file, error);
        if (!src)
            return fallo(QStringLiteral("Error leyendo el archivo del mayor contable: ") + error);
        f = startLineFor(tftCSV, pc.fHasHeader);
    } else {
        xls = std::make_unique<TImportaDiarioXls>(0);
        xls->SetFileName(file);
        xls->Open();
        f = ask ? startLineFor(tftXLS, pc.fHasHeader) : pc.fStartLine;
        src = std::make_unique<TFuenteHoja>(*xls);
    }
    if (ask && layout) {
        TPatternColumns& out = layout->fPatternColumns;
        out.fFechaPos = pc.fFechaPos;
        out.fConceptoPos = pc.fConceptoPos;
        out.fDebePos = pc.fDebePos;
        out.fHaberPos = pc.fHaberPos;
        out.fIdAsientoPos = pc.fIdAsientoPos;
        out.fidSubcuentaPos = pc.fidSubcuentaPos;
        out.fNombreSubcuentaPos = pc.fNombreSubcuentaPos;
        out.fStartLine = f;
        layout->fidApertura = work->fidApertura;
        layout->fidRegu = work->fidRegu;
        layout->fidCierre = work->fidCierre;
    }
    espera.show(textoEspera);
    fIdAperturaStr = QString::number(work->fidApertura);
    fIdReguStr = QString::number(work->fidRegu);
    fIdCierreStr = QString::number(work->fidCierre);
    if (xls && xls->Error())
        return fallo(textoNoAbre(*xls));
    if (!leerLineas(*src, hoja, TLado::Mayor, pc, f, {fIdAperturaStr, fIdReguStr, fIdCierreStr},
                    *this, fMayor, rango, error))
        return fallo(error);
    if (xls)
        xls->Close();
    espera.close();
    if (fMayor.empty())
        return sinCarga(motivoSinMovimientos(file));
    fFechaMayorInicio = rango.desde;
    fFechaMayorFin = rango.hasta;
    return true;
}

bool TEstadoCarga::loadExtractoConciliacion(const TConciliacion& con) {
    clearConciliadosMayor();
    fExtracto.clear();
    const QString file = ficheroOr(con.fRutaExtracto, fFileNameExtracto);
    if (!QFileInfo(file).isFile()) {
        kit_.mostrarMensaje(kExtractoNoExiste);
        return false;
    }
    const auto fallo = [&](const QString& message) {
        fExtracto.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const TTipoFichero tipo = tipoFichero(file);
    QString error;
    if (tipo == TTipoFichero::Norma43) {
        // Only the reconciliation's own account of a file that holds several.
        QString text;
        if (!readTextFile(file, text, &error))
            return fallo(error);
        const TRevisionN43 revision = revisarNorma43(text);
        TTramoN43 tramo;
        if (revision.cuentas.size() > 1) {
            int cuenta = cuentaNombrada(revision.cuentas, con.fNumeroCuentaE);
            if (cuenta < 0 && elegirCuenta_)
                cuenta = elegirCuenta_->elegirCuenta(file, revision.cuentas);
            if (cuenta < 0 || cuenta >= static_cast<int>(revision.cuentas.size()))
                return false;
            tramo = revision.tramo(cuenta);
        }
        TRangoFechas ignorado;
        if (!readNorma43Text(text, tramo, fExtracto, ignorado, error))
            return fallo(error);
        return true;
    }
    TPatternColumns pc;
    pc.fFechaPos = con.fColFechaIdx_e;
    pc.fConceptoPos = con.fColConceptoIdx_e;
    pc.fDebePos = con.fColDebeIdx_e;
    pc.fHaberPos = con.fColHaberIdx_e;
    pc.fIdAsientoPos = con.fColAsientoIdx_e;
    const bool hoja = tipo == TTipoFichero::Hoja;
    try {
        if (hoja) {
            TImportaDiarioXls xls(0);
            xls.SetFileName(file);
            xls.Open();
            if (xls.Error())
                return fallo(textoNoAbre(xls));
            TFuenteHoja src(xls);
            leerLineasVista(src, true, TLado::Extracto, pc, con.fStartLine_e, {}, fExtracto);
            xls.Close();
        } else {
            const std::unique_ptr<TFuenteTexto> src = leerTexto(file, error);
            if (!src)
                return fallo(QStringLiteral("Error leyendo el archivo del extracto: ") + error);
            leerLineasVista(*src, false, TLado::Extracto, pc, con.fStartLine_e, {}, fExtracto);
        }
    } catch (const TImportError& e) {
        return fallo(e.text());
    }
    return true;
}

bool TEstadoCarga::loadMayorConciliacion(const TConciliacion& con) {
    fIdAperturaStr = fIdReguStr = fIdCierreStr = QStringLiteral("0");
    clearConciliadosMayor();
    fMayor.clear();
    const QString file = ficheroOr(con.fRutaMayor, fFileNameMayor);
    if (!QFileInfo(file).isFile()) {
        kit_.mostrarMensaje(kMayorNoExiste);
        return false;
    }
    TPatternColumns pc;
    pc.fIdAsientoPos = con.fColAsientoIdx;
    pc.fFechaPos = con.fColFechaIdx;
    pc.fConceptoPos = con.fColConceptoIdx;
    pc.fDebePos = con.fColDebeIdx;
    pc.fHaberPos = con.fColHaberIdx;
    fIdAperturaStr = QString::number(con.fIdApertura_m);
    fIdReguStr = QString::number(con.fIdRegu_m);
    fIdCierreStr = QString::number(con.fIdCierre_m);
    const TEspeciales especiales{fIdAperturaStr, fIdReguStr, fIdCierreStr};
    TEspera espera(kit_);
    const auto fallo = [&](const QString& message) {
        espera.close();
        fMayor.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const QString textoEspera = QStringLiteral("Cargando mayor contable..espere por favor..");
    const TTipoFichero tipo = tipoFichero(file);
    QString error;
    try {
        if (tipo == TTipoFichero::Hoja) {
            espera.show(textoEspera);
            TImportaDiarioXls xls(0);
            xls.SetFileName(file);
            xls.Open();
            if (xls.Error())
                return fallo(textoNoAbre(xls));
            TFuenteHoja src(xls);
            leerLineasVista(src, true, TLado::Mayor, pc, con.fStartLine, especiales, fMayor);
            xls.Close();
        } else if (tipo == TTipoFichero::Texto) {
            const std::unique_ptr<TFuenteTexto> src = leerTexto(file, error);
            if (!src)
                return fallo(QStringLiteral("Error leyendo el archivo del mayor contable: ") +
                             error);
            espera.show(textoEspera);
            leerLineasVista(*src, false, TLado::Mayor, pc, con.fStartLine, especiales, fMayor);
        }
    } catch (const TImportError& e) {
        return fallo(e.text());
    }
    espera.close();
    return true;
}
