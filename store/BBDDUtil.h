#pragma once

#include <QMap>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/DialogKit.h"
#include "core/Records.h"
#include "store/DbConnection.h"

// Lookup dictionaries text -> text (banks, bank accounts, ledger sub-accounts).
using TStringDict = QMap<QString, QString>;
// The company's reconciliations by identifier; the dictionary owns them.
using TConciliacionDict = std::map<int, std::unique_ptr<TConciliacion>>;
// Stored differences of one reconciliation by row identifier; the dictionary owns them.
using TDiferenciasDict = std::map<int, std::unique_ptr<TNodoCon>>;

// What every store operation works with: the calling window's open connection and the dialog
// kit its messages go through.
struct TBBDDContext {
    TDbConnection& adoConnection;
    TDialogKit& kit;
};

// Every statement of the program on its database. Class-level operations only. Each one runs
// its own query objects on the given connection; a failure of the database layer is shown in
// the error dialog (caption "  Error") as the operation's message directly followed by the
// engine's text, and the operation returns its failure result.
class TBBDDUtil {
  public:
    TBBDDUtil() = delete;

    // ---- connection and schema ----

    // Opens `adoConnection` on the database the settings name (settingsTarget). False when it
    // cannot be opened; nothing is shown, `why` gets which database and the engine's reason.
    // `isLocal` is not used.
    [[nodiscard]] static bool getConnectionADOCod(TDbConnection& adoConnection, bool isLocal,
                                                  QString* why = nullptr);
    // Same on a given database file through the embedded engine (tests).
    [[nodiscard]] static bool getConnectionADOCod(TDbConnection& adoConnection, bool isLocal,
                                                  const QString& database);
    [[nodiscard]] static bool getConnectionADOCod(TDbConnection& adoConnection, bool isLocal,
                                                  const TDbTarget& target, QString* why = nullptr);
    // The program's database: on the server the settings name, or DATADIRECTORY (default
    // datos/C43.FDB) under the current directory through the embedded engine.
    static TDbTarget settingsTarget();
    // The embedded database file of the settings; datos/C43.FDB by default.
    static QString defaultDatabase();
    // Adds the three entry-number columns to an older `fichero` table. False when adding one
    // fails. Shows nothing.
    static bool createC43DataBase(TDbConnection& adoConnection);

    // ---- reconciliations ----

    static bool insertConciliacion(const TBBDDContext& db, const QString& codEmpresa,
                                   TConciliacion& con, bool isNew);
    // True when written, or skipped for a blank name. Only the file name part of `nombre` is
    // stored.
    static bool insertFichero(const TBBDDContext& db, int idConciliacion, int tipo,
                              const QString& nombre, const QString& hash, int startLine,
                              int colAsiento, int colFecha, int colConcepto, int colDebe,
                              int colHaber, std::int64_t idApertura, std::int64_t idRegu,
                              std::int64_t idCierre);
    // Widths of the text columns of a stored difference, in characters.
    static constexpr int kAnchoConcepto = 1000;
    static constexpr int kAnchoRealizadoPor = 100;
    // `texto` when it fits `ancho` characters; else cut so that it ends in "..." and fits.
    static QString textoAjustado(const QString& texto, int ancho);
    // The lines an insertDiferencias could not store, and the engine's reason of the last one.
    struct TFilasNoGuardadas {
        int count = 0;
        QString reason;
    };

    // Inserts the differences in ascending key order with one prepared statement, all in one
    // transaction committed at the end (inside the caller's transaction when one is open). A
    // concept or author longer than its column is stored cut, ending in "...". A row that
    // still fails is skipped and the result becomes false; `noGuardadas`, when given, counts
    // them. Shows nothing.
    static bool insertDiferencias(const TBBDDContext& db, int idConciliacion,
                                  const std::vector<const TNodoCon*>& nodosInOrder,
                                  TFilasNoGuardadas* noGuardadas = nullptr);
    // Same, from the engine's dictionary line key -> difference (raw or owning pointers, any
    // std map kind); the rows go in ascending key order.
    template <typename Map>
    static bool insertDiferencias(const TBBDDContext& db, int idConciliacion, const Map& nodosDict,
                                  TFilasNoGuardadas* noGuardadas = nullptr) {
        std::vector<std::pair<std::int64_t, const TNodoCon*>> keyed;
        keyed.reserve(nodosDict.size());
        for (const auto& [key, nodo] : nodosDict)
            keyed.emplace_back(static_cast<std::int64_t>(key), &*nodo);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const TNodoCon*> nodos;
        nodos.reserve(keyed.size());
        for (const auto& k : keyed)
            nodos.push_back(k.second);
        return insertDiferencias(db, idConciliacion, nodos, noGuardadas);
    }
    static bool updateDiferencia(const TBBDDContext& db, int idConciliacion, const TNodoCon& nodo);
    static bool updateConciliacionNotas(const TBBDDContext& db, const TConciliacion& con);
    static bool setNeedUpdate(const TBBDDContext& db, int idConciliacion, int needUpdate);
    static bool deleteConciliacion(const TBBDDContext& db, int idConciliacion);
    // Reloads the company's reconciliations with their kept files as found on disk, and the
    // three lookup dictionaries. The main window rebuilds its tree only on true.
    static bool loadConciliaciones(const TBBDDContext& db, const QString& codEmpresa,
                                   TConciliacionDict& conDict, TStringDict& ccDict,
                                   TStringDict& cbDict, TStringDict& ebDict);
    static bool loadFicheros(const TBBDDContext& db, int id, QString& ficheroExtracto,
                             QString& ficheroMayor, QString& ficheroInforme,
                             QString& ficheroAdjunto);
    static bool loadFicherosColumns(const TBBDDContext& db, int id, int tipo,
                                    QString& ficheroNombre, int& startLine, int& colAsiento,
                                    int& colFecha, int& colConcepto, int& colDebe, int& colHaber,
                                    std::int64_t& idApertura, std::int64_t& idRegu,
                                    std::int64_t& idCierre);
    // Always true; a failure ends the reading silently with the rows read so far.
    static bool loadDiferencias(const TBBDDContext& db, int idConciliacion,
                                TDiferenciasDict& nodosDict);
    // True also when the count cannot be made (after its message).
    static bool hasConciliacionDiferencias(const TBBDDContext& db, int id);

    // ---- banks, accounts and companies ----

    static bool loadEntidadesBancarias(const TBBDDContext& db, TStringDict& ebDict);
    // An empty code reads the accounts of every company.
    static bool loadCuentasBancarias(const TBBDDContext& db, const QString& codEmpresa,
                                     TStringDict& cbDict);
    static bool loadCuentasContables(const TBBDDContext& db, const QString& codEmpresa,
                                     TStringDict& ccDict);
    // The bank whose name matches ignoring letter case as the database's UPPER does (also
    // ñ and accented letters); empty when none.
    static QString getIdEntidadBancaria(const TBBDDContext& db, const QString& nombre);
    static bool insertEntidadBancaria(const TBBDDContext& db, const QString& id,
                                      const QString& nombre);
    // Creates a bank with a new identifier (first four characters of the trimmed name, "_" and
    // the smallest free number 1..9999); returns it, empty on failure.
    static QString insertEntidadBancaria(const TBBDDContext& db, const QString& nombre);
    static bool existsCuentaBancaria(const TBBDDContext& db, const QString& codEmpresa,
                                     const QString& numeroCuenta, const QString& idEntidadBancaria);
    static bool existsCuentaContable(const TBBDDContext& db, const QString& codEmpresa,
                                     const QString& codigoCuenta);
    static bool insertCuentaBancaria(const TBBDDContext& db, const QString& numeroCuenta,
                                     const QString& nombreCuenta, const QString& codEmpresa,
                                     const QString& idEntidadBancaria);
    static bool insertCuentaContable(const TBBDDContext& db, const QString& codigoCuenta,
                                     const QString& nombreCuenta, const QString& codEmpresa);
    // True when the company exists; `nombre` and `year` are left alone otherwise.
    static bool getEmpresaData(const TBBDDContext& db, const QString& codEmpresa, QString& nombre,
                               int& year);
    // Reconciliations, bank accounts, ledger sub-accounts, then the company row, in one
    // transaction (the caller's when one is open); the first failing step shows its message
    // and undoes the steps before it.
    static bool deleteEmpresa(const TBBDDContext& db, const QString& codEmpresa);
    static bool deleteConciliaciones(const TBBDDContext& db, const QString& codEmpresa);
    static bool deleteCuentasBancarias(const TBBDDContext& db, const QString& codEmpresa);
    static bool deleteCuentasContables(const TBBDDContext& db, const QString& codEmpresa);
};
