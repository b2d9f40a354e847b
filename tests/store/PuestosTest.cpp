// Several seats on one server database at once: each seat is a process of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <memory>

#include "core/DiskLayout.h"
#include "tests/store/StoreTestSupport.h"

namespace {

// Runs against a server database only and is skipped when no test server is configured. Every test
// starts with company 0001.
class Puestos : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TTestServer::configured())
            GTEST_SKIP() << TTestServer::kSkipMessage;
        db.addEmpresa(QStringLiteral("0001"));
    }

    // Starts one seat: store_puesto with the server, the database and the given order.
    std::unique_ptr<QProcess> seat(const QStringList& orden) {
        auto p = std::make_unique<QProcess>();
        // Each seat is a separate process of the store_puesto executable, found at
        // PARDELIA_PUESTO_PATH. It is given the server, database and password, then the order
        // words.
        p->start(QStringLiteral(PARDELIA_PUESTO_PATH),
                 QStringList{db.target.server, db.target.database, db.target.password} + orden);
        // Allows ten seconds to start.
        EXPECT_TRUE(p->waitForStarted(10000)) << orden.join(' ').toStdString();
        return p;
    }
    // Waits for a seat; its standard output, with a failure when it did not end well.
    static QString finish(QProcess& p) {
        // Allows up to five minutes. A non-zero exit code prints the seat's standard error.
        EXPECT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The "guardar" order takes the program folder, the company, the number of reconciliations to
    // store, the bank name and the account number.
    QStringList guardar(int n, const QString& banco, const QString& cuenta) {
        return {QStringLiteral("guardar"), db.dir.path(), QStringLiteral("0001"),
                QString::number(n),        banco,         cuenta};
    }

    // ctx is declared after db, so it is initialised from a database that is already built.
    TTestDatabase db{false, TTestEngine::Servidor};
    TBBDDContext ctx = db.ctx();
};

// Eight seats store 25 reconciliations each, 200 in all. Each seat prints one id per line.
TEST_F(Puestos, EightSeatsStoringOneCompanyAtOnceGetDistinctIdsAndFolders) {
    std::vector<std::unique_ptr<QProcess>> seats;
    for (int k = 0; k < 8; ++k)
        seats.push_back(seat(guardar(25, QStringLiteral("Banco Norte"), QStringLiteral("ES11"))));
    QSet<int> ids;
    for (auto& p : seats) {
        for (const QString& line : finish(*p).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids.insert(line.toInt());
    }
    // 200 distinct ids means no two seats got the same id.
    EXPECT_EQ(ids.size(), 200);
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 200);
    // Every one complete: three file rows and three differences each.
    EXPECT_EQ(db.count(QStringLiteral("fichero")), 600);
    EXPECT_EQ(db.count(QStringLiteral("diferencias")), 600);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM conciliacion c WHERE (SELECT "
                                       "count(*) FROM fichero f WHERE f.idconciliacion=c.id)<>3")),
              QStringLiteral("0"));
    // One folder per reconciliation, each written by the seat that stored it alone.
    TDiskLayout::setProgramFolder(db.dir.path());
    int folders = 0;
    for (int id : ids) {
        QFile marca(QDir(TDiskLayout::reconciliationFolder(QStringLiteral("0001"), id))
                        .filePath(QStringLiteral("extracto.csv")));
        ASSERT_TRUE(marca.open(QIODevice::ReadOnly)) << id;
        // The file must end in a blank and the id, e.g. " 17" for id 17. A folder written by a
        // different seat's reconciliation would end in another number.
        EXPECT_TRUE(marca.readAll().endsWith(' ' + QByteArray::number(id))) << id;
        ++folders;
    }
    TDiskLayout::setProgramFolder({});
    EXPECT_EQ(folders, 200);
    EXPECT_EQ(QDir(db.dir.file(QStringLiteral("projects/0001")))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
              200);
    // All seats used the same bank and account, so each has exactly one row.
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 1);
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 1);
}

// Bank identifiers come from a count of the identifiers already there: two seats registering
// banks at once must neither overwrite each other's bank nor make two rows of one bank.
TEST_F(Puestos, BanksAndAccountsRegisteredByTwoSeatsAtOnceGiveOneRowEach) {
    // Each bank and account pair is stored by two seats at once, five reconciliations each, so 20
    // in all.
    const struct {
        QString banco, cuenta;
    } registros[] = {
        {QStringLiteral("Banco Norte"), QStringLiteral("ES11")},
        {QStringLiteral("Banco Norte"), QStringLiteral("ES11")},
        {QStringLiteral("Banco Sur"), QStringLiteral("ES22")},
        {QStringLiteral("Banco Sur"), QStringLiteral("ES22")},
    };
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const auto& r : registros)
        seats.push_back(seat(guardar(5, r.banco, r.cuenta)));
    for (auto& p : seats)
        finish(*p);
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 20);
    EXPECT_EQ(db.count(QStringLiteral("entidadBancaria")), 2);
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 2);
    // All seats share a single ledger sub-account.
    EXPECT_EQ(db.count(QStringLiteral("cuentaContable")), 1);
    // Each account is at its own bank and every reconciliation points at an account.
    for (const auto& r : registros) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT e.nombre FROM cuentaBancaria c JOIN "
                                           "entidadBancaria e ON e.id=c.idEntidad WHERE c.id=") +
                            quotedStr(r.cuenta)),
                  r.banco);
        EXPECT_EQ(db.count(QStringLiteral("conciliacion"),
                           QStringLiteral("idCuentaBancaria=") + quotedStr(r.cuenta)),
                  10);
    }
    // The two banks got the first two numbers of their shared prefix, with no gap and no
    // duplicate.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT list(id, ',') FROM (SELECT id FROM "
                                       "entidadBancaria ORDER BY id)")),
              QStringLiteral("Banc_1,Banc_2"));
}

// The first seat stores one reconciliation and prints its id. A second seat then holds a lock on
// that row while this process tries to update it.
TEST_F(Puestos, ALockHeldByAnotherSeatEndsInTheErrorAfterTheLockTimeout) {
    auto first = seat(guardar(1, QStringLiteral("Banco Norte"), QStringLiteral("ES11")));
    const int id = finish(*first).trimmed().toInt();
    ASSERT_GT(id, 0);
    // The "bloquear" seat reports "bloqueado" once it holds the lock on reconciliation id.
    auto holder = seat({QStringLiteral("bloquear"), QString::number(id), QStringLiteral("30")});
    ASSERT_TRUE(holder->waitForReadyRead(30000));
    ASSERT_EQ(holder->readLine().trimmed(), QByteArray("bloqueado"));

    TConciliacion con;
    con.fId = id;
    con.fNotas = QStringLiteral("nota de este puesto");
    QElapsedTimer timer;
    timer.start();
    // The update has to wait for the row held by the other seat.
    EXPECT_FALSE(TBBDDUtil::updateConciliacionNotas(ctx, con));
    const qint64 waited = timer.elapsed();
    ASSERT_EQ(db.errors().size(), 1);
    EXPECT_TRUE(db.errors()[0].startsWith(
        QStringLiteral("No se pudo actualizar la nota de la conciliación. Error: ")))
        << db.errors()[0].toStdString();
    EXPECT_TRUE(db.errors()[0].contains(QStringLiteral("otro puesto tiene bloqueado el registro")))
        << db.errors()[0].toStdString();
    // It waited for the other seat (the lock timeout), then gave up instead of hanging.
    EXPECT_GE(waited, 9000);
    // Ending the holder ends its hold on the row.
    holder->kill();
    holder->waitForFinished();
    // Once the other seat is gone the note is saved.
    db.kit.clear();
    // With the row free, the same update succeeds.
    EXPECT_TRUE(TBBDDUtil::updateConciliacionNotas(ctx, con));
    EXPECT_TRUE(db.errors().isEmpty());
}

// This process loads company 0001, then another seat deletes it. Each later write from this
// process must fail with a "ya no existe" error and store nothing.
TEST_F(Puestos, ACompanyDeletedOnOneSeatIsGoneForTheOther) {
    auto first = seat(guardar(1, QStringLiteral("Banco Norte"), QStringLiteral("ES11")));
    const int id = finish(*first).trimmed().toInt();
    ASSERT_GT(id, 0);
    // This seat has the company open with its reconciliation and differences loaded.
    TDiskLayout::setProgramFolder(db.dir.path());
    TConciliacionDict cons;
    TStringDict cc, cb, eb;
    // Loaded before the deletion, as a seat with the company open would have it.
    ASSERT_TRUE(TBBDDUtil::loadConciliaciones(ctx, QStringLiteral("0001"), cons, cc, cb, eb));
    TDiferenciasDict difs;
    ASSERT_TRUE(TBBDDUtil::loadDiferencias(ctx, id, difs));
    ASSERT_EQ(difs.size(), 3u);

    auto other = seat({QStringLiteral("borrar-empresa"), QStringLiteral("0001")});
    finish(*other);

    // Every next operation says so, and nothing is stored.
    TConciliacion nueva = *cons.at(id);
    nueva.fId = 0;
    nueva.fIdEntidadBancaria.clear();
    EXPECT_FALSE(TBBDDUtil::insertConciliacion(ctx, QStringLiteral("0001"), nueva, true));
    TConciliacion& abierta = *cons.at(id);
    abierta.fNotas = QStringLiteral("nota");
    EXPECT_FALSE(TBBDDUtil::updateConciliacionNotas(ctx, abierta));
    TNodoCon& dif = *difs.begin()->second;
    dif.fObservaciones = QStringLiteral("observación");
    EXPECT_FALSE(TBBDDUtil::updateDiferencia(ctx, id, dif));
    EXPECT_FALSE(TBBDDUtil::setNeedUpdate(ctx, id, 1));
    const QStringList errors = db.errors();
    // One error for each of the four failed operations. Only the first text is checked whole.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_EQ(errors[0], QStringLiteral("No se podido guardar la conciliación: la empresa 0001 ya "
                                        "no existe (se ha eliminado en otro puesto)"));
    for (const QString& e : errors.mid(1))
        EXPECT_TRUE(e.contains(QStringLiteral("ya no existe"))) << e.toStdString();
    TDiskLayout::setProgramFolder({});
    // The other seat's deletion removed every row, and none of the failed writes above added one
    // back.
    EXPECT_EQ(db.count(QStringLiteral("conciliacion")), 0);
    EXPECT_EQ(db.count(QStringLiteral("cuentaBancaria")), 0);
    EXPECT_EQ(db.count(QStringLiteral("cuentaContable")), 0);
    EXPECT_EQ(db.count(QStringLiteral("diferencias")), 0);
    EXPECT_EQ(db.count(QStringLiteral("empresa")), 0);
}

// Two seats save notes on one reconciliation at the same time. Each seat is given a name and 60,
// and the last note expected from either is its name followed by 59.
TEST_F(Puestos, ANoteSavedOnTwoSeatsAtOnceKeepsTheLastOne) {
    auto first = seat(guardar(1, QStringLiteral("Banco Norte"), QStringLiteral("ES11")));
    const int id = finish(*first).trimmed().toInt();
    ASSERT_GT(id, 0);
    auto a = seat(
        {QStringLiteral("nota"), QString::number(id), QStringLiteral("Ana"), QStringLiteral("60")});
    auto b = seat({QStringLiteral("nota"), QString::number(id), QStringLiteral("Luis"),
                   QStringLiteral("60")});
    finish(*a);  // every save of both seats was stored or reported: none failed
    finish(*b);
    const QString nota =
        db.scalar(QStringLiteral("SELECT nota FROM conciliacion WHERE id=") + QString::number(id));
    // Only one seat's final note survives, whole.
    EXPECT_TRUE(nota == QStringLiteral("Ana 59") || nota == QStringLiteral("Luis 59"))
        << nota.toStdString();
    // notarealizadoPor matches the name part of the surviving note, so note and author come from
    // the same save.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT notarealizadoPor FROM conciliacion WHERE id=") +
                        QString::number(id)),
              nota.section(QLatin1Char(' '), 0, 0));
}

}  // namespace
