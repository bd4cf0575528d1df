/*
 * Tests KeyChord parsing and its conversions to the portal's trigger and GNOME's accelerator,
 * LockCombinations, and X11Shortcut's key grabs on a private X server. The X11 tests skip when no
 * server could be started. They send real key events and watch the activated signal. One case has
 * two X11Shortcut objects compete for the same key.
 */
#include "desktop/DesktopMessages.h"
#include "desktop/KeyChord.h"
#include "desktop/X11Shortcut.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

TEST(KeyChord, ParsesShortcutsIntoEveryBackEndsForm) {
    struct Row {
        const char* text;
        quint16 modifiers;
        quint32 keysym;
        const char* portal;
        const char* gnome;
    };
    // Parsing ignores case and blanks around '+', and takes Control and Meta as names for Control
    // and Super. In "Ctrl++" the key itself is '+', named plus in both outputs. A letter is stored
    // as the lower-case keysym, 't' for "T".
    const Row rows[] = {
        {"Ctrl+Alt+T", KeyChord::Control | KeyChord::Alt, 't', "CTRL+ALT+t", "<Control><Alt>t"},
        {"ctrl + shift + 5", KeyChord::Control | KeyChord::Shift, '5', "CTRL+SHIFT+5", "<Control><Shift>5"},
        {"Meta+Space", KeyChord::Super, 0x20, "LOGO+space", "<Super>space"},
        {"Ctrl++", KeyChord::Control, '+', "CTRL+plus", "<Control>plus"},
        {"Alt+F12", KeyChord::Alt, 0xffc9, "ALT+F12", "<Alt>F12"},
        {"F9", 0, 0xffc6, "F9", "F9"},
        {"Control+PgDown", KeyChord::Control, 0xff56, "CTRL+Next", "<Control>Next"},
    };
    for (const Row& row : rows) {
        const std::optional<KeyChord> chord = ParseKeyChord(QLatin1String(row.text));
        ASSERT_TRUE(chord.has_value()) << row.text;
        EXPECT_EQ(chord->modifiers, row.modifiers) << row.text;
        EXPECT_EQ(chord->keysym, row.keysym) << row.text;
        EXPECT_EQ(PortalTrigger(*chord), QLatin1String(row.portal));
        EXPECT_EQ(GnomeAccelerator(*chord), QLatin1String(row.gnome));
    }
}

TEST(KeyChord, RefusesWhatIsNotOneKeyWithModifiers) {
    // Refused: no key, a key with no modifier or with Shift alone, a trailing '+', an unknown or
    // repeated modifier, a multi-character or non-ASCII key, function keys outside the accepted
    // range such as F0 and F36, and a key that is not last.
    for (const char* text : {"", "T", "Shift+T", "Ctrl+", "Ctrl+Alt", "Hyper+T", "Ctrl+Ctrl+T", "Ctrl+TT",
                             "Ctrl+F0", "Ctrl+F36", "Ctrl+ñ", "Ctrl+T+Alt"})
        EXPECT_FALSE(ParseKeyChord(QString::fromUtf8(text)).has_value()) << text;
}

TEST(KeyChord, LockCombinationsCoverEverySubsetOnce) {
    // Each combination is the OR of a subset of the three masks, counting as a binary counter from
    // 0 to 7 with the first mask as the low bit. Index 5 is 0x10|0x20 = 0x30, and index 6 is
    // 0x02|0x20 = 0x22.
    EXPECT_EQ(LockCombinations(0x10, 0x02, 0x20), (QList<quint16>{0, 0x10, 0x02, 0x12, 0x20, 0x30, 0x22, 0x32}));
    // ScrollLock mapped to no modifier: four combinations.
    EXPECT_EQ(LockCombinations(0x10, 0x02, 0), (QList<quint16>{0, 0x10, 0x02, 0x12}));
}

namespace {

// An X server of the test's own.
class X11ShortcutTest : public ::testing::Test {
protected:
    // A server that failed to start leaves an empty display name, and every test using this
    // fixture then skips.
    void SetUp() override {
        if (m_x.display().isEmpty())
            GTEST_SKIP() << "Xvfb did not start";
        display = m_x.display();
    }
    // A failed ASSERT inside a helper returns only from the helper; the test itself carries on.
    void key(const QString& keys) { ASSERT_TRUE(m_x.key(keys)); }

    QString display;

private:
    PrivateXServer m_x;
};

} // namespace

TEST_F(X11ShortcutTest, TheGrabbedKeyActivatesWhateverTheLocks) {
    X11Shortcut shortcut;
    ASSERT_EQ(shortcut.Set(QStringLiteral("Ctrl+Alt+T"), display).has_value(), false);
    QSignalSpy spy(&shortcut, &X11Shortcut::activated);
    key(QStringLiteral("ctrl+alt+t"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000));
    // Toggling Num_Lock and Caps_Lock changes the modifier state of the next press. The shortcut
    // must still fire, so the grab covers the lock combinations as well.
    key(QStringLiteral("Num_Lock"));
    key(QStringLiteral("Caps_Lock"));
    key(QStringLiteral("ctrl+alt+t"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 2; }, 5000));
    // Other modifiers, or none, are not the shortcut.
    key(QStringLiteral("t"));
    key(QStringLiteral("ctrl+t"));
    // A short pause lets any wrongly grabbed press arrive before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(spy.count(), 2);
}

// Two X11Shortcut objects in one process still hold separate grabs, so the second grab of the same
// key fails. It reports ShortcutTaken with the sequence among the message arguments and keeps no
// sequence.
TEST_F(X11ShortcutTest, AKeyAnotherProgramHoldsIsAnErrorUntilReleased) {
    X11Shortcut other;
    ASSERT_FALSE(other.Set(QStringLiteral("Ctrl+Alt+T"), display).has_value());
    X11Shortcut mine;
    const std::optional<ShortcutError> error = mine.Set(QStringLiteral("Ctrl+Alt+T"), display);
    ASSERT_TRUE(error.has_value());
    EXPECT_STREQ(error->messageName, DesktopMessages::ShortcutTaken);
    EXPECT_TRUE(DesktopMessages::Text({}, error->messageName, error->args).contains(QLatin1String("Ctrl+Alt+T")));
    EXPECT_TRUE(mine.Sequence().isEmpty());
    // Changing the other's shortcut releases the old key.
    const std::optional<ShortcutError> changed = other.Set(QStringLiteral("Ctrl+Alt+Y"), display);
    // The streamed messageName is evaluated only when the assertion fails, which is exactly when
    // changed holds a value.
    ASSERT_FALSE(changed.has_value()) << changed->messageName;
    EXPECT_FALSE(mine.Set(QStringLiteral("Ctrl+Alt+T"), display).has_value());
    other.Clear();
    EXPECT_FALSE(mine.Set(QStringLiteral("Ctrl+Alt+Y"), display).has_value());
}

// No X server listens on display ":9873". A bad sequence yields ShortcutInvalid even though the
// display is still unreachable.
TEST(X11Shortcut, NoDisplayAndBadSequencesAreErrors) {
    X11Shortcut shortcut;
    std::optional<ShortcutError> error = shortcut.Set(QStringLiteral("Ctrl+Alt+T"), QStringLiteral(":9873"));
    ASSERT_TRUE(error.has_value());
    EXPECT_STREQ(error->messageName, DesktopMessages::ShortcutNoDisplay);
    error = shortcut.Set(QStringLiteral("Ctrl+Nothing"), QStringLiteral(":9873"));
    ASSERT_TRUE(error.has_value());
    EXPECT_STREQ(error->messageName, DesktopMessages::ShortcutInvalid);
}
