/*
 * Tests that createC43DataBase adds the idapertura, idregu and idcierre columns to fichero only
 * when probing idapertura fails, that rows already there read 0 in them through
 * loadFicherosColumns, and that getConnectionADOCod opens datos/C43.FDB relative to the current
 * directory and lets several connections share one file. Each test builds its own database in a
 * fresh temporary folder through TTestDatabase. An older file is imitated by dropping columns with
 * ALTER TABLE. hasColumn checks the result by selecting the column.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "tests/store/StoreTestSupport.h"

namespace {

// Does the column exist? Probed the way the program probes it.
bool hasColumn(TDbConnection& con, const QString& column) {
    // Any TDbError from preparing or opening the select counts as the column being absent; no row
    // is fetched, so an empty table still answers true.
    try {
        TDbQuery q(con, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM fichero"));
        q.open();
        return true;
    } catch (const TDbError&) {
        return false;
    }
}

// One reconciliation with a kept statement file, written before the upgrade.
void addOldFicheroRow(TTestDatabase& db) {
    // Rows go in parent-to-child order: company 0001, then reconciliation 1 of it, then its file
    // row with idconciliacion 1 and tipo 1; only colDebe is given among the column numbers.
    db.addEmpresa(QStringLiteral("0001"));
    db.con.executeImmediate(
        QStringLiteral("INSERT INTO conciliacion(id,nombre,codEmpresa) VALUES(1,'c','0001')"));
    db.con.executeImmediate(QStringLiteral(
        "INSERT INTO fichero(idconciliacion,tipo,nombre,colDebe) VALUES(1,1,'extracto.csv',3)"));
}

TEST(CreateC43DataBase, UpgradesOnlyWhenTheProbeFails) {
    // In the last case the probe fails, so idapertura is added, then adding idregu fails because
    // it still exists and the call returns false, leaving idcierre missing.
    const struct {
        const char* name;
        QStringList dropped;  // columns an older file lacks
        bool expected;
        QStringList presentAfter;
        QStringList missingAfter;
    } cases[] = {
        {"current file is left alone", {}, true, {"idapertura", "idregu", "idcierre"}, {}},
        {"no entry-number columns gains all three",
         {"idapertura", "idregu", "idcierre"},
         true,
         {"idapertura", "idregu", "idcierre"},
         {}},
        {"probe looks at idapertura alone",
         {"idregu", "idcierre"},
         true,
         {"idapertura"},
         {"idregu", "idcierre"}},
        {"second statement fails, third not attempted",
         {"idapertura", "idcierre"},
         false,
         {"idapertura", "idregu"},
         {"idcierre"}},
    };
    // A new database per case, so columns dropped in one case never carry into the next.
    for (const auto& c : cases) {
        TTestDatabase db;
        for (const QString& column : c.dropped)
            db.con.executeImmediate(QStringLiteral("ALTER TABLE fichero DROP ") + column);
        EXPECT_EQ(TBBDDUtil::createC43DataBase(db.con), c.expected) << c.name;
        for (const QString& column : c.presentAfter)
            EXPECT_TRUE(hasColumn(db.con, column)) << c.name << " " << column.toStdString();
        for (const QString& column : c.missingAfter)
            EXPECT_FALSE(hasColumn(db.con, column)) << c.name << " " << column.toStdString();
        // Even the case that returns false must not have shown an error dialog.
        EXPECT_TRUE(db.errors().isEmpty()) << c.name;
    }
}

TEST(CreateC43DataBase, ExistingRowsReadZeroInTheAddedColumns) {
    TTestDatabase db;
    // All three go before the row is written, so the row predates the columns as in an old file.
    for (const char* column : {"idapertura", "idregu", "idcierre"})
        db.con.executeImmediate(QStringLiteral("ALTER TABLE fichero DROP ") +
                                QString::fromLatin1(column));
    addOldFicheroRow(db);
    ASSERT_TRUE(TBBDDUtil::createC43DataBase(db.con));
    // The engine leaves the old row NULL in the new columns; the program reads 0.
    EXPECT_EQ(db.count(QStringLiteral("fichero"), QStringLiteral("idapertura IS NULL")), 1);

    QString nombre;
    int startLine = -1, colAsiento = -1, colFecha = -1, colConcepto = -1, colDebe = -1,
        colHaber = -1;
    // Start values that the load must overwrite (-1, 7), so each expected 0 proves the value came
    // from the load.
    std::int64_t apertura = 7, regu = 7, cierre = 7;
    auto ctx = db.ctx();
    ASSERT_TRUE(TBBDDUtil::loadFicherosColumns(ctx, 1, 1, nombre, startLine, colAsiento, colFecha,
                                               colConcepto, colDebe, colHaber, apertura, regu,
                                               cierre));
    EXPECT_EQ(nombre, QStringLiteral("extracto.csv"));
    EXPECT_EQ(colDebe, 3);
    // startLine was not in the insert, yet it comes back 0 rather than the -1 passed in.
    EXPECT_EQ(startLine, 0);
    EXPECT_EQ(apertura, 0);
    EXPECT_EQ(regu, 0);
    EXPECT_EQ(cierre, 0);
}

TEST(GetConnectionADOCod, OpensTheDatabaseUnderTheCurrentDirectory) {
    // The empty temporary folder is current, so the first call finds no datos/C43.FDB, fails and
    // leaves the connection closed.
    TTempDir dir(true);
    TDbConnection con;
    EXPECT_FALSE(TBBDDUtil::getConnectionADOCod(con, true));
    EXPECT_FALSE(con.isOpen());

    ASSERT_TRUE(QDir().mkpath(QStringLiteral("datos")));
    {
        TDbConnection creator;
        createC43Database(creator, dir.file(QStringLiteral("datos/C43.FDB")), false);
    }
    EXPECT_TRUE(TBBDDUtil::getConnectionADOCod(con, true));
    EXPECT_TRUE(con.isOpen());
    // The stored name stays relative, so the file is found through the current directory.
    EXPECT_EQ(con.database(), QStringLiteral("datos/C43.FDB"));
    // Opening again on an open connection reopens it.
    EXPECT_TRUE(TBBDDUtil::getConnectionADOCod(con, true));
}

TEST(GetConnectionADOCod, SeveralConnectionsOnOneFile) {
    TTestDatabase db;
    TDbConnection seleccion, creacion;
    ASSERT_TRUE(TBBDDUtil::getConnectionADOCod(seleccion, true, db.path));
    ASSERT_TRUE(TBBDDUtil::getConnectionADOCod(creacion, true, db.path));
    // The company is written through db.con while the other two connections are already open, and
    // must still be read through seleccion.
    db.addEmpresa(QStringLiteral("0001"), QStringLiteral("Primera"));
    QString nombre;
    int year = 0;
    TScriptedDialogKit kit;
    EXPECT_TRUE(TBBDDUtil::getEmpresaData({seleccion, kit}, QStringLiteral("0001"), nombre, year));
    EXPECT_EQ(nombre, QStringLiteral("Primera"));
}

}  // namespace
