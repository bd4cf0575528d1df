#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QSocketNotifier;

// Why a global shortcut could not be set: a message of DesktopMessages and its "%s" values.
struct ShortcutError {
    const char* messageName = nullptr;
    QStringList args;
};

// A global shortcut on X11: the key grabbed on the root window through a connection of its own
// (with every combination of NumLock, CapsLock and ScrollLock, so it works whichever is on), its
// presses read off that connection's socket. The grab is released when the shortcut changes, is
// cleared or the object goes.
class X11Shortcut : public QObject {
    Q_OBJECT
public:
    explicit X11Shortcut(QObject* parent = nullptr);
    ~X11Shortcut() override;

    // Grabs `sequence` ("Ctrl+Alt+T") on `display` (empty: $DISPLAY) in place of the one held.
    // On an error nothing is held: ShortcutInvalid, ShortcutNoDisplay, or ShortcutTaken when another
    // program holds the key.
    std::optional<ShortcutError> Set(const QString& sequence, const QString& display = QString());
    void Clear();
    QString Sequence() const { return m_sequence; }

Q_SIGNALS:
    void activated();

private:
    struct Connection;
    void readEvents();

    std::unique_ptr<Connection> m_x;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_sequence;
};
