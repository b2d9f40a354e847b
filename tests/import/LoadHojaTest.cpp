#include <gtest/gtest.h>

#include "core/ScriptedDialogKit.h"
#include "import/EstadoCarga.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Kind = TScriptedDialogKit::Kind;

// A workbook that cannot be opened is reported instead of failing in silence, and the wait
// window does not stay on screen.
TEST(LoadHoja, WorkbookThatCannotBeOpened) {
    const struct {
        const char* name;
        const char* fileName;
        bool mayor;
        bool ask;
        const char* espera;
    } cases[] = {
        {"statement asked", "extracto.xlsx", false, true, "Cargando extracto..espere por favor.."},
        {"statement stored", "EXTRACTO.XLS", false, false, "Cargando extracto..espere por favor.."},
        {"ledger asked", "mayor.xls", true, true, "Cargando mayor..espere por favor.."},
        {"ledger stored", "mayor.XLSX", true, false, "Cargando mayor..espere por favor.."},
    };
    for (const auto& c : cases) {
        TTempDir dir;
        TScriptedDialogKit kit;
        TScriptedColumnMapper mapper;
        mapper.choices = elegir(1, 2, 3, 4);
        TEstadoCarga st(kit, &mapper);
        const QString file = dir.write(QString::fromLatin1(c.fileName),
                                       QByteArray("PK\x03\x04 not really a workbook", 30));
        TFileDataInfo layout(QString(), -1, -1, -1, 0, 2, 3, 1, -1);
        layout.fPatternColumns.fStartLine = 2;
        const bool ok =
            c.mayor ? st.loadMayor(file, &layout, c.ask) : st.loadExtracto(file, layout, c.ask);
        EXPECT_FALSE(ok) << c.name;
        // The reader's reason follows the message the loaders give.
        ASSERT_EQ(kit.textsOf(Kind::Error).size(), 1) << c.name;
        EXPECT_TRUE(kit.textsOf(Kind::Error)[0].startsWith(
            QStringLiteral("No se ha podido abrir la hoja de cálculo. XLSIMPOR: "
                           "ERROR ABRIENDO EL FICHERO ") +
            file + QStringLiteral(". ") + QString::fromLatin1(c.fileName) +
            QStringLiteral(": no es un archivo zip válido")))
            << c.name << kit.textsOf(Kind::Error)[0].toStdString();
        EXPECT_EQ(kit.textsOf(Kind::Espera), QStringList{QString::fromLatin1(c.espera)}) << c.name;
        EXPECT_FALSE(kit.esperaVisible()) << c.name;
        if (c.ask) {
            // The window previews the workbook with the plain amount captions.
            ASSERT_EQ(mapper.calls.size(), 1) << c.name;
            EXPECT_EQ(mapper.calls[0].fileInfo.fFileType, tftXLS) << c.name;
            EXPECT_FALSE(mapper.calls[0].isExtracto) << c.name;
            // What the user chose is kept, the first data row counted from 1 after a header.
            EXPECT_EQ(layout.fPatternColumns.fStartLine, 2) << c.name;
            EXPECT_EQ(layout.fPatternColumns.fHaberPos, 3) << c.name;
        } else {
            EXPECT_TRUE(mapper.calls.isEmpty()) << c.name;
            EXPECT_EQ(layout.fFileType, tftXLS) << c.name;
            EXPECT_TRUE(layout.fPatternColumns.fHasHeader) << c.name;
        }
    }
}

}  // namespace
