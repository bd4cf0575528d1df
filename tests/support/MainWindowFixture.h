#pragma once

#include "gui/ClipboardBridge.h"
#include "gui/MainWindow.h"
#include "gui/PaneActions.h"
#include "gui/TranslationController.h"
#include "gui/WindowPlacement.h"
#include "support/Controls.h"
#include "gui/Dialogs.h"
#include "settings/Settings.h"
#include "support/TempAppDir.h"

#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The real main window in a throw-away program directory (with the built language files and
// resource bundle) with settings of its own, and message boxes captured instead of shown.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    MainWindow& create();        // made as the application makes it, not shown
    MainWindow& createAndShow(); // made, shown and activated
    QByteArray settings() const { return dir.read(QStringLiteral("Parlivo.ini")); }

    TempAppDir dir{true};
    Settings appSettings{QString()}; // what the application hands its main window
    std::unique_ptr<MainWindow> window;
    QStringList messages; // "caption: text" of every message box
    QList<Dialogs::MessageKind> messageKinds; // the icon of each
    QStringList questions; // "caption: text" of every yes/no question
    bool answerYes = false; // the answer the user gives to them

    // Runs `command` (a menu command of the main window). The modal dialog it opens must be a
    // `Dialog`: it is shown and handed to `user`, who plays the user while it is up and normally
    // closes it, instead of a modal loop.
    template <class Dialog>
    static void runModal(const std::function<void()>& command, const std::function<void(Dialog&)>& user) {
        bool ran = false;
        Dialogs::setModalHook([&](QDialog& dialog) {
            auto* wanted = qobject_cast<Dialog*>(&dialog);
            EXPECT_NE(wanted, nullptr);
            if (!wanted)
                return 0;
            ran = true;
            dialog.show();
            user(*wanted);
            return dialog.result();
        });
        struct Unhook {
            ~Unhook() { Dialogs::setModalHook({}); }
        } unhook;
        command();
        EXPECT_TRUE(ran);
    }
};

// The main window's dialogs: each test lays out its own language files, and starts the main window
// the way the program does.
class DialogFixture : public MainWindowFixture {
protected:
    void SetUp() override;
    // Creates the main window as the program does and reads the settings file into its settings.
    void start() { create().loadSettings(); }
};
