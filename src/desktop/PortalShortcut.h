#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// One shortcut as the portal's BindShortcuts takes and answers it (D-Bus type (sa{sv})).
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties; // description, preferred_trigger; the answer's trigger_description
};
Q_DECLARE_METATYPE(PortalShortcutEntry)
class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry);

// A global shortcut through the desktop portal (org.freedesktop.portal.GlobalShortcuts), where a
// Wayland compositor keeps the keys: CreateSession, then BindShortcuts, each answered by the
// Response signal of its request object; Activated() then says when the user pressed it. Where
// the portal or its interface is missing, unavailable() says why.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    static constexpr char ShortcutId[] = "translate-selection";

    explicit PortalShortcut(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalShortcut() override;

    // Asks the portal for `sequence` ("Ctrl+Alt+T") under `description`; bound(), refused() or
    // unavailable() follows.
    void Bind(const QString& sequence, const QString& description);

Q_SIGNALS:
    // The portal bound the shortcut; `trigger` is how it describes the keys.
    void bound(const QString& trigger);
    void refused(const QString& reason);
    void unavailable(const QString& reason);
    void activated();

private Q_SLOTS:
    void response(uint code, const QVariantMap& results);
    void activatedSignal(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                         const QVariantMap& options);

private:
    QString expectRequest(const QString& token);
    void closeSession();

    QDBusConnection m_bus;
    QString m_request; // the request object whose Response is awaited
    QString m_session;
    QString m_sequence;
    QString m_description;
    int m_tokens = 0;
};

// The command a desktop's own shortcut settings should run: "parlivo --selection".
QStringList SelectionCommand();

// A command as one line a desktop's shortcut settings take (they split it as a POSIX shell does,
// without running one): each word that holds anything but letters, digits and _ - . / + = : , @ %
// in single quotes, a quote in it as '\''. So a program path with blanks or quotes stays one word.
QString CommandLineText(const QStringList& command);

// The gsettings calls that add a GNOME custom keybinding running `command` on `accelerator`
// (GnomeAccelerator()), each an argument list for QProcess, never a shell line. `existing` is the
// current value of custom-keybindings as gsettings prints it ("@as []" or "['/a/', '/b/']").
QList<QStringList> GnomeKeybindingCommands(const QString& existing, const QString& name,
                                           const QStringList& command, const QString& accelerator);
