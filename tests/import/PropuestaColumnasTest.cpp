/*
 * Checks proponerColumnas, which picks a stored conciliation's column layout for a newly chosen
 * file and returns it bound to the new file, together with a text naming its source. Candidates
 * are built by guardado from a TConciliacion through layoutGuardado, each with a copy of its file
 * in a temporary directory. A layout is refused when the file kinds differ, when a column lies
 * beyond the new file, or when the new file is Norma 43. Among the layouts that fit, one with the
 * same header as the new file wins.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "import/PropuestaColumnas.h"
#include "tests/support/TestSupport.h"

namespace {

// A stored layout whose copy is `copia` (already on disk), with date, description, debit and
// credit in the given zero-based columns and a header line.
TLayoutGuardado guardado(int id, const QString& nombre, const QString& copia, int fecha,
                         int concepto, int debe, int haber) {
    TConciliacion con;
    con.fId = id;
    con.fNombre = nombre;
    con.fFechaInforme = QStringLiteral("02/04/2024");
    con.fRutaMayor = copia;
    const bool hoja = !copia.endsWith(QStringLiteral(".csv"));
    // Sheets count rows from 1 and text lines from 0, so both values skip exactly one header line.
    con.fStartLine = hoja ? 2 : 1;
    con.fColAsientoIdx = -1;
    con.fColFechaIdx = fecha;
    con.fColConceptoIdx = concepto;
    con.fColDebeIdx = debe;
    con.fColHaberIdx = haber;
    // Carried into the proposed layout as fidApertura, as the first test checks.
    con.fIdApertura_m = 7;
    std::optional<TLayoutGuardado> g = layoutGuardado(con, false);
    EXPECT_TRUE(g.has_value());
    // value_or keeps the test running after a failed conversion, which the EXPECT above already
    // reports.
    return g.value_or(TLayoutGuardado{});
}

class PropuestaColumnas : public ::testing::Test {
  protected:
    QString texto(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }
    QString hoja(const QString& name) {
        const QString path = dir.file(name);
        EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("import/mayor.xlsx")), path));
        return path;
    }
    TTempDir dir;
};

// Both headers hold the same four columns in different orders: in kCabeceraB, Concepto is 0, Fecha
// 1, Haber 2 and Debe 3.
const QByteArray kCabeceraA = "Fecha;Concepto;Debe;Haber\n01/03/2024;Uno;1,00;\n";
const QByteArray kCabeceraB = "Concepto;Fecha;Haber;Debe\nUno;01/03/2024;;1,00\n";

TEST_F(PropuestaColumnas, NewestFittingLayoutOfTheSameKindIsProposed) {
    const QString nuevo = texto(QStringLiteral("nuevo.csv"), kCabeceraA);
    // Neither candidate shares the new file's header. The first one, with the higher id, is
    // proposed, and its columns are copied as stored (date 1, debit 3) although they name other
    // columns in the new file.
    const std::vector<TLayoutGuardado> candidatos{
        guardado(3, QStringLiteral("Marzo 2024"), texto(QStringLiteral("3.csv"), kCabeceraB), 1, 0,
                 3, 2),
        guardado(2, QStringLiteral("Febrero 2024"), texto(QStringLiteral("2.csv"), kCabeceraB), 0,
                 1, 2, 3),
    };
    const auto p = proponerColumnas(nuevo, candidatos);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->origen, QStringLiteral("Columnas de la conciliación «Marzo 2024» del 02/04/2024"));
    EXPECT_EQ(p->layout.fFileName, nuevo);
    EXPECT_EQ(p->layout.fPatternColumns.fFechaPos, 1);
    EXPECT_EQ(p->layout.fPatternColumns.fDebePos, 3);
    EXPECT_TRUE(p->layout.fPatternColumns.fHasHeader);
    EXPECT_EQ(p->layout.fidApertura, 7);
}

TEST_F(PropuestaColumnas, SameHeaderWinsOverANewerLayoutWithAnotherHeader) {
    const QString nuevo = texto(QStringLiteral("nuevo.csv"), kCabeceraA);
    // The candidate with the higher id, 9, comes first but has the other header; the one with
    // kCabeceraA is proposed instead.
    const std::vector<TLayoutGuardado> candidatos{
        guardado(9, QStringLiteral("Otra cabecera"), texto(QStringLiteral("9.csv"), kCabeceraB), 1,
                 0, 3, 2),
        guardado(4, QStringLiteral("Misma cabecera"), texto(QStringLiteral("4.csv"), kCabeceraA), 0,
                 1, 2, 3),
    };
    const auto p = proponerColumnas(nuevo, candidatos);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->origen.contains(QStringLiteral("«Misma cabecera»")));
    EXPECT_EQ(p->layout.fPatternColumns.fFechaPos, 0);
}

TEST_F(PropuestaColumnas, NothingIsProposedWhenNoLayoutFits) {
    // Only columns 0 and 1 exist here, while the candidate below reaches column 3.
    const QByteArray dosColumnas = "Fecha;Importe\n01/03/2024;1,00\n";
    struct Case {
        const char* what;
        QString nuevo;
        std::vector<TLayoutGuardado> candidatos;
    };
    const std::vector<Case> cases{
        {"a spreadsheet does not take a text layout",
         hoja(QStringLiteral("nuevo.xlsx")),
         {guardado(1, QStringLiteral("Texto"), texto(QStringLiteral("t.csv"), kCabeceraA), 0, 1, 2,
                   3)}},
        {"a text file does not take a spreadsheet layout",
         texto(QStringLiteral("nuevo2.csv"), kCabeceraA),
         {guardado(2, QStringLiteral("Hoja"), hoja(QStringLiteral("h.xlsx")), 0, 1, 2, 3)}},
        {"a column beyond the new file",
         texto(QStringLiteral("corto.csv"), dosColumnas),
         {guardado(3, QStringLiteral("Ancho"), texto(QStringLiteral("a.csv"), kCabeceraA), 0, 1, 2,
                   3)}},
        {"no stored layout", texto(QStringLiteral("solo.csv"), kCabeceraA), {}},
        {"a Norma 43 file has no layout",
         texto(QStringLiteral("e.n43"), "11..."),
         {guardado(4, QStringLiteral("Texto"), texto(QStringLiteral("n.csv"), kCabeceraA), 0, 1, 2,
                   3)}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(proponerColumnas(c.nuevo, c.candidatos).has_value()) << c.what;
}

TEST_F(PropuestaColumnas, SpreadsheetLayoutKeepsItsHeaderRow) {
    const QString nuevo = hoja(QStringLiteral("nuevo.xlsx"));
    // Both files are copies of the same mayor.xlsx.
    const auto p = proponerColumnas(
        nuevo, {guardado(5, QStringLiteral("Hoja"), hoja(QStringLiteral("5.xlsx")), 1, 2, 3, 4)});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->layout.fFileType, tftXLS);
    // Row 2 is the first data row, under header row 1.
    EXPECT_EQ(p->layout.fPatternColumns.fStartLine, 2);
    EXPECT_TRUE(p->layout.fPatternColumns.fHasHeader);
}

}  // namespace
