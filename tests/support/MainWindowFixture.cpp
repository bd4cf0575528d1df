#include "support/MainWindowFixture.h"

#include "gui/HistoryController.h"
#include "platform/AppPaths.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

void MainWindowFixture::SetUp() {
    QGuiApplication::clipboard()->clear(); // what an earlier test copied is not new to this one
    // Each Translate asks the engine; the history's answers have tests of their own.
    HistoryController::setAnswersForTesting(false);
    Dialogs::setMessageHook([this](const QString& caption, const QString& text) {
        messages.append(caption + QStringLiteral(": ") + text);
    });
    Dialogs::setMessageKindHook([this](Dialogs::MessageKind kind) { messageKinds.append(kind); });
    Dialogs::setQuestionHook([this](const QString& caption, const QString& text) {
        questions.append(caption + QStringLiteral(": ") + text);
        return answerYes;
    });
}

void MainWindowFixture::TearDown() {
    window.reset();
    HistoryController::setAnswersForTesting(std::nullopt);
    Dialogs::setMessageHook({});
    Dialogs::setMessageKindHook({});
    Dialogs::setQuestionHook({});
    Dialogs::setFileHook({});
    Dialogs::setPrintHook({});
    Dialogs::setModalHook({});
}

void DialogFixture::SetUp() {
    MainWindowFixture::SetUp();
    QDir(dir.file(QStringLiteral("Languages"))).removeRecursively();
}

MainWindow& MainWindowFixture::create() {
    // As the application does: the settings name the program's settings file as the window is made.
    appSettings.setFile(AppPaths::settingsFile());
    window = std::make_unique<MainWindow>(appSettings);
    return *window;
}

MainWindow& MainWindowFixture::createAndShow() {
    create().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
}
