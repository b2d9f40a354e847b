/*
 * Tests TCambios, where a scoped TCambio marks parts (TPartes flags) as changing. aboutToChange is
 * emitted when parts start changing, changed when they stop, and nested scopes are merged. It also
 * checks that the desk models show no rows while their own part changes and show the new data
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "desk/ActividadModel.h"
#include "desk/Cambios.h"
#include "desk/ConModel.h"
#include "desk/MovimientosModel.h"
#include "engine/Actividad.h"
#include "engine/ResultadoConciliacion.h"
#include "import/Movimientos.h"
#include "tests/desk/DeskTestSupport.h"

namespace {

// What the signals announced, as "+parts" and "-parts" in order.
class TRegistro {
  public:
    // Records each signal as +n or -n, where n is the flag value of the parts. The cases show
    // Movimientos as 1, Resultado as 2 and Conciliaciones as 8.
    explicit TRegistro(TCambios& cambios) {
        QObject::connect(&cambios, &TCambios::aboutToChange,
                         [this](TPartes p) { pasos << QStringLiteral("+%1").arg(p.toInt()); });
        QObject::connect(&cambios, &TCambios::changed,
                         [this](TPartes p) { pasos << QStringLiteral("-%1").arg(p.toInt()); });
    }
    QStringList pasos;
};

// The inner scope with the same parts emits nothing, and the parts stay changing after it ends.
// The scope with Conciliaciones emits its own +8/-8 inside the run. The outer scope emits -3 last.
TEST(Cambios, NestedChangesAreAnnouncedOnceAndEndWithTheOutermost) {
    TCambios cambios;
    TRegistro registro(cambios);
    {
        TCambio run(cambios, TPartes(TParte::Movimientos) | TParte::Resultado);
        EXPECT_TRUE(cambios.cambiando(TParte::Resultado));
        {
            // A load inside the run: its parts are already changing.
            TCambio carga(cambios, TPartes(TParte::Movimientos) | TParte::Resultado);
        }
        EXPECT_TRUE(cambios.cambiando(TParte::Movimientos));
        {
            // The tree rebuilt when the run ends: a part of its own.
            TCambio arbol(cambios, TParte::Conciliaciones);
        }
        EXPECT_FALSE(cambios.cambiando(TParte::Conciliaciones));
    }
    EXPECT_FALSE(cambios.cambiando(kTodasLasPartes));
    EXPECT_EQ(registro.pasos, (QStringList{QStringLiteral("+3"), QStringLiteral("+8"),
                                           QStringLiteral("-8"), QStringLiteral("-3")}));
}

// The destructor ends the change while the exception unwinds the stack.
TEST(Cambios, AChangeEndsWhenItsScopeIsLeftByAnException) {
    TCambios cambios;
    TRegistro registro(cambios);
    try {
        TCambio cambio(cambios, TParte::Resultado);
        throw std::runtime_error("fallo");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(cambios.cambiando(TParte::Resultado));
    EXPECT_EQ(registro.pasos, (QStringList{QStringLiteral("+2"), QStringLiteral("-2")}));
}

void addMov(TMovimientos& movs, int day) {
    auto n = std::make_unique<TNodo>();
    n->fYear = 2019;
    n->fMonth = 3;
    n->fDay = day;
    n->fDebe = 10;
    // 100000LL makes the product 64-bit, because 20190301*100000 exceeds int. The list size is
    // appended so same-day keys stay unique: day 1 in an empty list gives 2019030100000.
    const std::int64_t key = (20190300 + day) * 100000LL + std::int64_t(movs.size());
    n->fId = QString::number(key);
    movs.append(std::move(n), key);
}

// Each model lets go of its data while its part changes (a wait window may repaint the views
// then) and shows the new data afterwards; changes of other parts leave it alone.
TEST(Cambios, ModelsShowNothingWhileTheirPartChanges) {
    TCambios cambios;
    TMovimientos extracto;
    addMov(extracto, 1);
    TResultadoConciliacion resultado;
    resultado.addCabecera(makeCabecera(QStringLiteral("Marzo"), QStringLiteral("Marzo"),
                                       QStringLiteral("Marzo"), fromQDate(QDate(2019, 3, 1))));
    TActividad actividad;
    actividad.loadActividad(extracto, extracto, fromQDate(QDate(2019, 3, 1)),
                            fromQDate(QDate(2019, 3, 1)), fromQDate(QDate(2019, 3, 1)),
                            fromQDate(QDate(2019, 3, 1)));
    TMovimientosModel movimientos(extracto, cambios);
    TConModel con(resultado, cambios);
    TActividadModel meses(actividad, cambios);
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    // Fatal mode aborts on any model signal out of order, which checks the resets themselves.
    QAbstractItemModelTester t1(&movimientos, Mode::Fatal);
    QAbstractItemModelTester t2(&con, Mode::Fatal);
    QAbstractItemModelTester t3(&meses, Mode::Fatal);
    const QAbstractItemModel* models[] = {&movimientos, &con, &meses};
    const TParte partes[] = {TParte::Movimientos, TParte::Resultado, TParte::Actividad};
    // Within a change of part i, only model i shows 0 rows; the others keep their 1 row.
    for (int i = 0; i < 3; ++i) {
        TCambio cambio(cambios, partes[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(models[j]->rowCount(), i == j ? 0 : 1) << i << " " << j;
    }

    // Expects one reset when the change starts and one when it ends.
    QSignalSpy resets(&con, &QAbstractItemModel::modelReset);
    {
        TCambio cambio(cambios, TPartes(TParte::Movimientos) | TParte::Resultado);
        addMov(extracto, 2);
        resultado.clear();
        resultado.addCabecera(makeCabecera(QStringLiteral("Abril"), QStringLiteral("Abril"),
                                           QStringLiteral("Abril"), fromQDate(QDate(2019, 4, 1))));
        resultado.addCabecera(makeCabecera(QStringLiteral("Mayo"), QStringLiteral("Mayo"),
                                           QStringLiteral("Mayo"), fromQDate(QDate(2019, 5, 1))));
        // The data has already grown, but the models hide it until the change ends.
        EXPECT_EQ(movimientos.rowCount(), 0);
        EXPECT_EQ(con.rowCount(), 0);
    }
    EXPECT_EQ(resets.count(), 2);  // let go, then read again
    EXPECT_EQ(movimientos.rowCount(), 2);
    ASSERT_EQ(con.rowCount(), 2);
    // Row 1 is the second header added, Mayo.
    EXPECT_EQ(con.index(1, TConModel::ColPeriodo).data().toString(), QStringLiteral("Mayo"));
}

}  // namespace
