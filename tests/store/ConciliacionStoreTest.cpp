/*
 * Exercises TBBDDUtil's reconciliation storage against every engine in kTestEngines. It covers the
 * two-step save of a reconciliation header and its file rows, the bank and account records created
 * along the way, difference lines, notes and flags, deletion, and loading everything back with the
 * kept files found on disk. Each test starts from a fixture with company 0001. Rows are checked
 * through db.count, db.scalar and ficheroRows, and the messages the store reports are checked
 * through db.errors. Several tests break the schema with triggers, dropped columns or dropped
 * tables, to check that failures undo partial writes, leave no transaction open, and stop or
 * continue reading as each test expects.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unordered_map>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Encodes a calendar date for the comparisons. An impossible date records a non-fatal failure and
// returns 0.
TDate dateOf(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

// A reconciliation as the run fills it before its first save.
TConciliacion makeConciliacion() {
    TConciliacion c;
    c.fNombre = QStringLiteral("Marzo");
    c.fEntidadBancaria = QStringLiteral("Banco Norte");
    c.fNumeroCuentaE = QStringLiteral("ES11 0000 1111");
    c.fcodigoCuentaC = QStringLiteral("5720001");
    c.fnombreCuentaC = QStringLiteral("Bancos c/c");
    c.fFechaInicioD = dateOf(2019, 1, 1);
    c.fFechaFinD = dateOf(2019, 3, 31);
    c.fPeriodicidad = 2;
    // Money keeps four decimal places in its raw value. The sixteen-digit raw amount must come
    // back with the same raw value, as the load test checks.
    c.fSaldoExtracto = Money::fromRaw(2900);                  // 0.29
    c.fSaldoContabilidad = Money::fromRaw(9223372036854775);  // 922337203685.4775
    c.fRealizadoBy = QStringLiteral("Ana");
    c.fFechaInformeD = dateOf(2019, 4, 2);
    c.fFicheroExtracto = QStringLiteral("extracto.csv");
    c.fFicheroContabilidad = QStringLiteral("mayor.csv");
    c.fFicheroInforme = QStringLiteral("informe_20190402101010.xlsx");
    c.fStartLine_e = 2;
    // -1 for a statement column is stored and read back as -1, as the file-row and load tests
    // show.
    c.fColAsientoIdx_e = -1;
    c.fColFechaIdx_e = 0;
    c.fColConceptoIdx_e = 1;
    c.fColDebeIdx_e = 3;
    c.fColHaberIdx_e = 4;
    c.fStartLine = 1;
    c.fColAsientoIdx = 0;
    c.fColFechaIdx = 1;
    c.fColConceptoIdx = 2;
    c.fColDebeIdx = 5;
    c.fColHaberIdx = 6;
    // These three values end up as the last three columns of the tipo 2 file row, 1|998|999.
    c.fIdApertura_m = 1;
    c.fIdRegu_m = 998;
    c.fIdCierre_m = 999;
    return c;
}

// Points the program folder at the test's folder for as long as it lives.
class TProgramFolderGuard {
  public:
    // setProgramFolder is global state. The destructor sets it back to an empty string, so later
    // tests do not see this test's temporary folder.
    explicit TProgramFolderGuard(const QString& folder) { TDiskLayout::setProgramFolder(folder); }
    ~TProgramFolderGuard() { TDiskLayout::setProgramFolder(QString()); }
};

class ConciliacionStore : public TEngineTest {
  protected:
    // IsSkipped is true when the base SetUp skipped this engine. Adding the company then would
    // touch a database that was never set up.
    void SetUp() override {
        TEngineTest::SetUp();
        if (!IsSkipped())
            db.addEmpresa(QStringLiteral("0001"));
    }

    // Both saves of a run: header first, then again with the file rows.
    int saveBoth(TConciliacion& c, const QString& cod = QStringLiteral("0001")) {
        // The true flag marks the header-only save. Both results are checked non-fatally, and the
        // id set by the first save is returned.
        EXPECT_TRUE(TBBDDUtil::insertConciliacion(ctx, cod, c, true));
        EXPECT_TRUE(TBBDDUtil::insertConciliacion(ctx, cod, c, false));
        return c.fId;
    }

    // Joins every column of each fichero row with '|' and orders the rows by tipo, so a whole row
    // can be compared as one string.
    QStringList ficheroRows(int id) {
        QStringList rows;
        TDbQuery q(db.con, QStringLiteral("SELECT tipo,nombre,startLine,colAsiento,colFecha,"
                                          "colConcepto,colDebe,colHaber,idapertura,idregu,"
                                          "idcierre FROM fichero WHERE idconciliacion=") +
                               QString::number(id) + QStringLiteral(" ORDER BY tipo"));
        for (q.open(); !q.eof(); q.next()) {
            QStringList cells;
            for (int k = 0; k < q.fieldCount(); ++k)
                cells << q.asText(k);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Taken when the fixture is built, before SetUp adds the company. Every TBBDDUtil call in the
    // tests receives it.
    TBBDDContext ctx = db.ctx();
};

TEST_P(ConciliacionStore, FirstSaveWritesTheHeaderAndSecondAddsTheFileRows) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    // The first id is 1. The bank is new to this database and gets Banc_1, made from the first
    // four characters of its name; the quoted bank name in a later test gives Caix_1 the same way.
    EXPECT_EQ(c.fId, 1);
    EXPECT_EQ(c.fIdEntidadBancaria, QStringLiteral("Banc_1"));
    // The save commits its own transaction, and none may remain open afterwards.
    EXPECT_FALSE(db.con.inTransaction());
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 1);
    // In SQL, concatenation with NULL gives NULL, so [] shows that the note column holds an empty
    // string.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT '[' || nota || ']' FROM conciliacion")),
              QStringLiteral("[]"));
    // The header-only save writes no file rows.
    EXPECT_TRUE(ficheroRows(1).isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT idEntidad FROM cuentaBancaria WHERE id='ES11 0000 "
                                       "1111' AND codEmpresa='0001'")),
              QStringLiteral("Banc_1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nombre FROM cuentaContable WHERE id='5720001'")),
              QStringLiteral("Bancos c/c"));

    c.fNombre = QStringLiteral("Marzo (definitiva)");
    // A full path given on the second save is stored as the file name alone, as the tipo 1 row
    // below shows.
    c.fFicheroExtracto = QStringLiteral("/home/ana/bancos/extracto.csv");
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, false));
    EXPECT_EQ(c.fId, 1);
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nombre FROM conciliacion WHERE id=1")),
              QStringLiteral("Marzo (definitiva)"));
    // There is one row per file kind: 1 for the statement, 2 for the ledger, 3 for the report. The
    // statement row carries the _e column layout, the ledger row carries the other layout plus its
    // three entry numbers, and the report row holds zeros.
    EXPECT_EQ(ficheroRows(1),
              (QStringList{"1|extracto.csv|2|-1|0|1|3|4|0|0|0", "2|mayor.csv|1|0|1|2|5|6|1|998|999",
                           "3|informe_20190402101010.xlsx|0|0|0|0|0|0|0|0|0"}));
    EXPECT_TRUE(db.errors().isEmpty());
    EXPECT_FALSE(db.con.inTransaction());
}

TEST_P(ConciliacionStore, IdentifiersComeFromTheGeneratorAndAreNeverReused) {
    TConciliacion a = makeConciliacion(), b = makeConciliacion(), c = makeConciliacion();
    EXPECT_EQ(saveBoth(a), 1);
    EXPECT_EQ(saveBoth(b), 2);
    // Deleting id 2 does not free it: the next save gets 3, so ids are not derived from the
    // highest stored id.
    ASSERT_TRUE(TBBDDUtil::deleteConciliacion(ctx, 2));
    EXPECT_EQ(saveBoth(c), 3);
    // The bank and the accounts were made once and found afterwards.
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 1);
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 1);
    EXPECT_EQ(db.count(QStringLiteral("cuentaContable")), 1);
}

TEST_P(ConciliacionStore, AnExistingBankIsFoundByNameWhateverItsCase) {
    // The bank already exists under the code BN, with its name in upper case. The save must reuse
    // it instead of creating Banc_1.
    ASSERT_TRUE(
        TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("BN"), QStringLiteral("BANCO NORTE")));
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    EXPECT_EQ(c.fIdEntidadBancaria, QStringLiteral("BN"));
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 1);
}

TEST_P(ConciliacionStore, FileRowsDependOnTheReportRow) {
    // A 300-character report name makes the report row fail, and the statement and ledger rows of
    // that save are undone with it. A blank name writes no report row and the save still succeeds.
    const struct {
        const char* name;
        QString informe;
        QStringList tipos;  // kinds stored after the second save
        int errors;
    } cases[] = {
        {"report row written", "informe.xlsx", {"1", "2", "3"}, 0},
        {"blank report name is skipped and counts as success", "   ", {"1", "2"}, 0},
        {"failing report row undoes the other two", QString(300, QLatin1Char('x')), {}, 1},
    };
    for (const auto& c : cases) {
        // Empties the collected errors between cases, so each case's count starts at zero.
        db.kit.clear();
        TConciliacion con = makeConciliacion();
        con.fFicheroInforme = c.informe;
        // Ids keep growing across cases, so ficheroRows(id) sees only the rows of the current
        // case.
        const int id = saveBoth(con);
        QStringList tipos;
        for (const QString& row : ficheroRows(id))
            tipos << row.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(tipos, c.tipos) << c.name;
        EXPECT_EQ(db.errors().size(), c.errors) << c.name;
        if (c.errors) {
            EXPECT_TRUE(
                db.errors()[0].startsWith(QStringLiteral("No se podido guardar el fichero: ")))
                << c.name;
        }
    }
}

TEST_P(ConciliacionStore, FailingHeaderReturnsFalseAndKeepsTheAccounts) {
    TConciliacion c = makeConciliacion();
    c.fNombre = QString(300, QLatin1Char('n'));  // longer than the column
    EXPECT_FALSE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    ASSERT_EQ(db.errors().size(), 1);
    EXPECT_TRUE(
        db.errors()[0].startsWith(QStringLiteral("No se podido guardar la conciliación: ")));
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 0);
    // The bank account and the ledger account were written before the header failed, and they stay
    // in the database.
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 1);
    EXPECT_EQ(db.count(QStringLiteral("cuentaContable")), 1);
    EXPECT_FALSE(db.con.inTransaction());

    // The second save of a failing header writes no file row either.
    EXPECT_FALSE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, false));
    EXPECT_EQ(db.count(QStringLiteral("fichero")), 0);
}

TEST_P(ConciliacionStore, FailedBankCreationEndsTheSaveBeforeAnythingIsWritten) {
    // A trigger that raises on every insert into entidadBancaria makes bank creation fail before
    // anything else is written.
    db.con.executeImmediate(QStringLiteral("CREATE EXCEPTION sin_bancos 'sin bancos'"));
    db.con.executeImmediate(
        QStringLiteral("CREATE TRIGGER no_bancos FOR entidadBancaria BEFORE INSERT AS "
                       "BEGIN EXCEPTION sin_bancos; END"));
    TConciliacion c = makeConciliacion();
    EXPECT_FALSE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    // Two errors are expected: first the database message from the insert, then the save's own
    // message naming the bank.
    ASSERT_EQ(db.errors().size(), 2);
    EXPECT_TRUE(
        db.errors()[0].startsWith(QStringLiteral("No se podido guardar la entidad Bancaria: ")));
    EXPECT_EQ(db.errors()[1],
              QStringLiteral("No se ha podido crear la entidad bancaria para Banco Norte"));
    // The reconciliation is left untouched as well: fId stays 0 and fIdEntidadBancaria stays
    // empty.
    EXPECT_EQ(c.fId, 0);
    EXPECT_TRUE(c.fIdEntidadBancaria.isEmpty());
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 0);
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 0);
    EXPECT_FALSE(db.con.inTransaction());
}

TEST_P(ConciliacionStore, InsertFicheroStoresTheFileNameAlone) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    const struct {
        int tipo;
        QString nombre;
        QString stored;  // empty: no row
    } cases[] = {
        {1, "C:\\Datos\\bancos\\extracto.n43", "extracto.n43"},
        {2, "/home/ana/mayor.xlsx", "mayor.xlsx"},
        {3, "informe.xlsx", "informe.xlsx"},
        {4, "  ", ""},
    };
    // insertFichero returns true for every case, including the blank name that writes nothing.
    for (const auto& k : cases)
        EXPECT_TRUE(
            TBBDDUtil::insertFichero(ctx, c.fId, k.tipo, k.nombre, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    for (const auto& k : cases) {
        const QString stored = db.scalar(QStringLiteral("SELECT nombre FROM fichero WHERE tipo=") +
                                         QString::number(k.tipo));
        EXPECT_EQ(stored, k.stored.isEmpty() ? QStringLiteral("<none>") : k.stored) << k.tipo;
    }
    // The same kind again replaces its row.
    EXPECT_TRUE(TBBDDUtil::insertFichero(ctx, c.fId, 3, QStringLiteral("otro.xlsx"), {}, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0));
    EXPECT_EQ(db.count(QStringLiteral("fichero"), QStringLiteral("tipo=3")), 1);
    // An entry number beyond 32 bits is refused, not stored wrapped.
    EXPECT_FALSE(TBBDDUtil::insertFichero(ctx, c.fId, 2, QStringLiteral("m.csv"), {}, 0, 0, 0, 0, 0,
                                          0, 5000000000LL, 0, 0));
    // The refused entry number adds exactly one error message.
    EXPECT_EQ(db.errors().size(), 1);
}

// Differences keyed as the engine keys them: date digits plus line position.
std::map<std::int64_t, std::unique_ptr<TNodoCon>> makeDiferencias(
    const std::vector<std::pair<int, Money>>& lines) {
    std::map<std::int64_t, std::unique_ptr<TNodoCon>> out;
    for (const auto& [line, amount] : lines) {
        auto n = std::make_unique<TNodoCon>();
        n->fFechaD = dateOf(2019, 3, 15);
        n->fConcepto = QStringLiteral("línea %1").arg(line);
        n->fCobros = amount;
        // fPagos holds the negated amount, and the load test checks that it comes back negated.
        n->fPagos = -amount;
        n->fDebe = amount;
        n->fHaber = Money();
        // All lines share one date, so the keys differ only by line number and sort in line order.
        // The map owns the nodes.
        out[TCustomDateUtils::dateToLong(2019, 3, 15) + line] = std::move(n);
    }
    return out;
}

TEST_P(ConciliacionStore, DiferenciasRoundTripWithExactMoneyInKeyOrder) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    // The amounts are listed out of line order. They span the smallest raw step and a
    // sixteen-digit raw value, and each must come back with the same raw value.
    const std::vector<std::pair<int, Money>> lines = {
        {7, Money::fromRaw(2900)},              // 0.29
        {3, Money::fromRaw(-125000)},           // -12.5
        {5, Money::fromRaw(1)},                 // 0.0001
        {1, Money::fromRaw(9223372036854775)},  // 922337203685.4775
    };
    auto dict = makeDiferencias(lines);
    dict.begin()->second->fObservaciones = QStringLiteral("Revisar\ncon el banco");
    dict.begin()->second->fRealizadoPor = QStringLiteral("Luis");
    dict.begin()->second->fRealizadoFechaD = dateOf(2019, 4, 3) + 0.5;
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, dict));
    EXPECT_FALSE(db.con.inTransaction());
    // hasConciliacionDiferencias sees the rows that insertDiferencias has just committed.
    EXPECT_TRUE(TBBDDUtil::hasConciliacionDiferencias(ctx, c.fId));

    TDiferenciasDict loaded;
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, c.fId, loaded));
    ASSERT_EQ(loaded.size(), 4u);
    // The database numbers the rows in the order they were inserted: ascending keys.
    const int lineOrder[] = {1, 3, 5, 7};
    int k = 0;
    // loaded is keyed by database id. Each node's fBBDDId and fId repeat that id, and the text
    // date, year, month, day and quarter are rebuilt from the stored date.
    for (const auto& [id, n] : loaded) {
        const int line = lineOrder[k++];
        // Looks up the amount given for this line in the input list, whatever position it had
        // there.
        const Money expected = std::find_if(lines.begin(), lines.end(), [&](auto& l) {
                                   return l.first == line;
                               })->second;
        EXPECT_EQ(n->fConcepto, QStringLiteral("línea %1").arg(line));
        EXPECT_EQ(n->fCobros.raw(), expected.raw()) << line;
        EXPECT_EQ(n->fPagos.raw(), -expected.raw()) << line;
        EXPECT_EQ(n->fDebe.raw(), expected.raw()) << line;
        EXPECT_EQ(n->fHaber.raw(), 0);
        EXPECT_EQ(n->fBBDDId, id);
        EXPECT_EQ(n->fId, QString::number(id));
        EXPECT_EQ(n->fFecha, QStringLiteral("15/03/2019"));
        EXPECT_EQ(n->fFechaD, dateOf(2019, 3, 15));
        EXPECT_EQ(n->fYear, 2019);
        EXPECT_EQ(n->fMonth, 3);
        EXPECT_EQ(n->fDay, 15);
        EXPECT_EQ(n->fTrimestre, 1);
        EXPECT_EQ(n->fNivel, 1);
    }
    const TNodoCon& first = *loaded.begin()->second;
    EXPECT_EQ(first.fObservaciones, QStringLiteral("Revisar\ncon el banco"));
    EXPECT_EQ(first.fRealizadoPor, QStringLiteral("Luis"));
    EXPECT_NEAR(first.fRealizadoFechaD, dateOf(2019, 4, 3) + 0.5, 1e-8);
    EXPECT_TRUE(db.errors().isEmpty());
}

TEST_P(ConciliacionStore, DiferenciasFromAnUnorderedIndexGoInKeyOrder) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    auto owned = makeDiferencias({{4, Money()}, {2, Money()}, {9, Money()}, {1, Money()}});
    // An unordered_map of non-owning pointers has no key order of its own. The store must still
    // insert in ascending key order, so the loaded concepts run 1, 2, 4, 9.
    std::unordered_map<std::int64_t, TNodoCon*> index;
    for (auto& [key, n] : owned)
        index[key] = n.get();
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, index));
    TDiferenciasDict loaded;
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, c.fId, loaded));
    QStringList conceptos;
    for (const auto& [id, n] : loaded)
        conceptos << n->fConcepto;
    EXPECT_EQ(conceptos, (QStringList{"línea 1", "línea 2", "línea 4", "línea 9"}));
}

TEST_P(ConciliacionStore, AFailingDifferenceIsSkippedAndTheRestStored) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    auto dict =
        makeDiferencias({{1, Money::fromRaw(1)}, {2, Money::fromRaw(2)}, {3, Money::fromRaw(3)}});
    db.con.executeImmediate(QStringLiteral("CREATE EXCEPTION linea_rechazada 'linea rechazada'"));
    db.con.executeImmediate(
        QStringLiteral("CREATE TRIGGER rechaza FOR diferencias BEFORE INSERT AS BEGIN "
                       "IF (NEW.concepto = 'rechazada') THEN EXCEPTION linea_rechazada; END"));
    dict.rbegin()->second->fConcepto = QStringLiteral("rechazada");
    std::next(dict.begin())->second->fConcepto = QString(1000, QChar(0xF1));  // fits exactly
    TBBDDUtil::TFilasNoGuardadas noGuardadas;
    // One rejected line makes the call return false, but the call goes on. The count and the
    // database message land in noGuardadas, the other two lines are stored, and nothing goes to
    // db.errors.
    EXPECT_FALSE(TBBDDUtil::insertDiferencias(ctx, c.fId, dict, &noGuardadas));
    EXPECT_EQ(noGuardadas.count, 1);
    EXPECT_TRUE(noGuardadas.reason.contains(QStringLiteral("linea rechazada")))
        << noGuardadas.reason.toStdString();
    EXPECT_EQ(db.count(QStringLiteral("diferencias")), 2);
    EXPECT_TRUE(db.errors().isEmpty());
    EXPECT_FALSE(db.con.inTransaction());

    // Inside a transaction of the caller's the rows wait for the caller's commit.
    db.con.beginTrans();
    EXPECT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, makeDiferencias({{9, Money()}})));
    EXPECT_TRUE(db.con.inTransaction());
    db.con.rollbackTrans();
    EXPECT_EQ(db.count(QStringLiteral("diferencias")), 2);
}

// A concept longer than its column used to fail its row, which was then left out of the
// stored reconciliation and of every report made again from it.
TEST_P(ConciliacionStore, LongTextsAreStoredCutInsteadOfDropped) {
    TConciliacion c = makeConciliacion();
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, true));
    const QString astral = QString::fromUcs4(U"\U0001D11E");  // one character, two units
    // The concept column holds 1000 characters: a longer text keeps 997 of them and gets ...
    // appended, 1000 in all. Length is counted in characters, so 1000 astral characters (2000
    // UTF-16 units) are kept whole, and 1200 are cut to 997 of them.
    const struct {
        QString concepto;
        QString stored;
    } cases[] = {
        {QString(1000, QLatin1Char('a')), QString(1000, QLatin1Char('a'))},
        {QString(1001, QLatin1Char('b')), QString(997, QLatin1Char('b')) + QStringLiteral("...")},
        {QString(5000, QChar(0xF1)), QString(997, QChar(0xF1)) + QStringLiteral("...")},
        {astral.repeated(1000), astral.repeated(1000)},
        {astral.repeated(1200), astral.repeated(997) + QStringLiteral("...")},
    };
    std::map<int, std::unique_ptr<TNodoCon>> dict;
    int key = 0;
    for (const auto& k : cases) {
        auto n = std::make_unique<TNodoCon>();
        n->fConcepto = k.concepto;
        // 150 characters is over the limit for the maker's name. It comes back as 97 characters
        // plus ..., 100 in all.
        n->fRealizadoPor = QString(150, QLatin1Char('r'));
        // Keys 1 to 5 follow the case order, so the loaded map, ordered by database id, lines up
        // with the cases.
        dict.emplace(++key, std::move(n));
    }
    TBBDDUtil::TFilasNoGuardadas noGuardadas;
    EXPECT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, dict, &noGuardadas));
    EXPECT_EQ(noGuardadas.count, 0);
    TDiferenciasDict back;
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, c.fId, back));
    ASSERT_EQ(back.size(), std::size(cases));
    auto it = back.begin();
    for (const auto& k : cases) {
        EXPECT_EQ(it->second->fConcepto, k.stored) << k.concepto.size();
        EXPECT_EQ(it->second->fRealizadoPor, QString(97, QLatin1Char('r')) + QStringLiteral("..."));
        ++it;
    }
    EXPECT_TRUE(db.errors().isEmpty());
}

TEST_P(ConciliacionStore, NotesAndFlagsAreUpdated) {
    TConciliacion c = makeConciliacion();
    saveBoth(c);
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, makeDiferencias({{1, Money()}})));
    TDiferenciasDict loaded;
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, c.fId, loaded));
    TNodoCon& n = *loaded.begin()->second;
    n.fObservaciones = QStringLiteral("Comisión cobrada dos veces");
    n.fRealizadoPor = QStringLiteral("Eva");
    n.fRealizadoFechaD = dateOf(2024, 5, 6) + 0.25;
    // The node comes from loadDiferencias, so it carries the database id that the load set.
    ASSERT_TRUE(TBBDDUtil::updateDiferencia(ctx, c.fId, n));
    // Loading into the same dict replaces its contents, so begin() is the updated row.
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, c.fId, loaded));
    EXPECT_EQ(loaded.begin()->second->fObservaciones, QStringLiteral("Comisión cobrada dos veces"));
    EXPECT_EQ(loaded.begin()->second->fRealizadoPor, QStringLiteral("Eva"));
    EXPECT_NEAR(loaded.begin()->second->fRealizadoFechaD, dateOf(2024, 5, 6) + 0.25, 1e-8);

    c.fNotas = QStringLiteral("Cuadra salvo\nla comisión");
    c.fNotasRealizadoPor = QStringLiteral("Eva");
    c.fNotasRealizadoFechaD = dateOf(2024, 5, 7);
    ASSERT_TRUE(TBBDDUtil::updateConciliacionNotas(ctx, c));
    // The flag value 1 must read back as fNeedUpdate 1.
    ASSERT_TRUE(TBBDDUtil::setNeedUpdate(ctx, c.fId, 1));
    // loadConciliaciones looks for each reconciliation's files under the program folder, so the
    // folder is pointed at the test folder first.
    TProgramFolderGuard folder(db.dir.path());
    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    ASSERT_TRUE(TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb));
    const TConciliacion& r = *cons.at(c.fId);
    EXPECT_EQ(r.fNotas, c.fNotas);
    EXPECT_EQ(r.fNotasRealizadoPor, QStringLiteral("Eva"));
    EXPECT_EQ(r.fNotasRealizadoFechaD, dateOf(2024, 5, 7));
    EXPECT_EQ(r.fNeedUpdate, 1);
    EXPECT_TRUE(r.fHasDiferencias);
    // The second save rewrites the header but never the note.
    ASSERT_TRUE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), c, false));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT '[' || nota || ']' FROM conciliacion")),
              QStringLiteral("[]"));
    EXPECT_TRUE(db.errors().isEmpty());
}

TEST_P(ConciliacionStore, DeletingAReconciliationTakesItsRowsWithIt) {
    TConciliacion a = makeConciliacion(), b = makeConciliacion();
    saveBoth(a);
    saveBoth(b);
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, a.fId, makeDiferencias({{1, Money()}})));
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, b.fId, makeDiferencias({{1, Money()}})));
    ASSERT_TRUE(TBBDDUtil::deleteConciliacion(ctx, a.fId));
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 1);
    // a took id 1 and b took id 2. Deleting a removes its file rows and differences, while b keeps
    // its three file rows.
    EXPECT_EQ(db.count(QStringLiteral("fichero"), QStringLiteral("idconciliacion=1")), 0);
    EXPECT_EQ(db.count(QStringLiteral("diferencias"), QStringLiteral("idconciliacion=1")), 0);
    EXPECT_EQ(db.count(QStringLiteral("fichero"), QStringLiteral("idconciliacion=2")), 3);
    EXPECT_FALSE(TBBDDUtil::hasConciliacionDiferencias(ctx, a.fId));
    TDiferenciasDict loaded;
    // A stale entry must be gone after a load that finds no rows, because the load clears the dict
    // first.
    loaded[99] = std::make_unique<TNodoCon>();
    EXPECT_TRUE(TBBDDUtil::loadDiferencias(ctx, a.fId, loaded));
    EXPECT_TRUE(loaded.empty());
}

TEST_P(ConciliacionStore, CountingFailureCountsAsHavingDifferences) {
    // Without the table, counting fails. The check then answers true and reports one error, while
    // loadDiferencias below returns true and adds no error.
    db.con.executeImmediate(QStringLiteral("DROP TABLE diferencias"));
    EXPECT_TRUE(TBBDDUtil::hasConciliacionDiferencias(ctx, 1));
    ASSERT_EQ(db.errors().size(), 1);
    TDiferenciasDict loaded;
    EXPECT_TRUE(TBBDDUtil::loadDiferencias(ctx, 1, loaded));  // silent
    EXPECT_EQ(db.errors().size(), 1);
}

// Lays the kept files of a reconciliation in its folder.
void putFiles(int id, const QStringList& names) {
    // Builds the folder where loadConciliaciones looks for files, from company 0001 and the id.
    // Each file gets one byte so that it exists.
    const QString folder = TDiskLayout::reconciliationFolder(QStringLiteral("0001"), id);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : names) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
}

TEST_P(ConciliacionStore, LoadConciliacionesFillsRecordsAndFindsTheFilesOnDisk) {
    TProgramFolderGuard folder(db.dir.path());
    TConciliacion full = makeConciliacion(), partial = makeConciliacion(),
                  flat = makeConciliacion();
    saveBoth(full);
    // The attached report is stored as tipo 4 and comes back in fRutaAdjunto and fFicheroAdjunto.
    ASSERT_TRUE(TBBDDUtil::insertFichero(ctx, full.fId, 4, QStringLiteral("informeAdjunto.xlsx"),
                                         {}, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    partial.fNombre = QStringLiteral("Sin extracto");
    saveBoth(partial);
    flat.fColDebeIdx_e = 0;  // a statement layout without a debit column
    saveBoth(flat);
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, full.fId, makeDiferencias({{1, Money()}})));
    // full has every file on disk, partial lacks its statement, and flat has only its statement,
    // with no ledger or report.
    putFiles(full.fId, {"extracto.csv", "mayor.csv", full.fFicheroInforme, "informeAdjunto.xlsx"});
    putFiles(partial.fId, {"mayor.csv", partial.fFicheroInforme});
    putFiles(flat.fId, {"extracto.csv"});
    // Another company's reconciliation is not read.
    db.addEmpresa(QStringLiteral("0002"));
    TConciliacion other = makeConciliacion();
    saveBoth(other, QStringLiteral("0002"));

    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    // This stale entry must be gone after the load, because the three lookup dicts are cleared and
    // refilled.
    cc.insert(QStringLiteral("viejo"), QStringLiteral("x"));
    ASSERT_TRUE(TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb));
    EXPECT_TRUE(db.errors().isEmpty());
    ASSERT_EQ(cons.size(), 3u);
    // The three lookups map bank id to bank name, account number to bank id, and account code to
    // account name.
    EXPECT_EQ(eb, (TStringDict{{"Banc_1", "Banco Norte"}}));
    EXPECT_EQ(cb, (TStringDict{{"ES11 0000 1111", "Banc_1"}}));
    EXPECT_EQ(cc, (TStringDict{{"5720001", "Bancos c/c"}}));

    const TConciliacion& r = *cons.at(full.fId);
    const QString dir = TDiskLayout::reconciliationFolder(QStringLiteral("0001"), full.fId);
    EXPECT_EQ(r.fNombre, QStringLiteral("Marzo"));
    EXPECT_EQ(r.fNumeroCuentaE, QStringLiteral("ES11 0000 1111"));
    EXPECT_EQ(r.fIdEntidadBancaria, QStringLiteral("Banc_1"));
    EXPECT_EQ(r.fEntidadBancaria, QStringLiteral("Banco Norte"));
    EXPECT_EQ(r.fcodigoCuentaC, QStringLiteral("5720001"));
    EXPECT_EQ(r.fnombreCuentaC, QStringLiteral("Bancos c/c"));
    // Dates come back both as dd/mm/yyyy text and as date values.
    EXPECT_EQ(r.fFechaInicio, QStringLiteral("01/01/2019"));
    EXPECT_EQ(r.fFechaFin, QStringLiteral("31/03/2019"));
    EXPECT_EQ(r.fFechaInforme, QStringLiteral("02/04/2019"));
    EXPECT_EQ(r.fFechaInicioD, dateOf(2019, 1, 1));
    EXPECT_EQ(r.fPeriodicidad, 2);
    EXPECT_EQ(r.fSaldoExtracto.raw(), 2900);
    EXPECT_EQ(r.fSaldoContabilidad.raw(), 9223372036854775);
    EXPECT_EQ(r.fRealizadoBy, QStringLiteral("Ana"));
    EXPECT_EQ(r.fNeedUpdate, 0);
    EXPECT_TRUE(r.fHasDiferencias);
    EXPECT_EQ(r.fRutaExtracto, QDir(dir).filePath(QStringLiteral("extracto.csv")));
    EXPECT_EQ(r.fFicheroExtracto, QStringLiteral("extracto.csv"));
    EXPECT_EQ(r.fRutaMayor, QDir(dir).filePath(QStringLiteral("mayor.csv")));
    EXPECT_EQ(r.fRutaInforme, QDir(dir).filePath(full.fFicheroInforme));
    EXPECT_EQ(r.fRutaAdjunto, QDir(dir).filePath(QStringLiteral("informeAdjunto.xlsx")));
    EXPECT_EQ(r.fFicheroAdjunto, QStringLiteral("informeAdjunto.xlsx"));
    EXPECT_EQ(r.fStartLine_e, 2);
    EXPECT_EQ(r.fColAsientoIdx_e, -1);
    EXPECT_EQ(r.fColDebeIdx_e, 3);
    EXPECT_EQ(r.fColHaberIdx_e, 4);
    EXPECT_EQ(r.fColDebeIdx, 5);
    EXPECT_EQ(r.fIdRegu_m, 998);
    EXPECT_EQ(r.fIdCierre_m, 999);

    // Statement copy removed from its folder, no attached report.
    const TConciliacion& p = *cons.at(partial.fId);
    // With the statement file missing on disk, its path and name are cleared and its column layout
    // stays at zeros. The ledger file is on disk, so the ledger keeps its layout.
    EXPECT_TRUE(p.fRutaExtracto.isEmpty());
    EXPECT_TRUE(p.fFicheroExtracto.isEmpty());
    EXPECT_EQ(p.fColDebeIdx_e, 0);
    EXPECT_EQ(p.fStartLine_e, 0);
    EXPECT_TRUE(p.fRutaAdjunto.isEmpty());
    EXPECT_FALSE(p.fRutaMayor.isEmpty());
    EXPECT_EQ(p.fColDebeIdx, 5);
    EXPECT_FALSE(p.fHasDiferencias);

    // A statement layout stored with debit column 0 is not restored.
    const TConciliacion& f = *cons.at(flat.fId);
    EXPECT_FALSE(f.fRutaExtracto.isEmpty());
    EXPECT_EQ(f.fStartLine_e, 0);
    EXPECT_EQ(f.fColFechaIdx_e, 0);
    EXPECT_EQ(f.fColConceptoIdx_e, 0);
    // flat's ledger file is not on disk, so the ledger path and layout are left empty as well.
    EXPECT_TRUE(f.fRutaMayor.isEmpty());
    EXPECT_EQ(f.fColDebeIdx, 0);
    EXPECT_TRUE(f.fRutaInforme.isEmpty());
}

TEST_P(ConciliacionStore, QuotesInCodesAndAccountsSurviveSaveAndReload) {
    TProgramFolderGuard folder(db.dir.path());
    const QString cod = QStringLiteral("D'Ana");
    db.addEmpresa(cod);
    TConciliacion c = makeConciliacion();
    c.fEntidadBancaria = QStringLiteral("Caixa d'Estalvis");
    // The apostrophes in the company code, bank name, account number and account code must pass
    // through every query that uses them.
    c.fNumeroCuentaE = QStringLiteral("ES'11");
    c.fcodigoCuentaC = QStringLiteral("572'1");
    saveBoth(c, cod);
    ASSERT_TRUE(TBBDDUtil::insertDiferencias(ctx, c.fId, makeDiferencias({{1, Money()}})));
    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    ASSERT_TRUE(TBBDDUtil::loadConciliaciones(ctx, cod, cons, cc, cb, eb));
    ASSERT_EQ(cons.size(), 1u);
    const TConciliacion& r = *cons.begin()->second;
    EXPECT_EQ(r.fEntidadBancaria, QStringLiteral("Caixa d'Estalvis"));
    EXPECT_EQ(r.fIdEntidadBancaria, QStringLiteral("Caix_1"));
    EXPECT_EQ(r.fnombreCuentaC, QStringLiteral("Bancos c/c"));
    EXPECT_TRUE(r.fHasDiferencias);
    // Deleting the company also removes its reconciliations.
    ASSERT_TRUE(TBBDDUtil::deleteEmpresa(ctx, cod));
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 0);
    EXPECT_TRUE(db.errors().isEmpty());
}

TEST_P(ConciliacionStore, LoadConciliacionesStopsWhereTheLookupsFail) {
    // With an empty company code the accounts of every company are read: a number kept by two
    // companies fails that load, and no reconciliation is read.
    db.addEmpresa(QStringLiteral("0002"));
    TConciliacion a = makeConciliacion(), b = makeConciliacion();
    saveBoth(a);
    saveBoth(b, QStringLiteral("0002"));
    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    // The call still returns true, and the bank lookup filled before the failure keeps its one
    // entry.
    EXPECT_TRUE(TBBDDUtil::loadConciliaciones(ctx, QString(), cons, cc, cb, eb));
    ASSERT_EQ(db.errors().size(), 2);
    EXPECT_TRUE(db.errors()[0].startsWith(
        QStringLiteral("No se han podido cargar las cuentas bancarias: ")));
    EXPECT_EQ(db.errors()[1],
              QStringLiteral("Error.No se han podido cargar las cuentas bancarias"));
    EXPECT_TRUE(cons.empty());
    EXPECT_EQ(eb.size(), 1);
}

TEST_P(ConciliacionStore, LoadConciliacionesReportsFileRowFailures) {
    TProgramFolderGuard folder(db.dir.path());
    TConciliacion a = makeConciliacion(), b = makeConciliacion();
    saveBoth(a);
    saveBoth(b);
    // Only a has files on disk, so only a triggers the file-preferences error below.
    putFiles(a.fId, {"extracto.csv", "mayor.csv"});

    // An older file without the entry-number columns: the layouts cannot be read.
    db.con.executeImmediate(QStringLiteral("ALTER TABLE fichero DROP idcierre"));
    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    // The load returns false but still reads both reconciliations. There is one column error for
    // each of them, plus one for a's ledger file found on disk.
    EXPECT_FALSE(TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb));
    EXPECT_EQ(cons.size(), 2u);  // reading goes on
    const QStringList e = db.errors();
    ASSERT_EQ(e.size(), 3);
    EXPECT_TRUE(e[0].startsWith(
        QStringLiteral("No se han podido cargar las columnas del mayor contable: ")));
    EXPECT_TRUE(e[1].startsWith(
        QStringLiteral("No se han podido cargar las columnas del mayor contable: ")));
    EXPECT_EQ(e[2],
              QStringLiteral("Error.No se han podido cargar las preferencias del fichero contable: "
                             "mayor.csv"));
    // a keeps its file paths, but its statement layout stays at zeros.
    EXPECT_EQ(cons.at(a.fId)->fColDebeIdx_e, 0);
    EXPECT_FALSE(cons.at(a.fId)->fRutaMayor.isEmpty());

    // Without the file rows the first reconciliation is discarded and reading stops.
    db.kit.clear();
    db.con.executeImmediate(QStringLiteral("DROP TABLE fichero"));
    EXPECT_FALSE(TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb));
    EXPECT_TRUE(cons.empty());
    ASSERT_EQ(db.errors().size(), 2);
    EXPECT_TRUE(db.errors()[0].startsWith(
        QStringLiteral("No se han podido cargar los ficheros de la conciliación: ")));
    EXPECT_EQ(db.errors()[1], QStringLiteral("Error.No se han podido cargar los archivos "
                                             "referentes a la conciliación: Marzo"));
}

// Runs every test once for each engine in kTestEngines, with names taken from testEngineName.
INSTANTIATE_TEST_SUITE_P(Motores, ConciliacionStore, kTestEngines, testEngineName);

}  // namespace
