/*
 * Tests three desk models with small hand-built data. The movement list is sorted through
 * TMovimientosSortProxy by header clicks. The reconciliation tree is checked for heading colour,
 * Spanish-formatted amounts, an observations column and sorting that stays within each heading.
 * The activity model is checked for its month rows, texts and bar cells. Each model runs under
 * QAbstractItemModelTester while it is queried, and the columna helper reads any column as display
 * strings for comparison.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "desk/ActividadModel.h"
#include "desk/ConModel.h"
#include "desk/MovimientosModel.h"
#include "desk/MovimientosSortProxy.h"
#include "engine/Actividad.h"
#include "engine/ResultadoConciliacion.h"
#include "import/Movimientos.h"
#include "tests/desk/DeskTestSupport.h"

namespace {

TDate dia(int y, int m, int d) {
    return fromQDate(QDate(y, m, d));
}

// Builds a ledger or statement node with its date parts, a dd/mm/yyyy text, and a key of yyyymmdd
// × 100000 plus the list's current size. For example, the first movement of 5 March 2019 gets key
// 2019030500000. Keys therefore sort by date and then by load order. The key is also used as the
// node id.
void addMov(TMovimientos& movs, int y, int m, int d, const char* concepto, double debe,
            double haber) {
    auto n = std::make_unique<TNodo>();
    n->fYear = y;
    n->fMonth = m;
    n->fDay = d;
    n->fFechaStr = QStringLiteral("%1/%2/%3")
                       .arg(d, 2, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(y);
    n->fConcepto = QString::fromUtf8(concepto);
    n->fDebe = debe;
    n->fHaber = haber;
    const std::int64_t key =
        (std::int64_t(y) * 10000 + m * 100 + d) * 100000 + std::int64_t(movs.size());
    n->fId = QString::number(key);
    movs.append(std::move(n), key);
}

// Display text of one column for every row under parent. The default parent is the root.
QStringList columna(const QAbstractItemModel& m, int column, const QModelIndex& parent = {}) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, column, parent).data().toString();
    return out;
}

TEST(MovimientosSort, HeaderClicksSortAndReverse) {
    TMovimientos movs;
    addMov(movs, 2019, 3, 5, "beta", 1234.5, 0);
    addMov(movs, 2019, 1, 9, "Alfa", 0, 0);
    addMov(movs, 2019, 2, 1, "gamma", 12.25, 3);
    TMovimientosModel model;
    model.setMovimientos(&movs);
    TMovimientosSortProxy proxy;
    proxy.setMovimientos(&movs);
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy);
    // Before any click the proxy shows load order. 1234.5 is shown as "1.234,50", with a dot for
    // thousands and a comma for decimals.
    EXPECT_EQ(
        columna(proxy, TMovimientosModel::ColDebe),
        (QStringList{QStringLiteral("1.234,50"), QStringLiteral("0,00"), QStringLiteral("12,25")}));
    // One direction for the whole header: ascending first, reversed by every click.
    struct Step {
        int column;
        QStringList conceptos;
    };
    // The header has one direction shared by all columns, and each click flips it. Trace: click 1
    // sorts concept ascending (Alfa, beta, gamma). Click 2 sorts it descending. Click 3 sorts date
    // ascending: January Alfa, February gamma, March beta. Click 4 sorts debit descending:
    // 1234,50, then 12,25, then 0. Click 5 sorts credit ascending: beta and Alfa both have 0 and
    // stay in load order, then gamma with 3.
    const Step steps[] = {
        {TMovimientosModel::ColConcepto,
         {QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("gamma")}},
        {TMovimientosModel::ColConcepto,
         {QStringLiteral("gamma"), QStringLiteral("beta"), QStringLiteral("Alfa")}},
        {TMovimientosModel::ColFecha,
         {QStringLiteral("Alfa"), QStringLiteral("gamma"), QStringLiteral("beta")}},
        {TMovimientosModel::ColDebe,
         {QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("Alfa")}},
        // Equal amounts keep their load order.
        {TMovimientosModel::ColHaber,
         {QStringLiteral("beta"), QStringLiteral("Alfa"), QStringLiteral("gamma")}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        proxy.headerClick(steps[i].column);
        EXPECT_EQ(columna(proxy, TMovimientosModel::ColConcepto), steps[i].conceptos)
            << "click " << i;
    }
}

TEST(ConModel, HeadingsBlueAmountsSpanishAndDateSortWithinHeadings) {
    TResultadoConciliacion r;
    // The key string is used as the heading's id, concept and date text.
    auto cabecera = [&](const char* clave, TDate fecha) {
        auto c = makeCabecera(QString::fromUtf8(clave), QString::fromUtf8(clave),
                              QString::fromUtf8(clave), fecha);
        return r.addCabecera(std::move(c));
    };
    // The line id also serves as its date text and as the suffix of its observations, so each
    // column can be traced back to a line.
    auto linea = [&](TNodoCon* cab, const char* id, TDate fecha, double cobros) {
        auto l = std::make_unique<TNodoCon>();
        l->fId = QString::fromUtf8(id);
        l->fFecha = QString::fromUtf8(id);
        l->fFechaD = fecha;
        l->fNivel = 1;
        l->fCobros = Money::fromDouble(cobros);
        l->fObservaciones = QStringLiteral("obs ") + QString::fromUtf8(id);
        r.addLinea(cab, std::move(l));
    };
    // March is added before January, so the unsorted root shows 03-2019 first.
    TNodoCon* marzo = cabecera("03-2019", dia(2019, 3, 1));
    TNodoCon* enero = cabecera("01-2019", dia(2019, 1, 1));
    linea(marzo, "10/03", dia(2019, 3, 10), 1234.5);
    linea(marzo, "02/03", dia(2019, 3, 2), 0);
    linea(enero, "05/01", dia(2019, 1, 5), 1234567.5);

    TConModel model(r);
    QAbstractItemModelTester tester(&model);
    const QModelIndex m0 = model.index(0, TConModel::ColPeriodo);
    // Only the heading row is blue. Its child lines have no foreground role at all.
    EXPECT_EQ(m0.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(model.index(0, 1, m0.siblingAtColumn(0)).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.index(0, TConModel::ColCobros, m0.siblingAtColumn(0)).data().toString(),
              QStringLiteral("1.234,50"));
    EXPECT_EQ(model.index(1, TConModel::ColCobros, m0.siblingAtColumn(0)).data().toString(),
              QStringLiteral("0,00"));
    EXPECT_EQ(model.index(0, TConModel::ColObservaciones, m0.siblingAtColumn(0)).data().toString(),
              QStringLiteral("obs 10/03"));
    EXPECT_EQ(model.headerData(TConModel::ColObservaciones, Qt::Horizontal).toString(),
              QStringLiteral("Observaciones"));

    // Other columns compare equal: nothing moves.
    model.headerClick(TConModel::ColConcepto);
    EXPECT_EQ(columna(model, TConModel::ColPeriodo),
              (QStringList{QStringLiteral("03-2019"), QStringLiteral("01-2019")}));
    // The header's direction was used up by that click: this one sorts descending.
    model.headerClick(TConModel::ColPeriodo);
    EXPECT_EQ(columna(model, TConModel::ColPeriodo),
              (QStringList{QStringLiteral("03-2019"), QStringLiteral("01-2019")}));
    EXPECT_EQ(columna(model, TConModel::ColPeriodo, model.index(0, 0)),
              (QStringList{QStringLiteral("10/03"), QStringLiteral("02/03")}));
    // The next click is ascending. January comes first, and March's lines run 02/03, 10/03.
    model.headerClick(TConModel::ColPeriodo);
    EXPECT_EQ(columna(model, TConModel::ColPeriodo),
              (QStringList{QStringLiteral("01-2019"), QStringLiteral("03-2019")}));
    EXPECT_EQ(columna(model, TConModel::ColPeriodo, model.index(1, 0)),
              (QStringList{QStringLiteral("02/03"), QStringLiteral("10/03")}));
    // nodo maps an index back to its TNodoCon. The first line under January is 05/01.
    EXPECT_EQ(model.nodo(model.index(0, 0, model.index(0, 0)))->fId, QStringLiteral("05/01"));

    // An amount column sorts the lines within each heading (it used to do nothing); the
    // headings keep their place.
    model.headerClick(TConModel::ColCobros);  // descending
    EXPECT_EQ(columna(model, TConModel::ColPeriodo),
              (QStringList{QStringLiteral("01-2019"), QStringLiteral("03-2019")}));
    EXPECT_EQ(columna(model, TConModel::ColPeriodo, model.index(1, 0)),
              (QStringList{QStringLiteral("10/03"), QStringLiteral("02/03")}));
    // "obs 02/03" sorts before "obs 10/03", which reverses the order left by the amount sort.
    model.headerClick(TConModel::ColObservaciones);  // ascending
    EXPECT_EQ(columna(model, TConModel::ColPeriodo, model.index(1, 0)),
              (QStringList{QStringLiteral("02/03"), QStringLiteral("10/03")}));
}

TEST(ActividadModel, MonthsTextsAndGreenBarCells) {
    TMovimientos extracto, mayor;
    addMov(extracto, 2019, 1, 3, "e", 10, 0);
    addMov(extracto, 2019, 2, 3, "e", 0, 5);
    addMov(mayor, 2019, 2, 9, "m", 5, 0);
    addMov(mayor, 2019, 3, 9, "m", 0, 0);  // zero amounts mark nothing
    TActividad act;
    // The four dates are the first and last movement dates of the statement and then of the
    // ledger.
    act.loadActividad(extracto, mayor, dia(2019, 1, 3), dia(2019, 2, 3), dia(2019, 2, 9),
                      dia(2019, 3, 9));
    TActividadModel model(act);
    QAbstractItemModelTester tester(&model);
    // One row per month from January to March. The text says whether the statement, the ledger
    // subaccount, both or neither have data that month.
    EXPECT_EQ(columna(model, TActividadModel::ColPeriodo),
              (QStringList{QStringLiteral("01-2019"), QStringLiteral("02-2019"),
                           QStringLiteral("03-2019")}));
    EXPECT_EQ(columna(model, TActividadModel::ColConcepto),
              (QStringList{QStringLiteral("Existen datos en extracto"),
                           QStringLiteral("Existen datos en extracto y subcuenta"),
                           QStringLiteral("No existen datos para conciliar")}));
    // Expected bars per row as [statement, subaccount]. March has a ledger movement, but its zero
    // amounts give no bar.
    const bool barras[3][2] = {{true, false}, {true, true}, {false, false}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(
            model.index(r, TActividadModel::ColExtracto).data(TActividadModel::BarraRole).toBool(),
            barras[r][0])
            << r;
        EXPECT_EQ(
            model.index(r, TActividadModel::ColSubcuenta).data(TActividadModel::BarraRole).toBool(),
            barras[r][1])
            << r;
    }
}

}  // namespace
