/*
 * Table-driven checks of computePaso, which turns the wizard step, whether a stored file is only
 * being viewed, and facts about the loaded files into a view description. That description holds
 * the active view and page, which of four tabs are enabled, the pager height, the notes panel, the
 * period filter height, and the state of each step's previous, next and cancel buttons. The first
 * test covers the view fields for each case in a table. The second covers button visibility and
 * enabling per step.
 */
#include <gtest/gtest.h>

#include "desk/PasoRules.h"

namespace {

TEST(PasoRules, StepTable) {
    // A default-constructed TPasoHechos stands for nothing loaded. Its CampoBlancoOExiste flags
    // must differ from false, because only camposSinFichero raises the pager height from 100 to
    // 160 in steps 1 and 2.
    TPasoHechos nada;
    TPasoHechos cargados;
    cargados.extractoCargado = true;
    cargados.mayorCargado = true;
    TPasoHechos camposSinFichero;
    camposSinFichero.extractoCampoBlancoOExiste = false;
    camposSinFichero.mayorCampoBlancoOExiste = false;
    const struct {
        const char* name;
        int paso;
        bool viendo;
        TPasoHechos hechos;
        TVista vista;
        // Tab order is project, statement, ledger, reconciliation. They map to tabProyecto,
        // tabExtracto, tabMayor and tabConciliacion in the loop.
        bool tabs[4];  // Informes, Cargar extracto, Cargar mayor, Generar informe
        TPagina activa;
        int altura;
        bool notas;
    } cases[] = {
        {"step 0",
         0,
         false,
         nada,
         TVista::Proyecto,
         {true, false, false, false},
         TPagina::Proyecto,
         100,
         false},
        {"step 1, blank field",
         1,
         false,
         nada,
         TVista::Extracto,
         {false, true, false, false},
         TPagina::CargaExtracto,
         100,
         false},
        {"step 1, field names a missing file",
         1,
         false,
         camposSinFichero,
         TVista::Extracto,
         {false, true, false, false},
         TPagina::CargaExtracto,
         160,
         false},
        {"step 2, blank field",
         2,
         false,
         nada,
         TVista::Mayor,
         {false, true, true, false},
         TPagina::CargaMayor,
         100,
         false},
        {"step 2, field names a missing file",
         2,
         false,
         camposSinFichero,
         TVista::Mayor,
         {false, true, true, false},
         TPagina::CargaMayor,
         160,
         false},
        {"step 3",
         3,
         false,
         cargados,
         TVista::Actividad,
         {false, true, true, true},
         TPagina::Conciliacion,
         130,
         true},
        {"viewing a stored statement",
         1,
         true,
         cargados,
         TVista::Extracto,
         {true, true, false, false},
         TPagina::CargaExtracto,
         100,
         false},
        {"viewing a stored ledger",
         2,
         true,
         cargados,
         TVista::Mayor,
         {true, false, true, false},
         TPagina::CargaMayor,
         100,
         false},
    };
    // Every field is checked with the case name streamed in, so a failure names its row.
    for (const auto& c : cases) {
        const TPasoVista v = computePaso(c.paso, c.viendo, c.hechos);
        EXPECT_EQ(v.vista, c.vista) << c.name;
        EXPECT_EQ(v.tabProyecto, c.tabs[0]) << c.name;
        EXPECT_EQ(v.tabExtracto, c.tabs[1]) << c.name;
        EXPECT_EQ(v.tabMayor, c.tabs[2]) << c.name;
        EXPECT_EQ(v.tabConciliacion, c.tabs[3]) << c.name;
        EXPECT_EQ(v.activa, c.activa) << c.name;
        // A missing pager height ends the whole test at that case, because ASSERT returns from the
        // test body.
        ASSERT_TRUE(v.alturaPager.has_value()) << c.name;
        EXPECT_EQ(*v.alturaPager, c.altura) << c.name;
        EXPECT_EQ(v.panelNotas, c.notas) << c.name;
        // The period filter height is 0 in every case listed.
        EXPECT_EQ(v.alturaFiltroPeriodo, 0) << c.name;
    }
}

// Step 0 hides the previous and cancel buttons of the last page. Step 3 shows them.
TEST(PasoRules, ButtonsOfEachStep) {
    TPasoHechos nada;
    TPasoHechos cargados;
    cargados.extractoCargado = true;
    cargados.mayorCargado = true;

    const TPasoVista p0 = computePaso(0, false, nada);
    EXPECT_FALSE(p0.anteriorI.visible);
    EXPECT_FALSE(p0.cancelarI.visible);

    // Both fact sets are run through steps 1 and 2. The next button must stay visible either way
    // and be enabled only once that step's file is loaded.
    for (const TPasoHechos& h : {nada, cargados}) {
        const TPasoVista p1 = computePaso(1, false, h);
        EXPECT_FALSE(p1.anteriorE.visible);
        EXPECT_TRUE(p1.siguienteE.visible);
        EXPECT_EQ(p1.siguienteE.enabled, h.extractoCargado);
        EXPECT_TRUE(p1.cancelarE.visible);
        EXPECT_TRUE(p1.ocultarDetallesExtracto);

        const TPasoVista p2 = computePaso(2, false, h);
        EXPECT_TRUE(p2.anteriorM.visible);
        EXPECT_TRUE(p2.siguienteM.visible);
        EXPECT_EQ(p2.siguienteM.enabled, h.mayorCargado);
        EXPECT_TRUE(p2.cancelarM.visible);
    }

    const TPasoVista p3 = computePaso(3, false, cargados);
    EXPECT_TRUE(p3.anteriorI.visible);
    EXPECT_TRUE(p3.cancelarI.visible);

    // Viewing a stored statement or ledger hides all three navigation buttons of that page.
    const TPasoVista v1 = computePaso(1, true, cargados);
    EXPECT_FALSE(v1.anteriorE.visible);
    EXPECT_FALSE(v1.siguienteE.visible);
    EXPECT_FALSE(v1.cancelarE.visible);
    const TPasoVista v2 = computePaso(2, true, cargados);
    EXPECT_FALSE(v2.anteriorM.visible);
    EXPECT_FALSE(v2.siguienteM.visible);
    EXPECT_FALSE(v2.cancelarM.visible);
}

}  // namespace
