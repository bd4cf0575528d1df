/*
 * Tests the main window's pane buttons on the source pane E1 and the target pane e2: clear, copy
 * and paste through the window's own FCopyBuffer, automatic paste on activation, swap, save, open
 * and print. File and print dialogs go through Dialogs hooks that the tests replace, so no real
 * dialog opens. The fixture shows the window before each test, and the rows check the exact rules
 * each pane follows.
 */
#include "platform/ProfDHTMLEdit2.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {

class PaneCommands : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        createAndShow();
    }
    TProfDHTMLEdit2& E1() { return *window->E1; }
    TProfDHTMLEdit2& e2() { return *window->e2; }
    // A real mouse click, so the button's own clicked connection runs.
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// Clearing the target pane leaves the source pane alone, and neither clear touches the copy
// buffer.
TEST_F(PaneCommands, ClearEmptiesThePaneOfTheButtonOnly) {
    E1().SetPlainText(QStringLiteral("source"));
    e2().SetPlainText(QStringLiteral("target"));
    window->FCopyBuffer = QStringLiteral("kept");
    click(window->btnClear2);
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("source"));
    EXPECT_EQ(e2().GetPlainText(), QString());
    click(window->btnClear);
    EXPECT_EQ(E1().GetPlainText(), QString());
    EXPECT_EQ(window->FCopyBuffer, QStringLiteral("kept"));
}

// The handlers are called directly with a sender whose Tag is 2. Neither pane nor buffer changes.
TEST_F(PaneCommands, AButtonWithAnotherTagDoesNothing) {
    E1().SetPlainText(QStringLiteral("source"));
    QObject stray;
    stray.setProperty("Tag", 2);
    window->btnClearClick(&stray);
    window->btnCopyClick(&stray);
    window->btnPasteClick(&stray);
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("source"));
    EXPECT_EQ(window->FCopyBuffer, QString());
}

// Copy and paste through the program's own buffer, with the exact rules for each pane.
TEST_F(PaneCommands, CopyAndPaste) {
    // Copy from an empty source pane, then paste into it: the pane is emptied; pasting the
    // same empty buffer into the target pane changes nothing.
    E1().SetPlainText(QString());
    click(window->btnCopy);
    EXPECT_EQ(window->FCopyBuffer, QString());
    E1().SetPlainText(QStringLiteral("will go"));
    e2().SetPlainText(QStringLiteral("will stay"));
    // Pasting the empty buffer empties the source pane but leaves the target pane as it was, and
    // FTargetText stays empty.
    click(window->btnPaste);
    click(window->btnPaste2);
    EXPECT_EQ(E1().GetPlainText(), QString());
    EXPECT_EQ(e2().GetPlainText(), QStringLiteral("will stay"));
    EXPECT_EQ(window->FTargetText, QString());

    // Copy from the target pane, paste into both.
    e2().SetPlainText(QStringLiteral("line one\nline two"));
    click(window->btnCopy2);
    EXPECT_EQ(window->FCopyBuffer, QStringLiteral("line one\nline two"));
    click(window->btnPaste);
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("line one\nline two"));
    e2().SetPlainText(QString());
    click(window->btnPaste2);
    EXPECT_EQ(e2().GetPlainText(), QStringLiteral("line one\nline two"));
    // Pasting into the target pane also records the text in FTargetText.
    EXPECT_EQ(window->FTargetText, QStringLiteral("line one\nline two"));
    EXPECT_EQ(window->FCopyBuffer, QStringLiteral("line one\nline two")) << "paste never changes the buffer";
}

TEST_F(PaneCommands, AutomaticPasteRules) {
    struct Row {
        const char* buffer;
        const char* targetText;
        bool pastes;
    };
    // Traced rows: an empty buffer never pastes; a buffer equal to FTargetText ("result") does
    // not; a different buffer does; and "x" with an empty FTargetText does.
    const Row rows[] = {
        {"", "", false}, {"result", "result", false}, {"new text", "result", true}, {"x", "", true}};
    for (const Row& row : rows) {
        E1().SetPlainText(QStringLiteral("before"));
        window->FCopyBuffer = QString::fromUtf8(row.buffer);
        window->FTargetText = QString::fromUtf8(row.targetText);
        // Called with 0 and true; the checks show it acting on the source pane.
        window->PasteFromBuffer(0, true);
        EXPECT_EQ(E1().GetPlainText(), row.pastes ? QString::fromUtf8(row.buffer) : QStringLiteral("before"))
            << row.buffer << " / " << row.targetText;
    }
}

// FormActivate pastes the buffer into the source pane only while Params.AutoPaste is true.
TEST_F(PaneCommands, ActivationPastesOnlyWhenSwitchedOn) {
    window->FCopyBuffer = QStringLiteral("from buffer");
    E1().SetPlainText(QStringLiteral("before"));
    Params.AutoPaste = false;
    window->FormActivate();
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("before"));
    Params.AutoPaste = true;
    window->FormActivate();
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("from buffer"));
}

TEST_F(PaneCommands, AutomaticPasteOfTheSourcesOwnTextLosesFormatting) {
    // The source holds a bold word with the caret inside it. After copy and automatic paste the
    // text is the same, but neither bold form is left in the markup.
    E1().SetDocumentHTML(QStringLiteral("<div><b>bold</b> and plain</div>"));
    QTextCursor caret = E1().textCursor();
    caret.setPosition(2); // the user's caret sits in the bold word
    E1().setTextCursor(caret);
    click(window->btnCopy);
    Params.AutoPaste = true;
    window->FormActivate();
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("bold and plain"));
    EXPECT_FALSE(E1().GetDocumentHTML().contains(QStringLiteral("font-weight:700")));
    EXPECT_FALSE(E1().GetDocumentHTML().contains(QStringLiteral("<b>")));
}

TEST_F(PaneCommands, SwapInsertsTheTextsUnescaped) {
    E1().SetPlainText(QStringLiteral("first line\nsecond line"));
    e2().SetPlainText(QStringLiteral("Tom &amp; Jerry"));
    window->FCopyBuffer = QStringLiteral("buffer");
    // The source's line break becomes a space in the target pane, and the target's "&amp;" is read
    // as markup and becomes "&". The buffer is untouched.
    click(window->btnSwap);
    EXPECT_EQ(e2().GetPlainText(), QStringLiteral("first line second line")) << "line breaks show as spaces";
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("Tom & Jerry")) << "the text is read as markup";
    EXPECT_EQ(window->FCopyBuffer, QStringLiteral("buffer"));
}

TEST_F(PaneCommands, SaveAsksOnlyWhenThePaneHasText) {
    int asked = 0;
    // The hook counts requests and returns an empty name, which the command takes as a cancel.
    Dialogs::setFileHook([&asked](const Dialogs::FileRequest& request) {
        ++asked;
        EXPECT_TRUE(request.save);
        return QString(); // cancelled
    });
    e2().SetPlainText(QString());
    click(window->btnSave2);
    EXPECT_EQ(asked, 0);
    // Blanks alone count as text, so the save dialog is asked for.
    e2().SetPlainText(QStringLiteral("   "));
    click(window->btnSave2);
    EXPECT_EQ(asked, 1) << "blanks alone are text";
    E1().SetPlainText(QStringLiteral("x"));
    click(window->btnSave);
    EXPECT_EQ(asked, 2);
}

TEST_F(PaneCommands, SaveWritesThePaneAsHtml) {
    const QString target = dir.file(QStringLiteral("saved.html"));
    // The hook answers with a path, so saving writes there without a dialog.
    Dialogs::setFileHook([&target](const Dialogs::FileRequest&) { return target; });
    e2().SetPlainText(QStringLiteral("Hola mundo"));
    click(window->btnSave2);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.contains("Hola mundo"));
    EXPECT_TRUE(html.contains("<html") || html.contains("<HTML"));
}

TEST_F(PaneCommands, OpenLoadsATextFileAndAMissingNameKeepsThePane) {
    Dialogs::FileRequest seen;
    // The first answer names a file that does not exist, and the pane keeps its text.
    QString answer = dir.file(QStringLiteral("missing.txt"));
    // The hook records the request, so the filter and suffix given by the command can be checked.
    Dialogs::setFileHook([&](const Dialogs::FileRequest& request) {
        seen = request;
        return answer;
    });
    E1().SetPlainText(QStringLiteral("keep me"));
    click(window->btnOpen);
    EXPECT_FALSE(seen.save);
    EXPECT_EQ(seen.filter, QStringLiteral("Text Documents(*.txt)|*.txt"));
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(E1().GetPlainText(), QStringLiteral("keep me"));

    dir.write(QStringLiteral("note.txt"), "Hello <b>world</b>\nsecond line\n");
    answer = dir.file(QStringLiteral("note.txt"));
    click(window->btnOpen);
    // The file's text lands as plain text, with "<b>" kept literally, and is compared by its start
    // only.
    EXPECT_TRUE(E1().GetPlainText().startsWith(QStringLiteral("Hello <b>world</b>\nsecond line")));

    // An empty answer is a cancel, and the loaded text stays.
    answer.clear(); // cancelled
    click(window->btnOpen);
    EXPECT_TRUE(E1().GetPlainText().startsWith(QStringLiteral("Hello <b>world</b>")));
}

TEST_F(PaneCommands, PrintAlwaysPrintsTheTargetPane) {
    QWidget* printed = nullptr;
    // The print hook receives the target pane as parent even when only the source pane has text.
    Dialogs::setPrintHook([&printed](QWidget* parent, QPrinter&) {
        printed = parent;
        return false;
    });
    E1().SetPlainText(QStringLiteral("only the source has text"));
    click(window->btnPrint);
    EXPECT_EQ(printed, window->e2);
}

} // namespace
