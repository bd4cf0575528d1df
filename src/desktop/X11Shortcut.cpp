/*
 * Grabs one key chord on the root window through an xcb connection of its own and turns the
 * grabbed presses into activated() signals. Set() parses the chord, opens the connection and finds
 * the modifier bits of NumLock and ScrollLock. It grabs each keycode of the chord's keysym under
 * each lock combination, and only then hands the connection to the object and watches its socket.
 * Clear() and each new Set() drop the notifier and then the connection, whose destructor ungrabs.
 */
#include "desktop/X11Shortcut.h"

#include "desktop/DesktopMessages.h"
#include "desktop/KeyChord.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t NumLockSym = 0xff7f;
constexpr xcb_keysym_t ScrollLockSym = 0xff14;

} // namespace

// The X connection with its key tables and what it holds grabbed.
struct X11Shortcut::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    xcb_window_t root = 0;
    // Keycodes this connection asked to grab; ungrab() releases each under every lock mask.
    QList<xcb_keycode_t> keycodes;
    quint16 modifiers = 0;
    QList<quint16> lockMasks;
    // The union of the lock masks: the bits readEvents ignores in a press's state.
    quint16 allLocks = 0;

    // The ungrab comes first because it needs the open connection.
    ~Connection() {
        ungrab();
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }

    void ungrab() {
        for (const xcb_keycode_t code : std::as_const(keycodes)) {
            for (const quint16 locks : std::as_const(lockMasks))
                xcb_ungrab_key(connection, code, root, quint16(modifiers | locks));
        }
        keycodes.clear();
        if (connection)
            xcb_flush(connection);
    }

    // The modifier mask a lock key is mapped to; 0 when it is not.
    quint16 maskOf(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        if (!codes)
            return 0;
        quint16 mask = 0;
        // The mapping has eight rows (Shift, Lock, Control, Mod1 to Mod5) of keycodes_per_modifier
        // keycodes each, with 0 marking an unused slot. A NumLock keycode found in row 4 gives 1
        // << 4, the Mod2 bit, and a keysym found in several rows gets all their bits.
        xcb_get_modifier_mapping_reply_t* mapping =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (mapping) {
            const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping);
            const int perModifier = mapping->keycodes_per_modifier;
            for (int modifier = 0; modifier < 8; ++modifier) {
                for (int k = 0; k < perModifier; ++k) {
                    const xcb_keycode_t code = table[modifier * perModifier + k];
                    for (const xcb_keycode_t* c = codes; code != 0 && *c != XCB_NO_SYMBOL; ++c) {
                        if (*c == code)
                            mask |= quint16(1 << modifier);
                    }
                }
            }
            std::free(mapping);
        }
        std::free(codes);
        return mask;
    }
};

X11Shortcut::X11Shortcut(QObject* parent) : QObject(parent) {}

X11Shortcut::~X11Shortcut() {
    Clear();
}

void X11Shortcut::Clear() {
    // The notifier goes before the connection whose socket it watches.
    m_notifier.reset();
    m_x.reset();
    m_sequence.clear();
}

std::optional<ShortcutError> X11Shortcut::Set(const QString& sequence, const QString& display) {
    // The old grab is released first, so every early return leaves nothing held.
    Clear();
    const std::optional<KeyChord> chord = ParseKeyChord(sequence);
    if (!chord)
        return ShortcutError{DesktopMessages::ShortcutInvalid, {sequence}};
    auto x = std::make_unique<Connection>();
    const QByteArray displayName = display.toLocal8Bit();
    x->connection = xcb_connect(display.isEmpty() ? nullptr : displayName.constData(), nullptr);
    if (xcb_connection_has_error(x->connection)) {
        // With no display given, the error names the value of $DISPLAY, or says that it is unset.
        const QString shown = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
        return ShortcutError{DesktopMessages::ShortcutNoDisplay, {shown.isEmpty() ? QStringLiteral("DISPLAY is not set") : shown}};
    }
    x->root = xcb_setup_roots_iterator(xcb_get_setup(x->connection)).data->root;
    x->symbols = xcb_key_symbols_alloc(x->connection);
    x->modifiers = chord->modifiers;
    x->lockMasks = LockCombinations(x->maskOf(NumLockSym), XCB_MOD_MASK_LOCK, x->maskOf(ScrollLockSym));
    for (const quint16 mask : std::as_const(x->lockMasks))
        x->allLocks |= mask;

    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(x->symbols, chord->keysym);
    // One keysym can sit on several keycodes, and a keycode can be listed more than once; each
    // distinct one is grabbed once.
    QList<xcb_keycode_t> wanted;
    for (const xcb_keycode_t* c = codes; c && *c != XCB_NO_SYMBOL; ++c) {
        if (!wanted.contains(*c))
            wanted << *c;
    }
    std::free(codes);
    if (wanted.isEmpty())
        return ShortcutError{DesktopMessages::ShortcutInvalid, {sequence}};

    // Each grab is checked: BadAccess means another client holds that combination.
    bool taken = false;
    for (const xcb_keycode_t code : std::as_const(wanted)) {
        // Recorded before its grabs, so that an early return releases partial grabs too.
        x->keycodes << code;
        for (const quint16 locks : std::as_const(x->lockMasks)) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(x->connection, 1, x->root, quint16(chord->modifiers | locks), code,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(x->connection, cookie)) {
                taken = true;
                std::free(error);
            }
        }
    }
    if (taken)
        return ShortcutError{DesktopMessages::ShortcutTaken, {sequence}}; // `x` ungrabs what it got

    m_x = std::move(x);
    m_sequence = sequence;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x->connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Shortcut::readEvents);
    // Events the checks read along with their replies are already queued.
    readEvents();
    return std::nullopt;
}

void X11Shortcut::readEvents() {
    if (!m_x)
        return;
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection)) {
        // Masking with 0x7f drops the bit X sets on events another client sent, so such presses
        // count as well.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            // Lock bits and the pointer-button bits above 0xff are removed before comparing. With
            // Ctrl+Alt and NumLock on Mod2, the state Control|Mod1|Mod2 leaves Control|Mod1, which
            // matches.
            if (m_x->keycodes.contains(press->detail) && (press->state & ~m_x->allLocks & 0xff) == m_x->modifiers)
                ++presses;
        }
        std::free(event);
    }
    // Emitted only after the queue is drained, so a slot that clears or changes the shortcut does
    // not destroy the connection while it is still being polled.
    for (int i = 0; i < presses; ++i)
        Q_EMIT activated();
}

#include "moc_X11Shortcut.cpp"
