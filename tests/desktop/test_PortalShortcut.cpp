/*
 * Tests PortalShortcut against a FakePortal served on a PrivateBus, and the free helpers that
 * build a GNOME custom keybinding. The portal side registers its object and then claims the
 * desktop portal's well-known name on one connection, while the shortcut talks from a second
 * connection of the same bus, so every call really crosses the bus. The first two tests check the
 * signals the shortcut emits: bound with the sequence, activated only for its own shortcut id, and
 * unavailable with a reason. The third checks the gsettings argument lists and the quoting they
 * need.
 */
#include "desktop/PortalShortcut.h"

#include "desktop/PrivateBus.h"
#include "support/FakePortal.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

TEST(PortalShortcut, BindsThroughTheSessionAndReportsPresses) {
    PrivateBus bus;
    const QDBusConnection portalBus = bus.Connect(QStringLiteral("portal"));
    FakePortal portal(portalBus);
    // The fake must be exported on the portal connection before the well-known name is claimed.
    // The client reaches it only through that name, never through this connection directly.
    ASSERT_TRUE(QDBusConnection(portalBus).registerObject(FakePortal::Path, &portal,
                                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection(portalBus).registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    // A separate connection on the same private bus, so the binding goes over the bus as it would
    // to a real portal.
    PortalShortcut shortcut(bus.Connect(QStringLiteral("client")));
    QSignalSpy bound(&shortcut, &PortalShortcut::bound);
    QSignalSpy activated(&shortcut, &PortalShortcut::activated);
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QStringLiteral("Translate the selection"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.count() == 1; }, 10000));
    EXPECT_EQ(bound.at(0).at(0).toString(), QStringLiteral("Ctrl+Alt+T"));
    // The portal receives the trigger in its own form: modifiers upper-case and the key as a
    // lower-case keysym name. "Ctrl+Alt+T" becomes "CTRL+ALT+t", the same conversion the KeyChord
    // test checks for PortalTrigger.
    EXPECT_EQ(portal.preferredTrigger, QStringLiteral("CTRL+ALT+t"));
    // A press for another shortcut id must not raise activated. The second press is the one that
    // counts.
    portal.press(QStringLiteral("something-else"));
    portal.press(QLatin1String(PortalShortcut::ShortcutId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() >= 1; }, 5000));
    // After the first activation arrives, this pause gives a wrongly reported "something-else"
    // press time to arrive too, so the exact count of 1 means something.
    QTest::qWait(100);
    EXPECT_EQ(activated.count(), 1);
}

// One PortalShortcut is bound twice, so the unavailable count accumulates to 2. The first reason
// comes with no portal on the bus, the second with a portal whose object lacks the shortcuts
// interface.
TEST(PortalShortcut, AMissingPortalOrInterfaceIsUnavailableWithTheReason) {
    PrivateBus bus;
    PortalShortcut shortcut(bus.Connect(QStringLiteral("client")));
    QSignalSpy unavailable(&shortcut, &PortalShortcut::unavailable);
    // An empty description is accepted by Bind; only the failure is under test here.
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 1; }, 5000));
    EXPECT_TRUE(unavailable.at(0).at(0).toString().contains(QLatin1String("not running")));

    const QDBusConnection portalBus = bus.Connect(QStringLiteral("portal"));
    PortalWithoutShortcuts portal;
    ASSERT_TRUE(QDBusConnection(portalBus).registerObject(FakePortal::Path, &portal,
                                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection(portalBus).registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 2; }, 5000));
    EXPECT_TRUE(unavailable.at(1).at(0).toString().contains(QLatin1String("GlobalShortcuts")))
        << unavailable.at(1).at(0).toString().toStdString();
}

// GnomeKeybindingCommands returns four gsettings argument lists: the custom-keybindings list, then
// the name, command and binding of the entry at the fixed path.
TEST(PortalShortcut, GnomeKeybindingIsAddedByArgumentLists) {
    const QString path =
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parlivo/");
    const QString binding =
        QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:") + path;
    EXPECT_EQ(SelectionCommand(), (QStringList{QStringLiteral("parlivo"), QStringLiteral("--selection")}));
    struct Row {
        QString existing;
        QString list;
    };
    // "@as []" is gsettings' typed empty array and yields a list of just the path. An existing
    // list gets the path appended. A list that already holds the path is kept as it is, with no
    // duplicate.
    const Row rows[] = {
        {QStringLiteral("@as []"), QStringLiteral("['%1']").arg(path)},
        {QStringLiteral("['/a/', '/b/']"), QStringLiteral("['/a/', '/b/', '%1']").arg(path)},
        {QStringLiteral("['/a/', '%1']").arg(path), QStringLiteral("['/a/', '%1']").arg(path)},
    };
    for (const Row& row : rows) {
        const QList<QStringList> commands =
            GnomeKeybindingCommands(row.existing, QStringLiteral("Parlivo: it's the selection"),
                                    SelectionCommand(), QStringLiteral("<Control><Alt>t"));
        ASSERT_EQ(commands.size(), 4);
        EXPECT_EQ(commands[0], (QStringList{QStringLiteral("gsettings"), QStringLiteral("set"),
                                            QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
                                            QStringLiteral("custom-keybindings"), row.list}));
        EXPECT_EQ(commands[1],
                  (QStringList{QStringLiteral("gsettings"), QStringLiteral("set"), binding,
                               QStringLiteral("name"), QStringLiteral("'Parlivo: it\\'s the selection'")}));
        EXPECT_EQ(commands[2].last(), QStringLiteral("'parlivo --selection'"));
        EXPECT_EQ(commands[3].last(), QStringLiteral("'<Control><Alt>t'"));
    }
    // A portable folder's program path with blanks and a quote stays one word of the command.
    const QStringList portable{QStringLiteral("/home/ana/My Apps/it's/parlivo"),
                               QStringLiteral("--selection")};
    // CommandLineText quotes a word with blanks or quotes in single quotes and turns each ' into
    // '\'' (close, escaped quote, reopen). "it's" becomes 'it'\''s' here.
    EXPECT_EQ(CommandLineText(portable), QStringLiteral("'/home/ana/My Apps/it'\\''s/parlivo' --selection"));
    EXPECT_EQ(GnomeKeybindingCommands(QStringLiteral("@as []"), QStringLiteral("Parlivo"), portable,
                                      QStringLiteral("<Control><Alt>t"))[2]
                  .last(),
              QStringLiteral("'\\'/home/ana/My Apps/it\\'\\\\\\'\\'s/parlivo\\' --selection'"));
    // Words with nothing to quote stay bare.
    EXPECT_EQ(CommandLineText({QStringLiteral("/usr/bin/parlivo"), QStringLiteral("--selection")}),
              QStringLiteral("/usr/bin/parlivo --selection"));
}
