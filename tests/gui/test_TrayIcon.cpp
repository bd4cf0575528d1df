// The system tray's icon: its menu in the interface language, the signals its items send, and
// the main window closing into the tray when the user asked for it and the desktop has a tray.

#include "gui/InterfaceLanguage.h"
#include "gui/MainWindow.h"
#include "gui/TrayIcon.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Stands in for the desktop's answer while it lives.
struct FakeTray {
    explicit FakeTray(bool available) { TrayIcon::setAvailableForTesting(available); }
    ~FakeTray() { TrayIcon::setAvailableForTesting(std::nullopt); }
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;
};

QList<QAction*> items(const TrayIcon& tray) {
    QList<QAction*> found;
    for (QAction* action : tray.menu()->actions()) {
        if (!action->isSeparator())
            found.append(action);
    }
    return found;
}

class TrayIconTest : public MainWindowFixture {
protected:
    void chooseLanguage(const char* name) {
        dir.write(QStringLiteral("Parlivo.ini"), QByteArray("[General]\nDisplayLanguage=") + name + "\n");
    }
};

struct MenuRow {
    const char* language;
    std::array<const char*, 5> captions;
};

// The five items in order, in the language in force; switching the language retranslates them.
TEST_F(TrayIconTest, MenuHasTheFiveItemsInOrderInTheInterfaceLanguage) {
    const MenuRow rows[] = {
        {"English", {"Translate selection", "Translate clipboard", "Show Parlivo", "Options", "Quit"}},
        {"Spanish",
         {"Traducir la selección", "Traducir el portapapeles", "Mostrar Parlivo", "Opciones", "Salir"}},
        {"English", {"Translate selection", "Translate clipboard", "Show Parlivo", "Options", "Quit"}},
    };
    chooseLanguage("English");
    create();
    const QStringList names{"miTraySelection", "miTrayClipboard", "miTrayShow", "miTrayOptions",
                            "miTrayQuit"};
    for (const MenuRow& row : rows) {
        SCOPED_TRACE(row.language);
        InterfaceLanguage::use(QStringLiteral("./Languages/") + QLatin1String(row.language) +
                               QStringLiteral(".lng"));
        const QList<QAction*> actions = items(*window->trayIcon());
        ASSERT_EQ(actions.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(actions[i]->objectName(), names[i]);
            EXPECT_EQ(actions[i]->text(), QString::fromUtf8(row.captions[size_t(i)]));
        }
    }
}

struct SignalRow {
    const char* action;
    void (TrayIcon::*signal)();
};

TEST_F(TrayIconTest, EachItemSendsItsSignalAndNoOther) {
    const SignalRow rows[] = {
        {"miTraySelection", &TrayIcon::translateSelectionRequested},
        {"miTrayClipboard", &TrayIcon::translateClipboardRequested},
        {"miTrayShow", &TrayIcon::showRequested},
        {"miTrayOptions", &TrayIcon::optionsRequested},
        {"miTrayQuit", &TrayIcon::quitRequested},
    };
    TrayIcon tray;
    for (const SignalRow& row : rows) {
        SCOPED_TRACE(row.action);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const SignalRow& other : rows)
            spies.push_back(std::make_unique<QSignalSpy>(&tray, other.signal));
        QAction* action = tray.menu()->findChild<QAction*>(QLatin1String(row.action));
        ASSERT_NE(action, nullptr);
        action->trigger();
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(spies[i]->count(), rows[i].signal == row.signal ? 1 : 0) << rows[i].action;
    }
}

TEST_F(TrayIconTest, OffscreenHasNoTrayAndShowsNoIcon) {
    EXPECT_FALSE(TrayIcon::available());
    TrayIcon tray;
    tray.show();
    EXPECT_FALSE(tray.isShown());
}

struct CloseRow {
    const char* name;
    bool keepInTray;
    bool trayAvailable;
    bool staysRunning; // the window hides and the program does not end
};

// Closing runs inside the application's loop, where a last window closing ends the program.
TEST_F(TrayIconTest, ClosingHidesIntoTheTrayOnlyWhenAskedAndATrayIsThere) {
    const CloseRow rows[] = {
        {"kept_in_tray", true, true, true},
        {"option_off", false, true, false},
        {"no_tray", true, false, false},
        {"neither", false, false, false},
    };
    for (const CloseRow& row : rows) {
        SCOPED_TRACE(row.name);
        FakeTray tray(row.trayAvailable);
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nDisplayLanguage=English\nKeepInTray=") +
                      (row.keepInTray ? "1" : "0") + "\n");
        createAndShow();
        ASSERT_EQ(appSettings.keepInTray(), row.keepInTray);
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        std::optional<bool> closed;
        bool quitKept = true;
        QTimer::singleShot(0, qApp, [&] {
            closed = window->close();
            quitKept = QGuiApplication::quitOnLastWindowClosed();
            // What the close posted is not for the next row.
            QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        ASSERT_TRUE(closed.has_value());
        EXPECT_EQ(*closed, !row.staysRunning);
        EXPECT_TRUE(window->isHidden());
        EXPECT_EQ(lastClosed.count(), row.staysRunning ? 0 : 1);
        // While hidden in the tray, no other window's closing ends the program.
        EXPECT_EQ(quitKept, !row.staysRunning);
        if (row.staysRunning) {
            window->show();
            EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed()) << "back to normal once shown";
        }
        window.reset();
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
}

// Quit from the tray while the window is hidden there: the placement the window has is saved and
// the application's loop ends.
TEST_F(TrayIconTest, QuitWhileHiddenInTheTraySavesThePlacementAndEndsTheLoop) {
    FakeTray tray(true);
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\nKeepInTray=1\n");
    createAndShow();
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(window->isHidden());
    window->setGeometry(QRect(QPoint(40, 50), QSize(820, 640)));
    QTimer::singleShot(0, window.get(), &MainWindow::quit);
    // Only a loop that was never left reaches this.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(window->isHidden());
    const QString geometry = IniFile::readString(appSettings.file(), QStringLiteral("General"),
                                                 QStringLiteral("WindowGeometry"), QString());
    EXPECT_TRUE(geometry.endsWith(QStringLiteral(",820,640"))) << geometry.toStdString();
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

} // namespace
