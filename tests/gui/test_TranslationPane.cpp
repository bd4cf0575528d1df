/*
 * Tests how text written into TranslationPane through showPlainText, showHtml, replaceText and
 * loadText reads back through toPlainText, exactText and documentHtml, how undo steps and the
 * caret's format carry over, and which font family the text shows in. The static file helpers are
 * checked for the bytes they write, for raising an Exception that names a file they cannot write,
 * and for giving no text for what is no file. PaneTest gives each test a fresh pane and a
 * TempAppDir, and clears the Dialogs print hook after every test so a hook set for printing
 * reaches no later test. The local open reads a file and loads it as HTML only when its suffix
 * says so.
 */
#include "gui/Dialogs.h"
#include "gui/TranslationPane.h"
#include "platform/Exception.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The header line the program writes before every document it puts into a pane.
const QString Meta =
    QStringLiteral("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\" />");

QString div(const QString& text) {
    return QStringLiteral("<div>") + text + QStringLiteral("</div>");
}

// Selecting the character puts the cursor's position one past it, and charFormat reports the
// character just before the position. A format with no family of its own shows in the document's
// default font, so that family is returned instead.
QString fontFamilyAt(const TranslationPane& pane, int position) {
    QTextCursor cursor(pane.document());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? pane.document()->defaultFont().family() : families.constFirst();
}

// What File > Open does with a file: its text, as HTML when the name says so.
bool open(TranslationPane& pane, const QString& fileName) {
    // No value comes back for a missing file, a folder or an empty name, so open reports failure
    // without touching the pane.
    const std::optional<QString> text = TranslationPane::readFileText(fileName);
    if (!text)
        return false;
    // The suffix is lowercased, so a.HTML loads as HTML; every other suffix, .txt among them,
    // loads its text literally.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    pane.loadText(*text, suffix == u"htm" || suffix == u"html");
    return true;
}

class PaneTest : public ::testing::Test {
protected:
    void TearDown() override { Dialogs::setPrintHook({}); }

    TempAppDir dir;
    TranslationPane pane;
};

TEST_F(PaneTest, PlainTextRoundTripsDirectlyAndThroughTheDocument) {
    const QString texts[] = {
        QString(),
        QStringLiteral("one line"),
        QStringLiteral("line one\nline two\n\nline four\n"),
        QStringLiteral("a < b & c > d \"q\" 'a'"),
        QStringLiteral("<b>not bold</b> &amp;"),
        QStringLiteral("  leading and trailing  \n\tindented"),
    };
    // Every text, empty and markup-looking ones included, must read back unchanged both as written
    // and after its HTML is shown again. Qt's paragraph and line separators must never reach the
    // plain text.
    for (const QString& text : texts) {
        pane.showPlainText(text);
        EXPECT_EQ(pane.toPlainText(), text);
        pane.showHtml(pane.documentHtml());
        EXPECT_EQ(pane.toPlainText(), text);
        EXPECT_FALSE(pane.toPlainText().contains(QChar::ParagraphSeparator));
        EXPECT_FALSE(pane.toPlainText().contains(QChar::LineSeparator));
    }
}

// The text as it stands, line breaks of other systems read as breaks and no-break spaces kept,
// whichever way it came in.
TEST_F(PaneTest, ExactTextKeepsNoBreakSpacesAndReadsEveryBreakAsALineFeed) {
    struct Case {
        QString written;
        QString exact;
    };
    const Case cases[] = {
        {QStringLiteral("one\r\ntwo\rthree\nfour"), QStringLiteral("one\ntwo\nthree\nfour")},
        {QStringLiteral("\u00a0no-break\u00a0 "), QStringLiteral("\u00a0no-break\u00a0 ")},
        {QStringLiteral("ends with a break\r\n"), QStringLiteral("ends with a break\n")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
        {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\nb\nc")},
        {QStringLiteral("\u6c49\u5b57 \u00f1 \u20ac\t<tab>"),
         QStringLiteral("\u6c49\u5b57 \u00f1 \u20ac\t<tab>")},
        {QString(), QString()},
    };
    const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
        {"showPlainText", [&](const QString& text) { pane.showPlainText(text); }},
        {"replaceText", [&](const QString& text) { pane.replaceText(text); }},
        {"loadText", [&](const QString& text) { pane.loadText(text, false); }},
    };
    for (const auto& [way, write] : ways) {
        for (const Case& c : cases) {
            write(c.written);
            EXPECT_EQ(pane.exactText(), c.exact) << way << ": " << c.written.toStdString();
            EXPECT_EQ(pane.toPlainText(), QString(c.exact).replace(QChar::Nbsp, u' '))
                << way << ": " << c.written.toStdString();
        }
    }
}

TEST_F(PaneTest, ExactTextOfAnHtmlDocumentKeepsItsNoBreakSpaces) {
    // <br> and the paragraph break both come out as line feeds, and &nbsp; stays U+00A0 only in
    // exactText.
    pane.showHtml(Meta + div(QStringLiteral("a&nbsp;b<br>c")) + QStringLiteral("<p>d</p>"));
    EXPECT_EQ(pane.exactText(), QStringLiteral("a\u00a0b\nc\nd"));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("a b\nc\nd"));
}

// Each replacement is one undo step that brings back the document it replaced, formats and all.
TEST_F(PaneTest, ReplaceTextIsOneUndoStepEach) {
    pane.showHtml(QStringLiteral("<h1>Title</h1><p>a <b>bold</b> word</p>"));
    const QString original = pane.documentHtml();
    pane.replaceText(QStringLiteral("first\r\nreplacement"));
    const QString first = pane.documentHtml();
    pane.replaceText(QStringLiteral("second"));
    // Three replacements, the last with empty text, stack three undo steps on top of the shown
    // document.
    pane.replaceText(QString());
    EXPECT_EQ(pane.toPlainText(), QString());

    // After each undo the pane shows the replacement before it; the \r\n of the first comes back
    // as a single \n.
    const QString steps[] = {QStringLiteral("second"), QStringLiteral("first\nreplacement")};
    for (const QString& step : steps) {
        ASSERT_TRUE(pane.document()->isUndoAvailable());
        pane.undo();
        EXPECT_EQ(pane.toPlainText(), step);
    }
    EXPECT_EQ(pane.documentHtml(), first);
    pane.undo();
    EXPECT_EQ(pane.documentHtml(), original);
    EXPECT_FALSE(pane.document()->isUndoAvailable()) << "showing a document starts the history";
    pane.redo();
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("first\nreplacement"));
}

// Nothing of the replaced document's formats stays: not in the text, not for what is typed next.
TEST_F(PaneTest, ReplaceTextLeavesNoFormatBehind) {
    const QString documents[] = {
        QStringLiteral("<h1>Title</h1>"),
        QStringLiteral("<ul><li><b>bold</b> item</li></ul>"),
        QStringLiteral("<table><tr><td>cell</td></tr></table>"),
        QStringLiteral("<p style=\"line-height:60%\">of <b style=\"font-size:6pt\">typing</b></p>"),
        QStringLiteral("<p align=\"center\"><span style=\"font-family:Courier\">x</span></p>"),
    };
    // A pane that never held a document gives the expected HTML: the same replacement, then typed
    // characters, which take whatever format the caret has.
    TranslationPane fresh;
    fresh.replaceText(QStringLiteral("plain\ntext"));
    QTest::keyClicks(&fresh, QStringLiteral("typed"));
    const QString expected = fresh.documentHtml();
    for (const QString& document : documents) {
        for (const bool caretInside : {false, true}) {
            pane.showHtml(document);
            // With the caret at the end, inside the old formatting, typed text would pick that
            // format up if any were left. Both caret positions must give the fresh pane's HTML.
            if (caretInside) {
                QTextCursor cursor(pane.document());
                cursor.movePosition(QTextCursor::End);
                pane.setTextCursor(cursor);
            }
            pane.replaceText(QStringLiteral("plain\ntext"));
            QTest::keyClicks(&pane, QStringLiteral("typed"));
            EXPECT_EQ(pane.documentHtml(), expected) << document.toStdString() << caretInside;
        }
    }
}

TEST_F(PaneTest, ShowPlainTextTakesNoFormatFromTheCaret) {
    pane.showHtml(QStringLiteral("<b><span style=\"font-family:Courier\">bold</span></b>"));
    QTextCursor cursor(pane.document());
    cursor.movePosition(QTextCursor::End);
    pane.setTextCursor(cursor);
    // The caret sits at the end of bold Courier text, and a fresh pane written the same way is the
    // baseline, so any format taken from the caret shows as a difference in the HTML.
    pane.showPlainText(QStringLiteral("bare"));
    TranslationPane fresh;
    fresh.showPlainText(QStringLiteral("bare"));
    EXPECT_EQ(pane.documentHtml(), fresh.documentHtml());
}

TEST_F(PaneTest, DocumentRoundTripKeepsTextAndMarkup) {
    pane.showHtml(Meta + div(QStringLiteral("Hello <b>world</b><br>second &amp; last")));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Hello world\nsecond & last"));
    const QString html = pane.documentHtml();
    // documentHtml gives a whole document, doctype to </body></html>, and showing it again must
    // give the same HTML back.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE"))) << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>"))) << html.toStdString();

    pane.showHtml(html);
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Hello world\nsecond & last"));
    EXPECT_EQ(pane.documentHtml(), html);
    QTextCursor cursor(pane.document());
    // Position 7 is the o of world (Hello and a space take 0 to 5, w is 6), which must still be
    // bold after the round trip.
    cursor.setPosition(7);
    EXPECT_GT(cursor.charFormat().fontWeight(), QFont::Normal);
}

TEST_F(PaneTest, TextAppendedToTheDocumentShowsAfterIt) {
    struct Case {
        QString first;
        QString appended;
        QString shown;
    };
    const Case cases[] = {
        {Meta, div(QStringLiteral("x")), QStringLiteral("x")},
        {QString(), div(QStringLiteral("x")), QStringLiteral("x")},
        {Meta + div(QStringLiteral("old<br>text")), div(QStringLiteral("x")), QStringLiteral("old\ntext\nx")},
        // Appended text follows the HTML rules: a line feed is white space, <br> breaks the line.
        {Meta, div(QStringLiteral("Hola\nmundo  a<br>b")), QStringLiteral("Hola mundo a\nb")},
        {Meta, div(QStringLiteral("a &lt; b")), QStringLiteral("a < b")},
        // Open appends the header line at the very end: nothing visible changes.
        {Meta + div(QStringLiteral("kept")), Meta, QStringLiteral("kept")},
    };
    for (const Case& c : cases) {
        pane.showHtml(c.first);
        // The appended text comes after the document's closing </html>, yet it must show after the
        // old text. For example, old<br>text plus a div of x shows as old, text and x on three
        // lines.
        pane.showHtml(pane.documentHtml() + c.appended);
        EXPECT_EQ(pane.toPlainText(), c.shown) << c.appended.toStdString();
    }
}

TEST_F(PaneTest, HeaderLineAloneShowsNothing) {
    pane.showPlainText(QStringLiteral("something"));
    // The header line is a meta tag with nothing to show, so it clears what was there, just as
    // empty HTML does.
    pane.showHtml(Meta);
    EXPECT_EQ(pane.toPlainText(), QString());
    pane.showHtml(QString());
    EXPECT_EQ(pane.toPlainText(), QString());
}

// The result pane's font is set once where the pane is made, by family alone: every text written
// into the pane later shows in it, and the size still follows the window's font.
TEST(PaneFontTest, AFamilySetOnceHoldsForEveryLaterText) {
    QWidget window;
    QFont windowFont(QStringLiteral("DejaVu Sans"));
    windowFont.setPixelSize(12);
    window.setFont(windowFont);
    auto* pane = new TranslationPane(&window);
    QFont family;
    family.setFamilies({QStringLiteral("Tahoma")});
    // The pane's font sets only a family, so the size it shows in is still resolved from the
    // window's 12-pixel font.
    pane->setFont(family);
    window.show();

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"showPlainText", [&] { pane->showPlainText(QStringLiteral("Hola\nmundo")); }},
        {"replaceText", [&] { pane->replaceText(QStringLiteral("Hola\nmundo")); }},
        {"showHtml", [&] { pane->showHtml(Meta + div(QStringLiteral("Hola<br>mundo"))); }},
        {"appended",
         [&] {
             pane->showPlainText(QStringLiteral("Hola"));
             pane->showHtml(pane->documentHtml() + div(QStringLiteral("mundo")));
         }},
        {"loadText", [&] { pane->loadText(QStringLiteral("Hola\r\nmundo"), false); }},
    };
    for (const auto& [way, write] : ways) {
        // Each after a document in another font, the caret in it.
        pane->showHtml(QStringLiteral("<span style=\"font-family:Courier\">Hola</span>"));
        pane->moveCursor(QTextCursor::End);
        write();
        // characterCount includes the closing paragraph separator, so the count minus 2 is the
        // last character written. For Hola\nmundo the count is 11 and position 9 is the final o.
        const int last = pane->document()->characterCount() - 2;
        ASSERT_GT(last, 0) << way;
        EXPECT_EQ(fontFamilyAt(*pane, 0), QStringLiteral("Tahoma")) << way;
        EXPECT_EQ(fontFamilyAt(*pane, last), QStringLiteral("Tahoma")) << way;
    }

    // A language file gives the window another face and size.
    windowFont.setFamilies({QStringLiteral("Courier")});
    windowFont.setPixelSize(20);
    window.setFont(windowFont);
    // After the window font changes, the pane keeps its own family but takes the new 20-pixel
    // size, and the document's default font follows it.
    EXPECT_EQ(pane->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(pane->font().pixelSize(), 20);
    pane->showPlainText(QStringLiteral("Hola"));
    EXPECT_EQ(fontFamilyAt(*pane, 0), QStringLiteral("Tahoma"));
    EXPECT_EQ(pane->document()->defaultFont().pixelSize(), 20);
}

TEST_F(PaneTest, EnterBreaksTheLine) {
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {{Qt::Key_Return, Qt::NoModifier},
                                                                   {Qt::Key_Enter, Qt::KeypadModifier},
                                                                   {Qt::Key_Return, Qt::ShiftModifier}};
    // Plain, from the keypad or with Shift, each key must read back as a line feed between a and
    // b.
    for (const auto& [key, modifiers] : keys) {
        pane.showPlainText(QStringLiteral("ab"));
        QTextCursor cursor = pane.textCursor();
        cursor.setPosition(1);
        pane.setTextCursor(cursor);
        QTest::keyClick(&pane, key, modifiers);
        EXPECT_EQ(pane.toPlainText(), QStringLiteral("a\nb"));
    }
}

TEST(PaneFocusTest, TabMovesFromTheSourceToTheTargetPane) {
    QWidget window;
    auto* source = new TranslationPane(&window);
    auto* target = new TranslationPane(&window);
    window.show();
    window.activateWindow();
    // Focus moves only between widgets of an active window, so the test waits for activation
    // before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    source->setFocus();
    ASSERT_TRUE(source->hasFocus());
    // Tab must move focus to the next pane rather than insert a tab, which would leave a character
    // in the source's text.
    QTest::keyClick(source, Qt::Key_Tab);
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(source->toPlainText(), QString());
}

TEST_F(PaneTest, WriteHtmlFileChoosesTheEncoding) {
    struct Case {
        QString html;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("<p>caf\u00e9</p>"), QByteArray("<p>caf\xE9</p>")},
        {QStringLiteral("<p>\u4e2d!</p>"), QByteArray("\xFF\xFE<\0p\0>\0\x2d\x4e!\0<\0/\0p\0>\0", 20)},
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        const QString fileName = dir.file(QStringLiteral("out.html"));
        // Latin1 is the encoding asked for. The cases compare the file byte for byte for text
        // Latin1 can hold, text with a character it cannot hold, and empty text, which writes an
        // empty file.
        TranslationPane::writeHtmlFile(fileName, c.html, QStringConverter::Latin1);
        EXPECT_EQ(dir.read(QStringLiteral("out.html")), c.bytes) << c.html.toStdString();
    }
}

TEST_F(PaneTest, WriteTextFileWritesUtf8WithoutAMark) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("caf\u00e9\n\u4e2d"), QByteArray("caf\xC3\xA9\n\xE4\xB8\xAD")},
        {QStringLiteral("<b>x</b> &amp;"), QByteArray("<b>x</b> &amp;")},
        {QString(), QByteArray()},
    };
    // Markup is written as given, with no escaping, and empty text gives an empty file.
    for (const Case& c : cases) {
        TranslationPane::writeTextFile(dir.file(QStringLiteral("out.txt")), c.text);
        EXPECT_EQ(dir.read(QStringLiteral("out.txt")), c.bytes) << c.text.toStdString();
    }
}

// What Save writes, Open reads back as the same document.
TEST_F(PaneTest, SavedFilesOpenAgainWithTheSameText) {
    const QString texts[] = {
        QStringLiteral("Hello <world> & you"),
        QStringLiteral("caf\u00e9\nsecond line"),
        QStringLiteral("\u4e2d\u6587 and \u00f1"),
    };
    for (const QString& text : texts) {
        pane.showPlainText(text);
        const QString html = dir.file(QStringLiteral("saved.html"));
        const QString plain = dir.file(QStringLiteral("saved.txt"));
        // The HTML file is written with no encoding given and the plain file gets the plain text;
        // both must open back to the text shown.
        TranslationPane::writeHtmlFile(html, pane.documentHtml());
        TranslationPane::writeTextFile(plain, pane.toPlainText());
        for (const QString& fileName : {html, plain}) {
            TranslationPane other;
            ASSERT_TRUE(open(other, fileName));
            EXPECT_EQ(other.toPlainText(), text) << fileName.toStdString();
        }
    }
    // In the system code page when every character converts.
    pane.showPlainText(QStringLiteral("Hello <world> & you"));
    TranslationPane::writeHtmlFile(dir.file(QStringLiteral("system.html")), pane.documentHtml());
    QStringEncoder system(QStringConverter::System);
    // The expected bytes are the document encoded in the system code page. The test stops when
    // that encoding reports an error, since the comparison only holds when every character
    // converts.
    const QByteArray expected = system.encode(pane.documentHtml());
    ASSERT_FALSE(system.hasError());
    EXPECT_EQ(dir.read(QStringLiteral("system.html")), expected);
}

TEST_F(PaneTest, AFileThatCannotBeWrittenRaisesNamingIt) {
    // The folder missing does not exist, so neither writer can create the file.
    const QString fileName = dir.file(QStringLiteral("missing/saved.html"));
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"html", [&] { TranslationPane::writeHtmlFile(fileName, QStringLiteral("<p>x</p>")); }},
        {"text", [&] { TranslationPane::writeTextFile(fileName, QStringLiteral("x")); }},
    };
    for (const auto& [what, write] : writes) {
        try {
            write();
            ADD_FAILURE() << what << ": no error raised";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(fileName)))
                << what << ": " << error.message().toStdString();
        }
        // A failed write must leave no file under the name.
        EXPECT_FALSE(QFile::exists(fileName)) << what;
    }
}

TEST_F(PaneTest, ReadingWhatIsNoFileGivesNothing) {
    // A missing file, a folder and an empty name give no value, while an existing empty file gives
    // an empty string, so no text and empty text stay apart.
    const QString names[] = {dir.file(QStringLiteral("missing.txt")), dir.path(), QString()};
    for (const QString& name : names)
        EXPECT_FALSE(TranslationPane::readFileText(name).has_value()) << name.toStdString();
    dir.write(QStringLiteral("empty.txt"), QByteArray());
    EXPECT_EQ(TranslationPane::readFileText(dir.file(QStringLiteral("empty.txt"))), QString());
}

TEST_F(PaneTest, TextFilesShowMarkupLiterallyAndHtmlFilesAsHtml) {
    dir.write(QStringLiteral("a.txt"), "<b>x</b> &amp;\r\nsecond line");
    dir.write(QStringLiteral("a.HTML"), "<html><body><b>x</b> &amp;<br>second line</body></html>");
    // The .txt file keeps its markup and entity literal and turns \r\n into \n; the .HTML file,
    // capitals and all, is parsed, so its entity and <br> resolve.
    ASSERT_TRUE(open(pane, dir.file(QStringLiteral("a.txt"))));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("<b>x</b> &amp;\nsecond line"));
    // Open rewrites the document with the header line appended; the text stays literal.
    pane.showHtml(pane.documentHtml() + Meta);
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("<b>x</b> &amp;\nsecond line"));

    ASSERT_TRUE(open(pane, dir.file(QStringLiteral("a.HTML"))));
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("x &\nsecond line"));
}

TEST_F(PaneTest, ReadFileTextDecodesByByteOrderMarkThenUtf8ThenEightBit) {
    const QByteArray files[] = {
        QByteArray("\xFF\xFEh\0\xE9\0!\0", 8),
        QByteArray("\xEF\xBB\xBFh\xC3\xA9!"),
        QByteArray("h\xC3\xA9!"),
        QByteArray("h\xE9!"),
    };
    for (const QByteArray& bytes : files) {
        dir.write(QStringLiteral("enc.txt"), bytes);
        EXPECT_EQ(TranslationPane::readFileText(dir.file(QStringLiteral("enc.txt"))),
                  QStringLiteral("h\u00e9!"))
            << bytes.toHex().toStdString();
    }
}

TEST_F(PaneTest, BinaryFilesOpenWithoutFailing) {
    // The bytes come from a fixed seed, so a failure repeats with the same data.
    QByteArray bytes(256 * 1024, '\0');
    QRandomGenerator random(42);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    for (const QString& name : {QStringLiteral("blob.txt"), QStringLiteral("blob.html")}) {
        dir.write(name, bytes);
        EXPECT_TRUE(open(pane, dir.file(name)));
        // Appending the header line as Open does must cope with the binary content too.
        pane.showHtml(pane.documentHtml() + Meta);
    }
    ASSERT_TRUE(open(pane, dir.file(QStringLiteral("blob.txt"))));
    // Reading the binary file as text must keep most of it: more characters than half its bytes.
    EXPECT_GT(pane.toPlainText().size(), bytes.size() / 2);
}

TEST_F(PaneTest, PrintGoesThroughTheDialogToThePrinter) {
    pane.showPlainText(QStringLiteral("printed text"));
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    for (const bool accepted : {true, false}) {
        QFile::remove(pdf);
        // The hook takes the dialog's place: it checks that the pane is the parent, points the
        // printer at a PDF file and returns whether the dialog was accepted.
        Dialogs::setPrintHook([&](QWidget* parent, QPrinter& printer) {
            EXPECT_EQ(parent, &pane);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return accepted;
        });
        EXPECT_EQ(pane.printDocument(), accepted);
        // A PDF is written only when the dialog was accepted; removing the file before each pass
        // keeps an earlier pass from satisfying the check.
        EXPECT_EQ(dir.read(QStringLiteral("out.pdf")).startsWith("%PDF"), accepted);
    }
}

} // namespace
