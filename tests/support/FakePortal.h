/*
 * Serves the GlobalShortcuts portal over D-Bus for tests, answering the way a desktop does. Each
 * call returns a request object path at once, and the matching Response signal is sent later from
 * the event loop, so the caller gets the reply to its call before the signal. CreateSession stores
 * the session path in `session`, and `press` needs that path, so a test creates the session before
 * it presses a shortcut. BindShortcuts records the preferred trigger it was asked for and binds
 * every shortcut to one fixed trigger description.
 */
#pragma once

#include "desktop/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

// The portal's GlobalShortcuts as a desktop would offer it: each call answers with a request
// object whose Response follows from the event loop.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
public:
    // Where the portal's objects are.
    static inline const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
    explicit FakePortal(const QDBusConnection& bus) : m_bus(bus) {}
    QString preferredTrigger;
    QString session;

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        // The path ends in the caller's name plus its token, so the same client gets the path it
        // can predict.
        session = Path + QStringLiteral("/session/") + sender(message) + u'/' +
                  options.value(QStringLiteral("session_handle_token")).toString();
        return respond(message, options, {{QStringLiteral("session_handle"), session}});
    }
    QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<PortalShortcutEntry>& shortcuts,
                                  const QString&, const QVariantMap& options, const QDBusMessage& message) {
        QList<PortalShortcutEntry> bound;
        for (const PortalShortcutEntry& entry : shortcuts) {
            // Overwritten on each entry, so after a call with several shortcuts it holds the last
            // one's preferred trigger.
            preferredTrigger = entry.properties.value(QStringLiteral("preferred_trigger")).toString();
            bound << PortalShortcutEntry{
                entry.id, {{QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Alt+T")}}};
        }
        return respond(message, options, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }

public:
    // Sends Activated for `id` on the path stored by CreateSession, with a fixed timestamp of 1
    // and no options.
    void press(const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            Path, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1) << QVariantMap();
        m_bus.send(signal);
    }

private:
    static QString sender(const QDBusMessage& message) {
        // A unique bus name such as ":1.42" becomes "1_42": the leading colon is dropped and each
        // dot becomes an underscore.
        return message.service().mid(1).replace(u'.', u'_');
    }
    QDBusObjectPath respond(const QDBusMessage& message, const QVariantMap& options,
                            const QVariantMap& results) {
        const QString request = Path + QStringLiteral("/request/") + sender(message) + u'/' +
                                options.value(QStringLiteral("handle_token")).toString();
        // A zero-length timer runs only once control is back in the event loop, after the reply to
        // the method call has gone out, so a client can subscribe to the request path before
        // Response arrives.
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // Response code 0 reports success; the results map carries what the call produced.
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
    // Gives the object a method on its Settings interface, so something is exported at the
    // portal's path while GlobalShortcuts stays absent.
    uint Nothing() { return 0; }
};
