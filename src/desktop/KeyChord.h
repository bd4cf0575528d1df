#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A global shortcut as text ("Ctrl+Alt+T") and in the forms the back-ends take: X11 modifier bits
// and keysym, the portal's trigger ("CTRL+ALT+t") and GNOME's accelerator ("<Control><Alt>t").
struct KeyChord {
    // X11 modifier masks.
    static constexpr quint16 Shift = 0x01;
    static constexpr quint16 Control = 0x04;
    static constexpr quint16 Alt = 0x08;   // Mod1
    static constexpr quint16 Super = 0x40; // Mod4

    quint16 modifiers = 0;
    quint32 keysym = 0;
    QString keyName; // the xkb keysym name: "t", "F5", "space", "Return"
    bool operator==(const KeyChord&) const = default;
};

// "Ctrl+Alt+T", "Shift+Super+F5", "Ctrl++" (any case; Control, Alt, Shift, Meta/Super/Win; a
// letter, a digit, F1-F35, a named key or one printable ASCII character). None when it is not one
// key with at least one modifier (or a function key alone).
std::optional<KeyChord> ParseKeyChord(const QString& text);

// "CTRL+ALT+t" (modifiers CTRL, ALT, SHIFT, LOGO; the key by its xkb name).
QString PortalTrigger(const KeyChord& chord);

// "<Control><Alt>t", as a GNOME custom keybinding takes it.
QString GnomeAccelerator(const KeyChord& chord);

// Every combination of the lock modifiers' masks (0 where a lock is not mapped), each once,
// starting with none: what a grab must cover so the shortcut works with NumLock or CapsLock on.
QList<quint16> LockCombinations(quint16 numLock, quint16 capsLock, quint16 scrollLock);
