/*
 * Fills the statement and ledger movements of TEstadoCarga from Norma 43, ";" text or spreadsheet
 * files, and empties them again. loadExtracto and loadMayor resolve the file name and clear their
 * side. A Norma 43 statement is then read through elegirTramoN43 and readNorma43Text; any other
 * input goes through leerConColumnas, which settles a column layout (asked in the mapper or taken
 * as stored) and hands a row source to leerLineas. The two ...Conciliacion loaders build a layout
 * from a stored reconciliation and read through leerVista. Each loader reports its own failure
 * through the dialog kit, and a TEspera on the stack hides the wait window on every return path.
 */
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

// A blank or whitespace-only name falls back to the page's file field, so "  " loads
// fFileNameExtracto; a non-blank name is returned untrimmed.
QString ficheroOr(const QString& fileName, const QString& pageField) {
    return fileName.trimmed().isEmpty() ? pageField : fileName;
}

// A ";" text input, or the reason it cannot be read.
TResultado<std::unique_ptr<TFuenteTexto>> leerTexto(const QString& fileName) {
    QString text;
    QString error;
    if (!readTextFile(fileName, text, &error))
        return TFallo{error};
    // The source keeps the whole text plus one view per line, so a large file can exhaust memory
    // here; bad_alloc becomes a failure that names the file instead of ending the program.
    try {
        return std::make_unique<TFuenteTexto>(std::move(text));
    } catch (const std::bad_alloc&) {
        return TFallo{
            QStringLiteral("el fichero %1 no cabe en la memoria disponible").arg(fileName)};
    }
}

}  // namespace

// The wait window of one load: shown on demand, closed exactly once, also on early returns.
class TEstadoCarga::TEspera {
  public:
    explicit TEspera(TDialogKit& kit) : kit_(kit) {}
    ~TEspera() { close(); }
    void show(const QString& text) {
        kit_.mostrarEspera(text);
        shown_ = true;
    }
    // Hides only when this object showed the window and then clears the flag, so an explicit close
    // before an error box and the destructor's close never hide twice.
    void close() {
        if (shown_)
            kit_.ocultarEspera();
        shown_ = false;
    }

  private:
    TDialogKit& kit_;
    bool shown_ = false;
};

// What tells the statement and the ledger apart when a delimited or spreadsheet input is read.
struct TEstadoCarga::TLadoColumnas {
    TLado lado;
    QString tituloMapper;
    QString errorLectura;  // followed by the reader's reason
    QString textoEspera;
    QString sinCarga;  // %1 the file, %2 why nothing was loaded
};

// Texts for the statement side, with kLadoMayor below as the ledger counterpart. sinCarga takes
// the file as %1 and the reason as %2, for example kSinGuardar or the result of
// motivoSinMovimientos.
const TEstadoCarga::TLadoColumnas TEstadoCarga::kLadoExtracto{
    TLado::Extracto, QStringLiteral("Información extracto"),
    QStringLiteral("Error leyendo el archivo del extracto: "),
    QStringLiteral("Cargando extracto..espere por favor.."),
    QStringLiteral("No se ha cargado ningún movimiento del extracto %1: %2")};
const TEstadoCarga::TLadoColumnas TEstadoCarga::kLadoMayor{
    TLado::Mayor, QStringLiteral("Información mayor contable"),
    QStringLiteral("Error leyendo el archivo del mayor contable: "),
    QStringLiteral("Cargando mayor..espere por favor.."),
    QStringLiteral("No se ha cargado ningún movimiento del mayor contable %1: %2")};

TEstadoCarga::TEstadoCarga(TDialogKit& kit, TColumnMapper* mapper) : kit_(kit), mapper_(mapper) {}

// The match marks are cleared while the ledger nodes still exist, before any caller empties
// fMayor; the hook runs afterwards and only when it is set.
void TEstadoCarga::clearConciliadosMayor() {
    for (const auto& nodo : fMayor.nodos())
        nodo->fConciliado.clear();
    if (onClearConciliados)
        onClearConciliados();
}

// Unlike the reset inside loadExtracto, this also forgets the file name and the date range.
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

// The layouts fExtractoColData and fMayorColData and the preset fCuentaN43 are not touched.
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
    // A blank selection matches no account; otherwise the first account whose es() accepts it
    // wins.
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
    // This is called only after the file was found to exist, so size 0 means an empty file rather
    // than a missing one. Any other size means lines were read but none of them produced a
    // movement.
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
    // Without a layout source nothing is proposed; otherwise proponerColumnas matches file against
    // the stored layouts of the requested side.
    return proponerColumnas(file, layouts_->layoutsGuardados(extracto));
}

bool TEstadoCarga::loadExtracto(const QString& fileName, TFileDataInfo& layout, bool ask) {
    const QString file = ficheroOr(fileName, fFileNameExtracto);
    if (!QFileInfo(file).isFile()) {
        kit_.mostrarMensaje(kExtractoNoExiste);
        return false;
    }
    // Everything a statement load derives is reset first, but the date range keeps its old value
    // until a load produces a new one.
    fIdAperturaStr = fIdReguStr = fIdCierreStr = QStringLiteral("0");
    fExtracto.clear();
    fIsEB = true;
    fNombreCuentaE.clear();
    fCodigoCuentaE.clear();
    fCuentasExtracto.clear();
    fCuentaExtracto = -1;
    fAvisosExtracto.clear();
    TRangoFechas rango;
    // It is declared before any show, so its destructor hides the wait window on every return
    // below.
    TEspera espera(kit_);
    QString error;
    // Each failure path hides the window before the error box, so the box is not covered, and
    // empties fExtracto so no partial statement stays loaded.
    const auto fallo = [&](const QString& message) {
        espera.close();
        fExtracto.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const auto sinCarga = [&](const QString& motivo) {
        return fallo(kLadoExtracto.sinCarga.arg(file, motivo));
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
        // Text and spreadsheet statements share the ledger's path; the layout is passed by address
        // so that leerConColumnas can write an asked layout back.
        const TResultado<> leido = leerConColumnas(file, tipo == TTipoFichero::Hoja, kLadoExtracto,
                                                   &layout, ask, espera, fExtracto, rango);
        if (!leido)
            return fallo(leido.razon());
    }
    espera.close();
    // An empty result after a successful read is still a failure, and its reason is inferred from
    // the file size.
    if (fExtracto.empty())
        return sinCarga(motivoSinMovimientos(file));
    // A read that found no dates leaves the previous range in place.
    if (!rango.empty()) {
        fFechaExtractoInicio = rango.desde;
        fFechaExtractoFin = rango.hasta;
    }
    // Norma 43 totals that do not add up are shown as information after a successful load, joined
    // with "; ".
    if (!fAvisosExtracto.isEmpty())
        kit_.mostrarInformacion(QStringLiteral("El fichero Norma 43 no cuadra: ") +
                                    fAvisosExtracto.join(QStringLiteral("; ")),
                                QStringLiteral("  Información"));
    return true;
}

bool TEstadoCarga::elegirTramoN43(const QString& file, QString& text, TTramoN43& tramo,
                                  bool& elegido, QString& error) {
    // It is set true first so that every error return below carries a reason in error; only an
    // abandoned choice sets it false.
    elegido = true;
    QString readError;
    if (!readTextFile(file, text, &readError)) {
        error = QStringLiteral("Error leyendo el fichero Norma 43: ") + readError;
        return false;
    }
    TRevisionN43 revision = revisarNorma43(text);
    const int n = static_cast<int>(revision.cuentas.size());
    // With no accounts cuenta is -1, and with a single account it is 0 and tramo keeps its default
    // value. Only a file with several accounts picks a tramo.
    int cuenta = n == 0 ? -1 : 0;
    if (n > 1) {
        // fCuentaN43 picks the account without asking when it names one; for example, an IBAN that
        // matches the second account gives 1.
        cuenta = cuentaNombrada(revision.cuentas, fCuentaN43);
        // Without a chooser the failure message lists each account by its IBAN, or by its label
        // when the IBAN is empty.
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
            // Any answer outside 0..n-1 counts as leaving the choice. The accounts are still
            // stored in fCuentasExtracto, and fCuentaExtracto stays at the -1 set by loadExtracto.
            if (cuenta < 0 || cuenta >= n) {
                fCuentasExtracto = std::move(revision.cuentas);
                elegido = false;
                return false;
            }
            // The window is shown again directly through the kit; TEspera still counts it as
            // shown, so its later close hides it.
            kit_.mostrarEspera(QStringLiteral("Cargando norma 43..espere por favor.."));
        }
        tramo = revision.tramo(cuenta);
    }
    // A file with one account or none asks for its warnings with -1; a file with several accounts
    // asks for the warnings of the chosen one.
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
    // The match marks and the match result are cleared before the ledger is emptied.
    clearConciliadosMayor();
    fMayor.clear();
    TRangoFechas rango;
    TEspera espera(kit_);
    const auto fallo = [&](const QString& message) {
        espera.close();
        fMayor.clear();
        kit_.mostrarError(message, kCaptionError);
        return false;
    };
    const auto sinCarga = [&](const QString& motivo) {
        return fallo(kLadoMayor.sinCarga.arg(file, motivo));
    };
    const TTipoFichero tipo = tipoFichero(file);
    // A ledger is never parsed as Norma 43; such a file is refused with a reason.
    if (tipo == TTipoFichero::Norma43)
        return sinCarga(QStringLiteral("el mayor contable se lee de ficheros .csv, .xls o .xlsx"));
    const bool hoja = tipo == TTipoFichero::Hoja;

    const TResultado<> leido =
        leerConColumnas(file, hoja, kLadoMayor, layout, ask, espera, fMayor, rango);
    if (!leido)
        return fallo(leido.razon());
    espera.close();
    if (fMayor.empty())
        return sinCarga(motivoSinMovimientos(file));
    // Unlike the statement, the ledger takes rango as read, without checking rango.empty().
    fFechaMayorInicio = rango.desde;
    fFechaMayorFin = rango.hasta;
    return true;
}

TResultado<> TEstadoCarga::leerConColumnas(const QString& file, bool hoja,
                                           const TLadoColumnas& lado, TFileDataInfo* layout,
                                           bool ask, TEspera& espera, TMovimientos& out,
                                           TRangoFechas& rango) {
    const bool extracto = lado.lado == TLado::Extracto;
    // The ask path fills this fresh layout in the mapper, so a stored layout is written only after
    // the user saves. Without ask and without a layout, its absent columns make the read fail at
    // the date check below.
    TFileDataInfo nuevo = TFileDataInfo::sinColumnas(file);
    TFileDataInfo* work = &nuevo;
    if (ask) {
        if (hoja)
            nuevo.fFileType = tftXLS;
        // Without a mapper the window is skipped and the guardado check below fails, just as if
        // the user had left without saving.
        if (mapper_) {
            const auto propuesta = propuestaColumnas(extracto, file);
            mapper_->showV2Propuesta(lado.tituloMapper, nuevo, extracto && !hoja,
                                     propuesta ? &*propuesta : nullptr);
        }
        // Left without saving: the layout in force stays as it was.
        if (!mapper_ || !mapper_->guardado())
            return TFallo{lado.sinCarga.arg(file, kSinGuardar)};
    } else {
        // Without ask, the given layout is read as stored, but its spreadsheet type and header
        // flag are overwritten on it.
        if (layout)
            work = layout;
        if (hoja)
            work->fFileType = tftXLS;
        // The header flag is derived from the start line: for text, fStartLine 1 gives a header
        // and f = 1 below, while 0 gives no header and f = 0.
        work->fPatternColumns.fHasHeader = work->fPatternColumns.fStartLine > 0;
    }
    const TPatternColumns& pc = work->fPatternColumns;
    // Nothing can be read without a date column, whatever else is mapped.
    if (pc.fFechaPos < 0)
        return TFallo{lado.sinCarga.arg(file, kSinFecha)};
    std::unique_ptr<TFuenteFilas> src;
    std::unique_ptr<TImportaDiarioXls> xls;
    QString error;
    int f = 0;
    if (!hoja) {
        TResultado<std::unique_ptr<TFuenteTexto>> texto = leerTexto(file);
        if (!texto)
            return TFallo{lado.errorLectura + texto.razon()};
        src = std::move(*texto);
        // For text the wait window appears only after the file was read, so a read error is shown
        // without it; for a spreadsheet it appears before the file is opened.
        espera.show(lado.textoEspera);
        f = startLineFor(tftCSV, pc.fHasHeader);
    } else {
        espera.show(lado.textoEspera);
        xls = std::make_unique<TImportaDiarioXls>(0);
        xls->SetFileName(file);
        xls->Open();
        // An asked spreadsheet starts at row 2 with a header and at row 1 without one; a stored
        // spreadsheet uses its fStartLine row as given.
        f = ask ? startLineFor(tftXLS, pc.fHasHeader) : pc.fStartLine;
        src = std::make_unique<TFuenteHoja>(*xls);
    }
    // Only an asked layout is written back, and only the seven positions, the start line just
    // computed and the three entry numbers. The file type, the separators, the document column and
    // the header flag of layout keep their values.
    if (ask && layout) {
        TPatternColumns& copia = layout->fPatternColumns;
        copia.fFechaPos = pc.fFechaPos;
        copia.fConceptoPos = pc.fConceptoPos;
        copia.fDebePos = pc.fDebePos;
        copia.fHaberPos = pc.fHaberPos;
        copia.fIdAsientoPos = pc.fIdAsientoPos;
        copia.fidSubcuentaPos = pc.fidSubcuentaPos;
        copia.fNombreSubcuentaPos = pc.fNombreSubcuentaPos;
        copia.fStartLine = f;
        layout->fidApertura = work->fidApertura;
        layout->fidRegu = work->fidRegu;
        layout->fidCierre = work->fidCierre;
    }
    // The entry numbers also go into the state's strings, which are the especiales handed to
    // leerLineas.
    fIdAperturaStr = QString::number(work->fidApertura);
    fIdReguStr = QString::number(work->fidRegu);
    fIdCierreStr = QString::number(work->fidCierre);
    // The spreadsheet's open error is checked only after the layout and the entry numbers have
    // been set, and before any row is read.
    if (xls && xls->Error())
        return TFallo{textoNoAbre(*xls)};
    // leerLineas runs from f over the source, filling out and rango, and a false return leaves its
    // reason in error. The spreadsheet is closed explicitly only on success; on failure it is left
    // to its unique_ptr.
    if (!leerLineas(*src, hoja, lado.lado, pc, f, {fIdAperturaStr, fIdReguStr, fIdCierreStr}, *this,
                    out, rango, error))
        return TFallo{error};
    if (xls)
        xls->Close();
    return {};
}

TResultado<> TEstadoCarga::leerVista(const QString& file, bool hoja, const TLadoColumnas& lado,
                                     const TPatternColumns& pc, int f,
                                     const TEspeciales& especiales, const QString& textoEspera,
                                     TEspera& espera, TMovimientos& out) {
    // A TImportError, such as the one TFuenteTexto::campo throws for a line that is short of a
    // column, becomes the failure reason instead of escaping.
    try {
        if (hoja) {
            // An empty textoEspera reads without any wait window, which is how
            // loadExtractoConciliacion calls it.
            if (!textoEspera.isEmpty())
                espera.show(textoEspera);
            // TFuenteHoja holds a reference to this spreadsheet, so both live only inside this
            // branch.
            TImportaDiarioXls xls(0);
            xls.SetFileName(file);
            xls.Open();
            if (xls.Error())
                return TFallo{textoNoAbre(xls)};
            TFuenteHoja src(xls);
            leerLineasVista(src, true, lado.lado, pc, f, especiales, out);
            xls.Close();
        } else {
            const TResultado<std::unique_ptr<TFuenteTexto>> src = leerTexto(file);
            if (!src)
                return TFallo{lado.errorLectura + src.razon()};
            if (!textoEspera.isEmpty())
                espera.show(textoEspera);
            leerLineasVista(**src, false, lado.lado, pc, f, especiales, out);
        }
    } catch (const TImportError& e) {
        return TFallo{e.text()};
    }
    return {};
}

bool TEstadoCarga::loadExtractoConciliacion(const TConciliacion& con) {
    // The match marks are cleared and the statement emptied before the file is checked, so a
    // missing file also leaves no statement loaded.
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
        // When the file has several accounts, the reconciliation's fNumeroCuentaE picks one, and
        // otherwise the chooser does if it is set. No pick, or a pick out of range, returns false
        // without a message.
        if (revision.cuentas.size() > 1) {
            int cuenta = cuentaNombrada(revision.cuentas, con.fNumeroCuentaE);
            if (cuenta < 0 && elegirCuenta_)
                cuenta = elegirCuenta_->elegirCuenta(file, revision.cuentas);
            if (cuenta < 0 || cuenta >= static_cast<int>(revision.cuentas.size()))
                return false;
            tramo = revision.tramo(cuenta);
        }
        // The Norma 43 dates are discarded; a view reload updates neither the statement range nor
        // fCuentasExtracto and fAvisosExtracto.
        TRangoFechas ignorado;
        if (!readNorma43Text(text, tramo, fExtracto, ignorado, error))
            return fallo(error);
        return true;
    }
    // Only the five statement columns that a reconciliation stores are set, and the sub-account
    // columns stay -1.
    TPatternColumns pc;
    pc.fFechaPos = con.fColFechaIdx_e;
    pc.fConceptoPos = con.fColConceptoIdx_e;
    pc.fDebePos = con.fColDebeIdx_e;
    pc.fHaberPos = con.fColHaberIdx_e;
    pc.fIdAsientoPos = con.fColAsientoIdx_e;
    // This window is never shown, because leerVista gets an empty wait text.
    TEspera sinEspera(kit_);
    const TResultado<> leido = leerVista(file, tipo == TTipoFichero::Hoja, kLadoExtracto, pc,
                                         con.fStartLine_e, {}, QString(), sinEspera, fExtracto);
    if (!leido)
        return fallo(leido.razon());
    return true;
}

bool TEstadoCarga::loadMayorConciliacion(const TConciliacion& con) {
    // The entry numbers are reset before the file check and then replaced with the
    // reconciliation's own, which leerVista uses as especiales.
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
    const TTipoFichero tipo = tipoFichero(file);
    // Only text and spreadsheet ledgers are read here; for any other kind of file, fMayor stays
    // empty.
    if (tipo == TTipoFichero::Hoja || tipo == TTipoFichero::Texto) {
        const TResultado<> leido = leerVista(
            file, tipo == TTipoFichero::Hoja, kLadoMayor, pc, con.fStartLine, especiales,
            QStringLiteral("Cargando mayor contable..espere por favor.."), espera, fMayor);
        if (!leido)
            return fallo(leido.razon());
    }
    espera.close();
    return true;
}
