#include "desk/PasoRules.h"

TPasoVista computePaso(int paso, bool viendo, const TPasoHechos& hechos) {
    TPasoVista v;
    v.paso = paso;
    v.alturaFiltroPeriodo = 0;
    switch (paso) {
        case 0:
            v.vista = TVista::Proyecto;
            v.tabProyecto = true;
            v.activa = TPagina::Proyecto;
            v.tocaBotonesI = true;
            v.anteriorI = {false, true};
            v.cancelarI = {false, true};
            v.alturaPager = 100;
            break;
        case 1:
            v.vista = TVista::Extracto;
            v.tabExtracto = true;
            v.activa = TPagina::CargaExtracto;
            v.tocaBotonesE = true;
            v.anteriorE = {false, true};
            v.siguienteE = {true, hechos.extractoCargado};
            v.cancelarE = {true, true};
            if (hechos.extractoCampoBlancoOExiste) {
                v.ocultarDetallesExtracto = true;
                v.alturaPager = 100;
            } else {
                v.alturaPager = 160;
            }
            break;
        case 2:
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
        default:
            v.paso = 3;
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
    if (viendo && (v.paso == 1 || v.paso == 2)) {
        v.tabProyecto = true;
        v.tabExtracto = v.paso == 1;
        v.tabMayor = v.paso == 2;
        v.tabConciliacion = false;
        if (v.paso == 1) {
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
