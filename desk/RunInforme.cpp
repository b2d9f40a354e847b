/*
 * Answers the report source's queries from references to the window's objects, read at the moment
 * each call is made. The inputs and the result tree are returned as addresses of those live
 * objects.
 */
#include "desk/RunInforme.h"

#include "desk/MainState.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "store/DbConnection.h"

TFuenteEscritorio::TFuenteEscritorio(const TEstadoCarga& carga, const TConciliador& conciliador,
                                     TDbConnection& connection, const TMainState& state)
    : carga_(carga), conciliador_(conciliador), connection_(connection), state_(state) {}

const TMovimientos* TFuenteEscritorio::extracto() const {
    return &carga_.fExtracto;
}

const TMovimientos* TFuenteEscritorio::mayor() const {
    return &carga_.fMayor;
}

const TResultadoConciliacion* TFuenteEscritorio::diferencias() const {
    return &conciliador_.resultado();
}

QString TFuenteEscritorio::empresa() const {
    return state_.fEmpresa;
}

QString TFuenteEscritorio::codEmpresa() const {
    return state_.fCodEmpresa;
}

TDbConnection* TFuenteEscritorio::connection() const {
    // Returns null while the connection is closed.
    return connection_.isOpen() ? &connection_ : nullptr;
}
