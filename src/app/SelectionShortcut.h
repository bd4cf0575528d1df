#pragma once

#include "desktop/X11Shortcut.h"
#include "gui/ShortcutOptions.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

class PortalShortcut;

// The global shortcut that translates the selection, held by the back-end the platform has: an
// X11 key grab under xcb, the desktop portal's GlobalShortcuts under Wayland; none elsewhere
// (the offscreen platform). It is the Options page's host: what is wrong with the shortcut, in
// the interface language, and where the portal is missing, the command to bind in the desktop's
// own settings and the GNOME keybinding that runs it. The shortcut is released when it changes
// and when the object goes.
class SelectionShortcut : public QObject, public ShortcutHost {
    Q_OBJECT
public:
    enum class Backend { None, X11, Portal };
    // The back-end of a Qt platform: "xcb" X11, "wayland…" the portal, anything else none.
    static Backend backendFor(const QString& platformName);

    // `display` names the X display for the X11 back-end (empty: $DISPLAY); `bus` is the portal's.
    explicit SelectionShortcut(Backend backend, const QString& display = QString(),
                               const QDBusConnection& bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);
    ~SelectionShortcut() override;

    Backend backend() const { return m_backend; }
    // The shortcut asked for last ("Ctrl+Alt+T", empty for none).
    QString sequence() const { return m_sequence; }
    // Whether the shortcut is held now.
    bool held() const { return m_held; }

    void apply(const QString& sequence) override;
    QString problem() const override;
    QString manualCommand() const override;
    bool canAddToDesktop() const override;
    std::optional<QString> addToDesktop(const QString& sequence) override;

    // The command a desktop's own shortcut settings should run: `parlivo --selection`, or this
    // program's own path where it is not installed (a portable folder).
    static QStringList command();

Q_SIGNALS:
    void activated();
    // The shortcut's state changed: problem() says what is wrong now, empty when nothing is.
    void stateChanged();

private:
    void fail(const char* messageName, const QStringList& args);

    Backend m_backend;
    QString m_display;
    QDBusConnection m_bus;
    std::unique_ptr<X11Shortcut> m_x11;
    std::unique_ptr<PortalShortcut> m_portal;
    QString m_sequence;
    bool m_held = false;
    std::optional<ShortcutError> m_error;
    bool m_portalMissing = false; // the portal or its GlobalShortcuts interface is not there
};
