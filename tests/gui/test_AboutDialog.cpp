#include "BuildConfig.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainWindow.h"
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

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

// The tests use start(), window, dir, messages and appSettings from DialogFixture, and call
// start() before anything needs the main window.
class AboutDialogTest : public DialogFixture {
protected:
    // Runs the About command of the main window; `user` plays the user while the dialog is up.
    void runAbout(const std::function<void(AboutDialog&)>& user) {
        runModal<AboutDialog>([this] { window->showAbout(); }, user);
    }
};

// Builds the dialog directly instead of through the About command, so it can be inspected outside
// a modal loop.
TEST_F(AboutDialogTest, ShowsProductVersionAndCopyright) {
    start();
    AboutDialog dialog(window.get());
    EXPECT_EQ(dialog.objectName(), u"frmAbout");
    EXPECT_EQ(dialog.windowTitle(), u"About");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SettleLayouts();
    // Laid out at its design size, within a few pixels, and not resizable.
    constexpr int Slack = 4;
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_NEAR(dialog.width(), 362, Slack);
    EXPECT_NEAR(dialog.height(), 190, Slack);

    // Pairs each control with its design rectangle, and its name with SCOPED_TRACE, so a failed
    // expectation names the control it concerns.
    struct Row {
        QObject* control;
        const char* name;
        QRect geometry;
    };
    // The three label rectangles are relative to GroupBox1 and the rest to the dialog;
    // labProduct's (7, 25), for example, is measured from the group box's corner at (8, 8).
    const Row rows[] = {
        {child<QPushButton>(dialog, "btnOk"), "btnOk", QRect(146, 164, 75, 25)},
        {child<QGroupBox>(dialog, "GroupBox1"), "GroupBox1", QRect(8, 8, 352, 145)},
        {child<QLabel>(dialog, "labProduct"), "labProduct", QRect(7, 25, 336, 21)},
        {child<QLabel>(dialog, "labVer"), "labVer", QRect(11, 64, 332, 14)},
        {child<QLabel>(dialog, "labCopy"), "labCopy", QRect(11, 116, 332, 14)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        {
            auto* widget = qobject_cast<QWidget*>(row.control);
            ASSERT_NE(widget, nullptr);
            // Maps the widget's origin into the group box when that is its parent, and into the
            // dialog otherwise, to match the coordinate system of the expected rectangles.
            const QRect at(widget->mapTo(widget->parentWidget() == child<QGroupBox>(dialog, "GroupBox1")
                                             ? static_cast<QWidget*>(child<QGroupBox>(dialog, "GroupBox1"))
                                             : &dialog,
                                         QPoint()),
                           widget->size());
            // Each edge may be off by up to Slack pixels: btnOk at x = 149 passes against 146,
            // while x = 151 fails.
            EXPECT_NEAR(at.x(), row.geometry.x(), Slack);
            EXPECT_NEAR(at.y(), row.geometry.y(), Slack);
            EXPECT_NEAR(at.width(), row.geometry.width(), Slack);
            EXPECT_NEAR(at.height(), row.geometry.height(), Slack);
        }
    }

    EXPECT_EQ(child<QPushButton>(dialog, "btnOk")->text(), u"OK");
    // A default button is the one that Return activates anywhere in the dialog.
    EXPECT_TRUE(child<QPushButton>(dialog, "btnOk")->isDefault()) << "Enter closes the box";
    EXPECT_TRUE(child<QGroupBox>(dialog, "GroupBox1")->title().isEmpty());
    for (QLabel* label : {child<QLabel>(dialog, "labProduct"), child<QLabel>(dialog, "labVer"), child<QLabel>(dialog, "labCopy")}) {
        EXPECT_EQ(label->parentWidget(), child<QGroupBox>(dialog, "GroupBox1"));
        // The mask tests only the horizontal flag, so any vertical alignment passes.
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    }
    EXPECT_EQ(child<QLabel>(dialog, "labProduct")->text(), u"FREE Parlivo");
    EXPECT_EQ(child<QLabel>(dialog, "labVer")->text(), u"Ver 2.0.0");
    EXPECT_EQ(child<QLabel>(dialog, "labCopy")->text(), QLatin1String(BuildConfig::Copyright));
    EXPECT_EQ(child<QLabel>(dialog, "labProduct")->font().family(), u"Tahoma");
    EXPECT_TRUE(child<QLabel>(dialog, "labProduct")->font().bold());
    EXPECT_EQ(child<QLabel>(dialog, "labProduct")->font().pixelSize(), 16);
    EXPECT_EQ(child<QLabel>(dialog, "labVer")->font().family(), u"Tahoma");
    EXPECT_TRUE(child<QLabel>(dialog, "labVer")->font().bold());
    EXPECT_EQ(child<QLabel>(dialog, "labVer")->font().pixelSize(), 12);
    // labCopy keeps the dialog's font, while the two labels above it set their own.
    EXPECT_EQ(child<QLabel>(dialog, "labCopy")->font(), dialog.font());

}

// One way of closing the box; name becomes the test-name suffix and the printed parameter.
struct CloseCase {
    const char* name;
    std::function<void(AboutDialog&)> close;
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutClosing : public AboutDialogTest, public ::testing::WithParamInterface<CloseCase> {};

// The visibility check runs inside the callback, while runAbout still holds the dialog.
TEST_P(AboutClosing, Closes) {
    start();
    runAbout([&](AboutDialog& d) {
        GetParam().close(d);
        EXPECT_FALSE(d.isVisible());
    });
}

// The generator turns each case's name into a test name, so every name must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, AboutClosing,
    ::testing::Values(CloseCase{"ok", [](AboutDialog& d) { QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton); }},
                      CloseCase{"esc_presses_ok",
                                [](AboutDialog& d) {
                                    // A plain QDialog rejects on Escape; this case expects
                                    // Accepted, so Escape must act as the OK button.
                                    QTest::keyClick(&d, Qt::Key_Escape);
                                    EXPECT_EQ(d.result(), QDialog::Accepted);
                                }},
                      CloseCase{"enter_on_ok",
                                [](AboutDialog& d) {
                                    // Gives the button the focus first, as a user would before
                                    // pressing Return.
                                    child<QPushButton>(d, "btnOk")->setFocus();
                                    QTest::keyClick(child<QPushButton>(d, "btnOk"), Qt::Key_Return);
                                    EXPECT_EQ(d.result(), QDialog::Accepted);
                                }},
                      CloseCase{"close_box", [](AboutDialog& d) { d.close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& row) { return std::string(row.param.name); });

TEST_F(AboutDialogTest, OpensTheSameWhateverTheSettingsFile) {
    // A control byte and a port that is not a number make the settings file unreadable in part.
    dir.write(QStringLiteral("Parlivo.ini"), "\x01garbage\n[Connection]\nNoProxy=0\nPort=abc\n");
    start();
    // Clearing here means that the empty check after the dialog closes counts only messages raised
    // while the About box was open.
    messages.clear(); // the main window names the port it cannot read; the About box says nothing
    const QByteArray before = dir.read(QStringLiteral("Parlivo.ini"));
    // Leaves the owner read access only; the byte comparison below catches any rewrite whether or
    // not it succeeds.
    QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner);
    runAbout([&](AboutDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "labProduct")->text(), u"FREE Parlivo");
        d.close();
    });
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), before);
}

TEST_F(AboutDialogTest, TheLanguageFileChangesButtonTitleAndCopyrightButNotTheThreeLabelsKeys) {
    // The file also sets captions and a hint for the three labels, and the test expects the dialog
    // to ignore them.
    dir.write(QStringLiteral("Languages/Deutsch.lng"),
              "[TfrmAbout]\nbtnOk_Caption=Schliessen\nGroupBox1_Caption=Info\nbtnOk_Hint=Fenster schliessen\n"
              "labProduct_Caption=X\nlabVer_Caption=Y\nlabCopy_Caption=Z\nlabProduct_Hint=H\n"
              "frmAbout_Caption=Ueber\nstrCopyright=Copyright (C) %1 %2. Alle Rechte vorbehalten.\n");
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=Deutsch\n");
    start();
    // DisplayLanguage=Deutsch resolves to the Deutsch.lng file in ./Languages.
    ASSERT_EQ(appSettings.languageFile(), u"./Languages/Deutsch.lng");
    runAbout([&](AboutDialog& d) {
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->text(), u"Schliessen");
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->toolTip(), u"Fenster schliessen");
        EXPECT_EQ(child<QGroupBox>(d, "GroupBox1")->title(), u"Info");
        EXPECT_EQ(child<QLabel>(d, "labProduct")->text(), u"FREE Parlivo");
        EXPECT_EQ(child<QLabel>(d, "labProduct")->toolTip(), QString());
        EXPECT_EQ(child<QLabel>(d, "labVer")->text(), u"Ver 2.0.0");
        EXPECT_EQ(child<QLabel>(d, "labCopy")->text(), QStringLiteral("Copyright (C) %1 %2. Alle Rechte vorbehalten.")
                                         .arg(QLatin1String(BuildConfig::CopyrightYear),
                                              QLatin1String(BuildConfig::CopyrightHolder)));
        EXPECT_EQ(d.windowTitle(), u"Ueber");
        // Another language put in force while the box is open: its texts, not the button box's own.
        InterfaceLanguage::use(QStringLiteral("./Languages/English.lng"));
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->text(), u"OK");
        // Switching back shows the texts return too, not just a one-way reset.
        InterfaceLanguage::use(appSettings.languageFile());
        EXPECT_EQ(child<QPushButton>(d, "btnOk")->text(), u"Schliessen");
        d.close();
    });
}

} // namespace
