/*
 * Checks how the reconciliation tree model shows one proposed group under a March 2023 heading.
 * The group is a bank receipt of 300,25 and the three booked receipts whose debits add up to it,
 * and a fee sits outside it. The result is filled with numbered lines, wrapped in TConModel under
 * QAbstractItemModelTester, and given a periodicity and a refresh before any index is read. The
 * test then reads the grouping column, the tooltip and the header, and the background colour set
 * by highlighting one group and then clearing it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>

#include "desk/ConModel.h"
#include "engine/ResultadoConciliacion.h"

namespace {

// A bank receipt of 300,25 and the three booked receipts it settles, plus a fee in no group.
TEST(ConModelAgrupaciones, ColumnTooltipAndHighlightOfTheWholeGroup) {
    TResultadoConciliacion r;
    TNodoCon* marzo = r.addCabecera(makeCabecera(QStringLiteral("752559"),
                                                 QStringLiteral("Diferencias mensuales"),
                                                 QStringLiteral("Marzo 2023")));
    // Each line uses its concept as both id and text, has level 1, and is added through
    // addLineaNumerada under the single heading.
    auto linea = [&](const char* concepto, int dia, double cobros, double debe) {
        auto l = std::make_unique<TNodoCon>();
        l->fId = QString::fromUtf8(concepto);
        l->fConcepto = QString::fromUtf8(concepto);
        l->fFechaD = fromQDate(QDate(2023, 3, dia));
        l->fNivel = 1;
        l->fCobros = Money::fromDouble(cobros);
        l->fDebe = Money::fromDouble(debe);
        r.addLineaNumerada(marzo, std::move(l));
    };
    linea("COBRO REMESA RECIBOS", 6, 300.25, 0);
    linea("Comisión", 20, 0, 0);
    linea("Recibo 1", 3, 0, 100);
    linea("Recibo 2", 3, 0, 120.25);
    linea("Recibo 3", 4, 0, 80);

    TConModel model(r);
    QAbstractItemModelTester tester(&model);
    model.setPeriodicidad(1);
    model.refresh();
    const QModelIndex cab = model.index(0, 0);
    QStringList grupos, tooltips;
    for (int row = 0; row < model.rowCount(cab); ++row) {
        const QModelIndex i = model.index(row, TConModel::ColAgrupacion, cab);
        grupos << i.data().toString();
        tooltips << i.data(Qt::ToolTipRole).toString();
    }
    // Rows keep their insertion order: row 0 is the bank line, row 1 the fee with a blank cell,
    // and rows 2 to 4 the receipts, all in group 1.
    EXPECT_EQ(grupos, (QStringList{"1", "", "1", "1", "1"}));
    // The total is written with a decimal comma.
    EXPECT_EQ(tooltips[2], QStringLiteral("Agrupación 1: total 300,25"));
    EXPECT_TRUE(tooltips[1].isEmpty());
    EXPECT_EQ(model.headerData(TConModel::ColAgrupacion, Qt::Horizontal).toString(),
              QStringLiteral("Agrupación"));

    // Selecting a member highlights the single line and every member, not the fee.
    model.setGrupoResaltado(model.grupoDe(model.index(3, 0, cab)));
    // Row 3 is "Recibo 2", so its group is group 1. Every row except the fee in row 1 must have a
    // background.
    for (int row = 0; row < model.rowCount(cab); ++row)
        EXPECT_EQ(model.index(row, TConModel::ColConcepto, cab).data(Qt::BackgroundRole).isValid(),
                  row != 1)
            << row;
    // Group 0 stands for no highlight, so the background disappears.
    model.setGrupoResaltado(0);
    EXPECT_FALSE(model.index(0, TConModel::ColConcepto, cab).data(Qt::BackgroundRole).isValid());
}

}  // namespace
