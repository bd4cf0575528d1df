#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

void MainWindowFixture::SetUp() {
    Params = TParams{};
    LanguageFileName.clear();
    QGuiApplication::clipboard()->clear(); // what an earlier test copied is not new to this one
    Dialogs::setMessageHook([this](const QString& caption, const QString& text) {
        messages.append(caption + QStringLiteral(": ") + text);
    });
}

void MainWindowFixture::TearDown() {
    window.reset();
    Dialogs::setMessageHook({});
    Dialogs::setFileHook({});
    Dialogs::setPrintHook({});
    Dialogs::setModalHook({});
}

TfrmMain& MainWindowFixture::create() {
    window = std::make_unique<TfrmMain>();
    return *window;
}

TfrmMain& MainWindowFixture::createAndShow() {
    create().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
}
