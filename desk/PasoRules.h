#pragma once

#include <optional>

// The four steps of the main window: 0 "Informes", 1 "Cargar extracto", 2 "Cargar mayor",
// 3 "Generar informe". What each step shows is decided here, without widgets; the window
// applies the result.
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
    int paso = 0;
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

// Step `paso` (0 to 3); `viendo` shows a stored input (steps 1 and 2 only).
TPasoVista computePaso(int paso, bool viendo, const TPasoHechos& hechos);
