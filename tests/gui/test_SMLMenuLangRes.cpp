// The menu resource: the captions of one menu, and the link that clears itself when the menu goes.

#include "LangTestSupport.h"

#include "gui/SMLMenuLangRes.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

class MenuLangResTest : public ::testing::Test {
protected:
    TempAppDir dir;
    LocalizedWindow form{"TfrmTest"};
    QMenu* pmHelp = form.AddComponent(new QMenu(&form), "pmHelp");
    QAction* miOptions = item("miOptions", "Options");
    QAction* N1 = form.AddComponent(pmHelp->addSeparator(), "N1");
    QAction* miAbout = item("miAbout", "About");
    TsmlMenuLangRes* res = new TsmlMenuLangRes(&form);

    QAction* item(const char* name, const char* caption) {
        return form.AddComponent(pmHelp->addAction(QLatin1String(caption)), name);
    }
};

TEST_F(MenuLangResTest, TranslatesTheCaptionsOfItsMenuOnly) {
    EXPECT_EQ(res->Menu(), nullptr);
    dir.write(QStringLiteral("es.lng"),
              "[TfrmTest]\nmiOptions_Caption=Opciones\nmiAbout_Caption=Acerca de\nN1_Caption=Separador\n");
    res->setAutoCreateMode(false);
    res->setLangFileName(QStringLiteral("es.lng"));
    res->setActive(true); // no menu yet: nothing to do
    EXPECT_EQ(miOptions->text(), QStringLiteral("Options"));
    res->setMenu(pmHelp);
    EXPECT_EQ(miOptions->text(), QStringLiteral("Opciones"));
    EXPECT_EQ(miAbout->text(), QStringLiteral("Acerca de"));
    EXPECT_TRUE(N1->isSeparator());
}

TEST_F(MenuLangResTest, AutoCreateListsTheItemCaptions) {
    res->setMenu(pmHelp);
    res->setLangFileName(QStringLiteral("auto.lng"));
    res->setActive(true);
    EXPECT_EQ(sectionLines(dir.read(QStringLiteral("auto.lng")), QStringLiteral("TfrmTest")),
              (KeyValues{{"miOptions_Caption", "Options"}, {"miAbout_Caption", "About"}}));
}

TEST_F(MenuLangResTest, DestroyingTheMenuClearsTheLink) {
    res->setAutoCreateMode(false);
    res->setMenu(pmHelp);
    res->setActive(true);
    delete pmHelp;
    EXPECT_EQ(res->Menu(), nullptr);
    // A later apply finds no menu and does nothing, even in auto-create mode.
    res->setAutoCreateMode(true);
    res->setLangFileName(QStringLiteral("later.lng"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("later.lng"))));

    // A removal notice for some other component leaves the link alone.
    QMenu other;
    res->setAutoCreateMode(false);
    res->setMenu(&other);
    QObject unrelated;
    res->Notification(&unrelated, TsmlMenuLangRes::Operation::Remove);
    res->Notification(&other, TsmlMenuLangRes::Operation::Insert);
    EXPECT_EQ(res->Menu(), &other);
    res->setMenu(nullptr);
}

} // namespace
