#pragma once

#include <QString>
#include <functional>

#include "core/DateValue.h"
#include "core/DialogKit.h"
#include "core/Records.h"
#include "core/Resultado.h"
#include "import/ColumnMapper.h"
#include "import/FileDataInfo.h"
#include "import/Movimientos.h"
#include "import/Norma43Cuentas.h"
#include "import/PropuestaColumnas.h"

struct TEspeciales;
struct TRangoFechas;

// The loaded statement ("extracto") and ledger ("mayor") of the reconciliation being made, with
// their layouts, date ranges and sub-account fields, and the loaders that fill them. The main
// window owns one and shows it; the reconciliation run and the command line drive the same
// loaders without a window. Messages and the wait window go through the dialog kit, the column
// mapping window through the mapper (absent: every question is left as "Salir" would).
//
// Loaders report a failure where it happens and return false; on any failure the wait window is
// closed and nothing of the failed input stays loaded (the date range keeps its old value).
class TEstadoCarga {
  public:
    TEstadoCarga(TDialogKit& kit, TColumnMapper* mapper = nullptr);
    TEstadoCarga(const TEstadoCarga&) = delete;
    TEstadoCarga& operator=(const TEstadoCarga&) = delete;

    // Loads a statement: Norma 43, ";" text (.csv) or spreadsheet (.xls, .xlsx). A blank
    // `fileName` means fFileNameExtracto. With `ask` the user confirms a new layout in the
    // column mapping window and what was chosen is copied into `layout`; without, `layout` is
    // used as stored. True when at least one movement was loaded.
    [[nodiscard]] bool loadExtracto(const QString& fileName, TFileDataInfo& layout, bool ask);
    // Loads a ledger (.csv, .xls, .xlsx only); `layout` may be null (then nothing is copied
    // back and, without `ask`, every column is absent).
    [[nodiscard]] bool loadMayor(const QString& fileName, TFileDataInfo* layout, bool ask);
    // Reloads the kept statement or ledger of a stored reconciliation for viewing, with its
    // stored layout: every line is kept as read, nothing else of the state changes.
    [[nodiscard]] bool loadExtractoConciliacion(const TConciliacion& con);
    [[nodiscard]] bool loadMayorConciliacion(const TConciliacion& con);

    // Where a new layout's proposal comes from: the company's stored reconciliations (null:
    // nothing is proposed). Not owned.
    void setLayoutsGuardados(const TLayoutsGuardados* layouts) { layouts_ = layouts; }
    // The layout proposed for a new statement or ledger file, if any.
    std::optional<TPropuestaColumnas> propuestaColumnas(bool extracto, const QString& file) const;

    // Clears the match marks of every ledger entry and runs the result-clearing hook.
    void clearConciliadosMayor();
    // The statement or ledger page emptied: file name, sub-account fields, dates, movements.
    void clearExtracto();
    void clearMayor();
    // Back to the values of a freshly opened company; the two layouts are kept.
    void reset();

    // The window that asks which account of a multi-account Norma 43 file to load (may be
    // null: then only fCuentaN43 can choose, and without it such a file does not load).
    void setElegirCuenta(TElegirCuentaN43* elegir) { elegirCuenta_ = elegir; }

    // Called by clearConciliadosMayor so the owner of the match result can empty its index.
    std::function<void()> onClearConciliados;

    TMovimientos fExtracto;  // statement movements in load order, indexed by key
    TMovimientos fMayor;     // ledger entries likewise
    TFileDataInfo fExtractoColData;
    TFileDataInfo fMayorColData;
    TDate fFechaExtractoInicio = kNoDate;
    TDate fFechaExtractoFin = kNoDate;
    TDate fFechaMayorInicio = kNoDate;
    TDate fFechaMayorFin = kNoDate;
    // True for a bank's statement; false once the statement named a sub-account. The page's
    // "Es entidad bancaria" box follows it after each statement load.
    bool fIsEB = true;
    QString fNombreCuentaE;
    QString fCodigoCuentaE;
    QString fCodigoCuentaM;
    QString fNombreCuentaM;
    // Journal entry numbers, as text, of the opening, regularisation and closing entries whose
    // lines the last load left out ("0" = none).
    QString fIdAperturaStr = QStringLiteral("0");
    QString fIdReguStr = QStringLiteral("0");
    QString fIdCierreStr = QStringLiteral("0");
    // The account (CCC or IBAN) to take from a Norma 43 file holding several without asking;
    // empty, or not in the file: the user is asked.
    QString fCuentaN43;
    // From the last Norma 43 statement: the accounts of the file (none without record 11), the
    // index of the one loaded (-1: no account) and the warnings shown after the load.
    std::vector<TCuentaN43> fCuentasExtracto;
    int fCuentaExtracto = -1;
    QStringList fAvisosExtracto;
    // The file fields of the statement and ledger pages, used when a loader gets no name.
    QString fFileNameExtracto;
    QString fFileNameMayor;

  private:
    // Reads a Norma 43 statement's text, its accounts and checks (into fCuentasExtracto and
    // fAvisosExtracto) and the lines of the account to load (asked when there are several).
    // `elegido` is false when the user left the choice; otherwise a false return has its
    // reason in `error`.
    [[nodiscard]] bool elegirTramoN43(const QString& file, QString& text, TTramoN43& tramo,
                                      bool& elegido, QString& error);

    class TEspera;
    struct TLadoColumnas;
    static const TLadoColumnas kLadoExtracto;
    static const TLadoColumnas kLadoMayor;
    // Reads one side's delimited text or spreadsheet `file` into `out` with `layout` (asked
    // first when `ask`, and then written back; null reads with no columns), showing the
    // side's wait text once the input is open.
    [[nodiscard]] TResultado<> leerConColumnas(const QString& file, bool hoja,
                                               const TLadoColumnas& lado, TFileDataInfo* layout,
                                               bool ask, TEspera& espera, TMovimientos& out,
                                               TRangoFechas& rango);

    // A kept input of one side shown again from `file` (see leerLineasVista); with a
    // `textoEspera`, under the wait window once the input is open.
    [[nodiscard]] TResultado<> leerVista(const QString& file, bool hoja, const TLadoColumnas& lado,
                                         const TPatternColumns& pc, int f,
                                         const TEspeciales& especiales, const QString& textoEspera,
                                         TEspera& espera, TMovimientos& out);

    TDialogKit& kit_;
    TColumnMapper* mapper_;
    TElegirCuentaN43* elegirCuenta_ = nullptr;
    const TLayoutsGuardados* layouts_ = nullptr;
};
