#include <gtest/gtest.h>

#include <memory>

#include "import/TextosCompartidos.h"

namespace {

// Texts sharing one block behave as independent QStrings: each keeps its value while its
// neighbours change or the owner goes, and each ends in '\0' like Qt's own.
TEST(TextosCompartidos, TextsBehaveAsIndependentStrings) {
    auto textos = std::make_unique<TTextosCompartidos>();
    QString a = textos->guardar(u"primero");
    QString b = textos->guardar(u"segundo");
    const QString vacio = textos->guardar(u"");
    QString c = b;
    EXPECT_TRUE(vacio.isEmpty());
    EXPECT_EQ(a, QStringLiteral("primero"));
    EXPECT_EQ(a.utf16()[a.size()], u'\0');
    EXPECT_EQ(b.utf16()[b.size()], u'\0');

    // Changing one copies it first: its neighbour and its own copy keep their values.
    a.append(QStringLiteral(" cambiado"));
    b[0] = QLatin1Char('S');
    EXPECT_EQ(a, QStringLiteral("primero cambiado"));
    EXPECT_EQ(b, QStringLiteral("Segundo"));
    EXPECT_EQ(c, QStringLiteral("segundo"));

    // The texts outlive their owner; the last holder of a block frees it.
    textos.reset();
    EXPECT_EQ(c, QStringLiteral("segundo"));
    c.append(QStringLiteral(" y más"));
    EXPECT_EQ(c, QStringLiteral("segundo y más"));
}

TEST(TextosCompartidos, ManyBlocksAndTextsLongerThanABlock) {
    TTextosCompartidos textos;
    std::vector<QString> guardados;
    for (int i = 0; i < 60000; ++i)
        guardados.push_back(textos.guardar(QString::number(i * 7919)));
    const QString largo(300000, QLatin1Char('x'));
    const QString enteroLargo = textos.guardar(largo);
    const QString tras = textos.guardar(u"tras");
    for (int i = 0; i < 60000; ++i)
        ASSERT_EQ(guardados[std::size_t(i)], QString::number(i * 7919)) << i;
    EXPECT_EQ(enteroLargo, largo);
    EXPECT_EQ(tras, QStringLiteral("tras"));
    textos.clear();
    EXPECT_EQ(textos.guardar(u"otra vez"), QStringLiteral("otra vez"));
    EXPECT_EQ(guardados.back(), QString::number(59999 * 7919));
}

}  // namespace
