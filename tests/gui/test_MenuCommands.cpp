/*
 * Drives the Help menu's Options and About commands of the main window through the shared dialog
 * fixture. A hook set with Dialogs::setModalHook runs in place of the modal loop, plays the user,
 * and returns the dialog result. Each test calls start() first to build the window on the
 * fixture's program directory. It then runs a command and checks the outcome in the window, in
 * appSettings or in the captured messages list. A separate plain test checks where Qt's own user
 * settings file lands in the portable layout.
 */
#include "gui/HelpMenu.h"
#include "gui/MainWindow.h"
#include "platform/AppPaths.h"
#include "gui/DesktopServices.h"
#include "gui/Dialogs.h"
#include "platform/Exception.h"
#include "settings/Settings.h"
#include "gui/AboutDialog.h"
#include "gui/OptionsDialog.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// The Options and About entries of the main window's Help menu.
class MenuCommands : public DialogFixture {};

// Runs all four pairs of command and outcome. A QPointer follows the dialog, so the last check can
// tell whether it was destroyed both when the hook returns and when it throws.
TEST_F(MenuCommands, DialogsAreDestroyedWhenTheCommandEndsAlsoOnFailure) {
    start();
    for (bool fail : {false, true}) {
        for (bool options : {true, false}) {
            // Labels each pass, such as "About failing", so a failure names its combination.
            SCOPED_TRACE(std::string(options ? "Options" : "About") + (fail ? " failing" : ""));
            QPointer<QDialog> seen;
            // The hook first checks the dialog's type and that the main window is its parent.
            // Throwing from inside the hook models a failure during the modal run, which the
            // command must pass on to the caller as Exception.
            Dialogs::setModalHook([&](QDialog& dialog) {
                seen = &dialog;
                EXPECT_EQ(options, qobject_cast<OptionsDialog*>(&dialog) != nullptr);
                EXPECT_EQ(!options, qobject_cast<AboutDialog*>(&dialog) != nullptr);
                EXPECT_EQ(dialog.parentWidget(), window.get());
                if (fail)
                    throw Exception(QStringLiteral("broken"));
                // Showing and then closing ends the dialog without a user, so result() holds a
                // defined value to hand back.
                dialog.show();
                dialog.close();
                return dialog.result();
            });
            if (options) {
                if (fail) {
                    EXPECT_THROW(window->showOptions(), Exception);
                } else {
                    window->showOptions();
                }
            } else {
                if (fail) {
                    EXPECT_THROW(window->showAbout(), Exception);
                } else {
                    window->showAbout();
                }
            }
            // QPointer clears itself when the QDialog is deleted, so isNull() shows the command
            // left no dialog behind, also after the throw.
            EXPECT_TRUE(seen.isNull()) << "the dialog is destroyed";
        }
    }
}

// The Deutsch file translates labFrom and names the two languages. The settings start in English,
// so the switch to Deutsch can be seen on the main window.
TEST_F(MenuCommands, AfterOptionsTheMainWindowTakesUpTheSettingsAndTheLanguage) {
    dir.write(QStringLiteral("Languages/English.lng"), "[TfrmMain]\nlabFrom_Caption=Translate from :\n");
    dir.write(QStringLiteral("Languages/Deutsch.lng"),
              "[TfrmMain]\nlabFrom_Caption=Uebersetzen aus :\nstrEnglish=Englisch\nstrSpanish=Spanisch\n");
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\n");
    start();
    ASSERT_FALSE(appSettings.autoCopy());
    Dialogs::setModalHook([&](QDialog& dialog) {
        auto& options = dynamic_cast<OptionsDialog&>(dialog);
        dialog.show();
        QTest::mouseClick(child<QCheckBox>(options, "chkAutoCopy"), Qt::LeftButton);
        // Selecting the entry before Deutsch from code and then pressing Down makes the final
        // change arrive as a keyboard action, not as a programmatic selection.
        child<QComboBox>(options, "cmbLang")->setCurrentIndex(child<QComboBox>(options, "cmbLang")->findText(QStringLiteral("Deutsch")) - 1);
        QTest::keyClick(child<QComboBox>(options, "cmbLang"), Qt::Key_Down); // the user picks Deutsch
        EXPECT_FALSE(appSettings.autoCopy()); // written, not yet read back
        // The picked language is in force at once, behind the dialog too.
        EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(), u"Englisch");
        QTest::mouseClick(child<QPushButton>(options, "btnOk"), Qt::LeftButton);
        return dialog.result();
    });
    window->showOptions();
    // Once showOptions returns, the ticked auto-copy and the picked language are in appSettings,
    // and the window shows the Deutsch caption and the translated language names.
    EXPECT_TRUE(appSettings.autoCopy());
    EXPECT_EQ(appSettings.displayLanguage(), u"Deutsch");
    EXPECT_EQ(child<QLabel>(*window, "labFrom")->text(), u"Uebersetzen aus :");
    EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(), u"Englisch");
    EXPECT_EQ(child<QLabel>(*window, "labToLang")->text(), u"Spanisch");
}

// Without a browser or a mail program, Visit Home and Contact Us say so in the interface language
// and show the address to copy.
TEST_F(MenuCommands, WithoutABrowserTheAddressIsShown) {
    // The Spanish file holds only the message for a missing program; its %s receives the address
    // that could not be opened.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=Spanish\n");
    dir.write(QStringLiteral("Languages/Spanish.lng"),
              "[TfrmMain]\nstrNoProgramToOpen=No hay programa para abrir %s.\n");
    start();
    // Applies the loaded Spanish texts to the window before the commands format their messages.
    window->retranslate();
    // Saved so PATH can be restored right after both commands have run.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()).constData()); // no xdg-open
    window->helpMenu()->openHomePage();
    window->helpMenu()->writeToSupport();
    qputenv("PATH", path);
    // Each command adds one message, prefixed with the program name: first the web address, then
    // the mail address.
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Parlivo: No hay programa para abrir https://www.parlivo.net/."),
                           QStringLiteral("Parlivo: No hay programa para abrir support@parlivo.net.")}));
}

// A portable program keeps Qt's own state file in its folder, not in the user's home.
TEST(DesktopServices, PortableQtSettingsStayInTheProgramFolder) {
    // Requires the portable layout; under any other layout the test stops here.
    ASSERT_EQ(AppPaths::layout(), AppPaths::Layout::Portable);
    DesktopServices::keepQtSettingsInProgramFolder();
    // QtProject is the organisation name Qt uses for its own settings, so this is the file Qt
    // itself would read and write.
    const QString file = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Puts both user-scope paths back to the standard config location, so later tests in the same
    // process do not inherit the program folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // The file name is appended to dataDirectory() directly, so that path is expected to end with
    // a separator.
    EXPECT_EQ(file, AppPaths::dataDirectory() + QStringLiteral("QtProject.conf"));
}

} // namespace
