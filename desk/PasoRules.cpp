/*
 * Maps a step number to a step, then builds a description of what that step shows without touching
 * any widget: the view, the tabs that are on, the active page, the visibility and enabled state of
 * the step's buttons, and the pager height. computePaso fills one case per step into a default
 * TPasoVista. When a stored input is only being viewed, it then narrows the tabs and hides that
 * step's buttons, each of which keeps the enabled value chosen for it.
 */
#include "desk/PasoRules.h"

// Any number outside 0..2 falls to the default, so both 7 and -1 give GenerarInforme.
TPaso pasoDeNumero(int numero) {
    switch (numero) {
        case 0:
            return TPaso::Informes;
        case 1:
            return TPaso::CargarExtracto;
        case 2:
            return TPaso::CargarMayor;
        default:
            return TPaso::GenerarInforme;
    }
}

TPasoVista computePaso(TPaso paso, bool viendo, const TPasoHechos& hechos) {
    TPasoVista v;
    v.paso = paso;
    // No step changes this value, so the period filter height is 0 for every step.
    v.alturaFiltroPeriodo = 0;
    switch (paso) {
        case TPaso::Informes:
            v.vista = TVista::Proyecto;
            v.tabProyecto = true;
            v.activa = TPagina::Proyecto;
            v.tocaBotonesI = true;
            v.anteriorI = {false, true};
            v.cancelarI = {false, true};
            v.alturaPager = 100;
            break;
        case TPaso::CargarExtracto:
            v.vista = TVista::Extracto;
            v.tabExtracto = true;
            v.activa = TPagina::CargaExtracto;
            v.tocaBotonesE = true;
            v.anteriorE = {false, true};
            // Next is visible on the statement step but is enabled only once a statement movement
            // is loaded.
            v.siguienteE = {true, hechos.extractoCargado};
            v.cancelarE = {true, true};
            // A blank file field or one that names an existing file hides the details and gives a
            // pager height of 100; any other field keeps the details and gives 160.
            if (hechos.extractoCampoBlancoOExiste) {
                v.ocultarDetallesExtracto = true;
                v.alturaPager = 100;
            } else {
                v.alturaPager = 160;
            }
            break;
        case TPaso::CargarMayor:
            v.vista = TVista::Mayor;
            v.tabExtracto = true;
            v.tabMayor = true;
            v.activa = TPagina::CargaMayor;
            v.tocaBotonesM = true;
            v.anteriorM = {true, true};
            v.siguienteM = {true, hechos.mayorCargado};
            v.cancelarM = {true, true};
            if (hechos.mayorCampoBlancoOExiste) {
                v.ocultarDetallesMayor = true;
                v.alturaPager = 100;
            } else {
                v.alturaPager = 160;
            }
            break;
        case TPaso::GenerarInforme:
            v.vista = TVista::Actividad;
            v.tabExtracto = true;
            v.tabMayor = true;
            v.tabConciliacion = true;
            v.activa = TPagina::Conciliacion;
            v.tocaBotonesI = true;
            v.anteriorI = {true, true};
            v.cancelarI = {true, true};
            v.alturaPager = 130;
            v.panelNotas = true;
            break;
    }
    // Viewing affects only steps 1 and 2. It turns on the project tab and that step's own tab,
    // turns off every other tab, and hides the step's three buttons. Each button keeps its enabled
    // value, so siguienteE stays disabled when nothing is loaded.
    if (viendo && (v.paso == TPaso::CargarExtracto || v.paso == TPaso::CargarMayor)) {
        v.tabProyecto = true;
        v.tabExtracto = v.paso == TPaso::CargarExtracto;
        v.tabMayor = v.paso == TPaso::CargarMayor;
        v.tabConciliacion = false;
        if (v.paso == TPaso::CargarExtracto) {
            v.anteriorE = {false, v.anteriorE.enabled};
            v.siguienteE = {false, v.siguienteE.enabled};
            v.cancelarE = {false, v.cancelarE.enabled};
        } else {
            v.anteriorM = {false, v.anteriorM.enabled};
            v.siguienteM = {false, v.siguienteM.enabled};
            v.cancelarM = {false, v.cancelarM.enabled};
        }
    }
    return v;
}
