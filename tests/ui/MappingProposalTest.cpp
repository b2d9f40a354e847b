/*
 * Checks that a new reconciliation is offered column layouts taken from the same company's stored
 * reconciliations. Each database test stores a reconciliation with guardada, builds the window,
 * installs TAcceptingMapper through setColumnMapper and picks input files through pick. The mapper
 * records each proposal's origin and copies its layout. The last test drives TfrmInsercionFileInfo
 * directly, showing that a proposal only fills the selectors and reaches the file info on save.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "store/BBDDUtil.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FrmInsercionFileInfo.h"
#include "ui/FrmMain2.h"

namespace {

// The mapping window as a user who accepts what is proposed: records where each proposal came
// from ("" when none) and saves it unchanged.
class TAcceptingMapper : public TColumnMapper {
  public:
    // Both overrides append exactly one entry, so the list has one entry per mapping window
    // opened.
    void showV2(const QString&, TFileDataInfo&, bool) override { origenes << QString(); }
    void showV2Propuesta(const QString&, TFileDataInfo& fileInfo, bool,
                         const TPropuestaColumnas* propuesta) override {
        // A null proposal also records an empty origin.
        origenes << (propuesta ? propuesta->origen : QString());
        if (propuesta) {
            // Only the pattern columns and the opening id are copied; other layout fields stay as
            // the window received them.
            fileInfo.fPatternColumns = propuesta->layout.fPatternColumns;
            fileInfo.fidApertura = propuesta->layout.fidApertura;
        }
    }
    QStringList origenes;
};

class MappingProposal : public TUiDbFixture {
  protected:
    MappingProposal() {
        addEmpresa(QStringLiteral("0001"), QStringLiteral("Ferrur Hermanos"), 2019);
        addEmpresa(QStringLiteral("0002"), QStringLiteral("Otra"), 2019);
    }

    // A stored reconciliation of `cod` whose kept inputs are the ui fixtures, with their layouts.
    TConciliacion guardada(const QString& cod, const QString& nombre) {
        TConciliacion con;
        con.fNombre = nombre;
        con.fEntidadBancaria = QStringLiteral("Banco Norte");
        con.fNumeroCuentaE = QStringLiteral("ES11");
        con.fcodigoCuentaC = QStringLiteral("5720001");
        con.fPeriodicidad = 1;
        EXPECT_TRUE(TBBDDUtil::insertConciliacion({db, kit}, cod, con, true));
        // The kept inputs go under projects/<cod>/<id>/, with the id filled in by
        // insertConciliacion. mkpath creates any missing level.
        const QString folder = QStringLiteral("projects/%1/%2/").arg(cod).arg(con.fId);
        QDir(dir.path()).mkpath(folder);
        EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("ui/extracto.csv")),
                                dir.file(folder + QStringLiteral("extracto.csv"))));
        EXPECT_TRUE(QFile::copy(testDataPath(QStringLiteral("ui/mayor.csv")),
                                dir.file(folder + QStringLiteral("mayor.csv"))));
        EXPECT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 1, QStringLiteral("extracto.csv"),
                                             QString(), 1, -1, 0, 1, 2, 3, 0, 0, 0));
        EXPECT_TRUE(TBBDDUtil::insertFichero({db, kit}, con.fId, 2, QStringLiteral("mayor.csv"),
                                             QString(), 1, 0, 1, 2, 3, 4, 1, 0, 0));
        return con;
    }

    static void pick(TFileNameEdit* field, const QString& file) {
        // The chooser returns the fixed file whatever it is asked, so browse acts as if the user
        // picked it.
        field->setChooser([file](const QString&) { return file; });
        field->browse();
    }

    TAcceptingMapper mapper;
};

TEST_F(MappingProposal, NewReconciliationGetsTheCompanysStoredLayoutsForBothSides) {
    const TConciliacion con = guardada(QStringLiteral("0001"), QStringLiteral("Marzo 2019"));
    TAppObjects::project().fCodEmpresa = QStringLiteral("0001");
    TfrmMain2 w(kit);
    w.setColumnMapper(&mapper);
    w.doUpdateProject();
    w.show();
    // The origin ends with the report date the window shows for the stored row, so that date is
    // read back from the window state.
    const QString fecha = w.state().conciliacion(con.fId)->fFechaInforme;
    const QString origen = QStringLiteral("Columnas de la conciliación «Marzo 2019» del ") + fecha;

    w.bNuevaConciliacion->click();
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto.csv")));
    pick(w.edFileNameMayor, testDataPath(QStringLiteral("ui/mayor.csv")));
    // One entry per input, each naming the stored reconciliation.
    EXPECT_EQ(mapper.origenes, (QStringList{origen, origen}));
    // Accepted as proposed, both inputs load with the stored columns.
    EXPECT_EQ(w.carga().fExtracto.size(), 4);
    EXPECT_EQ(w.carga().fMayorColData.fPatternColumns.fIdAsientoPos, 0);
    // These match the mayor layout stored by guardada, showing the proposal was applied.
    EXPECT_EQ(w.carga().fMayorColData.fidApertura, 1);
    EXPECT_TRUE(kit.textsOf(TScriptedDialogKit::Kind::Error).isEmpty());
}

TEST_F(MappingProposal, AnotherCompanysLayoutsAreNeverProposed) {
    guardada(QStringLiteral("0001"), QStringLiteral("Marzo 2019"));
    TAppObjects::project().fCodEmpresa = QStringLiteral("0002");
    TfrmMain2 w(kit);
    w.setColumnMapper(&mapper);
    w.doUpdateProject();
    w.show();
    w.bNuevaConciliacion->click();
    pick(w.edFileName, testDataPath(QStringLiteral("ui/extracto.csv")));
    // Company 0002 has no stored reconciliation, so the single pick records an empty origin.
    EXPECT_EQ(mapper.origenes, QStringList{QString()});
}

TEST_F(MappingProposal, WindowFillsTheSelectorsAndAppliesThemOnlyOnSave) {
    TPropuestaColumnas p;
    p.layout = TFileDataInfo::sinColumnas(testDataPath(QStringLiteral("ui/mayor.csv")));
    TPatternColumns& pc = p.layout.fPatternColumns;
    pc.fIdAsientoPos = 0;
    pc.fFechaPos = 1;
    pc.fConceptoPos = 2;
    pc.fDebePos = 3;
    pc.fHaberPos = 4;
    pc.fHasHeader = true;
    p.layout.fidCierre = 99;
    p.origen = QStringLiteral("Columnas de la conciliación «Marzo» del 02/04/2024");

    TFileDataInfo info = TFileDataInfo::sinColumnas(p.layout.fFileName);
    {
        TfrmInsercionFileInfo f(kit, QStringLiteral("Información mayor contable"), info, false,
                                nullptr, &p);
        EXPECT_EQ(f.lPropuesta->text(), p.origen);
        EXPECT_FALSE(f.lPropuesta->isHidden());
        // Selectors show positions one higher than stored: 0 appears as 1, 1 as 2 and 4 as 5. The
        // subaccount, left unset here, shows 0.
        EXPECT_EQ(f.cbAsiento->currentText(), QStringLiteral("1"));
        EXPECT_EQ(f.cbFecha->currentText(), QStringLiteral("2"));
        EXPECT_EQ(f.cbHaber->currentText(), QStringLiteral("5"));
        EXPECT_EQ(f.cbSubcuenta->currentText(), QStringLiteral("0"));
        EXPECT_EQ(f.eCierre->text(), QStringLiteral("99"));
        f.bCloseClick();  // "Salir": nothing applied
    }
    // Closing without saving leaves info as sinColumnas made it.
    EXPECT_EQ(info.fPatternColumns.fFechaPos, -1);
    EXPECT_EQ(info.fidCierre, 0);
    {
        TfrmInsercionFileInfo f(kit, QStringLiteral("Información mayor contable"), info, false,
                                nullptr, &p);
        // Saving copies the proposed positions and the closing id into info.
        f.bSaveClick();
    }
    EXPECT_EQ(info.fPatternColumns.fFechaPos, 1);
    EXPECT_EQ(info.fPatternColumns.fHaberPos, 4);
    EXPECT_EQ(info.fidCierre, 99);

    TfrmInsercionFileInfo sin(kit, QStringLiteral("Información mayor contable"), info, false);
    // Without a proposal, the origin label stays hidden.
    EXPECT_TRUE(sin.lPropuesta->isHidden());
}

}  // namespace
