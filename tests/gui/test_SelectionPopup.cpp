// The popup by the cursor: where it goes on the screen, what it shows, its buttons, the
// selections it is given (empty, long, not text) and the direction recognised from the text.

#include "gui/DictionaryPanel.h"
#include "gui/ListenControl.h"
#include "gui/PopupPlacement.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationController.h"
#include "gui/TranslationPane.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "support/Controls.h"

#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// The popup by the pointer near each edge and corner of screens of several sizes, scale factors
// and places: always whole on the screen's available area, beside the pointer where there is
// room, and centred where the platform cannot place it.
TEST(PopupPlacement, StaysOnTheScreenBesideThePointer) {
    // The gap kept between the pointer and the popup; the expected corners below are built from
    // it.
    constexpr int Gap = PopupPlacement::PointerGap;
    const struct Row {
        const char* name;
        QRect screenPixels; // the screen's available area in device pixels
        qreal scale;
        QSize popup;    // logical
        QPoint pointer; // logical
        bool centred;
        QPoint expected; // the popup's top-left, logical
        QSize expectedSize;
    } rows[] = {
        {"middle", QRect(0, 0, 1920, 1040), 1, QSize(420, 200), QPoint(600, 400), false,
         QPoint(600 + Gap, 400 + Gap), QSize(420, 200)},
        {"right edge", QRect(0, 0, 1920, 1040), 1, QSize(420, 200), QPoint(1900, 400), false,
         QPoint(1900 - Gap - 420, 400 + Gap), QSize(420, 200)},
        {"bottom edge", QRect(0, 0, 1920, 1040), 1, QSize(420, 200), QPoint(600, 1030), false,
         QPoint(600 + Gap, 1030 - Gap - 200), QSize(420, 200)},
        {"bottom right corner", QRect(0, 0, 1920, 1040), 1, QSize(420, 200), QPoint(1919, 1039), false,
         QPoint(1919 - Gap - 420, 1039 - Gap - 200), QSize(420, 200)},
        {"top left corner", QRect(0, 0, 1920, 1040), 1, QSize(420, 200), QPoint(0, 0), false,
         QPoint(Gap, Gap), QSize(420, 200)},
        {"left edge of a second screen", QRect(1920, 0, 1280, 1024), 1, QSize(420, 200), QPoint(1920, 500),
         false, QPoint(1920 + Gap, 500 + Gap), QSize(420, 200)},
        {"scale 2 on 1280x1024, right edge", QRect(0, 0, 1280, 1024), 2, QSize(420, 200), QPoint(630, 100),
         false, QPoint(630 - Gap - 420, 100 + Gap), QSize(420, 200)},
        {"scale 2, bottom right", QRect(0, 0, 1280, 1024), 2, QSize(420, 300), QPoint(639, 511), false,
         QPoint(639 - Gap - 420, 511 - Gap - 300), QSize(420, 300)},
        // Neither side has room: against the area's start, never off it.
        {"scale 3 on 1280x1024: no room either side", QRect(0, 0, 1280, 1024), 3, QSize(420, 300),
         QPoint(200, 150), false, QPoint(0, 0), QSize(420, 300)},
        // Larger than the screen: as large as the screen.
        {"scale 4: larger than the screen", QRect(0, 0, 1280, 1024), 4, QSize(420, 300), QPoint(100, 100),
         false, QPoint(0, 0), QSize(320, 256)},
        {"panel at the top", QRect(0, 32, 1920, 1048), 1, QSize(420, 200), QPoint(10, 0), false,
         QPoint(10 + Gap, 32), QSize(420, 200)},
        {"centred (Wayland)", QRect(0, 0, 1920, 1080), 1, QSize(420, 200), QPoint(5, 5), true,
         QPoint(750, 440), QSize(420, 200)},
        {"centred on a scaled second screen", QRect(2560, 0, 2560, 1440), 2, QSize(420, 200), QPoint(0, 0),
         true, QPoint(1280 + 430, 260), QSize(420, 200)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Device pixels are divided by the scale to get logical coordinates. For example,
        // 1280x1024 at scale 2 is 640x512, so a 420-wide popup at x 630 has no room on the right
        // and goes to 630-Gap-420. At scale 3 the area is about 427x341, and neither side of x 200
        // fits 420, so the popup starts at 0.
        const QRect available(row.screenPixels.topLeft() / row.scale, row.screenPixels.size() / row.scale);
        // Centred rows ignore the pointer. For example, (1920-420)/2 = 750 and (1080-200)/2 = 440.
        // On the scaled second screen the area is (1280,0) 1280x720, giving 1280+430 and 260.
        const QRect placed = PopupPlacement::place(row.popup, row.pointer, available, row.centred);
        EXPECT_EQ(placed.topLeft(), row.expected);
        EXPECT_EQ(placed.size(), row.expectedSize);
        EXPECT_TRUE(available.contains(placed)) << "off the screen";
        // The pointer stays outside the popup, so it covers nothing the user points at.
        if (!row.centred && placed.size() == row.popup && placed.topLeft() != available.topLeft()) {
            EXPECT_FALSE(placed.contains(row.pointer));
        }
    }
}

// A local service that answers every request with its languages: "[en>es] text".
class PopupTest : public MainWindowFixture {
protected:
    // The handler takes the direction from whether the target has "sl=en". It takes the text from
    // after "text=" up to the next '&', turns '+' into a blank before percent-decoding, and echoes
    // at most 40 bytes. For example, "Good+morning" comes back as "[en>es] Good morning".
    LocalHttpServer server{[](const Request& request) {
        const QByteArray target = request.target();
        const QByteArray languages = target.contains("sl=en") ? "en>es" : "es>en";
        const QByteArray text = QByteArray::fromPercentEncoding(
            target.mid(target.indexOf("text=") + 5).split('&').first().replace('+', ' '));
        QByteArray json =
            "{\"sentences\":[{\"trans\":\"[" + languages + "] " + text.left(40) + "\",\"orig\":\"x\"}]}";
        return Reply::json(json);
    }};

    void SetUp() override {
        MainWindowFixture::SetUp();
        // The service address is taken from the environment, so it must point at the local server
        // before the popup is built. Offline fallback is off, so every translation comes from the
        // server.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        appSettings.setFile(dir.settingsFile());
        appSettings.setOfflineFallback(false);
        // Off unless a test turns it on, so the saved direction (English to Spanish) is the one
        // used.
        appSettings.setRecogniseDirection(false);
        popup = std::make_unique<SelectionPopup>(appSettings);
    }
    void TearDown() override {
        // The popup was built from appSettings, so it is destroyed before the base fixture tears
        // down, and the address variable is cleared last.
        popup.reset();
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }

    // Shows the popup for `text` and waits for its translation.
    void popUp(const QString& text) {
        // Shows the popup, waits until it is exposed, then waits up to 30 seconds until no
        // translation is running.
        popup->popUp(text);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !popup->isTranslating(); }, 30000));
    }
    QString shown() const { return child<QTextEdit>(*popup, "memResult")->toPlainText(); }
    QString note() const { return child<QLabel>(*popup, "labNote")->text(); }
    QString direction() const { return child<QLabel>(*popup, "labDirection")->text(); }

    std::unique_ptr<SelectionPopup> popup;
};

TEST_F(PopupTest, ShowsTheSourcesFirstLineTheTranslationAndTheEngine) {
    // The leading blank line and spaces are trimmed: the source label shows only the first line,
    // while the whole trimmed text, both lines, goes out in one request.
    popUp(QStringLiteral("\n  Where is the station?\nIt is late.\n"));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QLabel>(*popup, "labSource")->text(), QStringLiteral("Where is the station?"));
    EXPECT_EQ(direction(), QStringLiteral("English → Spanish"));
    EXPECT_EQ(shown(), QStringLiteral("[en>es] Where is the station?\nIt is late."));
    EXPECT_EQ(popup->translation(), shown());
    EXPECT_EQ(note(), QStringLiteral("Web service"));
    EXPECT_EQ(server.requestCount(), 1);
    // On the screen, whole.
    EXPECT_TRUE(popup->screen()->availableGeometry().contains(popup->frameGeometry()));
}

TEST_F(PopupTest, CopyPutsTheTranslationOnTheClipboardAndEscCloses) {
    popUp(QStringLiteral("Good morning"));
    child<QToolButton>(*popup, "btnCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[en>es] Good morning"));
    QTest::keyClick(popup.get(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupTest, AClickElsewhereClosesItAndTheMainWindowKeepsItsText) {
    // Shows the main window first, so that activating it later takes the focus from the popup.
    MainWindow& main = createAndShow();
    main.sourcePane()->showPlainText(QStringLiteral("the user's own text"));
    popUp(QStringLiteral("Good morning"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.get()));
    // Another window takes the focus.
    main.activateWindow();
    // Losing the focus closes the popup, and neither of the main window's panes is changed by it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !popup->isVisible(); }, 10000));
    EXPECT_EQ(main.sourcePane()->toPlainText(), QStringLiteral("the user's own text"));
    EXPECT_TRUE(main.resultPane()->toPlainText().isEmpty());
}

// A speech engine that is up at once with one voice per language and keeps what it was told.
class ReadyVoices : public SpeechBackend {
public:
    // Every call to say() appends the text and the voice's language here, so the test can check
    // what was read and in which language.
    QStringList said;
    QList<QLocale::Language> saidIn;
    State state() const override { return m_state; }
    // Ready as soon as it is started, with no waiting, so a click on Listen speaks at once.
    void start() override {
        m_state = State::Ready;
        Q_EMIT stateChanged(m_state);
    }
    // Offers exactly one voice for any language asked for, so a voice is always found.
    QList<SpeechVoice> voices(QLocale::Language language) const override {
        return {SpeechVoice{QStringLiteral("voice"), QLocale(language)}};
    }
    void say(const QString& text, const SpeechVoice& voice) override {
        said << text;
        saidIn << voice.locale.language();
        m_state = State::Speaking;
        Q_EMIT stateChanged(m_state);
    }
    void stop() override {
        m_state = State::Ready;
        Q_EMIT stateChanged(m_state);
    }

private:
    State m_state = State::Idle;
};

TEST_F(PopupTest, ListenReadsTheTranslationInItsLanguageAndClosingStopsIt) {
    ReadyVoices* engine = nullptr;
    // The factory keeps a pointer to the engine it makes, so the test can read what it was told
    // once Listen has created it.
    popup->listening()->setBackendFactory([&engine] {
        auto made = std::make_unique<ReadyVoices>();
        engine = made.get();
        return made;
    });
    popUp(QStringLiteral("Good morning"));
    QToolButton* listen = child<QToolButton>(*popup, "btnListen");
    ASSERT_TRUE(listen->isEnabled());
    listen->click();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&engine] { return !engine->said.isEmpty(); }, 10000));
    EXPECT_EQ(engine->said, QStringList{QStringLiteral("[en>es] Good morning")});
    EXPECT_EQ(engine->saidIn, QList<QLocale::Language>{QLocale::Spanish});
    // reading() is 1 while the reading runs and -1 after Esc closes the popup.
    EXPECT_EQ(popup->listening()->reading(), 1);
    QTest::keyClick(popup.get(), Qt::Key_Escape);
    EXPECT_EQ(popup->listening()->reading(), -1) << "closing the popup stops the reading";
}

TEST_F(PopupTest, SwapTranslatesTheOtherWayRound) {
    popUp(QStringLiteral("Buenos días"));
    EXPECT_EQ(shown(), QStringLiteral("[en>es] Buenos días"));
    // Swap sends the text again with the other source language, so the server answers es>en.
    child<QToolButton>(*popup, "btnSwap")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !popup->isTranslating(); }, 30000));
    EXPECT_EQ(direction(), QStringLiteral("Spanish → English"));
    EXPECT_EQ(shown(), QStringLiteral("[es>en] Buenos días"));
    EXPECT_EQ(popup->direction(), TranslationDirection::SpanishToEnglish);
    // The saved direction is the main window's: the popup leaves it alone.
    EXPECT_EQ(appSettings.direction(), TranslationDirection::EnglishToSpanish);
}

TEST_F(PopupTest, OpenPutsBothTextsIntoTheMainWindowsPanes) {
    MainWindow& main = createAndShow();
    main.sourcePane()->showPlainText(QStringLiteral("the user's own text"));
    // As the desktop wiring connects it.
    QObject::connect(
        popup.get(), &SelectionPopup::openRequested, &main,
        [&main](const QString& source, const QString& translation, TranslationDirection direction) {
            main.translation()->showTranslation(source, translation, direction);
        });
    popUp(QStringLiteral("Good night"));
    child<QToolButton>(*popup, "btnSwap")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !popup->isTranslating(); }, 30000));
    EXPECT_EQ(main.sourcePane()->toPlainText(), QStringLiteral("the user's own text"))
        << "untouched until Open";
    child<QToolButton>(*popup, "btnOpen")->click();
    // Open closes the popup and gives the main window the popup's source, translation and
    // direction. The radio button and the saved direction follow, but no new translation is
    // started.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(main.sourcePane()->toPlainText(), QStringLiteral("Good night"));
    EXPECT_EQ(main.resultPane()->toPlainText(), QStringLiteral("[es>en] Good night"));
    EXPECT_TRUE(child<QRadioButton>(main, "rbChnToEng")->isChecked());
    EXPECT_EQ(appSettings.direction(), TranslationDirection::SpanishToEnglish);
    // Nothing is translated again (the popup's own dictionary lookup of the two words may still
    // come).
    EXPECT_FALSE(main.translation()->isRunning()) << "Open translates nothing again";
    EXPECT_EQ(main.translation()->sourceText(), QStringLiteral("Good night"));
}

TEST_F(PopupTest, NothingSelectedSaysSoAndCloses) {
    // Covers both a null string and a string made only of blanks and line breaks.
    for (const QString& empty : {QString(), QStringLiteral(" \n\t \r\n")}) {
        popup->popUp(empty);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        EXPECT_EQ(note(), QStringLiteral("Nothing selected"));
        // With nothing to translate, Copy and Open stay disabled, the popup closes by itself
        // within 20 seconds, and no request reaches the server.
        EXPECT_FALSE(child<QToolButton>(*popup, "btnCopy")->isEnabled());
        EXPECT_FALSE(child<QToolButton>(*popup, "btnOpen")->isEnabled());
        // It goes by itself.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !popup->isVisible(); }, 20000));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(PopupTest, ALongSelectionIsCutWithANote) {
    // 20 MB of selection.
    QString huge;
    // Ten million UTF-16 units, two bytes each, built from a 27-character phrase.
    huge.reserve(10'000'000);
    while (huge.size() < 10'000'000)
        huge += QStringLiteral("Many words of a long page. ");
    popUp(huge);
    // With the 5,000 of the note, the cut ends just after "Many ", and trimming that blank leaves
    // MaxLength-1 characters.
    EXPECT_EQ(popup->sourceText().size(), SelectionPopup::MaxLength - 1) << "cut, its last blank trimmed";
    EXPECT_TRUE(huge.startsWith(popup->sourceText()));
    EXPECT_TRUE(
        note().contains(QStringLiteral("Only the first 5,000 characters of the selection were translated.")))
        << note().toStdString();
    EXPECT_EQ(server.requestCount() > 0, true);
    // A surrogate pair at the cut is never split.
    const QString emoji =
        QString(SelectionPopup::MaxLength - 1, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'b';
    popUp(emoji);
    EXPECT_EQ(popup->sourceText(), QString(SelectionPopup::MaxLength - 1, u'a'));
}

TEST_F(PopupTest, ASelectionThatIsNotTextIsNotSent) {
    // A NUL, a replacement character and an escape character each mark the selection as not text:
    // the popup shows the note, closes by itself, and sends nothing.
    const QString cases[] = {
        QStringLiteral("ELF") + QChar(0) + QStringLiteral("binary"),
        QStringLiteral("caf") + QChar(0xfffd) + QStringLiteral(" au lait"), // bytes that were not UTF-8
        QStringLiteral("text") + QChar(0x1b) + QStringLiteral("[0m"),
    };
    for (const QString& text : cases) {
        popup->popUp(text);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        EXPECT_EQ(note(), QStringLiteral("The selection is not text; nothing was translated."));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !popup->isVisible(); }, 20000));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

// Clicks the link of `label` where the pointer becomes a hand over it.
bool clickLink(QLabel* label) {
    // Scans rows every 3 pixels from the top, and each row from the right, moving the pointer
    // until it turns into a hand over a link. It clicks there and returns false if no such spot
    // exists.
    for (int y = 2; y < label->height(); y += 3) {
        for (int x = label->width() - 2; x > 0; x -= 3) {
            QTest::mouseMove(label, QPoint(x, y));
            if (label->cursor().shape() == Qt::PointingHandCursor) {
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
                return true;
            }
        }
    }
    return false;
}

// Whole sentences, long enough for the language to be recognised. The one-word "Hotel" later shows
// that a short text keeps the current direction.
const QString SpanishSentence =
    QStringLiteral("¿Dónde está la estación de tren? Necesito comprar un billete.");
const QString EnglishSentence = QStringLiteral("Where is the train station? I need to buy a ticket.");

TEST_F(PopupTest, TheDirectionRecognisedFromTheTextAndKept) {
    // With recognition on, the Spanish text is translated es>en and the note offers the other way.
    // The saved direction is left as it was.
    appSettings.setRecogniseDirection(true);
    popUp(SpanishSentence);
    EXPECT_EQ(direction(), QStringLiteral("Spanish → English"));
    EXPECT_TRUE(shown().startsWith(QStringLiteral("[es>en]"))) << shown().toStdString();
    EXPECT_TRUE(note().contains(QStringLiteral("Spanish recognised: translated into English")))
        << note().toStdString();
    EXPECT_TRUE(note().contains(QStringLiteral("Translate from English instead"))) << note().toStdString();
    EXPECT_EQ(appSettings.direction(), TranslationDirection::EnglishToSpanish) << "the saved one stays";
    // One click keeps the chosen direction for this text.
    ASSERT_TRUE(clickLink(child<QLabel>(*popup, "labNote")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !popup->isTranslating(); }, 30000));
    EXPECT_EQ(direction(), QStringLiteral("English → Spanish"));
    EXPECT_TRUE(shown().startsWith(QStringLiteral("[en>es]"))) << shown().toStdString();
    EXPECT_FALSE(note().contains(QStringLiteral("recognised"))) << note().toStdString();
    // A text in the chosen direction's language, and a short one, keep it.
    for (const QString& text : {EnglishSentence, QStringLiteral("Hotel")}) {
        popUp(text);
        EXPECT_EQ(direction(), QStringLiteral("English → Spanish")) << text.toStdString();
    }
}

TEST_F(PopupTest, OptionOffRecognisesNothing) {
    popUp(SpanishSentence);
    EXPECT_EQ(direction(), QStringLiteral("English → Spanish"));
    EXPECT_TRUE(shown().startsWith(QStringLiteral("[en>es]")));
    EXPECT_FALSE(note().contains(QStringLiteral("recognised")));
}

// The main window: Translate with the option on turns the direction round (buttons, captions, the
// saved Direction), the note says so, and its link translates again the way chosen before.
class WindowRecognition : public PopupTest {};

TEST_F(WindowRecognition, TranslateTurnsTheDirectionAndTheNotesLinkKeepsIt) {
    MainWindow& main = createAndShow();
    // Keeps the dictionary panel out of these runs.
    main.dictionary()->setEnabled(false);
    appSettings.setRecogniseDirection(true);
    // An ASSERT inside the lambda ends only the lambda, not the test.
    const auto translate = [&main](const QString& text) {
        main.sourcePane()->showPlainText(text);
        main.translation()->translate();
        ASSERT_TRUE(QTest::qWaitFor([&main] { return !main.translation()->isRunning(); }, 30000));
    };
    QLabel* note = child<QLabel>(main, "labStatus");
    translate(SpanishSentence);
    EXPECT_TRUE(child<QRadioButton>(main, "rbChnToEng")->isChecked());
    EXPECT_EQ(child<QLabel>(main, "labFromLang")->text(), QStringLiteral("Spanish"));
    EXPECT_EQ(appSettings.direction(), TranslationDirection::SpanishToEnglish);
    // In the main window, the recognised direction is also saved to the settings file.
    EXPECT_TRUE(settings().contains("Direction=1")) << settings().toStdString();
    EXPECT_TRUE(main.resultPane()->toPlainText().startsWith(QStringLiteral("[es>en]")));
    EXPECT_TRUE(note->toolTip().contains(QStringLiteral("Spanish recognised: translated into English")))
        << note->toolTip().toStdString();

    ASSERT_TRUE(clickLink(note));
    ASSERT_TRUE(QTest::qWaitFor([&main] { return !main.translation()->isRunning(); }, 30000));
    EXPECT_TRUE(child<QRadioButton>(main, "rbEngToChn")->isChecked());
    EXPECT_EQ(appSettings.direction(), TranslationDirection::EnglishToSpanish);
    EXPECT_TRUE(main.resultPane()->toPlainText().startsWith(QStringLiteral("[en>es]")));
    EXPECT_FALSE(note->text().contains(QStringLiteral("recognised")));
    // Kept for this text, also as the user types on.
    translate(SpanishSentence + QStringLiteral(" Gracias."));
    EXPECT_TRUE(child<QRadioButton>(main, "rbEngToChn")->isChecked());
    // Another text is recognised again; an English one keeps the direction.
    translate(QStringLiteral("La casa es muy bonita y tiene un jardín grande."));
    EXPECT_TRUE(child<QRadioButton>(main, "rbChnToEng")->isChecked());
    translate(EnglishSentence);
    EXPECT_TRUE(child<QRadioButton>(main, "rbEngToChn")->isChecked());
    EXPECT_TRUE(note->toolTip().contains(QStringLiteral("English recognised: translated into Spanish")))
        << note->toolTip().toStdString();
}

TEST_F(WindowRecognition, OptionOffKeepsTheChosenDirection) {
    MainWindow& main = createAndShow();
    main.dictionary()->setEnabled(false);
    appSettings.setRecogniseDirection(false); // the file was read as the window came up
    main.sourcePane()->showPlainText(SpanishSentence);
    main.translation()->translate();
    ASSERT_TRUE(QTest::qWaitFor([&main] { return !main.translation()->isRunning(); }, 30000));
    // With the option off, the Spanish text is still sent English to Spanish and no "recognised"
    // note appears.
    EXPECT_TRUE(child<QRadioButton>(main, "rbEngToChn")->isChecked());
    EXPECT_TRUE(main.resultPane()->toPlainText().startsWith(QStringLiteral("[en>es]")));
    EXPECT_FALSE(child<QLabel>(main, "labStatus")->text().contains(QStringLiteral("recognised")));
}

} // namespace
