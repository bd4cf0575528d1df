/*
 * Binds one global shortcut through the desktop portal's GlobalShortcuts interface and reports the
 * outcome as signals. Bind checks the bus and the portal, then calls CreateSession. That request's
 * Response carries the session handle, and response then calls BindShortcuts; the second Response
 * gives the trigger and emits bound. Both steps share the one response slot, told apart by whether
 * m_session is set, and expectRequest subscribes to each request path before its call goes out.
 * The free functions build command lines: shell quoting for a command, and the gsettings calls
 * that install it as a GNOME custom keybinding.
 */
#include "desktop/PortalShortcut.h"

#include "desktop/KeyChord.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRegularExpression>

// Writes an entry as (sa{sv}): the id, then the properties. operator>> reads them in the same
// order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

// The metatypes are registered so that BindShortcuts can send a list of entries and qdbus_cast can
// read the list back from the results.
PortalShortcut::PortalShortcut(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
}

PortalShortcut::~PortalShortcut() {
    closeSession();
}

// Close is sent without waiting for a reply. Clearing m_session makes the next Response count as a
// CreateSession answer.
void PortalShortcut::closeSession() {
    if (m_session.isEmpty() || !m_bus.isConnected())
        return;
    m_bus.call(QDBusMessage::createMethodCall(PortalService, m_session,
                                              QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")),
               QDBus::NoBlock);
    m_session.clear();
}

// The request object's path is known before the call, so its Response cannot be missed.
QString PortalShortcut::expectRequest(const QString& token) {
    // Only one request is watched at a time. The previous subscription is dropped, so a Response
    // to an abandoned request no longer reaches response.
    if (!m_request.isEmpty())
        m_bus.disconnect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    // The path is built from the connection's unique name without its colon, with dots made
    // underscores. Example: ":1.42" with token parlivo3 gives
    // "/org/freedesktop/portal/desktop/request/1_42/parlivo3".
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_request = PortalPath + QStringLiteral("/request/") + sender + u'/' + token;
    m_bus.connect(PortalService, m_request, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(response(uint, QVariantMap)));
    return m_request;
}

// With no bus or no portal, unavailable is emitted and no state changes. Otherwise any earlier
// session is closed, and the sequence and description are kept for the BindShortcuts step. Tokens
// keep counting, so every request and session path is new. Example: a first Bind uses parlivo1 and
// parlivo_session1, then parlivo2 for BindShortcuts.
void PortalShortcut::Bind(const QString& sequence, const QString& description) {
    if (!m_bus.isConnected())
        return Q_EMIT unavailable(QStringLiteral("no session bus"));
    if (!m_bus.interface()->isServiceRegistered(PortalService))
        return Q_EMIT unavailable(
            QStringLiteral("the desktop portal (%1) is not running").arg(PortalService));
    closeSession();
    m_sequence = sequence;
    m_description = description;
    const QString token = QStringLiteral("parlivo%1").arg(++m_tokens);
    expectRequest(token);
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface,
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), QStringLiteral("parlivo_session%1").arg(m_tokens)}};
    // A successful reply only carries the request path; the result arrives through Response. This
    // handler therefore acts only on errors. An unknown method or interface means the portal lacks
    // GlobalShortcuts; any other error is passed on as its message.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            const QString name = reply.error().name();
            if (name.endsWith(QLatin1String("UnknownMethod")) ||
                name.endsWith(QLatin1String("UnknownInterface")))
                Q_EMIT unavailable(QStringLiteral("the desktop portal has no GlobalShortcuts interface"));
            else
                Q_EMIT unavailable(reply.error().message());
        }
    });
}

// Code 0 is success and 1 is a user cancel; any other code is a portal refusal. On a refusal the
// session is forgotten without being closed.
void PortalShortcut::response(uint code, const QVariantMap& results) {
    if (code != 0) {
        m_session.clear();
        return Q_EMIT refused(code == 1 ? QStringLiteral("cancelled by the user")
                                        : QStringLiteral("refused by the portal"));
    }
    if (m_session.isEmpty()) {
        // CreateSession answered: bind the shortcut in the new session.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The handle is taken as an object path when it converts to a non-empty one; otherwise its
        // string form is used.
        m_session = handle.canConvert<QDBusObjectPath>() && !handle.value<QDBusObjectPath>().path().isEmpty()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        // Activated is subscribed on the portal object for all sessions; activatedSignal keeps
        // only this session and id.
        m_bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), this,
                      SLOT(activatedSignal(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        const QString token = QStringLiteral("parlivo%1").arg(++m_tokens);
        expectRequest(token);
        QVariantMap properties{{QStringLiteral("description"), m_description}};
        // A preferred trigger is sent only when the sequence parses as a chord; otherwise only the
        // description goes.
        if (const std::optional<KeyChord> chord = ParseKeyChord(m_sequence))
            properties.insert(QStringLiteral("preferred_trigger"), PortalTrigger(*chord));
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface,
                                                           QStringLiteral("BindShortcuts"));
        // The arguments are the session path, one entry under ShortcutId, an empty parent-window
        // string and the request token. The reply is ignored because the result arrives through
        // Response.
        call << QVariant::fromValue(QDBusObjectPath(m_session))
             << QVariant::fromValue(QList<PortalShortcutEntry>{{QLatin1String(ShortcutId), properties}})
             << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
        m_bus.asyncCall(call);
        return;
    }
    // BindShortcuts answered.
    QString trigger;
    // If the portal lists no entry with this id, the trigger stays empty, and bound is still
    // emitted with the empty text.
    const auto shortcuts = qdbus_cast<QList<PortalShortcutEntry>>(results.value(QStringLiteral("shortcuts")));
    for (const PortalShortcutEntry& entry : shortcuts) {
        if (entry.id == QLatin1String(ShortcutId))
            trigger = entry.properties.value(QStringLiteral("trigger_description")).toString();
    }
    Q_EMIT bound(trigger);
}

// The timestamp and options of the activation are ignored.
void PortalShortcut::activatedSignal(const QDBusObjectPath& session, const QString& id, qulonglong,
                                     const QVariantMap&) {
    if (session.path() == m_session && id == QLatin1String(ShortcutId))
        Q_EMIT activated();
}

QStringList SelectionCommand() {
    return {QStringLiteral("parlivo"), QStringLiteral("--selection")};
}

// Words made only of the listed characters pass unchanged. Any other word, including an empty one,
// is wrapped in single quotes, with each inner quote written as '\''. Example: don't becomes
// 'don'\''t', and an empty word becomes ''.
QString CommandLineText(const QStringList& command) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\-./+=:,@%]+$"));
    QStringList words;
    for (QString word : command) {
        if (!plain.match(word).hasMatch())
            word = u'\'' + word.replace(u'\'', QLatin1String("'\\''")) + u'\'';
        words << word;
    }
    return words.join(u' ');
}

// Returns four gsettings commands: the list of custom keybinding paths, then name, command and
// binding under the program's own path. Each single-quoted item in `existing` is kept, and the
// program's path is added only when missing. Example: "['/a/']" becomes ['/a/',
// '/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parlivo/'].
QList<QStringList> GnomeKeybindingCommands(const QString& existing, const QString& name,
                                           const QStringList& command, const QString& accelerator) {
    const QString schema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
    const QString path =
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/parlivo/");
    // GVariant text of a string: single quotes, with backslash and quote escaped.
    const auto quoted = [](QString text) {
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again. Example: it's becomes 'it\'s'.
        text.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        return u'\'' + text + u'\'';
    };
    QStringList paths;
    static const QRegularExpression item(QStringLiteral("'([^']*)'"));
    for (auto it = item.globalMatch(existing); it.hasNext();)
        paths << it.next().captured(1);
    if (!paths.contains(path))
        paths << path;
    QStringList items;
    for (const QString& p : std::as_const(paths))
        items << quoted(p);
    // A relocatable schema is addressed as the schema id, a colon and the path.
    const QString binding = schema + QStringLiteral(".custom-keybinding:") + path;
    return {
        {QStringLiteral("gsettings"), QStringLiteral("set"), schema, QStringLiteral("custom-keybindings"),
         u'[' + items.join(QLatin1String(", ")) + u']'},
        {QStringLiteral("gsettings"), QStringLiteral("set"), binding, QStringLiteral("name"), quoted(name)},
        {QStringLiteral("gsettings"), QStringLiteral("set"), binding, QStringLiteral("command"),
         quoted(CommandLineText(command))},
        {QStringLiteral("gsettings"), QStringLiteral("set"), binding, QStringLiteral("binding"),
         quoted(accelerator)},
    };
}

#include "moc_PortalShortcut.cpp"
