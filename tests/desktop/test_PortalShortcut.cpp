#include "desktop/PortalShortcut.h"

#include "desktop/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's GlobalShortcuts as a desktop would offer it: each call answers with a request
// object whose Response follows from the event loop.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
public:
    explicit FakePortal(const QDBusConnection& bus) : m_bus(bus) {}
    QString preferredTrigger;
    QString session;

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        session = PortalPath + QStringLiteral("/session/") + sender(message) + u'/' +
                  options.value(QStringLiteral("session_handle_token")).toString();
        return respond(message, options, {{QStringLiteral("session_handle"), session}});
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<PortalShortcutEntry>& shortcuts, const QString&,
                                  const QVariantMap& options, const QDBusMessage& message) {
        QList<PortalShortcutEntry> bound;
        for (const PortalShortcutEntry& entry : shortcuts) {
            preferredTrigger = entry.properties.value(QStringLiteral("preferred_trigger")).toString();
            bound << PortalShortcutEntry{entry.id, {{QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Alt+T")}}};
        }
        return respond(message, options, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }

public:
    void press(const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(PortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                                                         QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        m_bus.send(signal);
    }

private:
    static QString sender(const QDBusMessage& message) { return message.service().mid(1).replace(u'.', u'_'); }
    QDBusObjectPath respond(const QDBusMessage& message, const QVariantMap& options, const QVariantMap& results) {
        const QString request = PortalPath + QStringLiteral("/request/") + sender(message) + u'/' +
                                options.value(QStringLiteral("handle_token")).toString();
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage signal =
                QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << uint(0) << results;
            m_bus.send(signal);
        });
        return QDBusObjectPath(request);
    }
    QDBusConnection m_bus;
};

// Owns the portal's name and an object at its path that has no GlobalShortcuts.
class PortalWithoutShortcuts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    uint Nothing() { return 0; }
};

} // namespace

TEST(PortalShortcut, BindsThroughTheSessionAndReportsPresses) {
    PrivateBus bus;
    const QDBusConnection portalBus = bus.Connect(QStringLiteral("portal"));
    FakePortal portal(portalBus);
    ASSERT_TRUE(QDBusConnection(portalBus).registerObject(PortalPath, &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection(portalBus).registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalShortcut shortcut(bus.Connect(QStringLiteral("client")));
    QSignalSpy bound(&shortcut, &PortalShortcut::bound);
    QSignalSpy activated(&shortcut, &PortalShortcut::activated);
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QStringLiteral("Translate the selection"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bound.count() == 1; }, 10000));
    EXPECT_EQ(bound.at(0).at(0).toString(), QStringLiteral("Ctrl+Alt+T"));
    EXPECT_EQ(portal.preferredTrigger, QStringLiteral("CTRL+ALT+t"));
    portal.press(QStringLiteral("something-else"));
    portal.press(QLatin1String(PortalShortcut::ShortcutId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() >= 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(activated.count(), 1);
}

TEST(PortalShortcut, AMissingPortalOrInterfaceIsUnavailableWithTheReason) {
    PrivateBus bus;
    PortalShortcut shortcut(bus.Connect(QStringLiteral("client")));
    QSignalSpy unavailable(&shortcut, &PortalShortcut::unavailable);
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 1; }, 5000));
    EXPECT_TRUE(unavailable.at(0).at(0).toString().contains(QLatin1String("not running")));

    const QDBusConnection portalBus = bus.Connect(QStringLiteral("portal"));
    PortalWithoutShortcuts portal;
    ASSERT_TRUE(QDBusConnection(portalBus).registerObject(PortalPath, &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection(portalBus).registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    shortcut.Bind(QStringLiteral("Ctrl+Alt+T"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unavailable.count() == 2; }, 5000));
    EXPECT_TRUE(unavailable.at(1).at(0).toString().contains(QLatin1String("GlobalShortcuts")))
        << unavailable.at(1).at(0).toString().toStdString();
}

TEST(PortalShortcut, GnomeKeybindingIsAddedByArgumentLists) {
    const QString path = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parlivo/");
    const QString binding = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:") + path;
    EXPECT_EQ(SelectionCommand(), (QStringList{QStringLiteral("parlivo"), QStringLiteral("--selection")}));
    struct Row {
        QString existing;
        QString list;
    };
    const Row rows[] = {
        {QStringLiteral("@as []"), QStringLiteral("['%1']").arg(path)},
        {QStringLiteral("['/a/', '/b/']"), QStringLiteral("['/a/', '/b/', '%1']").arg(path)},
        {QStringLiteral("['/a/', '%1']").arg(path), QStringLiteral("['/a/', '%1']").arg(path)},
    };
    for (const Row& row : rows) {
        const QList<QStringList> commands =
            GnomeKeybindingCommands(row.existing, QStringLiteral("Parlivo: it's the selection"), SelectionCommand(),
                                    QStringLiteral("<Control><Alt>t"));
        ASSERT_EQ(commands.size(), 4);
        EXPECT_EQ(commands[0], (QStringList{QStringLiteral("gsettings"), QStringLiteral("set"),
                                            QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
                                            QStringLiteral("custom-keybindings"), row.list}));
        EXPECT_EQ(commands[1], (QStringList{QStringLiteral("gsettings"), QStringLiteral("set"), binding, QStringLiteral("name"),
                                            QStringLiteral("'Parlivo: it\\'s the selection'")}));
        EXPECT_EQ(commands[2].last(), QStringLiteral("'parlivo --selection'"));
        EXPECT_EQ(commands[3].last(), QStringLiteral("'<Control><Alt>t'"));
    }
}

#include "test_PortalShortcut.moc"
