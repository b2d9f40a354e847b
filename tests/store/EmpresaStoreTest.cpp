/*
 * Tests, run once for each engine in kTestEngines, how TBBDDUtil stores and reads banks, bank
 * accounts, ledger sub-accounts and companies. Each test builds rows through TBBDDUtil calls or
 * raw SQL on db.con. It then checks the tables with db.count and db.scalar. Most tests end by
 * checking db.errors(), the error texts shown through the database's dialog kit. The fixture's ctx
 * comes from that test's db, so every TBBDDUtil call reaches the same database and kit as the
 * checks.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "tests/store/StoreTestSupport.h"

namespace {

// Parameterised fixture. The engine comes from the parameter list given to
// INSTANTIATE_TEST_SUITE_P at the end of the file.
class EmpresaStore : public TEngineTest {
  protected:
    // Base-class members are built before this one, so db is ready when ctx is taken from it.
    TBBDDContext ctx = db.ctx();
};

// The expected identifiers are the first four characters of the name with surrounding blanks
// dropped, then '_' and a number. "XYZ" is shorter and is kept whole, and an empty name gives just
// "_1".
TEST_P(EmpresaStore, BankIdentifiersTakeTheSmallestFreeNumberOfTheirPrefix) {
    const struct {
        QString nombre;
        QString expected;
    } cases[] = {
        {"Banco Norte", "Banc_1"},
        {"Banco Sur", "Banc_2"},
        {"XYZ", "XYZ_1"},
        {"", "_1"},
        {"   Caja Rural  ", "Caja_1"},
        {"banco minúsculas", "banc_1"},  // letter case counts when
                                         // comparing identifiers
        {"Bancolombia", "Banc_3"},
        {"Ñandú Banca", "Ñand_1"},
    };
    // The cases run in order and build on each other. "Bancolombia" gets Banc_3 because Banc_1 and
    // Banc_2 were taken by the two rows before it.
    for (const auto& c : cases)
        EXPECT_EQ(TBBDDUtil::insertEntidadBancaria(ctx, c.nombre), c.expected)
            << c.nombre.toStdString();
    // The name is stored as typed, surrounding blanks included.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nombre FROM entidadBancaria WHERE id='Caja_1'")),
              QStringLiteral("   Caja Rural  "));
    // A number freed in the middle is taken again.
    db.con.executeImmediate(QStringLiteral("DELETE FROM entidadBancaria WHERE id='Banc_2'"));
    // Banc_1 and Banc_3 remain, so the smallest free number is 2. A count of the rows plus one, or
    // the highest number plus one, would both give 3 or 4.
    EXPECT_EQ(TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Banco Este")),
              QStringLiteral("Banc_2"));
    // Every insert above succeeded without showing an error.
    EXPECT_TRUE(db.errors().isEmpty());
}

// All numbers from 1 to 9999 of the prefix "Fula" are taken, so "Fulano Banco", whose prefix is
// also "Fula", has none left.
TEST_P(EmpresaStore, BankIdentifiersRunOutAfter9999) {
    // The 9999 inserts share one transaction, so they are committed together before the lookup
    // runs.
    db.con.beginTrans();
    // The statement is prepared once and only its :id parameter, index 0, is rebound on each pass.
    TDbQuery q(db.con, QStringLiteral("INSERT INTO entidadBancaria(id,nombre) VALUES(:id,'x')"));
    for (int n = 1; n <= 9999; ++n) {
        q.bindText(0, QStringLiteral("Fula_%1").arg(n));
        q.execute();
    }
    db.con.commitTrans();
    // When no number is free, the call returns an empty identifier and reports one error naming
    // the bank.
    EXPECT_EQ(TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Fulano Banco")), QString());
    EXPECT_EQ(db.errors(), QStringList{"No se ha podido generar la entidad bancaria para: "
                                       "Fulano Banco"});
    // The failed call adds no row.
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 9999);
}

// The two-argument insert takes the identifier as given. The lookup matches whole names regardless
// of case, so "Banco", a prefix of a stored name, finds nothing and gives an empty string.
TEST_P(EmpresaStore, BankLookupIgnoresTheCaseOfPlainLetters) {
    ASSERT_TRUE(
        TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("B1"), QStringLiteral("BANCO NORTE")));
    ASSERT_TRUE(
        TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("B2"), QStringLiteral("caja sur")));
    const struct {
        QString typed;
        QString expected;
    } cases[] = {
        {"banco norte", "B1"}, {"Banco Norte", "B1"},  {"CAJA SUR", "B2"}, {"caja sur", "B2"},
        {"Banco", ""},         {"banco norte ", "B1"},  // trailing blanks never count in SQL
                                                        // comparisons
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBBDDUtil::getIdEntidadBancaria(ctx, c.typed), c.expected)
            << c.typed.toStdString();
    // Two banks with the same name: the last row found wins.
    ASSERT_TRUE(
        TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("B3"), QStringLiteral("Banco Norte")));
    // B1 and B3 both upper-case to the same text, so either one is accepted.
    const QString id = TBBDDUtil::getIdEntidadBancaria(ctx, QStringLiteral("banco norte"));
    EXPECT_TRUE(id == QStringLiteral("B1") || id == QStringLiteral("B3"));
    EXPECT_TRUE(db.errors().isEmpty());
}

// The lookup used to upper-case only a to z while the database's UPPER also takes ñ and the
// accented letters: "Caja España" then never found its bank and a new one was made every time.
TEST_P(EmpresaStore, BankLookupUpperCasesAsTheDatabaseDoes) {
    // Names with ñ and an accented capital. Matching them needs the lookup to upper-case these
    // letters the way the database does, while "Andalucia" without the accent must still miss.
    ASSERT_TRUE(
        TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("CE"), QStringLiteral("Caja España")));
    ASSERT_TRUE(TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("BA"),
                                                 QStringLiteral("BANCO ANDALUCÍA")));
    const struct {
        QString typed;
        QString expected;
    } cases[] = {
        {"Caja España", "CE"},     {"CAJA ESPAÑA", "CE"},     {"caja españa", "CE"},
        {"banco andalucía", "BA"}, {"Banco Andalucía", "BA"}, {"Banco Andalucia", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBBDDUtil::getIdEntidadBancaria(ctx, c.typed), c.expected)
            << c.typed.toStdString();

    // Every small letter of the Latin, Greek and Cyrillic blocks finds a bank stored under it.
    db.con.beginTrans();
    // letters keeps each code point inserted, so the loop below can look each one up again.
    QList<char32_t> letters;
    QSet<char32_t> capitals;  // two small letters with one capital (s, ſ) would be one bank
    // Starts at 'a' and walks each code point up to the bound.
    for (char32_t c = 0x61; c < 0x530; ++c) {
        const char32_t capital = QChar::toUpper(c);
        // Only small letters with a capital that differs from them are kept, and only the first
        // small letter for each capital. A second one would be a second bank with the same
        // upper-cased name.
        if (QChar::isLower(c) && capital != c && !capitals.contains(capital)) {
            capitals.insert(capital);
            letters << c;
            TDbQuery q(db.con,
                       QStringLiteral("INSERT INTO entidadBancaria(id,nombre) VALUES(:id,:n)"));
            // The identifier is "L" followed by the decimal code point, e.g. 'a' (0x61) is stored
            // as L97.
            q.bindText(0, QStringLiteral("L%1").arg(static_cast<uint>(c)));
            // The row is stored as "x" plus the letter and looked up as "X" plus the letter, so
            // both characters must be upper-cased for the names to match.
            q.bindText(1, QStringLiteral("x") + QString::fromUcs4(&c, 1));
            q.execute();
        }
    }
    db.con.commitTrans();
    // Keeps the test from passing while checking almost nothing, as it would if the case tables
    // gave few letters in this range.
    ASSERT_GT(letters.size(), 300);
    // On failure the code point is printed in hex.
    for (const char32_t c : letters)
        EXPECT_EQ(
            TBBDDUtil::getIdEntidadBancaria(ctx, QStringLiteral("X") + QString::fromUcs4(&c, 1)),
            QStringLiteral("L%1").arg(static_cast<uint>(c)))
            << "U+" << std::hex << static_cast<uint>(c);
    EXPECT_TRUE(db.errors().isEmpty());
}

// Two companies share banc1. Accounts are keyed by number and company, and the arguments of
// insertCuentaBancaria are number, name, company and bank.
TEST_P(EmpresaStore, AccountsBelongToTheirCompany) {
    db.addEmpresa(QStringLiteral("0001"));
    db.addEmpresa(QStringLiteral("0002"));
    const QString banc1 = TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Banco Norte"));
    const QString banc2 = TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Banco Sur"));
    ASSERT_TRUE(TBBDDUtil::insertCuentaBancaria(ctx, QStringLiteral("ES11"), QString(),
                                                QStringLiteral("0001"), banc1));
    ASSERT_TRUE(TBBDDUtil::insertCuentaBancaria(ctx, QStringLiteral("ES22"), QString(),
                                                QStringLiteral("0002"), banc1));
    // Same number and company: the bank and the name are replaced, no row is added.
    ASSERT_TRUE(TBBDDUtil::insertCuentaBancaria(
        ctx, QStringLiteral("ES11"), QStringLiteral("Principal"), QStringLiteral("0001"), banc2));
    // Only ES11/0001 and ES22/0002 exist, because the third insert replaced the first row.
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT idEntidad || '/' || nombre FROM cuentaBancaria "
                                       "WHERE id='ES11'")),
              banc2 + QStringLiteral("/Principal"));

    // True although "otro" is not the stored name "Principal". ES22 exists only for 0002, so the
    // check for 0001 below is false.
    EXPECT_TRUE(TBBDDUtil::existsCuentaBancaria(ctx, QStringLiteral("0001"), QStringLiteral("ES11"),
                                                QStringLiteral("otro")));
    EXPECT_FALSE(
        TBBDDUtil::existsCuentaBancaria(ctx, QStringLiteral("0001"), QStringLiteral("ES22"), {}));

    ASSERT_TRUE(TBBDDUtil::insertCuentaContable(ctx, QStringLiteral("5720001"),
                                                QStringLiteral("Bancos"), QStringLiteral("0001")));
    // The second insert of the same sub-account replaces its name, which the load below reads back
    // as "Bancos c/c".
    ASSERT_TRUE(TBBDDUtil::insertCuentaContable(
        ctx, QStringLiteral("5720001"), QStringLiteral("Bancos c/c"), QStringLiteral("0001")));
    EXPECT_TRUE(
        TBBDDUtil::existsCuentaContable(ctx, QStringLiteral("0001"), QStringLiteral("5720001")));
    EXPECT_FALSE(
        TBBDDUtil::existsCuentaContable(ctx, QStringLiteral("0002"), QStringLiteral("5720001")));

    // cb maps account number to bank id, cc maps sub-account to name, and eb maps bank id to bank
    // name.
    TStringDict cb, cc, eb;
    // A stale key that a loader which did not clear the dictionary first would leave behind.
    cb.insert(QStringLiteral("viejo"), QStringLiteral("x"));  // loaders clear first
    ASSERT_TRUE(TBBDDUtil::loadCuentasBancarias(ctx, QStringLiteral("0001"), cb));
    // Only 0001's account is loaded, and its bank is banc2 after the replacement.
    EXPECT_EQ(cb, (TStringDict{{"ES11", banc2}}));
    ASSERT_TRUE(TBBDDUtil::loadCuentasContables(ctx, QStringLiteral("0001"), cc));
    EXPECT_EQ(cc, (TStringDict{{"5720001", "Bancos c/c"}}));
    ASSERT_TRUE(TBBDDUtil::loadEntidadesBancarias(ctx, eb));
    EXPECT_EQ(eb, (TStringDict{{banc1, "Banco Norte"}, {banc2, "Banco Sur"}}));
    // An empty code reads every company's accounts.
    ASSERT_TRUE(TBBDDUtil::loadCuentasBancarias(ctx, QString(), cb));
    // ES11 from 0001 and ES22 from 0002.
    EXPECT_EQ(cb.size(), 2);
    EXPECT_TRUE(db.errors().isEmpty());
}

// Loading every company maps account numbers to banks, so the same number ES11 in two companies
// makes the load return false with one error naming it.
TEST_P(EmpresaStore, AnAccountNumberOfTwoCompaniesFailsTheLoadOfAllCompanies) {
    db.addEmpresa(QStringLiteral("0001"));
    db.addEmpresa(QStringLiteral("0002"));
    const QString banc = TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Banco"));
    for (const char* cod : {"0001", "0002"})
        ASSERT_TRUE(TBBDDUtil::insertCuentaBancaria(ctx, QStringLiteral("ES11"), QString(),
                                                    QString::fromLatin1(cod), banc));
    TStringDict cb;
    EXPECT_FALSE(TBBDDUtil::loadCuentasBancarias(ctx, QString(), cb));
    ASSERT_EQ(db.errors().size(), 1);
    EXPECT_TRUE(db.errors()[0].startsWith(
        QStringLiteral("No se han podido cargar las cuentas bancarias: ")));
    EXPECT_TRUE(db.errors()[0].contains(QStringLiteral("ES11")));
    // The caption starts with two blanks.
    EXPECT_EQ(db.kit.shownOf(TScriptedDialogKit::Kind::Error)[0].caption,
              QStringLiteral("  Error"));
}

// Codes and names containing single quotes must be stored and matched exactly. attack is a code
// containing quotes and an OR clause, and it must match no company at all.
TEST_P(EmpresaStore, QuotesInCodesAndNamesAreLiterals) {
    const QString cod = QStringLiteral("O'Brien");
    const QString attack = QStringLiteral("x' OR '1'='1");
    db.addEmpresa(cod, QStringLiteral("Bar d'Ana"), 2023);
    db.addEmpresa(QStringLiteral("otra"));
    ASSERT_TRUE(TBBDDUtil::insertCuentaContable(ctx, QStringLiteral("57'2"),
                                                QStringLiteral("L'Hospitalet"), cod));
    ASSERT_TRUE(TBBDDUtil::insertCuentaContable(ctx, QStringLiteral("572"), QStringLiteral("Otra"),
                                                QStringLiteral("otra")));
    QString nombre;
    int year = 0;
    ASSERT_TRUE(TBBDDUtil::getEmpresaData(ctx, cod, nombre, year));
    EXPECT_EQ(nombre, QStringLiteral("Bar d'Ana"));
    EXPECT_EQ(year, 2023);
    EXPECT_TRUE(TBBDDUtil::existsCuentaContable(ctx, cod, QStringLiteral("57'2")));
    // 572 exists only for "otra", so the check is false when attack is given as the company code.
    EXPECT_FALSE(TBBDDUtil::existsCuentaContable(ctx, attack, QStringLiteral("572")));
    TStringDict cc;
    // Loading with attack succeeds but finds nothing.
    ASSERT_TRUE(TBBDDUtil::loadCuentasContables(ctx, attack, cc));
    EXPECT_TRUE(cc.isEmpty());
    ASSERT_TRUE(TBBDDUtil::loadCuentasContables(ctx, cod, cc));
    EXPECT_EQ(cc, (TStringDict{{"57'2", "L'Hospitalet"}}));
    // Deleting an unknown code reports success and removes no company row.
    ASSERT_TRUE(TBBDDUtil::deleteEmpresa(ctx, attack));
    EXPECT_EQ(db.count(QStringLiteral("empresa")), 2);
    ASSERT_TRUE(TBBDDUtil::deleteEmpresa(ctx, cod));
    EXPECT_EQ(db.count(QStringLiteral("empresa")), 1);
    EXPECT_TRUE(db.errors().isEmpty());
}

// A missing company gives false but shows no error dialog, and the output arguments keep their
// values.
TEST_P(EmpresaStore, GetEmpresaDataLeavesOutputsAloneForAMissingCompany) {
    QString nombre = QStringLiteral("antes");
    int year = 1999;
    EXPECT_FALSE(TBBDDUtil::getEmpresaData(ctx, QStringLiteral("nada"), nombre, year));
    EXPECT_EQ(nombre, QStringLiteral("antes"));
    EXPECT_EQ(year, 1999);
    EXPECT_TRUE(db.errors().isEmpty());
}

// A company with a reconciliation, a bank account and a ledger sub-account.
void addCompanyWithData(TTestDatabase& db, const QString& cod) {
    // A second call finds the bank made by the first, so both companies share one bank.
    auto ctx = db.ctx();
    db.addEmpresa(cod);
    QString banco = TBBDDUtil::getIdEntidadBancaria(ctx, QStringLiteral("Banco Norte"));
    if (banco.isEmpty())
        banco = TBBDDUtil::insertEntidadBancaria(ctx, QStringLiteral("Banco Norte"));
    // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test.
    ASSERT_TRUE(TBBDDUtil::insertCuentaBancaria(ctx, QStringLiteral("ES11"), {}, cod, banco));
    ASSERT_TRUE(TBBDDUtil::insertCuentaContable(ctx, QStringLiteral("572"), {}, cod));
    // The reconciliation is inserted with raw SQL. Its id comes from the generator
    // GEN_CONCILIACION_ID, and it points at ES11 and 572 of this company.
    db.con.executeImmediate(
        QStringLiteral("INSERT INTO conciliacion(id,nombre,idCuentaBancaria,idCuentaContable,"
                       "codEmpresa) VALUES(gen_id(GEN_CONCILIACION_ID,1),'c','ES11','572',") +
        quotedStr(cod) + QLatin1Char(')'));
}

// Each company has one row in each of the four tables.
TEST_P(EmpresaStore, DeletingACompanyRemovesItsRowsInOrderAndKeepsTheBanks) {
    addCompanyWithData(db, QStringLiteral("0001"));
    addCompanyWithData(db, QStringLiteral("0002"));
    ASSERT_TRUE(TBBDDUtil::deleteEmpresa(ctx, QStringLiteral("0001")));
    for (const char* table : {"conciliacion", "cuentaBancaria", "cuentaContable", "empresa"}) {
        EXPECT_EQ(db.count(QString::fromLatin1(table), QStringLiteral("codEmpresa='0001'")), 0)
            << table;
        EXPECT_EQ(db.count(QString::fromLatin1(table), QStringLiteral("codEmpresa='0002'")), 1)
            << table;
    }
    // The bank shared by both companies is not removed.
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 1);
    EXPECT_TRUE(db.errors().isEmpty());
}

// The steps run in one transaction: a failing step used to leave the company row without its
// reconciliations and accounts.
TEST_P(EmpresaStore, DeletingStopsAtTheFirstFailingStepAndUndoesTheStepsBefore) {
    addCompanyWithData(db, QStringLiteral("0001"));
    // The trigger raises the exception on every delete from cuentaBancaria, so the second deletion
    // step fails.
    db.con.executeImmediate(QStringLiteral("CREATE EXCEPTION cuenta_bloqueada 'cuenta bloqueada'"));
    db.con.executeImmediate(
        QStringLiteral("CREATE TRIGGER no_borrar FOR cuentaBancaria BEFORE DELETE AS "
                       "BEGIN EXCEPTION cuenta_bloqueada; END"));
    // The error text belongs to the bank-account step, the second one, after the reconciliations
    // are deleted.
    EXPECT_FALSE(TBBDDUtil::deleteEmpresa(ctx, QStringLiteral("0001")));
    ASSERT_EQ(db.errors().size(), 1);
    EXPECT_TRUE(db.errors()[0].startsWith(
        QStringLiteral("No se han podido eliminar las cuentas bancarias asociadas: ")));
    EXPECT_TRUE(db.errors()[0].contains(QStringLiteral("cuenta bloqueada")));
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 1);  // the step before is undone
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 1);
    // The steps after the failing one never ran, so the sub-account and the company row are still
    // there.
    EXPECT_EQ(db.count(QStringLiteral("cuentaContable")), 1);
    EXPECT_EQ(db.count(QStringLiteral("empresa")), 1);
}

// Each case runs against a database with no tables and expects one error dialog. Its text must be
// the operation's message directly followed by the engine's text.
TEST_P(EmpresaStore, FailuresShowTheOperationTextAndTheEngineText) {
    // Without the tables every statement fails.
    TTempDir dir;
    // A fresh database file is created in the temporary folder.
    TDbConnection empty;
    empty.create(dir.file(QStringLiteral("vacia.fdb")), false);
    TScriptedDialogKit kit;
    // bad pairs the empty database with its own kit, so the dialogs are counted apart from db's.
    TBBDDContext bad{empty, kit};
    TStringDict dict;
    QString nombre;
    int year = 0;
    const struct {
        const char* name;
        std::function<bool()> run;
        bool expected;
        // message is the expected start of the dialog text.
        QString message;
    } cases[] = {
        {"banks", [&] { return TBBDDUtil::loadEntidadesBancarias(bad, dict); }, false,
         "No se han podido cargar las entidades bancarias: "},
        {"accounts", [&] { return TBBDDUtil::loadCuentasBancarias(bad, "1", dict); }, false,
         "No se han podido cargar las cuentas bancarias: "},
        {"sub-accounts", [&] { return TBBDDUtil::loadCuentasContables(bad, "1", dict); }, false,
         "No se han podido cargar las cuentas contables: "},
        {"bank id", [&] { return !TBBDDUtil::getIdEntidadBancaria(bad, "x").isEmpty(); }, false,
         "No se ha recuperar el id bancario: "},
        {"bank insert", [&] { return TBBDDUtil::insertEntidadBancaria(bad, "x", "y"); }, false,
         "No se podido guardar la entidad Bancaria: "},
        {"new bank", [&] { return !TBBDDUtil::insertEntidadBancaria(bad, "x").isEmpty(); }, false,
         "No se han podido recopilar las entidades bencarias: "},
        {"exists account", [&] { return TBBDDUtil::existsCuentaBancaria(bad, "1", "2", "3"); },
         false, "No se han podido consultar la cuenta bancaria: "},
        {"exists sub-account", [&] { return TBBDDUtil::existsCuentaContable(bad, "1", "2"); },
         false, "No se han podido consultar la cuenta contable: "},
        {"account insert", [&] { return TBBDDUtil::insertCuentaBancaria(bad, "1", "", "1", "b"); },
         false, "No se podido guardar la cuenta bancaria: "},
        {"sub-account insert", [&] { return TBBDDUtil::insertCuentaContable(bad, "1", "", "1"); },
         false, "No se podido guardar la cuenta contable: "},
        {"company data", [&] { return TBBDDUtil::getEmpresaData(bad, "1", nombre, year); }, false,
         "No se han podido consultar los datos de la empresa: "},
        {"delete company", [&] { return TBBDDUtil::deleteEmpresa(bad, "1"); }, false,
         "No se han podido eliminar las conciliaciones asociadas: "},
        {"delete accounts", [&] { return TBBDDUtil::deleteCuentasBancarias(bad, "1"); }, false,
         "No se han podido eliminar las cuentas bancarias asociadas: "},
        {"delete sub-accounts", [&] { return TBBDDUtil::deleteCuentasContables(bad, "1"); }, false,
         "No se han podido eliminar las cuentas contables asociadas: "},
    };
    // The kit is cleared for each case, so exactly one dialog per case is counted.
    for (const auto& c : cases) {
        kit.clear();
        EXPECT_EQ(c.run(), c.expected) << c.name;
        const auto shown = kit.shownOf(TScriptedDialogKit::Kind::Error);
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].caption, QStringLiteral("  Error")) << c.name;
        EXPECT_TRUE(shown[0].text.startsWith(c.message)) << c.name;
        // Directly followed by the engine's own text.
        EXPECT_TRUE(shown[0].text.mid(c.message.size()).startsWith(QStringLiteral("Dynamic SQL")))
            << c.name << ": " << shown[0].text.toStdString();
    }
}

// Each engine in kTestEngines gets its own copy of every test, named by testEngineName.
INSTANTIATE_TEST_SUITE_P(Motores, EmpresaStore, kTestEngines, testEngineName);

}  // namespace
