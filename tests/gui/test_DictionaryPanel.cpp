// The dictionary entries under the result in the real main window, from a local service answering
// the gtx form with entries.
#include "gui/InterfaceLanguage.h"
#include "gui/DictionaryPanel.h"
#include "gui/MainWindow.h"
#include "gui/TranslationPane.h"
#include "settings/Settings.h"
#include "support/DictionaryAnswers.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "translation/Dictionary.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"

#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include "support/Controls.h"

#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// The answer the local server gives to every request that does not ask for dictionary entries.
// Even a longer text such as "the big red house" therefore shows "casa".
const QByteArray Casa = R"({"sentences":[{"trans":"casa","orig":"house"}],"src":"en"})";

// The next control Tab reaches after `w`.
QWidget* nextTabStop(QWidget* w) {
    // Walks forward through the focus chain from `w` and stops once it comes back round to `w`.
    // The first widget that takes Tab focus and is both visible and enabled is the next Tab stop.
    for (QWidget* next = w->nextInFocusChain(); next != w; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())
            return next;
    }
    // Reached only when no other widget in the whole chain qualifies.
    return nullptr;
}

// Runs the real main window against a local server that answers from the request's target.
// `lookups` counts the session's LookedUp signals, so `translate()` can wait for the dictionary
// lookup as well as the translation.
class DictionaryPanelTest : public MainWindowFixture {
protected:
    // The classic form translates; the gtx form gives the entries when asked for them.
    LocalHttpServer server{
        [](const Request& r) { return Reply::json(r.target().contains("&dt=bd") ? HouseAnswer : Casa); }};
    // Set in SetUp from the window that createAndShow returns; null before that.
    MainWindow* form = nullptr;
    DictionaryPanel* panel = nullptr;

    void SetUp() override {
        MainWindowFixture::SetUp();
        // Set before createAndShow, so the server's address is already in the environment when the
        // window is built.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        form = &createAndShow();
        panel = form->dictionary();
        // The offline fallback is off, so results come only from the local server's answers.
        appSettings.setOfflineFallback(false);
        // Each LookedUp adds one. `translate()` compares against a count taken before it starts,
        // so a lookup from an earlier call cannot end its wait.
        QObject::connect(form->translation()->session(), &TranslationSession::LookedUp, [this] { ++lookups; });
    }
    void TearDown() override {
        // Base teardown runs first; the address variable is removed afterwards, so the next test's
        // SetUp sets its own server.
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }
    // Translate, and the wait for the result and for the lookup that follows a word.
    void translate(const QString& source) {
        // Taken before the text is shown and translated. Without it, a lookup already counted from
        // a previous word would satisfy the wait at once.
        const int before = lookups;
        form->sourcePane()->showPlainText(source);
        form->translation()->translate();
        // A failed ASSERT inside this void helper returns only from the helper. The calling test
        // goes on, with the failure recorded.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->translation()->isRunning(); }, 60000));
        // Only a text that Dictionary::IsQuery accepts is followed by a lookup. For a longer text
        // the wait would run its full 60 seconds and fail.
        if (Dictionary::IsQuery(source)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return lookups > before; }, 60000));
        }
    }
    int lookups = 0;
    QString shown() const { return form->resultPane()->toPlainText(); }
};

TEST_F(DictionaryPanelTest, AWordShowsItsEntriesUnderTheResult) {
    // Nothing has been translated yet, so there are no entries to show.
    EXPECT_FALSE(panel->isVisible());
    translate(QStringLiteral("house"));
    EXPECT_EQ(shown(), QStringLiteral("casa"));
    ASSERT_TRUE(panel->isVisible());
    // The panel's parsed entries, as written out by DictionaryTest::describe, must match
    // HouseEntries from the support header.
    EXPECT_EQ(DictionaryTest::describe(panel->entries()), QString::fromUtf8(HouseEntries));
    // Each word is a link "group:word". "0:0" is the first word of the first part-of-speech group,
    // and "1:0" is the first word of the second group. The panel text is printed when the check
    // fails.
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("<b>noun:</b> <a href=\"0:0\">casa</a>, ")))
        << qPrintable(panel->text());
    EXPECT_TRUE(panel->text().contains(QStringLiteral("; <b>verb:</b> <a href=\"1:0\">alojar</a>")));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Dictionary"));
    // Reached with Tab after the result's buttons and the star of the result (once the history has
    // kept it), before the direction.
    QToolButton* star = child<QToolButton>(*form, "btnFavourite");
    // The star is enabled only once the history has kept the result, so the Tab order is checked
    // after waiting up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([star] { return star->isEnabled(); }, 30000));
    // The chain runs listen button, star, panel, then the first direction button.
    EXPECT_EQ(nextTabStop(child<QToolButton>(*form, "btnListen2")), star);
    EXPECT_EQ(nextTabStop(star), panel);
    EXPECT_EQ(nextTabStop(panel), child<QRadioButton>(*form, "rbEngToChn"));
    // Under the result pane, across its width.
    const QRect pane = form->resultPane()->geometry();
    const QRect below = panel->geometry();
    // For a child widget, geometry().topLeft() equals pos(), so this maps the panel's own (0,0)
    // into the window. Its top must be at or below the result pane's bottom edge.
    EXPECT_GE(panel->mapTo(form, below.topLeft() - panel->pos()).y(),
              form->resultPane()->mapTo(form, QPoint(0, pane.height())).y());
    EXPECT_EQ(below.width(), pane.width());

    // A word's tip: its translations back into English.
    Q_EMIT panel->linkHovered(DictionaryPanel::link(0, 2));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("camera, chamber, house, room"));
    Q_EMIT panel->linkHovered(DictionaryPanel::link(1, 2)); // "hospedar" has none
    EXPECT_EQ(panel->toolTip(), QString());
}

TEST_F(DictionaryPanelTest, AChosenWordReplacesTheResultAsOneUndoStepAndIsCopied) {
    // With automatic copy on, a chosen word must reach both the copy buffer and the last
    // translation.
    appSettings.setAutoCopy(true);
    translate(QStringLiteral("house"));
    ASSERT_TRUE(panel->isVisible());

    // From the keyboard: Tab reaches the words, Enter picks one.
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Tab);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(shown(), QStringLiteral("cámara"));
    EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("cámara"));
    EXPECT_EQ(form->clipboard()->lastTranslation(), QStringLiteral("cámara"));

    // link(1, 1) is the second word of the verb group.
    Q_EMIT panel->linkActivated(DictionaryPanel::link(1, 1));
    EXPECT_EQ(shown(), QStringLiteral("albergar"));
    // Two undos step back through "cámara" to "casa". A choice that merged with the earlier one
    // would leave "casa" after the first undo.
    form->resultPane()->document()->undo();
    EXPECT_EQ(shown(), QStringLiteral("cámara"));
    form->resultPane()->document()->undo();
    EXPECT_EQ(shown(), QStringLiteral("casa")) << "each choice is one undo step";
    EXPECT_TRUE(panel->isVisible()) << "the entries stay for another choice";

    // Without automatic copy the copy texts stay.
    appSettings.setAutoCopy(false);
    Q_EMIT panel->linkActivated(DictionaryPanel::link(0, 3));
    EXPECT_EQ(shown(), QStringLiteral("hogar"));
    EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("albergar"));
}

TEST_F(DictionaryPanelTest, HiddenForLongerTextsAndWhenTheSourceChanges) {
    translate(QStringLiteral("house"));
    ASSERT_TRUE(panel->isVisible());
    // Counted after the first word's translation and lookup, so the next step adds exactly the
    // requests of one translation.
    const int requests = server.requestCount();

    // The server still answers "casa". No `&dt=bd` lookup is sent, because the text is more than
    // one word.
    translate(QStringLiteral("the big red house"));
    EXPECT_EQ(shown(), QStringLiteral("casa"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(server.requestCount(), requests + 1) << "no lookup for a longer text";

    translate(QStringLiteral("house"));
    ASSERT_TRUE(panel->isVisible());
    // Editing the source hides the entries without any new translation.
    form->sourcePane()->showPlainText(QStringLiteral("houses"));
    EXPECT_FALSE(panel->isVisible()) << "the entries were those of the text that went";

    // A word without entries shows none.
    server.setHandler([](const Request&) { return Reply::json(NoEntriesAnswer); });
    translate(QStringLiteral("xyzzy"));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DictionaryPanelTest, PartsOfSpeechInTheInterfaceLanguage) {
    translate(QStringLiteral("house"));
    ASSERT_TRUE(panel->isVisible());
    // Switching the interface language after the entries are shown rebuilds the part-of-speech
    // labels and the accessible name, with no new request.
    appSettings.setLanguageFile(LanguageFileOf(QStringLiteral("Spanish")));
    InterfaceLanguage::use(appSettings.languageFile());
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("<b>sustantivo:</b> "))) << qPrintable(panel->text());
    EXPECT_TRUE(panel->text().contains(QStringLiteral("<b>verbo:</b> ")));
    EXPECT_EQ(panel->accessibleName(), QStringLiteral("Diccionario"));
}

} // namespace
