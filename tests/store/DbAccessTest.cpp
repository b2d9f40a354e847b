/*
 * Tests the database access layer, first through pure text helpers and then through real
 * statements on each engine in kTestEngines. The helpers turn named parameters into positional
 * SQL, quote literals and split scripts, and run without any database. The DbAccess fixture builds
 * on TEngineTest: SetUp creates a scratch probe table, and insert() adds a row with every column
 * except id bound null, so each test binds only what it checks. Later tests cover transactions:
 * statements commit on their own unless a transaction is open, failures end their own transaction,
 * commits close open cursors, and lock waits time out. The final plain tests open, create and
 * reopen database files inside temporary directories.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <optional>

#include "core/CustomDateUtils.h"
#include "store/DbQuery.h"
#include "store/SqlText.h"
#include "tests/store/StoreTestSupport.h"

namespace {

// Each case lists the distinct names once, in order of first appearance, and positions gives the
// names index for each placeholder in output order. In "repeated name, any case", :A reuses index
// 0 of a, so names match case-insensitively and keep their first spelling. A plain ? gets an empty
// entry in names. Colons inside literals, quoted identifiers and comments are left alone.
TEST(ToPositionalSql, NamesBecomeQuestionMarksInOrderOfFirstAppearance) {
    const struct {
        const char* name;
        QString sql;
        QString expected;
        QStringList names;
        std::vector<int> positions;
    } cases[] = {
        {"plain", "SELECT a FROM t WHERE id=:id", "SELECT a FROM t WHERE id=?", {"id"}, {0}},
        {"several", "VALUES(:a,:b,:c)", "VALUES(?,?,?)", {"a", "b", "c"}, {0, 1, 2}},
        {"repeated name, any case",
         "x=:a or y=:b or z=:A",
         "x=? or y=? or z=?",
         {"a", "b"},
         {0, 1, 0}},
        {"colon inside a literal", "x='12:30' and y=:y", "x='12:30' and y=?", {"y"}, {0}},
        {"doubled quote in literal", "x='it'':s' and y=:y", "x='it'':s' and y=?", {"y"}, {0}},
        {"quoted identifier",
         "select \":x\" from t where a=:a",
         "select \":x\" from t where a=?",
         {"a"},
         {0}},
        {"line comment",
         "select 1 -- :no\nfrom t where a=:a",
         "select 1 -- :no\nfrom t where a=?",
         {"a"},
         {0}},
        {"block comment",
         "select /* :no */ a from t where b=:b",
         "select /* :no */ a from t where b=?",
         {"b"},
         {0}},
        {"name with digits, underscore, dollar", ":a_1$x,:_b", "?,?", {"a_1$x", "_b"}, {0, 1}},
        {"colon not followed by a name", "a : b, c:1", "a : b, c:1", {}, {}},
        {"plain question marks", "x=? and y=:y", "x=? and y=?", {"", "y"}, {0, 1}},
        {"generator statement untouched",
         "select gen_id(GEN_CONCILIACION_ID, 1) from rdb$database",
         "select gen_id(GEN_CONCILIACION_ID, 1) from rdb$database",
         {},
         {}},
    };
    for (const auto& c : cases) {
        const TPositionalSql p = toPositionalSql(c.sql);
        EXPECT_EQ(p.sql, c.expected) << c.name;
        EXPECT_EQ(p.names, c.names) << c.name;
        EXPECT_EQ(p.positions, c.positions) << c.name;
    }
}

// The value is wrapped in single quotes and each inner quote is doubled, so two quotes become six
// characters and a null string becomes an empty literal.
TEST(QuotedStr, DoublesInnerQuotes) {
    EXPECT_EQ(quotedStr(QStringLiteral("0001")), QStringLiteral("'0001'"));
    EXPECT_EQ(quotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(quotedStr(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(quotedStr(QString()), QStringLiteral("''"));
}

// A semicolon inside the literal, the block comment or a line comment does not split. The chunk
// holding only comments and a bare semicolon yields no statement, and the last statement counts
// without a terminator. That gives three parts.
TEST(SplitSqlScript, SplitsAtSemicolonsOutsideLiteralsAndComments) {
    const QStringList parts = splitSqlScript(QStringLiteral(
        "-- heading; with a semicolon\nCREATE TABLE a (x INTEGER);\n"
        "INSERT INTO a VALUES (';');  /* ; */ \n\n-- only a comment;\n  ;\nSELECT 1 FROM a"));
    ASSERT_EQ(parts.size(), 3);
    // endsWith is used because the leading comment may stay attached to the first statement.
    // parts[1] shows that the terminator and the following spaces are dropped.
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral("CREATE TABLE a (x INTEGER)")));
    EXPECT_EQ(parts[1], QStringLiteral("INSERT INTO a VALUES (';')"));
    EXPECT_TRUE(parts[2].endsWith(QStringLiteral("SELECT 1 FROM a")));
}

// A scratch table for typed round trips next to the real schema.
class DbAccess : public TEngineTest {
  protected:
    // When the engine is skipped, no table is created and the test body is skipped too. The
    // columns cover integer, bounded text, a four-decimal numeric, date, timestamp and text blob.
    void SetUp() override {
        TEngineTest::SetUp();
        if (IsSkipped())
            return;
        db.con.executeImmediate(QStringLiteral(
            "CREATE TABLE probe (id INTEGER NOT NULL PRIMARY KEY, txt VARCHAR(40), "
            "importe NUMERIC(18,4), dia DATE, momento TIMESTAMP, memo BLOB SUB_TYPE TEXT, "
            "entero INTEGER)"));
    }

    // Position 0 is id. Every later parameter (1 to 6 here) is bound null first, because an
    // unbound parameter makes the statement fail, as the unbound-parameter test shows. bindRest
    // then overrides the ones a test needs, and exactly one row must be affected.
    void insert(int id, const std::function<void(TDbQuery&)>& bindRest) {
        TDbQuery q(db.con,
                   QStringLiteral("INSERT INTO probe(id,txt,importe,dia,momento,memo,entero) "
                                  "VALUES(:id,:txt,:importe,:dia,:momento,:memo,:entero)"));
        q.bindInt(0, id);
        for (int k = 1; k < q.paramCount(); ++k)
            q.bindNull(k);
        bindRest(q);
        EXPECT_EQ(q.execute(), 1);
    }
};

TEST_P(DbAccess, MoneyRoundTripsExactly) {
    // Money keeps four decimal places in its raw integer, so 2900 is 0.29. The extremes have 16
    // digits and still fit NUMERIC(18,4).
    const Money values[] = {
        Money::fromRaw(2900),                // 0.29
        Money::fromRaw(-125000),             // -12.5
        Money::fromRaw(1),                   // 0.0001
        Money::fromRaw(9223372036854775LL),  // 922337203685.4775
        Money::fromRaw(-9223372036854775LL),
        Money(),
    };
    int id = 0;
    // Ids run 1 to 6, so ORDER BY id reads the rows back in array order.
    for (const Money m : values)
        insert(++id, [&](TDbQuery& q) { q.bindMoney(QStringLiteral("importe"), m); });
    TDbQuery q(db.con, QStringLiteral("SELECT importe, CAST(importe AS VARCHAR(30)) AS txt "
                                      "FROM probe ORDER BY id"));
    q.open();
    for (const Money m : values) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.asMoney(0).raw(), m.raw());
        // The engine holds the same decimal, not a nearby binary fraction.
        EXPECT_EQ(q.asText(QStringLiteral("txt")), q.asText(0));
        q.next();
    }
    EXPECT_TRUE(q.eof());
}

TEST_P(DbAccess, MoneyTextShowsTheStoredDecimal) {
    insert(1, [](TDbQuery& q) { q.bindMoney(QStringLiteral("importe"), Money::fromRaw(2900)); });
    insert(2, [](TDbQuery& q) {
        q.bindMoney(QStringLiteral("importe"), Money::fromRaw(9223372036854775LL));
    });
    TDbQuery q(db.con, QStringLiteral("SELECT importe FROM probe ORDER BY id"));
    q.open();
    // The text of a NUMERIC(18,4) keeps all four scale digits, so 0.29 reads back as 0.2900.
    EXPECT_EQ(q.asText(0), QStringLiteral("0.2900"));
    q.next();
    EXPECT_EQ(q.asText(0), QStringLiteral("922337203685.4775"));
}

TEST_P(DbAccess, TextAndMemoRoundTripAsUtf8) {
    const QString accented = QStringLiteral("Ñandú € «O'Brien»");
    QString longMemo;
    for (int k = 0; k < 5000; ++k)
        longMemo += QStringLiteral("línea %1 ñ\n").arg(k);  // well over 32 KB
    // Fails loudly if the generated memo ever falls below 40000 UTF-8 bytes, since í and ñ take
    // two bytes each.
    ASSERT_GT(longMemo.toUtf8().size(), 40000);
    const struct {
        QString txt;
        QString memo;
    } cases[] = {
        {accented, QStringLiteral("Nota\nde dos líneas")},
        {QString(), QString()},
        {QStringLiteral("x"), longMemo},
    };
    int id = 0;
    for (const auto& c : cases) {
        insert(++id, [&](TDbQuery& q) {
            q.bindText(QStringLiteral("txt"), c.txt);
            q.bindText(QStringLiteral("memo"), c.memo);
        });
    }
    TDbQuery q(db.con, QStringLiteral("SELECT txt, memo FROM probe ORDER BY id"));
    q.open();
    for (const auto& c : cases) {
        ASSERT_FALSE(q.eof());
        // Field lookup by name ignores case: TXT finds the txt column.
        EXPECT_EQ(q.asText(QStringLiteral("TXT")), c.txt);
        EXPECT_EQ(q.asText(QStringLiteral("memo")), c.memo);
        q.next();
    }
}

// txt is VARCHAR(40). 41 ASCII characters are rejected, while 40 copies of ñ, which take 80 bytes
// in UTF-8, are accepted, so the limit counts characters rather than bytes.
TEST_P(DbAccess, TextLongerThanItsColumnFails) {
    EXPECT_THROW(insert(1,
                        [](TDbQuery& q) {
                            q.bindText(QStringLiteral("txt"), QString(41, QLatin1Char('a')));
                        }),
                 TDbError);
    insert(2, [](TDbQuery& q) { q.bindText(QStringLiteral("txt"), QString(40, QChar(0xF1))); });
}

TEST_P(DbAccess, DatesAreDayCountsAndDateTimesKeepTheTime) {
    TDate day = 0;
    ASSERT_TRUE(tryEncodeDate(2019, 3, 15, day));
    TDate early = 0;
    ASSERT_TRUE(tryEncodeDate(1899, 12, 30, early));
    // 13:45:30.25 is 49530.25 seconds, or about 0.5733 of a day, added to the day count.
    const TDateTime moment = day + (13 * 3600 + 45 * 60 + 30.25) / 86400.0;
    insert(1, [&](TDbQuery& q) {
        q.bindDate(QStringLiteral("dia"), day + 0.75);  // the time of a date is dropped
        q.bindDateTime(QStringLiteral("momento"), moment);
    });
    insert(2, [&](TDbQuery& q) { q.bindDate(QStringLiteral("dia"), early); });
    TDbQuery q(db.con, QStringLiteral(
                           "SELECT dia, momento, EXTRACT(DAY FROM dia) AS d, "
                           "EXTRACT(MONTH FROM dia) AS m, EXTRACT(YEAR FROM dia) AS y FROM probe "
                           "ORDER BY id"));
    q.open();
    EXPECT_EQ(q.asDate(0), day);
    EXPECT_EQ(TCustomDateUtils::dateToString(q.asDate(0), QStringLiteral("/")),
              QStringLiteral("15/03/2019"));
    // Packs day, month and year into one number, 15·10000 + 3·1000 + 2019 = 155019, so one
    // comparison checks all three parts the engine extracts.
    EXPECT_EQ(q.asInt(QStringLiteral("d")) * 10000 + q.asInt(QStringLiteral("m")) * 1000 +
                  q.asInt(QStringLiteral("y")),
              15 * 10000 + 3 * 1000 + 2019);
    // A tolerance of 1e-8 day is under a millisecond, so the quarter second must survive.
    EXPECT_NEAR(q.asDateTime(1), moment, 1e-8);
    // Reading a timestamp as a date drops its time part.
    EXPECT_EQ(q.asDate(1), day);
    q.next();
    // 1899-12-30 reads back as day 0, the epoch of the day count.
    EXPECT_EQ(q.asDate(0), 0.0);
    // Row 2 bound only dia, so insert left momento null.
    EXPECT_TRUE(q.isNull(1));
}

// An empty bindRest leaves every column except id null. Each null must then read as empty text,
// zero integer, zero money and day 0, whatever the column type.
TEST_P(DbAccess, NullReadsAsZeroOrEmpty) {
    insert(1, [](TDbQuery&) {});
    TDbQuery q(db.con,
               QStringLiteral("SELECT txt, importe, dia, momento, memo, entero FROM probe"));
    q.open();
    ASSERT_FALSE(q.eof());
    for (int k = 0; k < q.fieldCount(); ++k) {
        EXPECT_TRUE(q.isNull(k)) << k;
        EXPECT_EQ(q.asText(k), QString()) << k;
        EXPECT_EQ(q.asInt64(k), 0) << k;
        EXPECT_EQ(q.asMoney(k).raw(), 0) << k;
        EXPECT_EQ(q.asDate(k), 0.0) << k;
    }
}

// :n appears twice but counts as one parameter, so binding index 0 fills both places. Row 7
// matches, with entero = 3 and 7 > 3.
TEST_P(DbAccess, RepeatedNameTakesOneValue) {
    insert(7, [](TDbQuery& q) { q.bindInt(QStringLiteral("entero"), 3); });
    TDbQuery q(db.con, QStringLiteral("SELECT id FROM probe WHERE entero=:n AND id>:n"));
    ASSERT_EQ(q.paramCount(), 1);
    q.bindInt(0, 3);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.asInt(0), 7);
}

// Opening with an unbound parameter throws, and binding an unknown name throws. Name lookup
// ignores case, so ID binds :id. No row has id 1, so the query is at eof, and reading a field
// there throws.
TEST_P(DbAccess, UnboundParameterAndUnknownNamesFail) {
    TDbQuery q(db.con, QStringLiteral("SELECT id FROM probe WHERE id=:id"));
    EXPECT_THROW(q.open(), TDbError);
    EXPECT_THROW(q.bindInt(QStringLiteral("otro"), 1), TDbError);
    q.bindInt(QStringLiteral("ID"), 1);
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.asInt(0), TDbError);  // no current row
}

// The error exposes both the engine's numeric code and its message, which names the missing table
// in upper case.
TEST_P(DbAccess, FailureCarriesEngineTextAndSqlCode) {
    TDbQuery q(db.con, QStringLiteral("SELECT x FROM no_existe"));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.text().contains(QStringLiteral("NO_EXISTE"))) << e.text().toStdString();
    }
    // The connection stays usable after a failed statement.
    insert(1, [](TDbQuery&) {});
}

// The second connection sees only committed rows, and count opens a fresh query on it each call.
// Insert 1 commits on its own (count 1). Insert 2 stays invisible and is rolled back (still 1).
// Insert 3 is committed (count 2). Committing with no open transaction throws.
TEST_P(DbAccess, StatementsCommitOnTheirOwnUnlessATransactionIsOpen) {
    TDbConnection other;
    other.open(db.target);
    auto count = [&other]() {
        TDbQuery q(other, QStringLiteral("SELECT count(*) FROM probe"));
        q.open();
        return q.asInt(0);
    };
    insert(1, [](TDbQuery&) {});
    EXPECT_EQ(count(), 1);

    db.con.beginTrans();
    insert(2, [](TDbQuery&) {});
    EXPECT_EQ(count(), 1);
    db.con.rollbackTrans();
    EXPECT_EQ(count(), 1);

    db.con.beginTrans();
    insert(3, [](TDbQuery&) {});
    db.con.commitTrans();
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db.con.inTransaction());
    EXPECT_THROW(db.con.commitTrans(), TDbError);
}

// A statement that fails in a transaction of its own must end it: one left open would keep
// the connection's work uncommitted and its record versions alive until the program ends.
TEST_P(DbAccess, AStatementFailingOnItsOwnLeavesNoTransactionOpen) {
    insert(1, [](TDbQuery&) {});
    insert(2, [](TDbQuery&) {});
    // Only the transaction this count runs in.
    auto abiertas = [this] {
        TDbQuery q(db.con, QStringLiteral("SELECT count(*) FROM mon$transactions "
                                          "WHERE mon$attachment_id = current_connection"));
        q.open();
        return q.asInt(0);
    };
    ASSERT_EQ(abiertas(), 1);
    struct Case {
        const char* name;
        const char* sql;
        bool select;
    };
    // In the first case, 1/(2-id) gives 1 for id 1 but divides by zero at id 2, so the update
    // fails only after it has started running.
    const Case cases[] = {
        {"failing while it runs", "UPDATE probe SET entero = 1 / (2 - id)", false},
        {"failing to prepare", "UPDATE no_existe SET x = 1", false},
        {"a read failing to prepare", "SELECT x FROM no_existe", true},
    };
    for (const Case& c : cases) {
        TDbQuery q(db.con, QString::fromLatin1(c.sql));
        if (c.select)
            EXPECT_THROW(q.open(), TDbError) << c.name;
        else
            EXPECT_THROW(q.execute(), TDbError) << c.name;
        EXPECT_EQ(abiertas(), 1) << c.name;
    }
}

// Committing the transaction ends the open cursor, so eof turns true. next then does nothing, and
// open runs the query again.
TEST_P(DbAccess, CommitEndsAQueryStillReading) {
    insert(1, [](TDbQuery&) {});
    insert(2, [](TDbQuery&) {});
    db.con.beginTrans();
    TDbQuery q(db.con, QStringLiteral("SELECT id FROM probe"));
    q.open();
    ASSERT_FALSE(q.eof());
    db.con.commitTrans();
    EXPECT_TRUE(q.eof());
    q.next();  // harmless
    q.open();  // and reusable
    EXPECT_FALSE(q.eof());
}

// Only the other connection gets a lock timeout. The timer bound checks that its conflicting
// update fails within ten seconds rather than waiting for the commit. After the commit releases
// the row, the same statement updates it.
TEST_P(DbAccess, RowLockConflictFailsAfterTheLockTimeout) {
    insert(1, [](TDbQuery&) {});
    TDbConnection other;
    other.open(db.target);
    other.setLockTimeout(1);
    db.con.beginTrans();
    TDbQuery mine(db.con, QStringLiteral("UPDATE probe SET entero=1 WHERE id=1"));
    mine.execute();

    TDbQuery theirs(other, QStringLiteral("UPDATE probe SET entero=2 WHERE id=1"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(theirs.execute(), TDbError);
    EXPECT_LT(timer.elapsed(), 10000);
    db.con.commitTrans();
    EXPECT_EQ(theirs.execute(), 1);  // the lock is gone
}

// A failed open throws with a non-empty message and leaves the connection closed but reusable.
// Opening the relative path must resolve against the current directory, which is checked through
// dir.file.
TEST(DbConnection, OpenFailsForAMissingFileAndFollowsTheCurrentDirectory) {
    TTempDir dir(true);
    TDbConnection con;
    try {
        con.open(QStringLiteral("datos/C43.FDB"));
        FAIL() << "opened a missing file";
    } catch (const TDbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(con.isOpen());

    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("datos"))));
    {
        // creator lives in its own block, so it is destroyed before con attaches to the new file.
        TDbConnection creator;
        createC43Database(creator, QStringLiteral("datos/C43.FDB"), false);
    }
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("datos/C43.FDB"))));
    con.open(QStringLiteral("datos/C43.FDB"));
    EXPECT_TRUE(con.isOpen());
}

// Creating over an existing file must throw and leave its bytes untouched.
TEST(DbConnection, CreateRefusesAnExistingFile) {
    TTempDir dir;
    const QString path = dir.write(QStringLiteral("C43.FDB"), "not a database");
    TDbConnection con;
    EXPECT_THROW(createC43Database(con, path, false), TDbError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

// The generator returns 1 and then 2, which shows the second open ran on the reopened attachment.
// Closing the connection puts the query at eof. Once the connection is destroyed, the query stays
// at eof and open throws.
TEST(DbConnection, QueriesSurviveReopeningButNotTheirConnection) {
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("C43.FDB"));
    std::unique_ptr<TDbQuery> q;
    {
        TDbConnection con;
        createC43Database(con, path, false);
        q = std::make_unique<TDbQuery>(
            con, QStringLiteral("select gen_id(GEN_CONCILIACION_ID, 1) from rdb$database"));
        q->open();
        EXPECT_EQ(q->asInt(0), 1);
        con.close();
        EXPECT_TRUE(q->eof());
        con.open(path);
        q->open();  // prepared again on the new attachment
        EXPECT_EQ(q->asInt(0), 2);
    }
    EXPECT_TRUE(q->eof());
    EXPECT_THROW(q->open(), TDbError);
}

// Runs every DbAccess test once per engine in kTestEngines, naming each run with testEngineName.
INSTANTIATE_TEST_SUITE_P(Motores, DbAccess, kTestEngines, testEngineName);

}  // namespace
