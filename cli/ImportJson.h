#pragma once

#include <QString>
#include <optional>

#include "core/ConsoleDialogKit.h"
#include "import/EstadoCarga.h"

class TJsonCli;

// Loading a statement or a ledger from the command line exactly as the program does with a
// stored layout (nothing is asked), and the JSON of the result. Shared by every command that
// loads inputs.

// Console dialog kit that also remembers whether the loaders said anything.
class TCliDialogKit : public TConsoleDialogKit {
  public:
    bool mostrarError(const QString& aCaption, const QString& captionMensaje) override {
        dicho_ = true;
        return TConsoleDialogKit::mostrarError(aCaption, captionMensaje);
    }
    void mostrarMensaje(const QString& text) override {
        dicho_ = true;
        TConsoleDialogKit::mostrarMensaje(text);
    }
    bool dicho() const { return dicho_; }
    void olvidar() { dicho_ = false; }

  private:
    bool dicho_ = false;
};

enum class TLadoCli { Extracto, Mayor };

// Reads a LAYOUT ("fecha=1,concepto=2,debe=3,haber=4,cabecera=si,apertura=1") into `layout`:
// one-based columns (0 = none), the first data line fixed from cabecera and the kind of
// `fileName`, the special entries. False with the reason in `error` for a wrong layout.
[[nodiscard]] bool parseColumnas(const QString& text, const QString& fileName,
                                 TFileDataInfo& layout, QString& error);

// The Spanish description of LAYOUT for the commands' help.
QString ayudaColumnas();

// Loads `fileName` into `st` with the layout `columnas` (none: every column absent); `cuenta`
// (CCC or IBAN) chooses the account of a Norma 43 statement. Returns kExitOk; kExitUsage when
// the layout is wrong, a text or spreadsheet file comes without one or with `cuenta`;
// kExitFailure when the load fails or a Norma 43 statement holds several accounts and `cuenta`
// names none of them. Every failure has been printed on stderr.
int cargarFicheroCli(TEstadoCarga& st, TCliDialogKit& kit, TLadoCli lado, const QString& fileName,
                     const std::optional<QString>& columnas,
                     const std::optional<QString>& cuenta = std::nullopt);

// The Spanish description of --cuenta for the commands' help.
QString ayudaCuenta();

// {"movimientos": [{"id", "fecha", "concepto", "debe", "haber", "asiento"}...], "desde",
// "hasta", "esEntidadBancaria", "codigoSubcuenta", "nombreSubcuenta"} of one loaded side; a
// statement adds "cuentas" (the accounts of a Norma 43 file) and "avisos" (what does not add
// up).
void escribirCarga(TJsonCli& json, const TEstadoCarga& st, TLadoCli lado);
