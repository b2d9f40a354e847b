/*
 * Drives TInformeService's report generation, attachment copy and report opening against a test
 * database whose program folder is the test's temporary folder. The fixture fixes the clock,
 * records shell opens instead of performing them and counts tree-change callbacks. Because of
 * this, generated file names carry a known stamp and every side effect can be checked. A scripted
 * dialog kit answers questions and records every dialog shown. The tests cover the files written,
 * the reconciliation record's fields, rows in the fichero table, the fallbacks when inputs or
 * folders are missing, the needUpdate regeneration path and the wait window's progress texts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "core/CustomDateUtils.h"
#include "core/DiskLayout.h"
#include "engine/ResultadoConciliacion.h"
#include "import/Movimientos.h"
#include "reports/InformeService.h"
#include "tests/reports/ReportReader.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

TDate day(int y, int m, int d) {
    TDate out = 0;
    EXPECT_TRUE(tryEncodeDate(y, m, d, out));
    return out;
}

// The time is a fraction of a day: 09:30:07 is 34207 seconds, so 34207 / 86400 is added.
TDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return day(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

void addMovimiento(TMovimientos& movs, int d, int line, double debe, double haber) {
    auto n = std::make_unique<TNodo>();
    n->fYear = 2024;
    n->fMonth = 3;
    n->fDay = d;
    n->fDebe = debe;
    n->fHaber = haber;
    const std::int64_t key = TCustomDateUtils::dateToLong(2024, 3, d) + line;
    n->fId = QString::number(key);
    movs.append(std::move(n), key);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    // An unreadable file yields "<missing>", so it never passes for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A company with one saved reconciliation whose folder holds both input copies, as the run
// leaves it before the report step; the program folder is the test's folder.
struct GenerateFixture : ::testing::Test {
    TTestDatabase db;
    TDatosInforme datos;
    // Built from db.kit and datos, so it must stay declared after them.
    TInformeService service{db.kit, datos};
    TMovimientos extracto;
    TMovimientos mayor;
    TResultadoConciliacion arbol;
    TConciliacion con;
    // Generated names take their stamp from this value, 20240402093007 here; tests change it to
    // get new names.
    TDateTime ahora = at(2024, 4, 2, 9, 30, 7);
    QStringList opened;
    int arboles = 0;

    void SetUp() override {
        // projects/E1/<id> therefore lands inside the test folder; TearDown clears the setting
        // again.
        TDiskLayout::setProgramFolder(db.dir.path());
        db.addEmpresa(QStringLiteral("E1"));
        // March balances: statement 120.5 - 500 = -379.5, ledger 500 - 80.25 = 419.75.
        addMovimiento(extracto, 1, 1, 0.0, 500.0);   // receipt
        addMovimiento(extracto, 31, 2, 120.5, 0.0);  // payment on the end date
        addMovimiento(mayor, 2, 1, 500.0, 0.0);
        addMovimiento(mayor, 15, 2, 0.0, 80.25);
        datos.fConnection = &db.con;
        datos.fCodEmpresa = QStringLiteral("E1");
        datos.fEmpresa = QStringLiteral("Talleres Ruiz S.L.");
        datos.fExtracto = &extracto;
        datos.fMayor = &mayor;
        datos.fDiferencias = &arbol;
        // The hooks capture this, so later changes to ahora take effect on the next generation.
        service.setClock([this] { return ahora; });
        service.setShellOpen([this](const QString& p) {
            opened << p;
            return true;
        });
        service.setOnArbolChanged([this] { ++arboles; });
        nuevaConciliacion();
    }

    // A new saved reconciliation with its folder, both input copies and one difference line.
    void nuevaConciliacion() {
        // folder() is used only after the insert because it is built from con.fId.
        con = TConciliacion();
        con.fNombre = QStringLiteral("Marzo");
        con.fcodigoCuentaC = QStringLiteral("572000001");
        con.fFechaInicio = QStringLiteral("01/03/2024");
        con.fFechaFin = QStringLiteral("31/03/2024");
        con.fFechaInicioD = day(2024, 3, 1);
        con.fFechaFinD = day(2024, 3, 31);
        con.fPeriodicidad = 1;
        con.fFechaInformeD = day(2024, 4, 2);
        ASSERT_TRUE(TBBDDUtil::insertConciliacion(db.ctx(), QStringLiteral("E1"), con, true));
        // The inputs sit in the reconciliation's own folder; FolderMissingAsksForADestination
        // moves them out.
        con.fRutaExtracto = db.dir.write(folder() + QStringLiteral("/extracto.csv"), "e");
        con.fRutaMayor = db.dir.write(folder() + QStringLiteral("/mayor.csv"), "m");
        arbol.clear();
        TNodoCon* marzo = arbol.addCabecera(makeCabecera(QStringLiteral("753027"),
                                                         QStringLiteral("Diferencias mensuales"),
                                                         QStringLiteral("Marzo 2024")));
        marzo->fHaber = Money::fromDouble(80.25);  // headings never reach the report
        // A second line with this same id is how StopsAndFallsBackAsDocumented makes the writer
        // fail.
        addLinea(marzo, QStringLiteral("753027_2024031500002_s"));
    }
    void TearDown() override { TDiskLayout::setProgramFolder(QString()); }

    void addLinea(TNodoCon* cabecera, const QString& id) {
        auto linea = std::make_unique<TNodoCon>();
        linea->fNivel = 1;
        linea->fFecha = QStringLiteral("15/03/2024");
        linea->fId = id;
        linea->fHaber = Money::fromDouble(80.25);
        linea->fConcepto = QStringLiteral("Recibo luz");
        arbol.addLinea(cabecera, std::move(linea));
    }

    QString folder() const { return QStringLiteral("projects/E1/") + QString::number(con.fId); }
    QString path(const QString& name) const {
        return QDir::toNativeSeparators(db.dir.file(folder() + QLatin1Char('/') + name));
    }
    QStringList ficheroRows() {
        QStringList rows;
        // Rows come out as "tipo|nombre" ordered by tipo. In these tests 3 is the report workbook
        // and 4 the attachment.
        TDbQuery q(db.con, QStringLiteral("SELECT tipo, nombre FROM fichero WHERE "
                                          "idconciliacion=") +
                               QString::number(con.fId) + QStringLiteral(" ORDER BY tipo"));
        for (q.open(); !q.eof(); q.next())
            rows << q.asText(0) + QLatin1Char('|') + q.asText(1);
        return rows;
    }
};

TEST_F(GenerateFixture, WorkbookPdfFileRowAndQuestion) {
    const struct {
        const char* name;
        bool open;
    } cases[] = {{"user opens the PDF", true}, {"user declines", false}};
    for (const auto& c : cases) {
        db.kit.clear();
        opened.clear();
        // Answers the single yes/no question; true hands the PDF path to the shell-open hook.
        db.kit.pushAnswer(c.open);
        ASSERT_TRUE(service.doGenerateReport(con, true)) << c.name;
        const QString libro = path(QStringLiteral("informe_20240402093007.xlsx"));
        const QString pdf = path(QStringLiteral("informe_20240402093007.pdf"));
        EXPECT_EQ(con.fRutaInforme, libro);
        EXPECT_EQ(con.fFicheroInforme, QStringLiteral("informe_20240402093007.xlsx"));
        EXPECT_EQ(con.fRutaInformePDF, pdf);
        EXPECT_EQ(con.fFicheroInformePDF, QStringLiteral("informe_20240402093007.pdf"));
        EXPECT_TRUE(contentOf(pdf).startsWith("%PDF")) << c.name;
        // Balances of March: ledger 500 - 80.25; statement 120.5 - 500, stored reversed.
        EXPECT_EQ(con.fSaldoContabilidad, Money::fromDouble(419.75));
        EXPECT_EQ(con.fSaldoExtracto, Money::fromDouble(379.5));
        // Both passes generate, yet one row remains, so the report row is replaced and not added.
        EXPECT_EQ(ficheroRows(), QStringList{QStringLiteral("3|informe_20240402093007.xlsx")});
        ASSERT_EQ(db.kit.shownOf(Kind::ConfirmacionSiNo).size(), 1) << c.name;
        EXPECT_EQ(db.kit.shownOf(Kind::ConfirmacionSiNo)[0].text,
                  QStringLiteral("Se ha generado el informe correctamente. ¿ Desea abrirlo ?"));
        EXPECT_EQ(db.kit.shownOf(Kind::ConfirmacionSiNo)[0].caption, QStringLiteral("  Confirmar"));
        EXPECT_EQ(opened, c.open ? QStringList{pdf} : QStringList()) << c.name;
        EXPECT_TRUE(db.kit.shownOf(Kind::Error).isEmpty()) << c.name;
    }
    // ok() also demands a single sheet, since this tree has no groups. The cells read are the
    // company at 1,1, the ledger balance at 8,8, the line at 12,3 and the statement balance at
    // 27,8.
    const TInformeLeido x(con.fRutaInforme);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.text(1, 1), QStringLiteral("Talleres Ruiz S.L."));
    EXPECT_DOUBLE_EQ(x.number(8, 8), 419.75);
    EXPECT_EQ(x.text(12, 3), QStringLiteral("Recibo luz"));
    EXPECT_EQ(x.text(27, 7), QStringLiteral("Saldo según extracto bancario"));
    EXPECT_DOUBLE_EQ(x.number(27, 8), 379.5);
}

// One second later gives a new stamp, so the first pair survives while the record and the only
// file row move to the newer names.
TEST_F(GenerateFixture, TwoGenerationsASecondApartKeepBothPairs) {
    db.kit.setDefaultAnswer(false);
    ASSERT_TRUE(service.doGenerateReport(con, true));
    ahora = at(2024, 4, 2, 9, 30, 8);
    ASSERT_TRUE(service.doGenerateReport(con, true));
    for (const char* stamp : {"20240402093007", "20240402093008"}) {
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("informe_%1.xlsx").arg(stamp))));
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("informe_%1.pdf").arg(stamp))));
    }
    EXPECT_EQ(con.fRutaInforme, path(QStringLiteral("informe_20240402093008.xlsx")));
    EXPECT_EQ(con.fRutaInformePDF, path(QStringLiteral("informe_20240402093008.pdf")));
    EXPECT_EQ(ficheroRows(), QStringList{QStringLiteral("3|informe_20240402093008.xlsx")});
}

TEST_F(GenerateFixture, StopsAndFallsBackAsDocumented) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool result;
        const char* error;  // shown error, or null
        bool workbook;      // a report workbook is left and named in the record
        bool asked;         // the open question
        // Whether a fichero row is stored.
        bool fileRow;
    } cases[] = {
        {"statement copy missing", [&] { QFile::remove(con.fRutaExtracto); }, false,
         "El archivo de extracto no existe", false, false, false},
        {"ledger copy missing", [&] { QFile::remove(con.fRutaMayor); }, false,
         "El archivo de mayor no existe", false, false, false},
        {"PDF cannot be written: the workbook stands alone",
         [&] { QDir().mkpath(path(QStringLiteral("informe_20240402093007.pdf"))); }, true, nullptr,
         true, false, false},
        {"writer failure is caught",
         [&] { addLinea(arbol.ramas()[0].cabecera, QStringLiteral("753027_2024031500002_s")); },
         false, nullptr, false, false, false},
    };
    // Each case gets a fresh reconciliation, hence a new id and folder, and a cleared kit, so
    // nothing carries over between cases. In the PDF case a directory occupies the PDF's path. In
    // the last case a duplicate line id makes the writer fail without a dialog, leaving only
    // lastError.
    for (const auto& c : cases) {
        nuevaConciliacion();
        db.kit.clear();
        c.arrange();
        const QString before = con.fRutaInforme;
        EXPECT_EQ(service.doGenerateReport(con, true), c.result) << c.name;
        const QStringList errors = db.kit.textsOf(Kind::Error);
        EXPECT_EQ(errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList())
            << c.name;
        // A workbook counts only if the stamped file exists and this call changed the record's
        // report path.
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("informe_20240402093007.xlsx"))) &&
                      con.fRutaInforme != before,
                  c.workbook)
            << c.name;
        EXPECT_EQ(db.kit.shownOf(Kind::ConfirmacionSiNo).size(), c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(ficheroRows().size(), c.fileRow ? 1 : 0) << c.name;
        if (!c.result && !c.error) {
            EXPECT_FALSE(service.lastError().isEmpty()) << c.name;
        }
    }
}

TEST_F(GenerateFixture, FolderMissingAsksForADestination) {
    // With the folder gone and the inputs elsewhere, the service asks for a destination name
    // instead.
    QDir(db.dir.file(folder())).removeRecursively();
    con.fRutaExtracto = db.dir.write(QStringLiteral("in/extracto.csv"), "e");
    con.fRutaMayor = db.dir.write(QStringLiteral("in/mayor.csv"), "m");
    EXPECT_FALSE(service.doGenerateReport(con, true));  // the scripted user cancels
    ASSERT_EQ(db.kit.shownOf(Kind::NombreFichero).size(), 1);
    EXPECT_EQ(db.kit.shownOf(Kind::NombreFichero)[0].caption,
              QStringLiteral("Exportación a Excel : "));
    EXPECT_TRUE(con.fRutaInforme.isEmpty());
    EXPECT_TRUE(db.kit.textsOf(Kind::Error).isEmpty());
}

TEST_F(GenerateFixture, StoreFileRecordFalseStoresNothing) {
    db.kit.setDefaultAnswer(false);
    // false only skips the file row; generation still succeeds and the question is still asked.
    ASSERT_TRUE(service.doGenerateReport(con, false));
    EXPECT_TRUE(ficheroRows().isEmpty());
    EXPECT_EQ(db.kit.shownOf(Kind::ConfirmacionSiNo).size(), 1);
}

TEST_F(GenerateFixture, AttachmentCopy) {
    db.kit.setDefaultAnswer(false);
    ASSERT_TRUE(service.doGenerateReport(con, true));
    const QString adjunto = path(QStringLiteral("informeAdjunto.xlsx"));
    // Different content first, so the copy is seen to overwrite it.
    db.dir.write(folder() + QStringLiteral("/informeAdjunto.xlsx"), "editado por el usuario");
    con.fRutaAdjunto = adjunto;
    service.doCopyAttachment(con);
    EXPECT_EQ(contentOf(adjunto), contentOf(con.fRutaInforme));
    EXPECT_EQ(con.fRutaAdjunto, adjunto);
    // The copy fired the tree callback once and added a type 4 row beside the report's.
    EXPECT_EQ(arboles, 1);
    EXPECT_EQ(ficheroRows(), (QStringList{QStringLiteral("3|informe_20240402093007.xlsx"),
                                          QStringLiteral("4|informeAdjunto.xlsx")}));

    // Without a report the old attachment goes and nothing else happens.
    QFile::remove(con.fRutaInforme);
    service.doCopyAttachment(con);
    EXPECT_FALSE(QFileInfo::exists(adjunto));
    EXPECT_EQ(arboles, 1);

    // Row not stored: the tree is rebuilt all the same, the record keeps no attachment.
    ASSERT_TRUE(service.doGenerateReport(con, true));
    TConciliacion otra = con;
    otra.fRutaAdjunto.clear();
    otra.fId = 999;  // no such reconciliation: the row is refused
    service.doCopyAttachment(otra);
    EXPECT_TRUE(otra.fRutaAdjunto.isEmpty());
    EXPECT_EQ(arboles, 2);
}

TEST_F(GenerateFixture, ReportColumnRegeneratesWhenNeeded) {
    db.kit.setDefaultAnswer(false);
    ASSERT_TRUE(service.doGenerateReport(con, true));
    const QString viejo = con.fRutaInforme;
    // needUpdate = 1 makes doOpenInforme try to regenerate before showing.
    ASSERT_TRUE(TBBDDUtil::setNeedUpdate(db.ctx(), con.fId, 1));
    const QString needUpdate =
        QStringLiteral("SELECT needUpdate FROM conciliacion WHERE id=") + QString::number(con.fId);
    const QString temp = QDir::toNativeSeparators(db.dir.file(QStringLiteral("TEMP")));

    // Generation fails (statement gone): flag stays, the old report is shown.
    const QString extracto = con.fRutaExtracto;
    // A missing statement makes that regeneration fail.
    con.fRutaExtracto = db.dir.file(QStringLiteral("no-esta.csv"));
    con.fNeedUpdate = 1;
    ahora = at(2024, 4, 3, 10, 0, 0);
    service.doOpenInforme(con);
    EXPECT_EQ(con.fNeedUpdate, 1);
    EXPECT_EQ(db.scalar(needUpdate), QStringLiteral("1"));
    EXPECT_EQ(con.fRutaInforme, viejo);
    // The fallback opens a PDF under TEMP in the program folder, named with ahora's stamp.
    EXPECT_EQ(opened.last(), temp + QStringLiteral("/informe_ZELTO_20240403100000.PDF"));

    // Generation works: new report, flag cleared in memory and in the database.
    con.fRutaExtracto = extracto;
    // A new second gives the stamp 20240403100001 to the regenerated files.
    ahora = at(2024, 4, 3, 10, 0, 1);
    db.kit.clear();
    db.kit.pushAnswer(true);  // "¿ Desea abrirlo ?": yes (a No opens nothing)
    service.doOpenInforme(con);
    EXPECT_EQ(con.fNeedUpdate, 0);
    EXPECT_EQ(db.scalar(needUpdate), QStringLiteral("0"));
    EXPECT_EQ(con.fRutaInforme, path(QStringLiteral("informe_20240403100001.xlsx")));
    // One wait window showed this text and was hidden again afterwards.
    EXPECT_EQ(db.kit.textsOf(Kind::Espera),
              QStringList{QStringLiteral("Generando informe...espere por favor")});
    EXPECT_FALSE(db.kit.esperaVisible());
    // Compared by content, so it holds whether the PDF itself or a copy is opened.
    EXPECT_EQ(contentOf(opened.last()), contentOf(con.fRutaInformePDF));

    // No report file: nothing at all.
    opened.clear();
    QFile::remove(con.fRutaInforme);
    service.doOpenInforme(con);
    EXPECT_TRUE(opened.isEmpty());
}

// The wait window hears the lines as they are written, then the PDF's pages, with the
// thousands dotted; the last texts name the whole report.
TEST_F(GenerateFixture, WaitWindowFollowsLinesThenPages) {
    arbol.clear();
    TNodoCon* marzo = arbol.addCabecera(makeCabecera(QStringLiteral("753027"),
                                                     QStringLiteral("Diferencias mensuales"),
                                                     QStringLiteral("Marzo 2024")));
    // 2500 lines make the PDF longer than one page and give counts with a thousands separator.
    for (int i = 0; i < 2500; ++i)
        addLinea(marzo, QStringLiteral("753027_%1_s").arg(2024031500000LL + i));
    db.kit.pushAnswer(false);
    ASSERT_TRUE(service.doGenerateReport(con, true));

    const QByteArray pdf = contentOf(con.fRutaInformePDF);
    // The plain pattern also matches /Type /Pages, so page-tree objects are subtracted.
    const auto paginas = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
    ASSERT_GT(paginas, 1);
    const QStringList textos = db.kit.avancesEspera();
    ASSERT_GE(textos.size(), 4);
    EXPECT_EQ(textos.first(), QStringLiteral("Escribiendo informe: 1 de 2.500 líneas"));
    EXPECT_TRUE(textos.contains(QStringLiteral("Escribiendo informe: 2.500 de 2.500 líneas")));
    EXPECT_TRUE(textos.contains(QStringLiteral("PDF: página 1 de %1").arg(paginas)));
    EXPECT_EQ(textos.last(), QStringLiteral("PDF: página %1 de %1").arg(paginas));
    // Lines first, then pages, never back.
    const auto primeraPagina = std::find_if(textos.begin(), textos.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("PDF: "));
    });
    EXPECT_TRUE(std::all_of(textos.begin(), primeraPagina, [](const QString& t) {
        return t.startsWith(QStringLiteral("Escribiendo informe: "));
    }));
    EXPECT_TRUE(std::all_of(primeraPagina, textos.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("PDF: página "));
    }));
}

}  // namespace
