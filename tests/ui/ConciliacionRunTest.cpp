/*
 * Runs the reconciliation flow of TConciliacionRun end to end, against the database and test
 * directory of TRunFixture. cargar loads a bank statement and a ledger, and enFormulario fills in
 * the report form. The run then stores a conciliacion row, copies both inputs into
 * projects/0001/<id>, writes the report and records fichero and diferencias rows. Answers to the
 * run's yes/no questions are queued in the kit beforehand, in the order they are asked. Other
 * tests call single steps directly and check what each one leaves behind when it succeeds or
 * fails.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "ui/DateField.h"

#include "desk/ConciliacionRun.h"
#include "desk/MainState.h"
#include "engine/Conciliador.h"
#include "import/EstadoCarga.h"
#include "tests/ui/RunTestSupport.h"
#include "ui/FrmExportacionInforme.h"
#include "ui/FrmExportacionInformeRedu.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// Uses TRunFixture unchanged.
class ConciliacionRunTest : public TRunFixture {};

TEST_F(ConciliacionRunTest, NewReconciliationThroughTheFormToStoredRowsCopiesAndReport) {
    ASSERT_TRUE(cargar(extractoN43(), mayorCsv()));
    kit.pushAnswer(true);  // the form's confirmation
    enFormulario<TfrmExportacionInforme>([&](TfrmExportacionInforme* f) {
        // The union of both inputs' date ranges.
        EXPECT_EQ(f->dtFechaInicio->date(), QDate(2019, 3, 1));
        EXPECT_EQ(f->dtFechaFin->date(), QDate(2019, 3, 31));
        // The bank combo starts empty, while the subaccount code is filled in from the loaded
        // files.
        EXPECT_EQ(f->cbEB->currentText(), QString());
        EXPECT_EQ(f->eCodigoSubcuenta->text(), QStringLiteral("5720001"));
        f->eNombre->setText(QStringLiteral("Marzo 2019"));
        f->cbEB->setEditText(QStringLiteral("Banco Pequeño"));
        f->eRealizadoPor->setText(QStringLiteral("Ana"));
        f->bGuardar->click();
    });
    // Starts the run with the window fields from campos(); the queued form callback answers the
    // form during this call.
    run.bGenerarInformeClick(campos());

    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();
    // The id of the reconciliation just made; terminadas must list this id and no other, meaning
    // the run finished once.
    const int id = run.ultimaConciliacion();
    ASSERT_GT(id, 0);
    ASSERT_EQ(terminadas, QList<int>{id});
    const TConciliacion* con = state.conciliacion(id);
    ASSERT_NE(con, nullptr);

    // Columns come back joined with "|", so each expected string is one whole row.
    EXPECT_EQ(rows(QStringLiteral("SELECT nombre, fechaInicio, fechaFin, periodicidad, "
                                  "realizadoBy, codEmpresa FROM conciliacion")),
              QStringList{QStringLiteral("Marzo 2019|2019-03-01|2019-03-31|1|Ana|0001")});
    // Statement copy, ledger copy, report, attached copy.
    EXPECT_EQ(rows(QStringLiteral("SELECT tipo, nombre FROM fichero ORDER BY tipo")),
              (QStringList{QStringLiteral("1|extracto.TXT"), QStringLiteral("2|mayor.csv"),
                           QStringLiteral("3|") + QFileInfo(con->fRutaInforme).fileName(),
                           QStringLiteral("4|informeAdjunto.xlsx")}));
    // The opening entry of the ledger is the one line left unpaired.
    EXPECT_EQ(rows(QStringLiteral("SELECT fecha, concepto, debe FROM diferencias")),
              QStringList{QStringLiteral("2019-03-01|Asiento de apertura|10000.0000")});
    EXPECT_TRUE(con->fHasDiferencias);

    // Each reconciliation gets its own folder, named by its id, under the company's folder.
    const QString carpeta = dir.file(QStringLiteral("projects/0001/%1").arg(id));
    // The statement is stored as extracto.TXT even though the loaded file ends in .n43, and its
    // bytes are unchanged.
    EXPECT_EQ(QFileInfo(con->fRutaExtracto).absoluteFilePath(),
              QFileInfo(carpeta + QStringLiteral("/extracto.TXT")).absoluteFilePath());
    EXPECT_EQ(con->fFicheroExtracto, QStringLiteral("extracto.TXT"));
    EXPECT_EQ(fileBytes(con->fRutaExtracto), fileBytes(testDataPath("import/extracto.n43")));
    EXPECT_EQ(fileBytes(carpeta + QStringLiteral("/mayor.csv")),
              fileBytes(testDataPath("import/mayor.csv")));
    EXPECT_TRUE(QFileInfo(con->fRutaInforme).isFile());
    // The report is written straight into the reconciliation's folder.
    EXPECT_TRUE(QFileInfo(con->fRutaInforme).absolutePath() ==
                QFileInfo(carpeta).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(con->fRutaInformePDF).isFile());
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("/informeAdjunto.xlsx")).isFile());

    // The wait window stood only around the report step.
    const QStringList esperas = kit.textsOf(Kind::Espera);
    EXPECT_TRUE(esperas.contains(QStringLiteral("Generando informe...espere por favor")));
    // No wait window is left open after the run.
    EXPECT_FALSE(kit.esperaVisible());
}

TEST_F(ConciliacionRunTest, DecliningTheHighDifferenceQuestionKeepsHeaderAndCopiesOnly) {
    // A ledger copied from the engine data under a new name and loaded with layoutEngine; it
    // leaves differences high enough for the run to ask about them.
    ASSERT_TRUE(
        cargar(extractoN43(), copiar("engine/mayor.csv", "mayor sin pares.csv"), &layoutEngine));
    kit.pushAnswer(true);   // form
    kit.pushAnswer(false);  // high differences: do not go on
    enFormulario<TfrmExportacionInforme>([&](TfrmExportacionInforme* f) {
        f->eNombre->setText(QStringLiteral("Sin pares"));
        f->eCodigoSubcuenta->setText(QStringLiteral("5720002"));
        f->eNombreSubcuenta->setText(QStringLiteral("Banco Grande"));
        f->cbEB->setEditText(QStringLiteral("Banco Pequeño"));
        f->bGuardar->click();
    });
    run.bGenerarInformeClick(campos());
    // The differences question is the last yes/no asked, so it comes after the form's
    // confirmation.
    EXPECT_EQ(kit.textsOf(Kind::ConfirmacionSiNo).last(), TConciliador::kPreguntaDiferencias);
    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty());
    EXPECT_TRUE(terminadas.isEmpty());
    // Declining leaves the header row and the copies, but nothing is added to the state, no run is
    // reported as finished, and no fichero or diferencias rows are stored.
    EXPECT_TRUE(state.fConciliacionesDict.empty());
    const QStringList ids = rows(QStringLiteral("SELECT id, nombre FROM conciliacion"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_TRUE(ids[0].endsWith(QStringLiteral("|Sin pares")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT tipo FROM fichero")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM diferencias")).isEmpty());
    // The folder name is the stored id, the first "|" field of the row.
    const QString carpeta = dir.file(QStringLiteral("projects/0001/") + ids[0].section('|', 0, 0));
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("/extracto.TXT")).isFile());
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("/mayor.csv")).isFile());
}

// Leaving the form stores no reconciliation.
TEST_F(ConciliacionRunTest, CancelledFormStoresNothing) {
    ASSERT_TRUE(cargar(extractoN43(), mayorCsv()));
    enFormulario<TfrmExportacionInforme>([](TfrmExportacionInforme* f) { f->bSalir->click(); });
    run.bGenerarInformeClick(campos());
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM conciliacion")).isEmpty());
    // Passes when projects/0001 is missing or holds no reconciliation folder.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("projects/0001"))) &&
                 !QDir(dir.file(QStringLiteral("projects/0001")))
                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                      .isEmpty());
}

// A stored reconciliation regenerated with a different period becomes a second reconciliation
// built from the first one's copies, and the first is left as it was.
TEST_F(ConciliacionRunTest, RegenerationWithOtherDatesMakesANewReconciliationFromTheCopies) {
    ASSERT_TRUE(cargar(extractoN43(), mayorCsv()));
    const int primera = generarDirecta(QStringLiteral("Marzo"));
    ASSERT_GT(primera, 0);
    // Snapshot of every column of the first row, compared again after the second run.
    const QStringList antes = rows(QStringLiteral("SELECT * FROM conciliacion"));
    TConciliacion* stored = state.conciliacion(primera);
    const QString copiaExtracto = stored->fRutaExtracto;

    // The user's own files are gone: the run works from the stored copies.
    QFile::remove(dir.file(QStringLiteral("Extracto Marzo.TXT")));
    QFile::remove(dir.file(QStringLiteral("mayor.csv")));
    // Both sides are emptied so that the run must reload its inputs from the stored copies.
    carga.clearExtracto();
    carga.clearMayor();
    kit.pushAnswer(true);
    enFormulario<TfrmExportacionInformeRedu>([&](TfrmExportacionInformeRedu* f) {
        // The reduced form starts with no name but keeps the first reconciliation's start date.
        EXPECT_TRUE(f->eNombre->text().isEmpty());
        EXPECT_EQ(f->dtFechaInicio->date(), QDate(2019, 3, 1));
        f->eNombre->setText(QStringLiteral("Primera quincena"));
        f->dtFechaFin->setDate(QDate(2019, 3, 15));
        // Annual is stored as periodicidad 3, against the 1 of the first test, where no period was
        // chosen.
        f->rAnual->setChecked(true);
        f->bGuardar->click();
    });
    run.doNuevoInforme(*stored);

    EXPECT_TRUE(kit.textsOf(Kind::Error).isEmpty())
        << kit.textsOf(Kind::Error).join(" / ").toStdString();
    const int segunda = run.ultimaConciliacion();
    ASSERT_GT(segunda, primera);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM conciliacion WHERE id = %1").arg(primera)), antes);
    // The stored object keeps pointing at its own copy.
    EXPECT_EQ(stored->fRutaExtracto, copiaExtracto);
    EXPECT_EQ(rows(QStringLiteral("SELECT nombre, fechaInicio, fechaFin, periodicidad FROM "
                                  "conciliacion WHERE id = %1")
                       .arg(segunda)),
              QStringList{QStringLiteral("Primera quincena|2019-03-01|2019-03-15|3")});
    const QString carpeta = dir.file(QStringLiteral("projects/0001/%1").arg(segunda));
    EXPECT_EQ(fileBytes(carpeta + QStringLiteral("/extracto.TXT")),
              fileBytes(testDataPath("import/extracto.n43")));
    EXPECT_TRUE(QFileInfo(carpeta + QStringLiteral("/mayor.csv")).isFile());
    // The window now holds the reloaded copies, with the stored layout.
    EXPECT_EQ(carga.fExtracto.size(), 4u);
    EXPECT_EQ(carga.fMayor.size(), 5u);
    EXPECT_EQ(QFileInfo(carga.fFileNameMayor).absoluteFilePath(),
              QFileInfo(carpeta + QStringLiteral("/mayor.csv")).absoluteFilePath());
    EXPECT_EQ(rows(QStringLiteral("SELECT tipo FROM fichero WHERE idconciliacion = %1 ORDER BY "
                                  "tipo")
                       .arg(segunda)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4")}));
}

TEST_F(ConciliacionRunTest, AStepThatFailsStopsWithItsMessageKeepingWhatWasStored) {
    // prepare breaks one thing before the run. error is the start of the last message, cabeceras
    // the number of conciliacion rows, copias whether mayor.csv was copied, and diferencias the
    // number of diferencias rows.
    struct Case {
        const char* name;
        std::function<void(ConciliacionRunTest&, TConciliacion&)> prepare;
        QString error;
        int cabeceras;
        bool copias;
        int diferencias;
    };
    const Case cases[] = {
        {"company row missing: first save fails",
         [](ConciliacionRunTest& t, TConciliacion&) {
             t.state.fCodEmpresa = QStringLiteral("9999");
         },
         QStringLiteral("error insertando conciliación en la BBDD!"), 0, false, 0},
        {"ledger file gone",
         [](ConciliacionRunTest&, TConciliacion& con) { QFile::remove(con.fRutaMayor); },
         QStringLiteral("No existe la ruta del mayor: "), 1, false, 0},
        {"statement file gone",
         [](ConciliacionRunTest&, TConciliacion& con) { QFile::remove(con.fRutaExtracto); },
         QStringLiteral("No existe la ruta del extracto: "), 1, false, 0},
        {"report not produced",
         [](ConciliacionRunTest& t, TConciliacion&) { t.informeFalla = true; },
         QStringLiteral("Ocurrio un error al generar el informe"), 1, true, 1},
        {"report refused by its writer: the reason follows",
         [](ConciliacionRunTest& t, TConciliacion&) {
             t.informeFalla = true;
             t.informeRazon = QStringLiteral("No se pudo escribir la celda E4 del informe x.xlsx");
         },
         QStringLiteral("Ocurrio un error al generar el informe: No se pudo escribir la celda E4 "
                        "del informe x.xlsx"),
         1, true, 1},
    };
    for (const Case& c : cases) {
        // Clears all three tables each pass so the row counts start from zero.
        db.executeImmediate(QStringLiteral("DELETE FROM diferencias"));
        db.executeImmediate(QStringLiteral("DELETE FROM fichero"));
        db.executeImmediate(QStringLiteral("DELETE FROM conciliacion"));
        // The first case changes the company code, so it is restored each pass before loading.
        state.fCodEmpresa = QStringLiteral("0001");
        // Each pass starts from the fixture's report binding, since the cases set informeFalla and
        // informeRazon.
        bindInforme();
        kit.clear();
        ASSERT_TRUE(cargar(extractoN43(), mayorCsv())) << c.name;
        // The new reconciliation is owned here until it is moved into the run, so prepare can
        // still change it.
        auto con = nuevaDirecta(QStringLiteral("Caso"));
        c.prepare(*this, *con);
        run.doGenerarConciliacion(std::move(con), false, false);
        const QStringList errores = kit.textsOf(Kind::Error);
        ASSERT_FALSE(errores.isEmpty()) << c.name;
        // Compared by prefix, because some messages end with the path that was missing.
        EXPECT_TRUE(errores.last().startsWith(c.error))
            << c.name << ": " << errores.last().toStdString();
        EXPECT_EQ(kit.shownOf(Kind::Error).last().caption, QStringLiteral("  Error"));
        // The wait window is closed on failure too.
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
        const QStringList ids = rows(QStringLiteral("SELECT id FROM conciliacion"));
        EXPECT_EQ(ids.size(), c.cabeceras) << c.name;
        // No case reaches the step that records fichero rows; a failed report still leaves its one
        // diferencias row.
        EXPECT_TRUE(rows(QStringLiteral("SELECT tipo FROM fichero")).isEmpty()) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT id FROM diferencias")).size(), c.diferencias)
            << c.name;
        if (!ids.isEmpty()) {
            EXPECT_EQ(QFileInfo::exists(
                          dir.file(QStringLiteral("projects/0001/%1/mayor.csv").arg(ids[0]))),
                      c.copias)
                << c.name;
        }
    }
}

// A line the database refused used to vanish from the stored reconciliation without a word,
// while the report made from the run still showed it.
TEST_F(ConciliacionRunTest, LinesTheDatabaseRefusesAreCountedToTheUser) {
    // The trigger raises an exception on every insert into diferencias, so each difference line is
    // refused.
    db.executeImmediate(QStringLiteral("CREATE EXCEPTION linea_rechazada 'linea rechazada'"));
    db.executeImmediate(
        QStringLiteral("CREATE TRIGGER rechaza FOR diferencias BEFORE INSERT AS "
                       "BEGIN EXCEPTION linea_rechazada; END"));
    state.fCodEmpresa = QStringLiteral("0001");
    bindInforme();
    ASSERT_TRUE(cargar(extractoN43(), mayorCsv()));
    run.doGenerarConciliacion(nuevaDirecta(QStringLiteral("Caso")), false, false);
    const QStringList errores = kit.textsOf(Kind::Error);
    // A single message counts the refused lines: 1 of 1 here, from the one unpaired opening entry.
    ASSERT_EQ(errores.size(), 1) << errores.join(" / ").toStdString();
    EXPECT_TRUE(errores[0].startsWith(
        QStringLiteral("No se han podido guardar en la base de datos 1 de las 1 líneas de "
                       "diferencias de la conciliación")))
        << errores[0].toStdString();
    // The database's own exception text is carried into the message.
    EXPECT_TRUE(errores[0].contains(QStringLiteral("linea rechazada")));
    // The run goes on: the report and the reconciliation are made.
    EXPECT_GT(run.ultimaConciliacion(), 0);
    EXPECT_TRUE(rows(QStringLiteral("SELECT id FROM diferencias")).isEmpty());
}

// Copying over an older, longer file leaves only the new bytes. The ledger keeps its extension's
// case, while the statement is named extracto.TXT.
TEST_F(ConciliacionRunTest, CopiesReplaceAnOldFileAndKeepTheExtensionAsItWas) {
    state.fCodEmpresa = QStringLiteral("0001");
    TConciliacion con;
    // The id picks the target folder, projects/0001/41.
    con.fId = 41;
    con.fRutaExtracto = extractoN43();
    con.fRutaMayor = dir.write(QStringLiteral("Mayor.XLSX"), "nuevo");
    // An older and longer copy already sits at the target path.
    dir.write(QStringLiteral("projects/0001/41/mayor.XLSX"), "viejo y largo");
    ASSERT_TRUE(run.copyFicherosRepositorio(con));
    EXPECT_EQ(con.fFicheroExtracto, QStringLiteral("extracto.TXT"));
    EXPECT_EQ(con.fFicheroContabilidad, QStringLiteral("mayor.XLSX"));
    // Only "nuevo" remains, so nothing of the longer old file survives.
    EXPECT_EQ(fileBytes(con.fRutaMayor), QByteArray("nuevo"));
    EXPECT_EQ(
        QFileInfo(con.fRutaMayor).absoluteFilePath(),
        QFileInfo(dir.file(QStringLiteral("projects/0001/41/mayor.XLSX"))).absoluteFilePath());
}

TEST_F(ConciliacionRunTest, LayoutsKeptPerSideAndReadBack) {
    // Resets the statement layout to its defaults before setting every position by hand.
    carga.fExtractoColData.fPatternColumns = {};
    TPatternColumns& e = carga.fExtractoColData.fPatternColumns;
    // The comma operator chains the assignments within one statement.
    e.fStartLine = 1, e.fIdAsientoPos = -1, e.fFechaPos = 0, e.fConceptoPos = 1, e.fDebePos = 2,
    e.fHaberPos = 3, e.fidSubcuentaPos = 4, e.fNombreSubcuentaPos = 5;
    carga.fExtractoColData.fidApertura = 7, carga.fExtractoColData.fidRegu = 8,
    carga.fExtractoColData.fidCierre = 9;
    TPatternColumns& m = carga.fMayorColData.fPatternColumns;
    m.fStartLine = 2, m.fIdAsientoPos = 6, m.fFechaPos = 5, m.fConceptoPos = 4, m.fDebePos = 3,
    m.fHaberPos = 2, m.fidSubcuentaPos = 1, m.fNombreSubcuentaPos = 0;
    carga.fMayorColData.fidApertura = 1, carga.fMayorColData.fidRegu = 2,
    carga.fMayorColData.fidCierre = 3;
    TConciliacion con;
    // The statement's values go to the _e fields and the ledger's to the _m fields; the
    // journal-entry column is stored once, from the ledger.
    run.saveColumnasConciliacion(con);
    // Statement haber 3 gives fColHaberIdx_e 3, ledger journal entry 6 gives fColAsientoIdx 6,
    // statement close 9 gives fIdCierre_e 9, and ledger opening 1 gives fIdApertura_m 1.
    EXPECT_EQ(con.fColHaberIdx_e, 3);
    EXPECT_EQ(con.fColAsientoIdx, 6);
    EXPECT_EQ(con.fIdCierre_e, 9);
    EXPECT_EQ(con.fIdApertura_m, 1);
    const std::pair<int, const TFileDataInfo*> sides[] = {{1, &carga.fExtractoColData},
                                                          {2, &carga.fMayorColData}};
    // Side 1 reads back the statement's layout and side 2 the ledger's.
    for (const auto& [side, expected] : sides) {
        TFileDataInfo info = TFileDataInfo::sinColumnas(QStringLiteral("x"));
        TConciliacionRun::loadColumnasConciliacion(con, info, side);
        const TPatternColumns& a = info.fPatternColumns;
        const TPatternColumns& b = expected->fPatternColumns;
        // std::tie compares all eight positions at once.
        EXPECT_EQ(std::tie(a.fStartLine, a.fIdAsientoPos, a.fFechaPos, a.fConceptoPos, a.fDebePos,
                           a.fHaberPos, a.fidSubcuentaPos, a.fNombreSubcuentaPos),
                  std::tie(b.fStartLine, b.fIdAsientoPos, b.fFechaPos, b.fConceptoPos, b.fDebePos,
                           b.fHaberPos, b.fidSubcuentaPos, b.fNombreSubcuentaPos))
            << side;
        EXPECT_EQ(std::tie(info.fidApertura, info.fidRegu, info.fidCierre),
                  std::tie(expected->fidApertura, expected->fidRegu, expected->fidCierre))
            << side;
    }
    TFileDataInfo untouched = TFileDataInfo::sinColumnas(QStringLiteral("x"));
    // Any other side changes nothing: the positions stay at -1 and the special entries at 0.
    TConciliacionRun::loadColumnasConciliacion(con, untouched, 3);
    EXPECT_EQ(untouched.fPatternColumns.fFechaPos, -1);
    EXPECT_EQ(untouched.fidCierre, 0);
}

}  // namespace
