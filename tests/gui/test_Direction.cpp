/*
 * Checks how the main window shows and stores the translation direction. At start-up a stored
 * Direction key is shown as one of the two radio buttons, and a value other than 0 is written back
 * as 1. A click on the other button writes 0 or 1, swaps the from and to captions, and moves the
 * captions and the speaker button after them. A settings file that refuses the write gives one
 * message per attempt, while the window and the in-memory setting still follow the click. Each
 * test builds the window through MainWindowFixture and reads the file back through settings() and
 * IniFile::readValue.
 */
#include "platform/IniFile.h"
#include "support/Layouts.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

class Direction : public MainWindowFixture {};

struct StartCase {
    const char* name;
    const char* direction; // nullptr: no key
    // True when the Spanish-to-English button must be checked and the captions must read Spanish,
    // then English.
    bool spanishToEnglish;
    const char* written; // the Direction key after showing; nullptr: not present
};

// What the window shows for a stored direction, and what showing it writes back.
TEST_F(Direction, StartUpShowsAndNormalisesTheStoredDirection) {
    // Traced from the rows: "2", "0x1" and "-3" all show Spanish to English and are written back
    // as "1". "0" and "abc" show English to Spanish, and their key is left as it was. A missing
    // key stays missing.
    const StartCase cases[] = {
        {"missing", nullptr, false, nullptr}, {"zero", "0", false, "0"},  {"two", "2", true, "1"},
        {"hex_one", "0x1", true, "1"},        {"minus", "-3", true, "1"}, {"abc", "abc", false, "abc"}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Settings and no file, so no row sees the key or values left by the previous row.
        appSettings = Settings(QString());
        QFile::remove(dir.settingsFile());
        if (c.direction)
            dir.write(QStringLiteral("Parlivo.ini"),
                      QByteArray("[General]\nDirection=") + c.direction + "\n");
        create();
        // Taken before show, so the check below can tell whether showing the window wrote
        // anything.
        const QByteArray beforeShow = settings();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(child<QRadioButton>(*window, "rbChnToEng")->isChecked(), c.spanishToEnglish);
        EXPECT_EQ(child<QRadioButton>(*window, "rbEngToChn")->isChecked(), !c.spanishToEnglish);
        EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(),
                  c.spanishToEnglish ? QStringLiteral("Spanish") : QStringLiteral("English"));
        EXPECT_EQ(child<QLabel>(*window, "labToLang")->text(),
                  c.spanishToEnglish ? QStringLiteral("English") : QStringLiteral("Spanish"));
        // `found` tells an absent key apart from one whose value reads as empty.
        bool found = false;
        const QString written =
            IniFile::readValue(settings(), QStringLiteral("General"), QStringLiteral("Direction"), &found);
        EXPECT_EQ(found, c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(written, QLatin1String(c.written));
        }
        // Only English-to-Spanish rows are compared byte for byte. Spanish rows may have had their
        // value rewritten to "1".
        if (!c.spanishToEnglish) {
            EXPECT_EQ(settings(), beforeShow) << "showing English to Spanish writes nothing";
        }
        // The window is destroyed here, so the next row's create() builds a new one from that
        // row's file.
        window.reset();
    }
}

TEST_F(Direction, ClickingTheOtherButtonWritesAndSwapsTheNames) {
    MainWindow& w = createAndShow();
    // Taken before the click, to show that the "to" caption does not move when only the "from"
    // caption changes.
    const int toLangBefore = child<QLabel>(w, "labToLang")->x();
    QTest::mouseClick(child<QRadioButton>(w, "rbChnToEng"), Qt::LeftButton);
    EXPECT_EQ(appSettings.direction(), TranslationDirection::SpanishToEnglish);
    EXPECT_EQ(IniFile::readValue(settings(), QStringLiteral("General"), QStringLiteral("Direction")),
              QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->text(), QStringLiteral("Spanish"));
    EXPECT_EQ(child<QLabel>(w, "labToLang")->text(), QStringLiteral("English"));
    // Lets the layouts catch up with the new caption texts before any x position is read.
    SettleLayouts();
    // The "from" caption starts 4 pixels after the right edge of the label before it.
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->x(), child<QLabel>(w, "labFrom")->x() + child<QLabel>(w, "labFrom")->width() + 4);
    EXPECT_EQ(child<QLabel>(w, "labToLang")->x(), toLangBefore) << "the caption before it did not change";
    // The speaker button sits 4 pixels after the "to" caption. It therefore moves when that
    // caption's width changes.
    EXPECT_EQ(child<QToolButton>(w, "btnListen2")->x(), child<QLabel>(w, "labToLang")->x() + child<QLabel>(w, "labToLang")->width() + 4) << "the speaker button follows";

    QTest::mouseClick(child<QRadioButton>(w, "rbEngToChn"), Qt::LeftButton);
    EXPECT_EQ(appSettings.direction(), TranslationDirection::EnglishToSpanish);
    EXPECT_EQ(IniFile::readValue(settings(), QStringLiteral("General"), QStringLiteral("Direction")),
              QStringLiteral("0"));
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->text(), QStringLiteral("English"));
}

TEST_F(Direction, ClickingTheCheckedButtonWritesNothing) {
    MainWindow& w = createAndShow();
    // Clicking the button that is already checked must leave the file byte for byte as it was.
    const QByteArray before = settings();
    QTest::mouseClick(child<QRadioButton>(w, "rbEngToChn"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(w, "rbEngToChn")->isChecked());
    EXPECT_EQ(settings(), before);
}

TEST_F(Direction, ARefusedWriteIsShownOnceAndTheWindowShowsTheChoice) {
    MainWindow& w = createAndShow();
    const QByteArray before = settings();
    // Readable by owner and group only, so the write caused by the click fails.
    QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QTest::mouseClick(child<QRadioButton>(w, "rbChnToEng"), Qt::LeftButton);
    // Exactly one message, captioned with the program name and naming the full settings path.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Unable to write to ") + dir.settingsFile()});
    // The refused write is not undone on screen: the button, the setting and the captions all
    // follow the click.
    EXPECT_TRUE(child<QRadioButton>(w, "rbChnToEng")->isChecked());
    EXPECT_EQ(appSettings.direction(), TranslationDirection::SpanishToEnglish);
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->text(), QStringLiteral("Spanish"));
    EXPECT_EQ(child<QLabel>(w, "labToLang")->text(), QStringLiteral("English"));
    SettleLayouts();
    EXPECT_EQ(child<QToolButton>(w, "btnListen2")->x(), child<QLabel>(w, "labToLang")->x() + child<QLabel>(w, "labToLang")->width() + 4) << "the speaker button follows";
    EXPECT_EQ(settings(), before);
    QTest::mouseClick(child<QRadioButton>(w, "rbEngToChn"), Qt::LeftButton);
    // The second click fails too and adds its own message, so the count is per click, not per run.
    EXPECT_EQ(messages.size(), 2) << "one message for each click";
    EXPECT_EQ(child<QLabel>(w, "labFromLang")->text(), QStringLiteral("English"));
}

// A read-only settings file at start-up: nothing is written that the file already holds, and a
// start that cannot write shows one message however many steps of it try.
TEST_F(Direction, AReadOnlySettingsFileAtStartUp) {
    // Each row's file is made read-only before the window starts. "0" and "1" need no write, so no
    // message appears. "2" must be rewritten as "1"; that fails and gives one message. The row
    // without a display language would need two writes, yet still shows one message.
    const struct {
        const char* name;
        const char* content;
        int messages;
        bool spanishToEnglish;
    } cases[] = {
        {"holds_zero", "[General]\nDisplayLanguage=English\nDirection=0\n", 0, false},
        {"holds_one", "[General]\nDisplayLanguage=English\nDirection=1\n", 0, true},
        {"holds_two", "[General]\nDisplayLanguage=English\nDirection=2\n", 1, true},
        {"no_language_and_two", "[General]\nDirection=2\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the count covers only this row's start.
        messages.clear();
        QFile::remove(dir.settingsFile());
        dir.write(QStringLiteral("Parlivo.ini"), c.content);
        QFile::setPermissions(dir.settingsFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        createAndShow();
        EXPECT_EQ(messages.size(), c.messages) << messages.join(u'\n').toStdString();
        EXPECT_EQ(child<QRadioButton>(*window, "rbChnToEng")->isChecked(), c.spanishToEnglish);
        EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(),
                  c.spanishToEnglish ? QStringLiteral("Spanish") : QStringLiteral("English"));
        EXPECT_EQ(appSettings.direction() == TranslationDirection::SpanishToEnglish, c.spanishToEnglish);
        // Whatever the row, the read-only file must keep every byte it was given.
        EXPECT_EQ(settings(), QByteArray(c.content));
        // Closing must still succeed after a start that could not write.
        EXPECT_TRUE(window->close()) << "the window closes";
        window.reset();
    }
}

} // namespace
