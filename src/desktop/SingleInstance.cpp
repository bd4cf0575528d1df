/*
 * Hands a start's verb to an already running instance with one blocking D-Bus call and sorts the
 * reply into an outcome. A reply means handed over and an unowned name means no instance. A lost
 * bus means no bus, and any other error, a timeout included, means not answering.
 */
#include "desktop/SingleInstance.h"

#include "desktop/ParlivoBus.h"

#include <QDBusError>
#include <QDBusMessage>

namespace SingleInstance {

// Selection and Clipboard have methods of their own; Show, and any value outside the enumeration,
// falls through to Show.
QString MethodOf(Verb verb) {
    switch (verb) {
    case Verb::Selection:
        return QStringLiteral("TranslateSelection");
    case Verb::Clipboard:
        return QStringLiteral("TranslateClipboard");
    case Verb::Show:
        break;
    }
    return QStringLiteral("Show");
}

Outcome HandOver(const QDBusConnection& bus, Verb verb, int timeoutMs) {
    if (!bus.isConnected())
        return {Outcome::Kind::NoBus, bus.lastError().message()};
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(ParlivoBus::ServiceName), QLatin1String(ParlivoBus::ObjectPath),
                                       QLatin1String(ParlivoBus::Interface), MethodOf(verb));
    // Only a running Parlivo answers; the bus must not start one.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {Outcome::Kind::HandedOver, QString()};
    const QDBusError error(reply);
    // An unowned name is matched by its error name as text, before the error types below are
    // tested.
    if (error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return {Outcome::Kind::NoInstance, QString()};
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return {Outcome::Kind::NoInstance, QString()};
    case QDBusError::Disconnected:
        return {Outcome::Kind::NoBus, error.message()};
    default:
        break;
    }
    return {Outcome::Kind::NotAnswering, error.message()};
}

Outcome HandOverOnSessionBus(Verb verb, int timeoutMs) {
    const QString name = QStringLiteral("parlivo-hand-over");
    Outcome outcome;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        outcome = HandOver(bus, verb, timeoutMs);
    }
    QDBusConnection::disconnectFromBus(name);
    return outcome;
}

} // namespace SingleInstance
