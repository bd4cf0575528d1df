/*
 * Drives the main window's pane commands through simulated clicks, key presses and activations,
 * then checks the pane text, the program's own copy buffer, the system clipboard, the settings and
 * the files written. Every PaneCommands test starts from a window that MainWindowFixture has built
 * and shown. FirstShowing builds its own window after writing a settings file, so the first
 * showing can be observed. Dialogs hooks stand in for the modal, file and print dialogs: a test
 * answers them itself and records the request each one received. PlainTexts supplies awkward
 * strings for the round-trip checks of swapping and of copy and paste.
 */
#include "gui/TranslationPane.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Fixture for tests that need a visible main window before their first step; the helpers keep the
// button and pane lookups short.
class PaneCommands : public MainWindowFixture {
protected:
    // The base SetUp runs first and createAndShow follows, so each test starts with window
    // pointing at a shown main window.
    void SetUp() override {
        MainWindowFixture::SetUp();
        createAndShow();
    }
    // E1 returns the source pane and e2 the result pane, both by reference, so tests call pane
    // methods on them directly.
    TranslationPane& E1() { return *window->sourcePane(); }
    TranslationPane& e2() { return *window->resultPane(); }
    // A real left mouse click on the button, so the command goes through the button's click
    // handling as a user's would.
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// The copy buffer is filled first and checked at the end, which shows Clear neither reads nor
// writes it; btnClear2 belongs to the target pane and btnClear to the source pane.
TEST_F(PaneCommands, ClearEmptiesThePaneOfTheButtonOnly) {
    E1().showPlainText(QStringLiteral("source"));
    e2().showPlainText(QStringLiteral("target"));
    window->clipboard()->setCopyBuffer(QStringLiteral("kept"));
    click(child<QToolButton>(*window, "btnClear2"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("source"));
    EXPECT_EQ(e2().toPlainText(), QString());
    click(child<QToolButton>(*window, "btnClear"));
    EXPECT_EQ(E1().toPlainText(), QString());
    EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("kept"));
}

// The distance from the top of one typed line to the top of the next.
qreal typedLineStep(TranslationPane& pane) {
    // Focus is needed so the simulated keys reach this pane.
    pane.setFocus();
    QTest::keyClicks(&pane, QStringLiteral("gjpq"));
    QTest::keyClick(&pane, Qt::Key_Return);
    QTest::keyClicks(&pane, QStringLiteral("gjpq"));
    const QTextDocument* document = pane.document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Two typed lines make two blocks, and their top edges differ by one line step under the
    // pane's current formats; for example, tops at 4 and 22 give a step of 18.
    return layout->blockBoundingRect(document->lastBlock()).top() -
           layout->blockBoundingRect(document->firstBlock()).top();
}

// Runs once for each pane with its own Clear button, and compares the step of typed lines before
// and after heading, line-height and small bold formats have been shown and cleared.
TEST_F(PaneCommands, ClearIsOneUndoStepAndLeavesThePanesNormalFormat) {
    for (auto [pane, button] : {std::pair{window->sourcePane(), child<QToolButton>(*window, "btnClear")}, {window->resultPane(), child<QToolButton>(*window, "btnClear2")}}) {
        SCOPED_TRACE(pane->objectName().toStdString());
        // The text typed here to measure the step is replaced by the HTML loaded just below.
        const qreal normalStep = typedLineStep(*pane);
        pane->showHtml(QStringLiteral(
            "<h1>A page</h1><p style=\"line-height:60%\">of <b style=\"font-size:6pt\">typing</b></p>"));
        const QString before = pane->documentHtml();
        // A single Ctrl+Z after this click must restore the exact HTML, so the clear has to be one
        // undo step.
        click(button);
        EXPECT_EQ(pane->toPlainText(), QString());
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pane->documentHtml(), before) << "Ctrl+Z brings the text back";
        click(button);
        // This typing goes into the pane that was just cleared, so an equal step and no bold
        // weight show that the cleared document kept none of the loaded formats at the cursor.
        EXPECT_EQ(typedLineStep(*pane), normalStep) << "text typed after Clear is laid out as before";
        EXPECT_FALSE(pane->documentHtml().contains(QStringLiteral("font-weight:700")));
    }
}


// Copy and paste through the program's own buffer, with the exact rules for each pane.
TEST_F(PaneCommands, CopyAndPaste) {
    // Copy from an empty source pane, then paste into it: the pane is emptied; pasting the
    // same empty buffer into the target pane changes nothing.
    E1().showPlainText(QString());
    // Copying an empty pane leaves the buffer empty rather than unchanged.
    click(child<QToolButton>(*window, "btnCopy"));
    EXPECT_EQ(window->clipboard()->copyBuffer(), QString());
    E1().showPlainText(QStringLiteral("will go"));
    e2().showPlainText(QStringLiteral("will stay"));
    // The same empty buffer empties the source pane, while in the next click it leaves the target
    // pane alone.
    click(child<QToolButton>(*window, "btnPaste"));
    click(child<QToolButton>(*window, "btnPaste2"));
    EXPECT_EQ(E1().toPlainText(), QString());
    EXPECT_EQ(e2().toPlainText(), QStringLiteral("will stay"));
    // The last translation stays empty because the paste into the target pane changed nothing.
    EXPECT_EQ(window->clipboard()->lastTranslation(), QString());

    // Copy from the target pane, paste into both.
    e2().showPlainText(QStringLiteral("line one\nline two"));
    // Copying from the target pane keeps the line break as written.
    click(child<QToolButton>(*window, "btnCopy2"));
    EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("line one\nline two"));
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("line one\nline two"));
    e2().showPlainText(QString());
    // The target is emptied first so the paste is seen to fill it; a paste into the target also
    // records the text as the last translation.
    click(child<QToolButton>(*window, "btnPaste2"));
    EXPECT_EQ(e2().toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(window->clipboard()->lastTranslation(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("line one\nline two")) << "paste never changes the buffer";
}

// Each row gives the buffer, the last translation and whether an automatic paste should happen. An
// empty buffer never pastes, a buffer equal to the last translation ("result"/"result") does not,
// and otherwise the buffer is pasted, even over an empty last translation ("x"/"").
TEST_F(PaneCommands, AutomaticPasteRules) {
    struct Row {
        const char* buffer;
        const char* targetText;
        bool pastes;
    };
    const Row rows[] = {
        {"", "", false}, {"result", "result", false}, {"new text", "result", true}, {"x", "", true}};
    for (const Row& row : rows) {
        // The source is reset on every row so a paste from one row cannot hide a missing paste in
        // the next.
        E1().showPlainText(QStringLiteral("before"));
        window->clipboard()->setCopyBuffer(QString::fromUtf8(row.buffer));
        window->clipboard()->setLastTranslation(QString::fromUtf8(row.targetText));
        // autoPaste is called on the source actions directly, so the AutoPaste setting takes no
        // part here.
        window->sourceActions()->autoPaste();
        EXPECT_EQ(E1().toPlainText(), row.pastes ? QString::fromUtf8(row.buffer) : QStringLiteral("before"))
            << row.buffer << " / " << row.targetText;
    }
}

// pasteAutomatically checks the AutoPaste setting: with it off the pane keeps its text, and with
// it on the buffer is pasted.
TEST_F(PaneCommands, ActivationPastesOnlyWhenSwitchedOn) {
    window->clipboard()->setCopyBuffer(QStringLiteral("from buffer"));
    E1().showPlainText(QStringLiteral("before"));
    appSettings.setAutoPaste(false);
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("before"));
    appSettings.setAutoPaste(true);
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("from buffer"));
}

// After the pane's own text has been copied, an automatic paste must not replace it: the plain
// text is unchanged and the bold weight from the HTML is still in the document.
TEST_F(PaneCommands, AutomaticPasteLeavesThePanesOwnTextAlone) {
    E1().showHtml(QStringLiteral("<div><b>bold</b> and plain</div>"));
    click(child<QToolButton>(*window, "btnCopy"));
    appSettings.setAutoPaste(true);
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("bold and plain"));
    EXPECT_TRUE(E1().documentHtml().contains(QStringLiteral("font-weight:700"))) << "the formatting stays";
}

// Each text as a person typed it, with what HTML would have eaten.
const char* const PlainTexts[] = {
    "first line\nsecond line",
    "Tom &amp; Jerry",
    "a<b and c>d",
    "<b>not bold</b> <escaped> &lt;",
    "  two  blanks,\ta tab, \u00a0no-break ",
    "blank lines\n\n\nbetween",
    "ends with a break\n",
    "\n",
    "",
    "汉字 ñ €",
};

// Each text is swapped with two partners, one of which holds a line break and angle brackets.
// exactText must match, so blanks, entities and trailing breaks survive both swaps, and the copy
// buffer set beforehand must be untouched because a swap does not go through it.
TEST_F(PaneCommands, TwoSwapsGiveBothTextsBack) {
    for (const char* a : PlainTexts) {
        for (const char* b : {"other pane", "x\n<y>"}) {
            SCOPED_TRACE(std::string(a) + " / " + b);
            E1().showPlainText(QString::fromUtf8(a));
            e2().showPlainText(QString::fromUtf8(b));
            window->clipboard()->setCopyBuffer(QStringLiteral("buffer"));
            click(child<QToolButton>(*window, "btnSwap"));
            EXPECT_EQ(e2().exactText(), QString::fromUtf8(a));
            EXPECT_EQ(E1().exactText(), QString::fromUtf8(b));
            // The "<b>not bold</b>" text has to stay literal after the swap; any bold weight would
            // mean it was read as markup.
            EXPECT_FALSE(e2().documentHtml().contains(QStringLiteral("font-weight:700")))
                << "no markup read";
            // A second swap must return each text to its first pane unchanged.
            click(child<QToolButton>(*window, "btnSwap"));
            EXPECT_EQ(E1().exactText(), QString::fromUtf8(a));
            EXPECT_EQ(e2().exactText(), QString::fromUtf8(b));
            EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("buffer"));
        }
    }
}

// The starting direction is asserted, so the checks below describe one swap away from it and one
// swap back.
TEST_F(PaneCommands, SwapExchangesTheLanguagesWithTheTexts) {
    ASSERT_EQ(appSettings.direction(), TranslationDirection::EnglishToSpanish);
    E1().showPlainText(QStringLiteral("Hello"));
    e2().showPlainText(QStringLiteral("Hola"));
    // A status note is set so the test can see that the swap clears it.
    child<QLabel>(*window, "labStatus")->setText(QStringLiteral("Web service"));
    click(child<QToolButton>(*window, "btnSwap"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("Hola"));
    EXPECT_EQ(e2().toPlainText(), QStringLiteral("Hello"));
    EXPECT_TRUE(child<QRadioButton>(*window, "rbChnToEng")->isChecked());
    EXPECT_EQ(appSettings.direction(), TranslationDirection::SpanishToEnglish);
    EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(), QStringLiteral("Spanish"));
    EXPECT_EQ(child<QLabel>(*window, "labToLang")->text(), QStringLiteral("English"));
    // settings() returns the settings text and is printed when the check fails; the swap stores
    // the new direction immediately.
    EXPECT_TRUE(settings().contains("Direction=1")) << settings().toStdString();
    EXPECT_EQ(child<QLabel>(*window, "labStatus")->text(), QString()) << "the note spoke of the other direction";
    click(child<QToolButton>(*window, "btnSwap"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("Hello"));
    EXPECT_TRUE(child<QRadioButton>(*window, "rbEngToChn")->isChecked());
    EXPECT_EQ(child<QLabel>(*window, "labFromLang")->text(), QStringLiteral("English"));
    EXPECT_TRUE(settings().contains("Direction=0")) << settings().toStdString();
}

// ---------------------------------------------------------------------------------------------
// The system clipboard.

QClipboard& clipboard() {
    // Returns the system clipboard. Inside the tests, window->clipboard() is the program's own
    // buffer object, while this free function reaches the platform clipboard.
    return *QGuiApplication::clipboard();
}

// The system clipboard option must be on by default; text with a line break, angle brackets and an
// ampersand goes verbatim to both the clipboard and the buffer.
TEST_F(PaneCommands, CopyPutsThePanesTextOnTheSystemClipboard) {
    ASSERT_TRUE(appSettings.systemClipboard()) << "on by default";
    E1().showPlainText(QStringLiteral("source\n<text> & more"));
    click(child<QToolButton>(*window, "btnCopy"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("source\n<text> & more"));
    EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("source\n<text> & more"));
    e2().showPlainText(QStringLiteral("target"));
    click(child<QToolButton>(*window, "btnCopy2"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("target"));
}

// The clipboard holds different text from the buffer, and paste takes the clipboard. The paste
// into the target also becomes the last translation, and the buffer is left alone.
TEST_F(PaneCommands, PasteTakesWhatAnotherProgramCopied) {
    window->clipboard()->setCopyBuffer(QStringLiteral("buffer"));
    clipboard().setText(QStringLiteral("from another program\nsecond line"));
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("from another program\nsecond line"));
    click(child<QToolButton>(*window, "btnPaste2"));
    EXPECT_EQ(e2().toPlainText(), QStringLiteral("from another program\nsecond line"));
    EXPECT_EQ(window->clipboard()->lastTranslation(), QStringLiteral("from another program\nsecond line"));
    EXPECT_EQ(window->clipboard()->copyBuffer(), QStringLiteral("buffer")) << "paste never changes the buffer";
}

TEST_F(PaneCommands, WhileTheClipboardHoldsParlivosLastCopyPasteTakesTheBuffer) {
    // An automatic copy: the buffer keeps the translation as assembled, the clipboard gets it as
    // a person reads it.
    window->clipboard()->setCopyBuffer(QStringLiteral("Hola<br>mundo"));
    // publish writes a readable form to the system clipboard while the buffer keeps the assembled
    // form with <br>.
    window->clipboard()->publish(QStringLiteral("Hola\nmundo"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("Hola\nmundo"));
    // While the clipboard still holds what publish wrote, paste uses the buffer, so "<br>" appears
    // literally.
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("Hola<br>mundo"));
    // Another program copies after it.
    clipboard().setText(QStringLiteral("newer"));
    // Once other text has replaced it on the clipboard, paste takes the clipboard instead.
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("newer"));
}

// With the option off, neither copy nor publish writes the system clipboard, and paste reads only
// the buffer, so "mine" comes back even though the clipboard holds other text.
TEST_F(PaneCommands, SwitchedOffOnlyTheProgramsOwnBufferIsUsed) {
    appSettings.setSystemClipboard(false);
    clipboard().setText(QStringLiteral("from another program"));
    E1().showPlainText(QStringLiteral("mine"));
    click(child<QToolButton>(*window, "btnCopy"));
    window->clipboard()->publish(QStringLiteral("a result"));
    EXPECT_EQ(clipboard().text(), QStringLiteral("from another program")) << "never written";
    E1().showPlainText(QString());
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("mine")) << "never read";
}

// Round trip from target to source for every PlainTexts entry, in both clipboard modes; the empty
// entry relies on an empty copy emptying the source pane on paste.
TEST_F(PaneCommands, CopyThenPasteGivesTheSameText) {
    for (const bool systemClipboard : {true, false}) {
        appSettings.setSystemClipboard(systemClipboard);
        for (const char* text : PlainTexts) {
            SCOPED_TRACE(std::string(text) + (systemClipboard ? " (system clipboard)" : " (buffer)"));
            e2().showPlainText(QString::fromUtf8(text));
            click(child<QToolButton>(*window, "btnCopy2"));
            E1().showPlainText(QStringLiteral("before"));
            click(child<QToolButton>(*window, "btnPaste"));
            EXPECT_EQ(E1().exactText(), QString::fromUtf8(text));
        }
    }
}

// Windows and old Mac breaks are both turned into newlines: "one\r\ntwo\rthree\nfour" becomes four
// lines joined by "\n".
TEST_F(PaneCommands, PastedLineBreaksOfOtherSystemsBecomeLineBreaks) {
    clipboard().setText(QStringLiteral("one\r\ntwo\rthree\nfour"));
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().exactText(), QStringLiteral("one\ntwo\nthree\nfour"));
}

// The pane is filled with a heading, a bold list item and a table. The pasted text must keep none
// of their formats, and a single Ctrl+Z must restore the exact earlier HTML.
TEST_F(PaneCommands, APasteIsOneUndoStepAndLeavesNoFormatBehind) {
    E1().showHtml(
        QStringLiteral("<h1>Title</h1><ul><li><b>bold</b> item</li></ul><table><tr><td>cell</td>"
                       "</tr></table>"));
    const QString before = E1().documentHtml();
    clipboard().setText(QStringLiteral("plain\ntext"));
    click(child<QToolButton>(*window, "btnPaste"));
    EXPECT_EQ(E1().exactText(), QStringLiteral("plain\ntext"));
    const QString pasted = E1().documentHtml();
    for (const char* format : {"font-weight:700", "<li", "<table", "<h1", "font-size:xx-large"})
        EXPECT_FALSE(pasted.contains(QLatin1String(format))) << format << "\n" << pasted.toStdString();
    E1().setFocus();
    QTest::keyClick(&E1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(E1().documentHtml(), before);
}

// ---------------------------------------------------------------------------------------------
// Automatic paste.

TEST_F(PaneCommands, AutomaticPastePutsInNewTextOnceAndUndoBringsTheTypedTextBack) {
    // Text typed by hand is replaced by new clipboard text at activation, and the replacement is
    // one undo step.
    appSettings.setAutoPaste(true);
    E1().setFocus();
    QTest::keyClicks(&E1(), QStringLiteral("typed by hand"));
    clipboard().setText(QStringLiteral("copied elsewhere"));
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("copied elsewhere"));
    QTest::keyClick(&E1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("typed by hand")) << "Ctrl+Z brings the typed text back";

    // The same clipboard text is not new any more: typing goes on undisturbed, also across the
    // About box.
    window->pasteAutomatically();
    // Typing continues at the cursor, which shows the repeated activation above changed nothing.
    QTest::keyClicks(&E1(), QStringLiteral(", more"));
    // The modal hook returns 0 at once, so the About box closes without blocking; reactivating
    // after it must still not paste the old clipboard text.
    Dialogs::setModalHook([](QDialog&) { return 0; });
    window->showAbout();
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("typed by hand, more"));

    // Something new is copied: it goes in at the next activation.
    clipboard().setText(QStringLiteral("copied again"));
    // Only text that has changed since the last automatic paste counts as new.
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("copied again"));
    // And the buffer's new text the same way, with the system clipboard off.
    appSettings.setSystemClipboard(false);
    E1().showPlainText(QStringLiteral("typed"));
    // With the system clipboard off, the buffer has not changed, so the typed text stays.
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("typed"));
    // A new buffer value counts as new and is pasted at the next activation.
    window->clipboard()->setCopyBuffer(QStringLiteral("copied in Parlivo"));
    window->pasteAutomatically();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("copied in Parlivo"));
}

// Another program changed the clipboard while the user worked in Parlivo: the main window taking
// over from Parlivo's own Open dialog pastes nothing; coming back from another program does.
TEST_F(PaneCommands, AutomaticPasteBelongsToAReturnFromAnotherProgram) {
    appSettings.setAutoPaste(true);
    // Sends a WindowActivate event straight to the window, as the window system would on
    // activation.
    const auto activate = [this] {
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &event);
    };
    activate(); // the start
    clipboard().setText(QStringLiteral("copied while Parlivo stayed in front"));
    dir.write(QStringLiteral("note.txt"), "from the file");
    Dialogs::setFileHook(
        [this](const Dialogs::FileRequest&) { return dir.file(QStringLiteral("note.txt")); });
    // The file hook answers the Open dialog with note.txt, which loads into the source pane.
    click(child<QToolButton>(*window, "btnOpen"));
    activate();
    // The window activating again after the dialog, with the application active, is not a return
    // from another program, so the clipboard text is not pasted over the file.
    window->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("from the file"));

    // Going inactive first makes the next activation a return from another program, and the
    // waiting clipboard text is pasted.
    window->applicationStateChanged(Qt::ApplicationInactive);
    activate();
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("copied while Parlivo stayed in front"));
}

// No SetUp override, so each test writes its settings before it creates the window.
class FirstShowing : public MainWindowFixture {};

TEST_F(FirstShowing, PastesNewClipboardTextWhenAutomaticPasteIsOn) {
    for (const bool autoPaste : {false, true}) {
        SCOPED_TRACE(autoPaste);
        // The settings file is rewritten on every pass with AutoPaste set to 0 or 1.
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nDisplayLanguage=English\nAutoPaste=") + (autoPaste ? "1" : "0") +
                      "\n");
        QGuiApplication::clipboard()->setText(QStringLiteral("waiting on the clipboard"));
        createAndShow();
        EXPECT_EQ(window->sourcePane()->toPlainText(),
                  autoPaste ? QStringLiteral("waiting on the clipboard") : QString());
        // The window is destroyed so that the next pass builds a fresh one that reads the
        // rewritten settings.
        window.reset();
    }
}

TEST_F(PaneCommands, SaveAsksOnlyWhenThePaneHasText) {
    int asked = 0;
    // Counts the save dialogs and returns an empty name, which cancels them.
    Dialogs::setFileHook([&asked](const Dialogs::FileRequest& request) {
        ++asked;
        EXPECT_TRUE(request.save);
        return QString(); // cancelled
    });
    e2().showPlainText(QString());
    // An empty pane asks nothing, blanks alone count as text, and the source pane follows the same
    // rule.
    click(child<QToolButton>(*window, "btnSave2"));
    EXPECT_EQ(asked, 0);
    e2().showPlainText(QStringLiteral("   "));
    click(child<QToolButton>(*window, "btnSave2"));
    EXPECT_EQ(asked, 1) << "blanks alone are text";
    E1().showPlainText(QStringLiteral("x"));
    click(child<QToolButton>(*window, "btnSave"));
    EXPECT_EQ(asked, 2);
}

// A .txt suffix in any case gives text, and .html or .htm gives HTML whatever filter was chosen;
// any other suffix, or none, follows the chosen filter, with 0 for HTML and 1 for text.
TEST_F(PaneCommands, SaveWritesTextOrHtmlByTheNameAndTheFileType) {
    struct Row {
        const char* name;
        int filter; // picked in the dialog: 0 HTML files, 1 text documents
        bool html;
    };
    const Row rows[] = {{"note.txt", 0, false},  {"NOTE.TXT", 0, false}, {"page.html", 1, true},
                        {"page.htm", 1, true},   {"notes.md", 1, false}, {"notes.md", 0, true},
                        {"no-suffix", 1, false}, {"no-suffix", 0, true}};
    // The markup and non-ASCII letters make the two outputs differ: HTML must escape "<b>" as
    // "&lt;b&gt;", while text must be exactly the UTF-8 bytes.
    const QString text = QStringLiteral("Hola <b>mundo</b> & más\nsegunda línea");
    e2().showPlainText(text);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + std::to_string(row.filter));
        const QString fileName = dir.file(QString::fromUtf8(row.name));
        // Removed first because notes.md and no-suffix are each saved twice, and a stale file must
        // not pass for the second save.
        QFile::remove(fileName);
        Dialogs::FileRequest seen;
        Dialogs::setFileHook([&](const Dialogs::FileRequest& request) {
            seen = request;
            *request.chosenFilter = row.filter;
            return fileName;
        });
        click(child<QToolButton>(*window, "btnSave2"));
        // The save dialog lists HTML before text documents, the reverse of the Open dialog's
        // order.
        EXPECT_EQ(Dialogs::toQtFilter(seen.filter),
                  QStringLiteral("HTML files (*.html *.htm);;Text documents (*.txt)"));
        const QByteArray bytes = dir.read(QString::fromUtf8(row.name));
        if (row.html)
            EXPECT_TRUE(bytes.contains("<html") && bytes.contains("&lt;b&gt;mundo")) << bytes.toStdString();
        else
            EXPECT_EQ(bytes, text.toUtf8());
    }
    // Opened again, a saved text document is the same text.
    Dialogs::setFileHook(
        [this](const Dialogs::FileRequest&) { return dir.file(QStringLiteral("note.txt")); });
    // note.txt from the first row is opened back into the source pane and must equal the original
    // text.
    click(child<QToolButton>(*window, "btnOpen"));
    EXPECT_EQ(E1().toPlainText(), text);
}

TEST_F(PaneCommands, OpenLoadsATextFileAndAMissingNameKeepsThePane) {
    Dialogs::FileRequest seen;
    QString answer = dir.file(QStringLiteral("missing.txt"));
    // Records the request and answers with whatever answer holds at the time of the click.
    Dialogs::setFileHook([&](const Dialogs::FileRequest& request) {
        seen = request;
        return answer;
    });
    E1().showPlainText(QStringLiteral("keep me"));
    click(child<QToolButton>(*window, "btnOpen"));
    EXPECT_FALSE(seen.save);
    // The stored filter alternates names and patterns separated by "|". toQtFilter turns each pair
    // into "name (patterns)", with ";" between patterns becoming spaces, and joins the pairs with
    // ";;": "HTML files|*.html;*.htm" becomes "HTML files (*.html *.htm)".
    EXPECT_EQ(seen.filter, QStringLiteral("Text documents|*.txt|HTML files|*.html;*.htm|All files|*"));
    EXPECT_EQ(Dialogs::toQtFilter(seen.filter),
              QStringLiteral("Text documents (*.txt);;HTML files (*.html *.htm);;All files (*)"));
    EXPECT_EQ(seen.title, QStringLiteral("Open"));
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(E1().toPlainText(), QStringLiteral("keep me"));

    dir.write(QStringLiteral("note.txt"), "Hello <b>world</b>\nsecond line\n");
    answer = dir.file(QStringLiteral("note.txt"));
    click(child<QToolButton>(*window, "btnOpen"));
    // A .txt file is shown literally, tags included; only the start is compared, so the trailing
    // newline is not pinned down.
    EXPECT_TRUE(E1().toPlainText().startsWith(QStringLiteral("Hello <b>world</b>\nsecond line")));

    // An empty answer is a cancel and must keep the loaded text.
    answer.clear(); // cancelled
    click(child<QToolButton>(*window, "btnOpen"));
    EXPECT_TRUE(E1().toPlainText().startsWith(QStringLiteral("Hello <b>world</b>")));
}

// An .html file is parsed, so the tags disappear from the plain text.
TEST_F(PaneCommands, OpenReadsAnHtmlFileAsHtml) {
    dir.write(QStringLiteral("page.html"), "<html><body><p>Hello <b>web</b></p></body></html>");
    Dialogs::setFileHook(
        [this](const Dialogs::FileRequest&) { return dir.file(QStringLiteral("page.html")); });
    click(child<QToolButton>(*window, "btnOpen"));
    EXPECT_TRUE(E1().toPlainText().startsWith(QStringLiteral("Hello web")));
}

TEST_F(PaneCommands, OpenAndSaveStartInTheFolderLastUsed) {
    QStringList folders;
    QString answer;
    // Collects the starting folder of every dialog in call order.
    Dialogs::setFileHook([&](const Dialogs::FileRequest& request) {
        folders << request.folder;
        return answer;
    });
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The first dialog starts in Documents when that folder exists, and otherwise in the home
    // folder.
    const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    dir.write(QStringLiteral("texts/note.txt"), "note");
    // The placeholder file creates the pages folder so the save below has somewhere to write.
    dir.write(QStringLiteral("pages/.keep"), "");
    e2().showPlainText(QStringLiteral("to save"));

    click(child<QToolButton>(*window, "btnOpen")); // cancelled: the folder stays
    answer = dir.file(QStringLiteral("texts/note.txt"));
    click(child<QToolButton>(*window, "btnOpen"));
    answer = dir.file(QStringLiteral("pages/saved.html"));
    click(child<QToolButton>(*window, "btnSave2"));
    answer.clear();
    click(child<QToolButton>(*window, "btnOpen"));
    const QString texts = QFileInfo(dir.file(QStringLiteral("texts"))).absoluteFilePath();
    const QString pages = QFileInfo(dir.file(QStringLiteral("pages"))).absoluteFilePath();
    // The cancelled Open keeps the first folder, the opened file moves it to texts, and the save
    // moves it to pages, where the last Open starts.
    EXPECT_EQ(folders, (QStringList{first, first, texts, pages}));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("pages/saved.html"))));
}

TEST_F(PaneCommands, PrintAlwaysPrintsTheTargetPane) {
    QWidget* printed = nullptr;
    // Records the parent widget of the print dialog and returns false, so nothing is printed.
    Dialogs::setPrintHook([&printed](QWidget* parent, QPrinter&) {
        printed = parent;
        return false;
    });
    E1().showPlainText(QStringLiteral("only the source has text"));
    click(child<QToolButton>(*window, "btnPrint"));
    // Even though only the source pane has text, the print dialog's parent is the result pane.
    EXPECT_EQ(printed, window->resultPane());
}

} // namespace
