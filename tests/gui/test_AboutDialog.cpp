#include "BuildConfig.h"
#include "gui/MainWindow.h"
#include "gui/SMLFormLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "gui/Dialogs.h"
#include "settings/Settings.h"
#include "gui/AboutDialog.h"
#include "support/Layouts.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

class AboutDialogTest : public DialogFixture {
protected:
    // Runs the About command of the main window; `user` plays the user while the dialog is up.
    void runAbout(const std::function<void(AboutDialog&)>& user) {
        runModal<AboutDialog>([this] { window->miAboutClick(); }, user);
    }
};

TEST_F(AboutDialogTest, ShowsProductVersionAndCopyright) {
    start();
    AboutDialog dialog(appSettings, window.get());
    EXPECT_EQ(dialog.objectName(), u"frmAbout");
    EXPECT_EQ(dialog.LanguageSectionName(), u"TfrmAbout");
    EXPECT_EQ(dialog.windowTitle(), u"About");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SettleLayouts();
    // Laid out at its design size, within a few pixels, and not resizable.
    constexpr int Slack = 4;
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_NEAR(dialog.width(), 362, Slack);
    EXPECT_NEAR(dialog.height(), 190, Slack);

    struct Row {
        QObject* control;
        const char* name;
        QRect geometry;
    };
    const Row rows[] = {
        {dialog.btnOk, "btnOk", QRect(146, 164, 75, 25)},
        {dialog.GroupBox1, "GroupBox1", QRect(8, 8, 352, 145)},
        {dialog.labProduct, "labProduct", QRect(7, 25, 336, 21)},
        {dialog.labVer, "labVer", QRect(11, 64, 332, 14)},
        {dialog.labCopy, "labCopy", QRect(11, 116, 332, 14)},
        {dialog.smlFormLangRes1, "smlFormLangRes1", QRect()},
        {dialog.smlMsgLangRes1, "smlMsgLangRes1", QRect()},
    };
    const QList<QObject*> components = dialog.Components();
    ASSERT_EQ(components.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < components.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(components[i], rows[i].control);
        EXPECT_EQ(components[i]->objectName(), QLatin1String(rows[i].name));
        if (!rows[i].geometry.isEmpty()) {
            auto* widget = qobject_cast<QWidget*>(components[i]);
            ASSERT_NE(widget, nullptr);
            const QRect at(widget->mapTo(widget->parentWidget() == dialog.GroupBox1
                                             ? static_cast<QWidget*>(dialog.GroupBox1)
                                             : &dialog,
                                         QPoint()),
                           widget->size());
            EXPECT_NEAR(at.x(), rows[i].geometry.x(), Slack);
            EXPECT_NEAR(at.y(), rows[i].geometry.y(), Slack);
            EXPECT_NEAR(at.width(), rows[i].geometry.width(), Slack);
            EXPECT_NEAR(at.height(), rows[i].geometry.height(), Slack);
        }
    }

    EXPECT_EQ(dialog.btnOk->text(), u"OK");
    EXPECT_FALSE(dialog.btnOk->isDefault());
    EXPECT_TRUE(dialog.GroupBox1->title().isEmpty());
    for (QLabel* label : {dialog.labProduct, dialog.labVer, dialog.labCopy}) {
        EXPECT_EQ(label->parentWidget(), dialog.GroupBox1);
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    }
    EXPECT_EQ(dialog.labProduct->text(), u"FREE Parlivo");
    EXPECT_EQ(dialog.labVer->text(), u"Ver 2.0.0");
    EXPECT_EQ(dialog.labCopy->text(), QLatin1String(BuildConfig::Copyright));
    EXPECT_EQ(dialog.labProduct->font().family(), u"Tahoma");
    EXPECT_TRUE(dialog.labProduct->font().bold());
    EXPECT_EQ(dialog.labProduct->font().pixelSize(), 16);
    EXPECT_EQ(dialog.labVer->font().family(), u"Tahoma");
    EXPECT_TRUE(dialog.labVer->font().bold());
    EXPECT_EQ(dialog.labVer->font().pixelSize(), 12);
    EXPECT_EQ(dialog.labCopy->font(), dialog.font());

    EXPECT_EQ(dialog.smlFormLangRes1->StringProperties(), (QStringList{"Caption", "Hint"}));
    EXPECT_EQ(dialog.smlFormLangRes1->StringsProperties(), QStringList{"Tabs"});
    EXPECT_EQ(dialog.smlFormLangRes1->IgnoreControls(), (QStringList{"labProduct", "labVer", "labCopy"}));
    EXPECT_FALSE(dialog.smlFormLangRes1->IgnoreFormCaption()) << "the title follows the language";
    EXPECT_TRUE(dialog.smlFormLangRes1->IgnoreEmptyString());
    EXPECT_FALSE(dialog.smlFormLangRes1->AutoCreateMode());
    EXPECT_TRUE(dialog.smlFormLangRes1->Active());
    EXPECT_EQ(
        dialog.smlMsgLangRes1->MsgList().Lines,
        (QStringList{"strInfomation=Information", "strCopyright=Copyright (C) %1 %2. All rights reserved."}));
    EXPECT_FALSE(dialog.smlMsgLangRes1->IgnoreEmptyString());
    EXPECT_TRUE(dialog.smlMsgLangRes1->Active());
}

struct CloseCase {
    const char* name;
    std::function<void(AboutDialog&)> close;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutClosing : public AboutDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutClosing, Closes) {
    start();
    runAbout([&](AboutDialog& d) {
        GetParam().close(d);
        EXPECT_FALSE(d.isVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClosing,
    ::testing::Values(CloseCase{"ok", [](AboutDialog& d) { QTest::mouseClick(d.btnOk, Qt::LeftButton); }},
                      CloseCase{"esc_presses_ok",
                                [](AboutDialog& d) {
                                    QTest::keyClick(&d, Qt::Key_Escape);
                                    EXPECT_EQ(d.result(), QDialog::Accepted);
                                }},
                      CloseCase{"enter_on_ok",
                                [](AboutDialog& d) {
                                    d.btnOk->setFocus();
                                    QTest::keyClick(d.btnOk, Qt::Key_Return);
                                    EXPECT_EQ(d.result(), QDialog::Accepted);
                                }},
                      CloseCase{"close_box", [](AboutDialog& d) { d.close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& row) { return std::string(row.param.name); });

TEST_F(AboutDialogTest, OpensTheSameWhateverTheSettingsFile) {
    dir.write(QStringLiteral("Parlivo.ini"), "\x01garbage\n[Connection]\nNoProxy=0\nPort=abc\n");
    start();
    messages.clear(); // the main window names the port it cannot read; the About box says nothing
    const QByteArray before = dir.read(QStringLiteral("Parlivo.ini"));
    QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner);
    runAbout([&](AboutDialog& d) {
        EXPECT_EQ(d.labProduct->text(), u"FREE Parlivo");
        d.close();
    });
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), before);
}

TEST_F(AboutDialogTest, TheLanguageFileChangesButtonTitleAndCopyrightButNotTheThreeLabelsKeys) {
    dir.write(QStringLiteral("Languages/Deutsch.lng"),
              "[TfrmAbout]\nbtnOk_Caption=Schliessen\nGroupBox1_Caption=Info\nbtnOk_Hint=Fenster schliessen\n"
              "labProduct_Caption=X\nlabVer_Caption=Y\nlabCopy_Caption=Z\nlabProduct_Hint=H\n"
              "frmAbout_Caption=Ueber\nstrCopyright=Copyright (C) %1 %2. Alle Rechte vorbehalten.\n");
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=Deutsch\n");
    start();
    ASSERT_EQ(appSettings.languageFile(), u"./Languages/Deutsch.lng");
    runAbout([&](AboutDialog& d) {
        EXPECT_EQ(d.btnOk->text(), u"Schliessen");
        EXPECT_EQ(d.btnOk->toolTip(), u"Fenster schliessen");
        EXPECT_EQ(d.GroupBox1->title(), u"Info");
        EXPECT_EQ(d.labProduct->text(), u"FREE Parlivo");
        EXPECT_EQ(d.labProduct->toolTip(), QString());
        EXPECT_EQ(d.labVer->text(), u"Ver 2.0.0");
        EXPECT_EQ(d.labCopy->text(), QStringLiteral("Copyright (C) %1 %2. Alle Rechte vorbehalten.")
                                         .arg(QLatin1String(BuildConfig::CopyrightYear),
                                              QLatin1String(BuildConfig::CopyrightHolder)));
        EXPECT_EQ(d.windowTitle(), u"Ueber");
        d.close();
    });
}

} // namespace
