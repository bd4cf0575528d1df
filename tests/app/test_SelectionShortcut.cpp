// The desktop's ways into the popup: the verbs of the D-Bus service, the command line and the tray,
// and the global shortcut that Options sets (an X11 grab under an Xvfb of the test's own; the
// portal missing on a private bus, with the command to bind and the GNOME keybinding).

#include "../desktop/PrivateBus.h"
#include "app/DesktopWiring.h"
#include "app/SelectionShortcut.h"
#include "desktop/X11Shortcut.h"
#include "gui/InterfaceLanguage.h"
#include "gui/OptionsDialog.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationPane.h"
#include "support/FakePortal.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/PrivateXServer.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"
#include "translation/ServiceAddress.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "support/Controls.h"

#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;

// Each test gets a main window over a local HTTP translation service and a DesktopWiring built on
// that window, then drives the wiring's verbs and reads what the popup shows.
class PopupWiring : public MainWindowFixture {
protected:
    // The request target decides the answer: a target containing "sl=en" gets "Hola", any other
    // gets "Hello". So every test below that starts from English text expects "Hola".
    LocalHttpServer server{[](const LocalHttpServer::Request& request) {
        const QByteArray target = request.target();
        return Reply::json(target.contains("sl=en") ? R"({"sentences":[{"trans":"Hola","orig":"x"}]})"
                                                    : R"({"sentences":[{"trans":"Hello","orig":"x"}]})");
    }};
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Points translation requests at the local server before the window is created and shown;
        // TearDown removes the variable only after the base fixture's teardown has run.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        createAndShow();
        // With the offline fallback off, the translations checked below come from the local
        // server.
        appSettings.setOfflineFallback(false);
        // DesktopWiring takes the window by reference, so it is built only after createAndShow has
        // made the window.
        wiring = std::make_unique<DesktopWiring>(*window);
    }
    void TearDown() override {
        // The wiring refers to *window, so it is destroyed before the base fixture tears the
        // window down.
        wiring.reset();
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }
    // Waits for the popup's translation.
    QString popupResult() {
        // Waits up to 30 seconds for the popup to be visible and no longer translating. On a
        // timeout the EXPECT records a failure, but the text is still read and returned, so the
        // test goes on and reports the mismatch too.
        SelectionPopup* popup = wiring->popup();
        EXPECT_TRUE(
            QTest::qWaitFor([popup] { return popup->isVisible() && !popup->isTranslating(); }, 30000));
        return child<QTextEdit>(*popup, "memResult")->toPlainText();
    }

    std::unique_ptr<DesktopWiring> wiring;
};

TEST_F(PopupWiring, SelectionAndClipboardOpenThePopupAndShowBringsTheWindow) {
    window->sourcePane()->showPlainText(QStringLiteral("kept"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Hello"));
    // Without a primary selection (the offscreen platform has none) the clipboard stands in.
    wiring->Perform(SingleInstance::Verb::Selection);
    // The clipboard's "Hello" is sent with sl=en, so the server answers "Hola".
    EXPECT_EQ(popupResult(), QStringLiteral("Hola"));
    EXPECT_EQ(wiring->popup()->sourceText(), QStringLiteral("Hello"));
    // Closed before the next verb, so the next popupResult waits for the popup that Clipboard
    // opens and does not return the result still showing.
    wiring->popup()->close();
    QGuiApplication::clipboard()->setText(QStringLiteral("Good evening"));
    wiring->Perform(SingleInstance::Verb::Clipboard);
    EXPECT_EQ(popupResult(), QStringLiteral("Hola"));
    EXPECT_EQ(wiring->popup()->sourceText(), QStringLiteral("Good evening"));
    EXPECT_EQ(window->sourcePane()->toPlainText(), QStringLiteral("kept")) << "the window's text stays";
    // Open: the texts go into the panes and the window comes to the front.
    child<QToolButton>(*wiring->popup(), "btnOpen")->click();
    EXPECT_EQ(window->sourcePane()->toPlainText(), QStringLiteral("Good evening"));
    EXPECT_EQ(window->resultPane()->toPlainText(), QStringLiteral("Hola"));
    // Hidden first, so the isVisible check below can only pass if Show brings the window back.
    window->hide();
    wiring->Perform(SingleInstance::Verb::Show);
    EXPECT_TRUE(window->isVisible());
}

// An X server of the test's own for the grab.
class GlobalShortcut : public PopupWiring {
protected:
    // A missing display skips the test before PopupWiring::SetUp runs, so no window or wiring is
    // built. `display` is copied for the test bodies, which hand it to the X11 backends.
    void SetUp() override {
        if (m_x.display().isEmpty())
            GTEST_SKIP() << "Xvfb did not start";
        display = m_x.display();
        PopupWiring::SetUp();
    }
    // An ASSERT inside a void helper leaves only this helper on failure; the calling test carries
    // on.
    void key(const QString& keys) { ASSERT_TRUE(m_x.key(keys)); }
    // Opens Options, types `keys` into the shortcut's editor (none: clears it) and presses OK.
    void chooseShortcut(std::optional<QKeyCombination> keys, QString* stateShown = nullptr) {
        // The second callback reads the state label before it touches anything, so `stateShown`
        // gets the state as the dialog opened. It then clears the editor, types the one
        // combination if there is one, and presses OK.
        runModal<OptionsDialog>([this] { window->showOptions(); },
                                [&](OptionsDialog& d) {
                                    auto* editor = child<QKeySequenceEdit>(d, "kseSelectionShortcut");
                                    if (stateShown)
                                        *stateShown = child<QLabel>(d, "labShortcutState")->text();
                                    // Cleared first, so the typed combination replaces the old
                                    // sequence and is not appended to it.
                                    editor->clear();
                                    if (keys)
                                        QTest::keyClick(editor, keys->key(), keys->keyboardModifiers());
                                    child<QPushButton>(d, "btnOk")->click();
                                });
    }

    // The private X server's display name, filled in SetUp and passed to every X11 grab in the
    // tests.
    QString display;

private:
    // A member, so the X server starts when the fixture object is constructed, before SetUp checks
    // its display.
    PrivateXServer m_x;
};

TEST_F(GlobalShortcut, TheShortcutChosenInOptionsIsGrabbedAtOnceAndOpensThePopup) {
    // The X11 backend grabs on the private display; StartShortcut hands the wiring ownership of
    // the shortcut.
    wiring->StartShortcut(std::make_unique<SelectionShortcut>(SelectionShortcut::Backend::X11, display));
    // The default, held from the start.
    EXPECT_EQ(wiring->shortcut()->sequence(), QStringLiteral("Ctrl+Alt+T"));
    EXPECT_TRUE(wiring->shortcut()->held());

    QGuiApplication::clipboard()->setText(QStringLiteral("Good night"));
    chooseShortcut(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Y));
    EXPECT_EQ(wiring->shortcut()->sequence(), QStringLiteral("Ctrl+Alt+Y"));
    EXPECT_TRUE(wiring->shortcut()->held());
    // The new choice is already in the saved settings when the dialog closes.
    EXPECT_TRUE(settings().contains("SelectionShortcut=Ctrl+Alt+Y")) << settings().toStdString();
    // The old key is released: another program can take it.
    X11Shortcut other;
    // No value from Set means the grab succeeded. `other` now holds Ctrl+Alt+T until the end of
    // the test, and that is why choosing Ctrl+Alt+T again below fails.
    EXPECT_FALSE(other.Set(QStringLiteral("Ctrl+Alt+T"), display).has_value());
    // The key press is sent through the private X server, so it reaches the program only through
    // the grab.
    key(QStringLiteral("ctrl+alt+y"));
    EXPECT_EQ(popupResult(), QStringLiteral("Hola"));
    wiring->popup()->close();

    // A key another program holds is named in the interface language, in the status line and on
    // the Options page.
    chooseShortcut(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_T));
    EXPECT_FALSE(wiring->shortcut()->held());
    const QString taken =
        QStringLiteral("The shortcut Ctrl+Alt+T is already used by another program; choose another.");
    EXPECT_EQ(window->statusBar()->currentMessage(), taken);
    // In the language the user picks next.
    InterfaceLanguage::use(QStringLiteral("./Languages/Spanish.lng"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Otro programa ya usa el atajo Ctrl+Alt+T; elija otro."));
    // English again before Options opens, so the label read below matches `taken`.
    InterfaceLanguage::use(QStringLiteral("./Languages/English.lng"));
    EXPECT_EQ(window->statusBar()->currentMessage(), taken);
    QString shown;
    // No key is typed, so the editor stays empty. `shown` receives the label as the dialog opened,
    // which still reports the failed Ctrl+Alt+T.
    chooseShortcut(std::nullopt, &shown);
    EXPECT_EQ(shown, taken);
    // Empty: no shortcut, nothing wrong.
    EXPECT_FALSE(wiring->shortcut()->held());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    // The empty value may sit in the middle of the settings file or at its very end, so both forms
    // are accepted.
    EXPECT_TRUE(settings().contains("SelectionShortcut=\n") || settings().endsWith("SelectionShortcut="))
        << settings().toStdString();
    // Released on the way out.
    wiring.reset();
    // Once the wiring is destroyed, another client can grab Ctrl+Alt+Y, the key the wiring last
    // held.
    X11Shortcut after;
    EXPECT_FALSE(after.Set(QStringLiteral("Ctrl+Alt+Y"), display).has_value());
}

// Under Wayland the desktop portal binds the shortcut; its Activated signal opens the popup, and
// emptying the editor closes the portal's session.
TEST_F(PopupWiring, ThePortalBindsTheShortcutAndItsPressOpensThePopup) {
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    // The fake portal has a connection of its own and owns the portal's well-known name on it. The
    // shortcut's separate "client" connection therefore reaches it by that name.
    const QDBusConnection portalBus = bus.Connect(QStringLiteral("portal"));
    FakePortal portal(portalBus);
    ASSERT_TRUE(QDBusConnection(portalBus).registerObject(FakePortal::Path, &portal,
                                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection(portalBus).registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    // The portal backend is given no X display, only the client connection.
    wiring->StartShortcut(std::make_unique<SelectionShortcut>(SelectionShortcut::Backend::Portal, QString(),
                                                              bus.Connect(QStringLiteral("client"))));
    // Binding is asynchronous over the bus, so the test waits until the shortcut reports it is
    // held.
    ASSERT_TRUE(QTest::qWaitFor([this] { return wiring->shortcut()->held(); }, 10000));
    // The portal receives the default Ctrl+Alt+T in the trigger form "CTRL+ALT+t", not in Qt's
    // key-sequence text.
    EXPECT_EQ(portal.preferredTrigger, QStringLiteral("CTRL+ALT+t"));
    EXPECT_TRUE(wiring->shortcut()->problem().isEmpty());
    EXPECT_TRUE(wiring->shortcut()->manualCommand().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("Good morning"));
    // Emits Activated for the id the shortcut registered, as a key press on the desktop would.
    portal.press(QLatin1String(PortalShortcut::ShortcutId));
    EXPECT_EQ(popupResult(), QStringLiteral("Hola"));
    EXPECT_EQ(wiring->popup()->sourceText(), QStringLiteral("Good morning"));
}

// No desktop portal on the bus: Options says so, shows the command to bind, and on GNOME adds it
// through gsettings (here a stand-in that records its arguments).
TEST_F(PopupWiring, WithoutThePortalOptionsShowsTheCommandAndAddsTheGnomeKeybinding) {
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    // A directory holding a fake gsettings script is put first on PATH, so the Options button runs
    // this script instead of any other gsettings.
    const QString tools = dir.file(QStringLiteral("tools"));
    QDir().mkpath(tools);
    const QString log = dir.file(QStringLiteral("gsettings.log"));
    QFile script(tools + QStringLiteral("/gsettings"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script appends each argument followed by '|' to the log and ends each call with a
    // newline, which is why every expected line below ends in '|'. It answers "get" with the empty
    // string array "@as []" and always exits with 0.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" + log.toUtf8() +
                 "'; done\necho >> '" + log.toUtf8() + "'\n[ \"$1\" = get ] && echo \"@as []\"\nexit 0\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    ScopedEnv path("PATH", tools.toUtf8() + ':' + qgetenv("PATH"));
    // A desktop list that includes GNOME; the test expects the GNOME button to be shown under it.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

    // Nothing on this bus owns the portal's name, so the backend cannot bind and must report a
    // problem.
    wiring->StartShortcut(std::make_unique<SelectionShortcut>(SelectionShortcut::Backend::Portal, QString(),
                                                              bus.Connect(QStringLiteral("portal-test"))));
    // The problem is reported asynchronously, after the failed bus exchange.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !wiring->shortcut()->problem().isEmpty(); }, 10000));
    const QString command = wiring->shortcut()->manualCommand();
    EXPECT_TRUE(command.endsWith(QLatin1String(" --selection"))) << command.toStdString();
    runModal<OptionsDialog>(
        [this] { window->showOptions(); },
        [&](OptionsDialog& d) {
            QLabel* state = child<QLabel>(d, "labShortcutState");
            EXPECT_TRUE(state->text().startsWith(QStringLiteral("Global shortcuts are unavailable: ")))
                << state->text().toStdString();
            EXPECT_TRUE(state->text().contains(
                QStringLiteral("Bind this command in the desktop's keyboard settings: ") + command));
            QPushButton* gnome = child<QPushButton>(d, "btnGnomeShortcut");
            EXPECT_FALSE(gnome->isHidden());
            // The click runs the gsettings calls that the log records, and the label is updated
            // afterwards.
            gnome->click();
            EXPECT_TRUE(state->text().contains(
                QStringLiteral("Ctrl+Alt+T now runs the command (GNOME's keyboard shortcuts).")))
                << state->text().toStdString();
            // Closed rather than confirmed with OK: the binding was already written by the button.
            d.close();
        });
    QFile recorded(log);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // One entry per call; SkipEmptyParts drops the empty piece after the final newline.
    const QStringList calls = QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString binding = QStringLiteral(
        "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/gnome/settings-daemon/plugins/"
        "media-keys/custom-keybindings/parlivo/");
    // First the existing list is read, which the script answers as empty. Then it is set to the
    // new path alone, followed by name, command and binding. "<Control><Alt>t" is GNOME's form of
    // Ctrl+Alt+T.
    const QStringList expected{
        QStringLiteral("get|org.gnome.settings-daemon.plugins.media-keys|custom-keybindings|"),
        QStringLiteral("set|org.gnome.settings-daemon.plugins.media-keys|custom-keybindings|"
                       "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parlivo/']|"),
        QStringLiteral("set|") + binding + QStringLiteral("|name|'Translate selection (Parlivo)'|"),
        QStringLiteral("set|") + binding + QStringLiteral("|command|'") + command + QStringLiteral("'|"),
        QStringLiteral("set|") + binding + QStringLiteral("|binding|'<Control><Alt>t'|"),
    };
    EXPECT_EQ(calls, expected);
}

} // namespace
