#pragma once

#include "app/frm_Main.h"
#include "platform/Dialogs.h"
#include "settings/Settings.h"
#include "support/TempAppDir.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

// The real main window in a throw-away program directory (with the built language files and
// resource bundle) with settings of its own, and message boxes captured instead of shown.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TfrmMain& create();        // FormCreate only
    TfrmMain& createAndShow(); // FormCreate, FormShow, FormActivate
    QByteArray settings() const { return dir.read(QStringLiteral("Parlivo.ini")); }

    TempAppDir dir{true};
    Settings appSettings{QString()}; // what the application hands its main window
    std::unique_ptr<TfrmMain> window;
    QStringList messages; // "caption: text" of every message box
};
