/*
 * Turns shortcut text such as "Ctrl+Alt+T" into a KeyChord holding a modifier mask, an X keysym
 * and an xkb key name, and writes a chord back in the portal and GNOME accelerator notations.
 * ParseKeyChord splits off the key, checks each modifier through modifierOf and the key through
 * keyOf, then refuses chords that would take ordinary typing. LockCombinations lists every
 * combination of three given lock masks.
 */
#include "desktop/KeyChord.h"

#include <QList>
#include <QStringList>

namespace {

// Several names may share a keysym as aliases for the same key.
struct NamedKey {
    const char* name; // as written in a shortcut, lower-case
    quint32 keysym;
    const char* xkbName;
};

constexpr NamedKey NamedKeys[] = {
    {"space", 0x20, "space"},        {"return", 0xff0d, "Return"},    {"enter", 0xff0d, "Return"},
    {"tab", 0xff09, "Tab"},          {"esc", 0xff1b, "Escape"},       {"escape", 0xff1b, "Escape"},
    {"backspace", 0xff08, "BackSpace"}, {"insert", 0xff63, "Insert"}, {"ins", 0xff63, "Insert"},
    {"delete", 0xffff, "Delete"},    {"del", 0xffff, "Delete"},       {"home", 0xff50, "Home"},
    {"end", 0xff57, "End"},          {"pgup", 0xff55, "Prior"},       {"pageup", 0xff55, "Prior"},
    {"pgdown", 0xff56, "Next"},      {"pagedown", 0xff56, "Next"},    {"left", 0xff51, "Left"},
    {"up", 0xff52, "Up"},            {"right", 0xff53, "Right"},      {"down", 0xff54, "Down"},
    {"print", 0xff61, "Print"},      {"pause", 0xff13, "Pause"},
};

// xkb's names of the printable ASCII characters that are not letters or digits.
constexpr std::pair<char, const char*> Punctuation[] = {
    {'!', "exclam"},     {'"', "quotedbl"},  {'#', "numbersign"}, {'$', "dollar"},    {'%', "percent"},
    {'&', "ampersand"},  {'\'', "apostrophe"}, {'(', "parenleft"}, {')', "parenright"}, {'*', "asterisk"},
    {'+', "plus"},       {',', "comma"},     {'-', "minus"},      {'.', "period"},    {'/', "slash"},
    {':', "colon"},      {';', "semicolon"}, {'<', "less"},       {'=', "equal"},     {'>', "greater"},
    {'?', "question"},   {'@', "at"},        {'[', "bracketleft"}, {'\\', "backslash"}, {']', "bracketright"},
    {'^', "asciicircum"}, {'_', "underscore"}, {'`', "grave"},    {'{', "braceleft"}, {'|', "bar"},
    {'}', "braceright"}, {'~', "asciitilde"},
};

// Matching ignores case and accepts the listed aliases, such as "win" for Super.
std::optional<quint16> modifierOf(const QString& name) {
    const QString n = name.toLower();
    if (n == u"ctrl" || n == u"control")
        return KeyChord::Control;
    if (n == u"alt")
        return KeyChord::Alt;
    if (n == u"shift")
        return KeyChord::Shift;
    if (n == u"meta" || n == u"super" || n == u"win" || n == u"logo")
        return KeyChord::Super;
    return std::nullopt;
}

bool keyOf(const QString& name, KeyChord& chord) {
    if (name.size() == 1) {
        const QChar c = name[0].toLower();
        // Only printable ASCII from '!' to '~' can be a one-character key, and the keysym is the
        // character's code after lower-casing.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
        chord.keysym = c.unicode();
        // Letters and digits use the lower-cased character itself as the xkb name, for example
        // "t".
        if (c.isLetterOrNumber()) {
            chord.keyName = QString(c);
            return true;
        }
        for (const auto& [character, xkb] : Punctuation) {
            if (c == QLatin1Char(character))
                chord.keyName = QLatin1String(xkb);
        }
        // Fails when no punctuation entry names the character.
        return !chord.keyName.isEmpty();
    }
    const QString n = name.toLower();
    if (n.size() >= 2 && n[0] == u'f') {
        bool ok = false;
        const int number = n.mid(1).toInt(&ok);
        // F1 to F35 are accepted without a leading zero. "F12" gives keysym 0xffbe + 11 = 0xffc9
        // and the name "F12", while "F0", "F01" and "F36" fall through to the named keys.
        if (ok && number >= 1 && number <= 35 && !n.mid(1).startsWith(u'0')) {
            chord.keysym = 0xffbe + quint32(number - 1);
            chord.keyName = QStringLiteral("F%1").arg(number);
            return true;
        }
    }
    for (const NamedKey& key : NamedKeys) {
        if (n == QLatin1String(key.name)) {
            chord.keysym = key.keysym;
            chord.keyName = QLatin1String(key.xkbName);
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<KeyChord> ParseKeyChord(const QString& text) {
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    // The key is what follows the last '+', or '+' itself ("Ctrl++").
    QString key;
    // A chord ending in "++" has '+' as its key, so "Ctrl++" leaves "Ctrl" as the modifiers. "+"
    // alone leaves no modifiers, so it is refused below.
    if (rest.endsWith(QLatin1String("++")) || rest == u"+") {
        key = QStringLiteral("+");
        rest.chop(rest == u"+" ? 1 : 2);
    } else {
        // Example: "Ctrl+Alt+T" gives the key "T" and the modifiers "Ctrl+Alt". Without any '+',
        // lastIndexOf gives -1 and the whole text is the key.
        const qsizetype plus = rest.lastIndexOf(u'+');
        key = rest.mid(plus + 1).trimmed();
        rest = plus < 0 ? QString() : rest.left(plus);
    }
    KeyChord chord;
    if (!rest.isEmpty()) {
        for (const QString& part : rest.split(u'+')) {
            const std::optional<quint16> modifier = modifierOf(part.trimmed());
            // The chord is rejected by an empty part, as when "Ctrl++T" splits into "Ctrl" and "".
            // A repeated modifier, such as "Ctrl+Control+T", rejects it too.
            if (!modifier || (chord.modifiers & *modifier))
                return std::nullopt;
            chord.modifiers |= *modifier;
        }
    }
    if (!keyOf(key, chord))
        return std::nullopt;
    // A key alone would take it from every program; function keys alone are usual shortcuts.
    const bool functionKey = chord.keysym >= 0xffbe && chord.keysym <= 0xffe0;
    if (chord.modifiers == 0 && !functionKey)
        return std::nullopt;
    // Shift alone with a printable key would take a character from typing.
    if (chord.modifiers == KeyChord::Shift && chord.keysym < 0x100)
        return std::nullopt;
    return chord;
}

// Modifiers always come in the order CTRL, ALT, SHIFT, LOGO, as in "CTRL+ALT+t".
QString PortalTrigger(const KeyChord& chord) {
    QStringList parts;
    if (chord.modifiers & KeyChord::Control)
        parts << QStringLiteral("CTRL");
    if (chord.modifiers & KeyChord::Alt)
        parts << QStringLiteral("ALT");
    if (chord.modifiers & KeyChord::Shift)
        parts << QStringLiteral("SHIFT");
    if (chord.modifiers & KeyChord::Super)
        parts << QStringLiteral("LOGO");
    parts << chord.keyName;
    return parts.join(u'+');
}

// For example, "<Control><Alt>t".
QString GnomeAccelerator(const KeyChord& chord) {
    QString text;
    if (chord.modifiers & KeyChord::Control)
        text += QLatin1String("<Control>");
    if (chord.modifiers & KeyChord::Alt)
        text += QLatin1String("<Alt>");
    if (chord.modifiers & KeyChord::Shift)
        text += QLatin1String("<Shift>");
    if (chord.modifiers & KeyChord::Super)
        text += QLatin1String("<Super>");
    return text + chord.keyName;
}

QList<quint16> LockCombinations(quint16 numLock, quint16 capsLock, quint16 scrollLock) {
    QList<quint16> combinations;
    const quint16 locks[] = {numLock, capsLock, scrollLock};
    // Each of the eight subsets of the three masks is ORed together, starting with 0, and equal
    // results are kept once. So numLock 0x10, capsLock 0x2 and scrollLock 0 give 0, 0x10, 0x2 and
    // 0x12.
    for (int subset = 0; subset < 8; ++subset) {
        quint16 mask = 0;
        for (int i = 0; i < 3; ++i) {
            if (subset & (1 << i))
                mask |= locks[i];
        }
        if (!combinations.contains(mask))
            combinations << mask;
    }
    return combinations;
}
