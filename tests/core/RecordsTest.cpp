/*
 * Checks the default state of TConciliacion and its copy() merge, trimestreOf for each month, and
 * the empty defaults of TNodo and TNodoActivity.
 */
#include <gtest/gtest.h>

#include "core/Records.h"

namespace {

TEST(TConciliacion, StartsWithZeroColumnsAndNoSpecialEntries) {
    const TConciliacion c;
    // A braced list in a range-for deduces one element type, so every member listed must have the
    // same type.
    for (int v : {c.fColDebeIdx, c.fColAsientoIdx, c.fColHaberIdx, c.fColConceptoIdx,
                  c.fColFechaIdx, c.fColDebeIdx_e, c.fColAsientoIdx_e, c.fColHaberIdx_e,
                  c.fColConceptoIdx_e, c.fColFechaIdx_e, c.fColNombreSubcuentaIdx,
                  c.fColNombreSubcuentaIdx_e, c.fColIdSubcuentaIdx, c.fColIdSubcuentaIdx_e,
                  c.fStartLine, c.fStartLine_e, c.fNeedUpdate, c.fId})
        EXPECT_EQ(v, 0);
    for (std::int64_t v :
         {c.fIdRegu_e, c.fIdCierre_e, c.fIdApertura_e, c.fIdApertura_m, c.fIdRegu_m, c.fIdCierre_m})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(c.fSaldoContabilidad.raw(), 0);
    EXPECT_EQ(c.fSaldoExtracto.raw(), 0);
    EXPECT_FALSE(c.fHasDiferencias);
    EXPECT_TRUE(c.fRutaExtracto.isEmpty() && c.fRutaMayor.isEmpty() && c.fRutaInforme.isEmpty() &&
                c.fRutaInformePDF.isEmpty() && c.fRutaAdjunto.isEmpty() && c.fNotas.isEmpty());
}

// copy() takes every field from the source except the report date and author, the notes with their
// author and date, and the PDF path; the receiver keeps those.
TEST(TConciliacion, CopyKeepsTheReceiversAuthorshipNoteAndPdf) {
    TConciliacion src;
    src.fId = 7;
    src.fNombre = QStringLiteral("Marzo");
    src.fSaldoContabilidad = Money::fromRaw(12345);
    src.fSaldoExtracto = Money::fromRaw(-5);
    src.fRutaExtracto = QStringLiteral("e.n43");
    src.fRutaMayor = QStringLiteral("m.csv");
    src.fRutaInforme = QStringLiteral("i.xlsx");
    src.fRutaAdjunto = QStringLiteral("a.xlsx");
    src.fRutaInformePDF = QStringLiteral("src.pdf");
    src.fColFechaIdx = 3;
    src.fColDebeIdx_e = 4;
    src.fStartLine_e = 2;
    src.fIdApertura_e = 1;
    src.fIdRegu_e = 2;
    src.fIdCierre_e = 3;
    src.fIdApertura_m = 4;
    src.fIdRegu_m = 5;
    src.fIdCierre_m = 6;
    src.fFechaInforme = QStringLiteral("01/01/2020");
    src.fRealizadoBy = QStringLiteral("Ana");
    src.fFechaInformeD = 100;
    src.fNotas = QStringLiteral("nota origen");
    src.fNotasRealizadoPor = QStringLiteral("Ana");
    src.fNotasRealizadoFechaD = 100;

    TConciliacion dst;
    dst.fFechaInforme = QStringLiteral("02/02/2021");
    dst.fRealizadoBy = QStringLiteral("Luis");
    dst.fFechaInformeD = 200;
    dst.fNotas = QStringLiteral("nota propia");
    dst.fNotasRealizadoPor = QStringLiteral("Luis");
    dst.fNotasRealizadoFechaD = 200;
    dst.fRutaInformePDF = QStringLiteral("dst.pdf");
    dst.copy(&src);

    EXPECT_EQ(dst.fId, 7);
    EXPECT_EQ(dst.fNombre, QStringLiteral("Marzo"));
    EXPECT_EQ(dst.fSaldoContabilidad.raw(), 12345);
    EXPECT_EQ(dst.fSaldoExtracto.raw(), -5);
    EXPECT_EQ(dst.fRutaExtracto, QStringLiteral("e.n43"));
    EXPECT_EQ(dst.fRutaInforme, QStringLiteral("i.xlsx"));
    EXPECT_EQ(dst.fRutaAdjunto, QStringLiteral("a.xlsx"));
    EXPECT_EQ(dst.fColFechaIdx, 3);
    EXPECT_EQ(dst.fColDebeIdx_e, 4);
    EXPECT_EQ(dst.fStartLine_e, 2);
    // The weighted sum for the _m ids puts each one in its own digit (4*100 + 5*10 + 6 = 456), so
    // swapped ids would fail.
    EXPECT_EQ(dst.fIdApertura_e + dst.fIdRegu_e + dst.fIdCierre_e, 6);
    EXPECT_EQ(dst.fIdApertura_m * 100 + dst.fIdRegu_m * 10 + dst.fIdCierre_m, 456);
    EXPECT_EQ(dst.fFechaInforme, QStringLiteral("02/02/2021"));
    EXPECT_EQ(dst.fRealizadoBy, QStringLiteral("Luis"));
    EXPECT_EQ(dst.fFechaInformeD, 200);
    EXPECT_EQ(dst.fNotas, QStringLiteral("nota propia"));
    EXPECT_EQ(dst.fNotasRealizadoPor, QStringLiteral("Luis"));
    EXPECT_EQ(dst.fNotasRealizadoFechaD, 200);
    EXPECT_EQ(dst.fRutaInformePDF, QStringLiteral("dst.pdf"));

    TConciliacion untouched = dst;
    // A null source leaves the receiver as it was.
    dst.copy(nullptr);
    EXPECT_EQ(dst.fNombre, untouched.fNombre);
    EXPECT_EQ(dst.fId, untouched.fId);
}

// Months 1 to 12 map to quarters three at a time, so month 4 gives 2 and month 12 gives 4.
TEST(Records, QuarterOfMonth) {
    const int expected[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(trimestreOf(m), expected[m - 1]) << m;
    const TNodo n;
    EXPECT_TRUE(n.fConciliado.isEmpty());
    EXPECT_EQ(n.fDebe, 0.0);
    const TNodoActivity a;
    EXPECT_FALSE(a.fHasExtractoData || a.fHasMayorData);
}

}  // namespace
