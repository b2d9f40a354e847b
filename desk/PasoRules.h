#pragma once

#include <optional>

// The four steps of the main window: 0 "Informes", 1 "Cargar extracto", 2 "Cargar mayor",
// 3 "Generar informe". What each step shows is decided here, without widgets; the window
// applies the result.
enum class TPaso { Informes = 0, CargarExtracto = 1, CargarMayor = 2, GenerarInforme = 3 };
enum class TPagina { Proyecto, CargaExtracto, CargaMayor, Conciliacion, ConciliacionOld };
enum class TVista { Proyecto, Extracto, Mayor, Actividad };

// What the step depends on besides its number.
struct TPasoHechos {
    bool extractoCargado = false;  // at least one statement movement loaded
    bool mayorCargado = false;     // at least one ledger entry loaded
    // The file field is blank or names an existing file.
    bool extractoCampoBlancoOExiste = true;
    bool mayorCampoBlancoOExiste = true;
};

struct TBoton {
    bool visible = false;
    bool enabled = true;
};

struct TPasoVista {
    TPaso paso = TPaso::Informes;
    TVista vista = TVista::Proyecto;
    bool tabProyecto = false;
    bool tabExtracto = false;
    bool tabMayor = false;
    bool tabConciliacion = false;
    TPagina activa = TPagina::Proyecto;
    // Buttons of the step's page; the others keep their state.
    TBoton anteriorE, siguienteE, cancelarE;
    TBoton anteriorM, siguienteM, cancelarM;
    TBoton anteriorI, cancelarI;
    bool tocaBotonesE = false, tocaBotonesM = false, tocaBotonesI = false;
    // Hide the statement details (step 1) or the ledger sub-account boxes (step 2).
    bool ocultarDetallesExtracto = false;
    bool ocultarDetallesMayor = false;
    // Pager height; nullopt keeps the height it has.
    std::optional<int> alturaPager;
    bool panelNotas = false;
    int alturaFiltroPeriodo = 0;
};

// The step of its number; any number past 2 (or below 0) is the last step.
TPaso pasoDeNumero(int numero);

// Step `paso`; `viendo` shows a stored input (steps 1 and 2 only).
TPasoVista computePaso(TPaso paso, bool viendo, const TPasoHechos& hechos);
// The same by the step's number, as pasoDeNumero reads it.
inline TPasoVista computePaso(int paso, bool viendo, const TPasoHechos& hechos) {
    return computePaso(pasoDeNumero(paso), viendo, hechos);
}
