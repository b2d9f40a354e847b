#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/DateValue.h"
#include "core/Money.h"
#include "core/Records.h"
#include "core/TipoFichero.h"
#include "reports/FuenteInforme.h"
#include "reports/NodoConExcelWriter.h"
#include "reports/ShowFile.h"

class TDialogKit;

// Report generation and the viewing of stored files, as the main window runs them: period
// balances, the report workbook with its PDF, the attached copy, time-stamped copies for
// viewing and the reopening of stored inputs. The window's state is read through `fuente` at
// the moment a report is made; nothing here is a window.
class TInformeService final : public TPasoInforme {
  public:
    // Reloads a stored input (statement or ledger) into the window and shows its step.
    using TInputLoader = std::function<bool(const TConciliacion& con, TTipoFichero tipo)>;

    // `fuente` outlives the service.
    TInformeService(TDialogKit& kit, const TFuenteInforme& fuente);
    // How files reach the desktop, the clock of the time stamps, the rebuild of the
    // reconciliations tree and the input reload; all have working defaults except the reload.
    void setShellOpen(TShellOpen open) { fShellOpen = std::move(open); }
    void setClock(std::function<TDateTime()> clock) { fClock = std::move(clock); }
    void setOnArbolChanged(std::function<void()> hook) { fOnArbolChanged = std::move(hook); }
    void setInputLoader(TInputLoader loader) { fInputLoader = std::move(loader); }

    // Period balances of the last doComputeBalances: debit minus credit of the movements in
    // the period, rounded to ten-thousandths at every step.
    Money saldoExtracto() const { return fSaldoExtracto; }
    Money saldoContabilidad() const { return fSaldoContabilidad; }

    void doComputeBalances(TDate startDate, TDate endDate);
    // Both limits included; the time of day plays no part.
    static bool isInPeriod(const TNodo& movement, TDate startDate, TDate endDate);

    // Writes the report workbook projects/<cod>/<id>/informe_<stamp>.xlsx and its PDF (same
    // stamp), sets the balances and the four report fields of `con`, stores the report's file
    // row when asked and offers to open the PDF. False when a stored input is missing (with
    // its message) or the workbook could not be written (silently; lastError() says why). A
    // PDF that cannot be made leaves the workbook as the report and still answers true.
    [[nodiscard]] bool doGenerateReport(TConciliacion& con, bool storeFileRecord);
    // Copies the report to informeAdjunto.xlsx beside it and stores that file row; failures
    // are silent. Once the copy is made the reconciliations tree is rebuilt, whether or not
    // the row was stored.
    void doCopyAttachment(TConciliacion& con);
    // The run's report step: the report with its file row, then the attached copy.
    TResultado<> generarInforme(TConciliacion& con) override {
        if (doGenerateReport(con, true))
            return {};
        return TFallo{fLastError};
    }
    void copiarAdjunto(TConciliacion& con) override { doCopyAttachment(con); }
    // The report column of the reconciliations tree: an existing report is generated again
    // first when its reconciliation needs it (the flag is cleared, also in the database, only
    // when that worked), then shown through a copy, unless the user answered No to the
    // generation's "¿ Desea abrirlo ?". Nothing happens without a report file.
    void doOpenInforme(TConciliacion& con);
    // Why the last report workbook could not be written.
    QString lastError() const { return fLastError; }
    // The answer to the last generation's "¿ Desea abrirlo ?" (true: the PDF was handed to the
    // desktop); empty when it was not asked.
    std::optional<bool> abrirRespondido() const { return fAbrirRespondido; }

    // Shows a stored file through a time-stamped copy in TEMP: a statement, a ledger, or a
    // report (or its attached copy), whose PDF is preferred when it exists. False when the copy
    // could not be made (with its message) or the desktop refused it.
    bool doShowFileCopy(const QString& path, TTipoFichero tipo);
    // A statement or ledger reloads that stored input through the loader; other kinds do
    // nothing.
    bool doOpenInput(const TConciliacion& con, TTipoFichero tipo);
    // The same by the store's number of the kind (tipoFicheroDe: unknown numbers are reports).
    bool doShowFileCopy(const QString& path, int kind) {
        return doShowFileCopy(path, tipoFicheroDe(kind));
    }
    bool doOpenInput(const TConciliacion& con, int kind) {
        return doOpenInput(con, tipoFicheroDe(kind));
    }

  private:
    TDateTime now() const;

    TDialogKit& fKit;
    const TFuenteInforme& fFuente;
    Money fSaldoExtracto;
    Money fSaldoContabilidad;
    TShellOpen fShellOpen = desktopShellOpen();
    std::function<TDateTime()> fClock;
    std::function<void()> fOnArbolChanged;
    TInputLoader fInputLoader;
    QString fLastError;
    std::optional<bool> fAbrirRespondido;
    bool fAbrirAlGenerar = true;
};
