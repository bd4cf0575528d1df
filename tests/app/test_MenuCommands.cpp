/*
 * Drives the Options and About commands of the main window's Help menu. Each command shows its
 * dialog through the Dialogs modal hook, which the tests replace to inspect the dialog, act on it,
 * or throw. The checks are that the dialog's parent is the main window, that it is destroyed when
 * the command returns or throws, and that after Options the window reads back the settings and
 * display language the dialog wrote. start resets the global Params and LanguageFileName before
 * building the window, which is also published in the global frmMain.
 */
#include "app/frm_Main.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "settings/TParams.h"
#include "settings/frm_About.h"
#include "settings/frm_Options.h"
#include "support/TempAppDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable values in failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The Options and About entries of the main window's Help menu.
class MenuCommands : public ::testing::Test {
protected:
    // The hook is cleared so later tests show dialogs normally. frmMain is cleared before the
    // window is destroyed, so the global never points at a deleted window.
    void TearDown() override {
        Dialogs::setModalHook({});
        frmMain = nullptr;
        main.reset();
    }

    // Global settings are reset, so values from an earlier test cannot leak into this one.
    void start() {
        Params = TParams{};
        LanguageFileName.clear();
        main = std::make_unique<TfrmMain>();
        frmMain = main.get();
        main->LoadSettings();
    }

    TempAppDir dir{true};
    // Initialised after dir because of declaration order, it removes any Languages folder so that
    // only the .lng files a test writes exist.
    bool languagesCleared = QDir(dir.file(QStringLiteral("Languages"))).removeRecursively();
    std::unique_ptr<TfrmMain> main;
};

TEST_F(MenuCommands, DialogsAreDestroyedWhenTheCommandEndsAlsoOnFailure) {
    start();
    for (bool fail : {false, true}) {
        for (bool options : {true, false}) {
            SCOPED_TRACE(std::string(options ? "Options" : "About") + (fail ? " failing" : ""));
            // A QPointer turns null when the dialog is deleted, which the check at the end relies
            // on.
            QPointer<QDialog> seen;
            Dialogs::setModalHook([&](QDialog& dialog) {
                seen = &dialog;
                EXPECT_EQ(options, qobject_cast<TfrmOptions*>(&dialog) != nullptr);
                EXPECT_EQ(!options, qobject_cast<TfrmAbout*>(&dialog) != nullptr);
                EXPECT_EQ(dialog.parentWidget(), main.get());
                // Throwing while the dialog is shown imitates a failure inside it. The command
                // must let the Exception through and still destroy the dialog.
                if (fail)
                    throw Exception(QStringLiteral("broken"));
                dialog.show();
                dialog.close();
                return dialog.result();
            });
            if (options) {
                if (fail) {
                    EXPECT_THROW(main->miOptionsClick(), Exception);
                } else {
                    main->miOptionsClick();
                }
            } else {
                if (fail) {
                    EXPECT_THROW(main->miAboutClick(), Exception);
                } else {
                    main->miAboutClick();
                }
            }
            EXPECT_TRUE(seen.isNull()) << "the dialog is destroyed";
        }
    }
}

TEST_F(MenuCommands, AfterOptionsTheMainWindowTakesUpTheSettingsAndTheLanguage) {
    dir.write(QStringLiteral("Languages/English.lng"), "[TfrmMain]\nlabFrom_Caption=Translate from :\n");
    dir.write(QStringLiteral("Languages/Deutsch.lng"),
              "[TfrmMain]\nlabFrom_Caption=Uebersetzen aus :\nstrEnglish=Englisch\nstrSpanish=Spanisch\n");
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\n");
    start();
    ASSERT_FALSE(Params.AutoCopy);
    Dialogs::setModalHook([&](QDialog& dialog) {
        auto& options = dynamic_cast<TfrmOptions&>(dialog);
        dialog.show();
        QTest::mouseClick(options.chkAutoCopy, Qt::LeftButton);
        // The index is set just above Deutsch, then the Down key moves onto it, so the choice
        // arrives through the combo box as a user's would.
        options.cmbLang->setCurrentIndex(options.cmbLang->findText(QStringLiteral("Deutsch")) - 1);
        QTest::keyClick(options.cmbLang, Qt::Key_Down); // the user picks Deutsch
        EXPECT_FALSE(Params.AutoCopy);                  // written, not yet read back
        EXPECT_EQ(main->labFromLang->text(), u"English");
        dialog.close();
        return dialog.result();
    });
    main->miOptionsClick();
    // Only after the command returns does the window take up the settings. Its labels then come
    // from Deutsch.lng, where strEnglish and strSpanish give "Englisch" and "Spanisch".
    EXPECT_TRUE(Params.AutoCopy);
    EXPECT_EQ(Params.DisplayLanguage, u"Deutsch");
    EXPECT_EQ(main->labFrom->text(), u"Uebersetzen aus :");
    EXPECT_EQ(main->labFromLang->text(), u"Englisch");
    EXPECT_EQ(main->labToLang->text(), u"Spanisch");
}

} // namespace
