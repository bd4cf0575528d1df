// The main window as a user meets it: where the keyboard goes, where the window opens, what the
// note beside the result says, and files that are not text.
#include "gui/InterfaceLanguage.h"
#include "gui/DictionaryPanel.h"
#include "gui/MainWindow.h"
#include "gui/Dialogs.h"
#include "gui/TranslationPane.h"
#include "gui/AboutDialog.h"
#include "gui/OptionsDialog.h"
#include "support/Layouts.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Reply = LocalHttpServer::Reply;

class MainWindowBehaviour : public MainWindowFixture {
protected:
    MainWindow& showActive() {
        MainWindow& w = createAndShow();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    QString note() const { return child<QLabel>(*window, "labStatus")->toolTip(); }
};

// The source pane has the keyboard when the window opens and again after each dialog closes, so
// the first keystroke lands in it without a click.
TEST_F(MainWindowBehaviour, TheSourcePaneTakesTheFirstKeystroke) {
    MainWindow& w = showActive();
    EXPECT_EQ(QApplication::focusWidget(), w.sourcePane());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hi"));
    EXPECT_EQ(w.sourcePane()->toPlainText(), QStringLiteral("Hi"));

    const auto backInTheSourcePane = [&](const char* after) { EXPECT_EQ(w.focusWidget(), w.sourcePane()) << after; };
    child<QPushButton>(w, "btnTranslate")->setFocus();
    runModal<OptionsDialog>([&] { w.showOptions(); }, [](OptionsDialog& d) { d.close(); });
    backInTheSourcePane("Options");
    child<QPushButton>(w, "btnTranslate")->setFocus();
    runModal<AboutDialog>([&] { w.showAbout(); }, [](AboutDialog& d) { d.close(); });
    backInTheSourcePane("About");
    Dialogs::setFileHook([](const Dialogs::FileRequest&) { return QString(); });
    child<QPushButton>(w, "btnTranslate")->setFocus();
    w.sourceActions()->open();
    backInTheSourcePane("Open, cancelled");
    w.resultPane()->showPlainText(QStringLiteral("x"));
    child<QPushButton>(w, "btnTranslate")->setFocus();
    w.resultActions()->save();
    backInTheSourcePane("Save, cancelled");
}

// The saved place is where the window opens (not the middle of the screen); a place the window
// cannot have is not restored or written back.
TEST_F(MainWindowBehaviour, OpensWhereItWasLeft) {
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nDisplayLanguage=English\nWindowGeometry=40,60,700,650\n");
    MainWindow& w = create();
    w.placement()->restore();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.geometry(), QRect(40, 60, 700, 650));
    window.reset();

    for (const char* damaged : {"40,60,5,5", "40,60,0,0", "40,60,-700,-650", "a,b,c,d", "1,2,3"}) {
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nDisplayLanguage=English\nWindowGeometry=") + damaged + '\n');
        MainWindow& d = create();
        d.placement()->restore();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.size(), WindowPlacement::DefaultSize) << damaged;
        const QByteArray before = settings();
        d.close();
        window.reset();
        EXPECT_EQ(settings(), before) << damaged << ": nothing the user changed is written";
    }
}

// A window manager may report the maximized size before the maximized state: the normal place
// saved is still the one the user left, not the screen's corner.
TEST_F(MainWindowBehaviour, MaximizedKeepsTheNormalPlace) {
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nDisplayLanguage=English\nWindowGeometry=40,60,600,500\n");
    MainWindow& w = create();
    w.placement()->restore();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    w.setWindowState(Qt::WindowMaximized);
    SettleLayouts();
    w.close();
    window.reset();
    EXPECT_TRUE(settings().contains("WindowGeometry=40,60,600,500")) << settings().toStdString();
    EXPECT_TRUE(settings().contains("WindowMaximized=1")) << settings().toStdString();

    // Started maximized and closed so: the normal place stays as it was.
    MainWindow& again = create();
    again.placement()->restore();
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.isMaximized());
    again.close();
    window.reset();
    EXPECT_TRUE(settings().contains("WindowGeometry=40,60,600,500")) << settings().toStdString();
}

// Several values that cannot be read: one message naming them all, after the window is up.
TEST_F(MainWindowBehaviour, UnreadableSettingsInOneMessage) {
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nDisplayLanguage=English\nAutoCopy=abc\nEngine=7\n[Connection]\nPort=99999999999\n");
    showActive();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    for (const char* named : {"[General] AutoCopy", "[Connection] Port", "[General] Engine"})
        EXPECT_TRUE(messages[0].contains(QLatin1String(named))) << messages[0].toStdString();
    EXPECT_EQ(messageKinds.value(0), Dialogs::MessageKind::Warning);
    EXPECT_EQ(QApplication::focusWidget(), window->sourcePane());
}

class NotesOfTheResult : public MainWindowBehaviour {
protected:
    LocalHttpServer server{[this](const LocalHttpServer::Request&) {
        return failing ? Reply::status(500, "Internal Server Error")
                       : Reply::json(R"({"sentences":[{"trans":"Hola","orig":"Hello"}]})");
    }};
    std::atomic<bool> failing{true};

    void SetUp() override {
        MainWindowBehaviour::SetUp();
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        createAndShow();
        window->dictionary()->setEnabled(false);
        appSettings.setOfflineFallback(false);
    }
    void TearDown() override {
        MainWindowBehaviour::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }
    void translate() {
        window->sourcePane()->showPlainText(QStringLiteral("Hello"));
        window->translation()->translate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->translation()->isRunning(); }, 60000));
    }
};

// The note belongs to the result it describes: it follows the interface language, goes when the
// user puts other text into the result pane, and an error goes as soon as a new translation starts.
TEST_F(NotesOfTheResult, FollowTheResultAndTheLanguage) {
    translate();
    const QString english = note();
    ASSERT_TRUE(english.contains(QStringLiteral("an error (HTTP 500)"))) << english.toStdString();
    appSettings.setLanguageFile(QStringLiteral("./Languages/Spanish.lng"));
    InterfaceLanguage::use(appSettings.languageFile());
    EXPECT_NE(note(), english);
    EXPECT_TRUE(note().contains(QStringLiteral("un error (HTTP 500)"))) << note().toStdString();

    // A new translation takes the old error away while it runs.
    failing = false;
    window->sourcePane()->showPlainText(QStringLiteral("Hello"));
    window->translation()->translate();
    EXPECT_FALSE(note().contains(QStringLiteral("500"))) << note().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->translation()->isRunning(); }, 60000));
    EXPECT_EQ(window->resultPane()->toPlainText(), QStringLiteral("Hola"));
    EXPECT_FALSE(note().isEmpty());

    // Text the user pastes into the result pane is not that result.
    window->resultPane()->setFocus();
    window->resultPane()->replaceText(QStringLiteral("something else"));
    EXPECT_TRUE(note().isEmpty());
}

// A long offline translation shows in the result pane as it comes, and whole at the end.
TEST_F(MainWindowBehaviour, LongOfflineTranslationShowsAsItComes) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    MainWindow& w = createAndShow();
    appSettings.setEngine(Engine::Offline);
    w.dictionary()->setEnabled(false);
    const QString text = QStringLiteral("This License gives no permission to copy it.\n\n").repeated(1500);
    QList<qsizetype> shownWhileRunning;
    QObject::connect(w.translation()->session(), &TranslationSession::TextArrived, &w, [&] {
        if (w.translation()->isRunning())
            shownWhileRunning.append(w.resultPane()->toPlainText().size());
    });
    w.sourcePane()->showPlainText(text);
    w.translation()->translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.translation()->isRunning(); }, 120000));
    ASSERT_GT(shownWhileRunning.size(), 2);
    EXPECT_GT(shownWhileRunning.first(), 0);
    EXPECT_TRUE(std::is_sorted(shownWhileRunning.begin(), shownWhileRunning.end()));
    EXPECT_LT(shownWhileRunning.first(), w.resultPane()->toPlainText().size());
    EXPECT_TRUE(w.resultPane()->toPlainText().startsWith(QStringLiteral("Esta Licencia")))
        << w.resultPane()->toPlainText().left(80).toStdString();
}

// A file with NUL bytes is asked about; opened, its control characters are shown, not dropped.
TEST_F(MainWindowBehaviour, FileWithControlCharacters) {
    MainWindow& w = createAndShow();
    dir.write(QStringLiteral("nul.txt"), QByteArray("Hello\0world\x01!", 13));
    Dialogs::setFileHook([this](const Dialogs::FileRequest&) { return dir.file(QStringLiteral("nul.txt")); });
    w.sourceActions()->open();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("U+0000"))) << questions[0].toStdString();
    EXPECT_TRUE(w.sourcePane()->toPlainText().isEmpty());
    answerYes = true;
    w.sourceActions()->open();
    EXPECT_EQ(w.sourcePane()->toPlainText(), QString::fromUtf8("Hello\u2400world\u2401!"));

    // Plain text is opened without a question.
    dir.write(QStringLiteral("nul.txt"), "Tab\tand lines\r\nonly\n");
    w.sourceActions()->open();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(w.sourcePane()->toPlainText(), QStringLiteral("Tab\tand lines\nonly\n"));
}

} // namespace
