#include "gui/Dialogs.h"
#include "platform/Exception.h"
#include "gui/TranslationPane.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QPrinter>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The header line the program writes before every document it puts into a pane.
const QString Meta =
    QStringLiteral("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\" />");

QString div(const QString& text) {
    return QStringLiteral("<div>") + text + QStringLiteral("</div>");
}

// The program's clean-up of escape sequences: find, then replace and find on until none is left.
int replaceAll(TranslationPane& pane, const QString& sequence, const QString& replacement) {
    int count = 0;
    if (!pane.FindText(sequence, false, false))
        return count;
    do {
        pane.ReplaceSelection(replacement);
        ++count;
    } while (pane.FindNext());
    return count;
}

QString fontFamilyAt(const TranslationPane& pane, int position) {
    QTextCursor cursor(pane.document());
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? pane.document()->defaultFont().family() : families.constFirst();
}

class PaneTest : public ::testing::Test {
protected:
    void TearDown() override {
        Dialogs::setFileHook({});
        Dialogs::setPrintHook({});
    }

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
    for (const QString& text : texts) {
        pane.SetPlainText(text);
        EXPECT_EQ(pane.GetPlainText(), text);
        pane.SetDocumentHTML(pane.GetDocumentHTML());
        EXPECT_EQ(pane.GetPlainText(), text);
        EXPECT_FALSE(pane.GetPlainText().contains(QChar::ParagraphSeparator));
        EXPECT_FALSE(pane.GetPlainText().contains(QChar::LineSeparator));
    }
}

TEST_F(PaneTest, DocumentRoundTripKeepsTextAndMarkup) {
    pane.SetDocumentHTML(Meta + div(QStringLiteral("Hello <b>world</b><br>second &amp; last")));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("Hello world\nsecond & last"));
    const QString html = pane.GetDocumentHTML();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE"))) << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>"))) << html.toStdString();

    pane.SetDocumentHTML(html);
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("Hello world\nsecond & last"));
    EXPECT_EQ(pane.GetDocumentHTML(), html);
    QTextCursor cursor(pane.document());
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
        pane.SetDocumentHTML(c.first);
        pane.SetDocumentHTML(pane.GetDocumentHTML() + c.appended);
        EXPECT_EQ(pane.GetPlainText(), c.shown) << c.appended.toStdString();
    }
}

TEST_F(PaneTest, HeaderLineAloneShowsNothing) {
    pane.SetPlainText(QStringLiteral("something"));
    pane.SetDocumentHTML(Meta);
    EXPECT_EQ(pane.GetPlainText(), QString());
    pane.SetDocumentHTML(QString());
    EXPECT_EQ(pane.GetPlainText(), QString());
}

TEST_F(PaneTest, ResultWrittenAfterSettingTheFontShowsInThatFont) {
    pane.show();
    pane.SetPlainText(QString());
    pane.BeginUpdate();
    pane.SetFontName(QStringLiteral("Tahoma"));
    pane.SetDocumentHTML(Meta);
    const QString header = pane.GetDocumentHTML();
    pane.SetDocumentHTML(header + div(QStringLiteral("Hola<br>mundo")));
    pane.EndUpdate();
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("Hola\nmundo"));
    EXPECT_EQ(fontFamilyAt(pane, 0), QStringLiteral("Tahoma"));
    EXPECT_EQ(fontFamilyAt(pane, 5), QStringLiteral("Tahoma"));
}

TEST_F(PaneTest, FontNameOnASelectionChangesOnlyTheSelection) {
    pane.SetPlainText(QStringLiteral("one two"));
    const QString before = fontFamilyAt(pane, 0);
    ASSERT_TRUE(pane.FindText(QStringLiteral("two"), false, false));
    pane.SetFontName(QStringLiteral("Courier"));
    EXPECT_EQ(fontFamilyAt(pane, 4), QStringLiteral("Courier"));
    EXPECT_EQ(fontFamilyAt(pane, 0), before);
}

TEST_F(PaneTest, EntitySequencesAreReplacedAsPlainText) {
    struct Case {
        QString shown;
        QString sequence;
        QString replacement;
        int count;
        QString result;
    };
    const QString lt = QStringLiteral("\\u0026lt;");
    const Case cases[] = {
        {QStringLiteral("a \\u0026lt; b"), lt, QStringLiteral("<"), 1, QStringLiteral("a < b")},
        {QStringLiteral("\\U0026LT;b\\u0026Gt;x\\u0026lT;"), lt, QStringLiteral("<"), 2,
         QStringLiteral("<b\\u0026Gt;x<")},
        {QStringLiteral("\\u0026lt;\\u0026lt;\\u0026lt;"), lt, QStringLiteral("<"), 3, QStringLiteral("<<<")},
        {QStringLiteral("line \\u0026lt;\nnext \\u0026lt;"), lt, QStringLiteral("<"), 2,
         QStringLiteral("line <\nnext <")},
        {QStringLiteral("\\u0026amp;lt;"), QStringLiteral("\\u0026amp;"), QStringLiteral("&"), 1,
         QStringLiteral("&lt;")},
        {QStringLiteral("nothing here"), lt, QStringLiteral("<"), 0, QStringLiteral("nothing here")},
    };
    for (const bool bracket : {true, false}) {
        for (const Case& c : cases) {
            pane.SetPlainText(c.shown);
            if (bracket)
                pane.BeginUpdate();
            EXPECT_EQ(replaceAll(pane, c.sequence, c.replacement), c.count) << c.shown.toStdString();
            if (bracket)
                pane.EndUpdate();
            EXPECT_EQ(pane.GetPlainText(), c.result) << c.shown.toStdString();
        }
    }
    // The replacement is text: a "<" never opens a tag.
    pane.SetPlainText(QStringLiteral("\\u0026lt;b\\u0026gt;bold"));
    replaceAll(pane, lt, QStringLiteral("<"));
    replaceAll(pane, QStringLiteral("\\u0026gt;"), QStringLiteral(">"));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("<b>bold"));
    pane.SetDocumentHTML(pane.GetDocumentHTML());
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("<b>bold"));
}

TEST_F(PaneTest, FindSearchesTheDisplayedText) {
    pane.SetDocumentHTML(Meta + div(QStringLiteral("a &amp; <i>b</i>")));
    EXPECT_FALSE(pane.FindText(QStringLiteral("amp"), false, false));
    EXPECT_FALSE(pane.FindText(QStringLiteral("<i>"), false, false));
    EXPECT_TRUE(pane.FindText(QStringLiteral("& b"), false, false));
    EXPECT_EQ(pane.textCursor().selectedText(), QStringLiteral("& b"));
}

TEST_F(PaneTest, FindOptionsWholeWordAndMatchCase) {
    struct Case {
        bool wholeWord;
        bool matchCase;
        QList<int> starts;
    };
    // "Cat concat cat. CATS cat"
    const Case cases[] = {
        {false, false, {0, 7, 11, 16, 21}},
        {true, false, {0, 11, 21}},
        {false, true, {7, 11, 21}},
        {true, true, {11, 21}},
    };
    pane.SetPlainText(QStringLiteral("Cat concat cat. CATS cat"));
    for (const Case& c : cases) {
        QList<int> starts;
        for (bool found = pane.FindText(QStringLiteral("cat"), c.wholeWord, c.matchCase); found;
             found = pane.FindNext())
            starts << pane.textCursor().selectionStart();
        EXPECT_EQ(starts, c.starts) << c.wholeWord << c.matchCase;
    }
}

TEST_F(PaneTest, FindNextStartsOneAfterTheSelectionAndForgetsWhenDone) {
    pane.SetPlainText(QStringLiteral("aaa"));
    ASSERT_TRUE(pane.FindText(QStringLiteral("aa"), false, false));
    EXPECT_EQ(pane.textCursor().selectionStart(), 0);
    ASSERT_TRUE(pane.FindNext()); // overlapping match, one character on
    EXPECT_EQ(pane.textCursor().selectionStart(), 1);
    EXPECT_FALSE(pane.FindNext());
    pane.SetPlainText(QStringLiteral("aa aa aa"));
    EXPECT_FALSE(pane.FindNext()); // forgotten
    EXPECT_FALSE(pane.FindText(QStringLiteral("zz"), false, false));
    EXPECT_FALSE(pane.FindNext());
    EXPECT_FALSE(pane.FindText(QString(), false, false));
}

TEST_F(PaneTest, FindFollowsEditsMadeOutsideThePane) {
    pane.SetPlainText(QStringLiteral("x one"));
    ASSERT_TRUE(pane.FindText(QStringLiteral("one"), false, false));
    QTextCursor cursor(pane.document());
    cursor.insertText(QStringLiteral("inserted "));
    ASSERT_TRUE(pane.FindText(QStringLiteral("one"), false, false));
    EXPECT_EQ(pane.textCursor().selectionStart(), 11);
    // A replacement whose line breaks the document counts differently is read afresh.
    pane.ReplaceSelection(QStringLiteral("two\r\nthree"));
    EXPECT_TRUE(pane.FindText(QStringLiteral("x"), false, false));
    EXPECT_EQ(pane.textCursor().selectionStart(), 9);
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("inserted x two\nthree"));
    EXPECT_TRUE(pane.FindText(QStringLiteral("three"), false, false));
    EXPECT_EQ(pane.textCursor().selectionStart(), 15);
}

TEST_F(PaneTest, UpdateBracketsNestAndFormOneUndoStep) {
    pane.resize(300, 200);
    pane.show();
    pane.SetPlainText(QStringLiteral("x and x and x"));
    EXPECT_TRUE(pane.updatesEnabled());
    pane.BeginUpdate();
    EXPECT_FALSE(pane.updatesEnabled());
    EXPECT_FALSE(pane.viewport()->updatesEnabled());
    pane.BeginUpdate();
    EXPECT_EQ(replaceAll(pane, QStringLiteral("x"), QStringLiteral("yy")), 3);
    pane.EndUpdate();
    EXPECT_FALSE(pane.updatesEnabled());
    ASSERT_TRUE(pane.FindText(QStringLiteral("and"), true, false));
    pane.ReplaceSelection(QStringLiteral("or"));
    pane.EndUpdate();
    EXPECT_TRUE(pane.updatesEnabled());
    EXPECT_TRUE(pane.viewport()->updatesEnabled());
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("yy or yy and yy"));
    // The widget's caret shows where the last step left it.
    EXPECT_EQ(pane.textCursor().position(), 5);

    pane.document()->undo();
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("x and x and x"));
    EXPECT_FALSE(pane.document()->isUndoAvailable());

    // An unmatched EndUpdate changes nothing.
    pane.EndUpdate();
    pane.BeginUpdate();
    EXPECT_FALSE(pane.updatesEnabled());
    pane.EndUpdate();
    EXPECT_TRUE(pane.updatesEnabled());
}

TEST_F(PaneTest, FindInsideABracketFollowsEditsMadePastThePane) {
    pane.SetPlainText(QStringLiteral("a b a"));
    pane.BeginUpdate();
    ASSERT_TRUE(pane.FindText(QStringLiteral("b"), false, false));
    pane.ReplaceSelection(QStringLiteral("c"));
    QTextCursor(pane.document()).insertText(QStringLiteral("xy "));
    ASSERT_TRUE(pane.FindText(QStringLiteral("a"), false, false));
    ASSERT_TRUE(pane.FindNext());
    pane.ReplaceSelection(QStringLiteral("d"));
    pane.EndUpdate();
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("xy a c d"));
}

TEST_F(PaneTest, FindInsideABracketSelectsWhenItCloses) {
    pane.SetPlainText(QStringLiteral("alpha beta"));
    pane.BeginUpdate();
    ASSERT_TRUE(pane.FindText(QStringLiteral("BETA"), false, false));
    EXPECT_FALSE(pane.textCursor().hasSelection());
    pane.EndUpdate();
    EXPECT_EQ(pane.textCursor().selectedText(), QStringLiteral("beta"));
}

TEST_F(PaneTest, EnterBreaksTheLine) {
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {{Qt::Key_Return, Qt::NoModifier},
                                                                   {Qt::Key_Enter, Qt::KeypadModifier},
                                                                   {Qt::Key_Return, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        pane.SetPlainText(QStringLiteral("ab"));
        QTextCursor cursor = pane.textCursor();
        cursor.setPosition(1);
        pane.setTextCursor(cursor);
        QTest::keyClick(&pane, key, modifiers);
        EXPECT_EQ(pane.GetPlainText(), QStringLiteral("a\nb"));
    }
}

TEST(PaneFocusTest, TabMovesFromTheSourceToTheTargetPane) {
    QWidget window;
    auto* source = new TranslationPane(&window);
    auto* target = new TranslationPane(&window);
    target->setTag(1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    source->SetFocus();
    ASSERT_TRUE(source->hasFocus());
    QTest::keyClick(source, Qt::Key_Tab);
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(source->GetPlainText(), QString());
    EXPECT_EQ(target->property("Tag").toInt(), 1);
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
        TranslationPane::WriteHtmlFile(fileName, c.html, QStringConverter::Latin1);
        EXPECT_EQ(dir.read(QStringLiteral("out.html")), c.bytes) << c.html.toStdString();
    }
}

TEST_F(PaneTest, SaveAsWritesTheDocumentInTheSystemCodePage) {
    pane.SetPlainText(QStringLiteral("Hello <world> & you"));
    Dialogs::FileRequest seen;
    const QString fileName = dir.file(QStringLiteral("saved.html"));
    Dialogs::setFileHook([&](const Dialogs::FileRequest& request) {
        seen = request;
        return fileName;
    });
    EXPECT_EQ(pane.SaveAs(dir.path()), fileName);
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.filter, QStringLiteral("HTML files|*.html;*.htm"));
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("html"));
    EXPECT_EQ(seen.folder, dir.path());
    EXPECT_EQ(seen.parent, &pane);

    QStringEncoder system(QStringConverter::System);
    const QByteArray expected = system.encode(pane.GetDocumentHTML());
    ASSERT_FALSE(system.hasError());
    EXPECT_EQ(dir.read(QStringLiteral("saved.html")), expected);

    // The saved file opens again with the same text.
    TranslationPane other;
    ASSERT_TRUE(other.LoadFromFile(fileName));
    EXPECT_EQ(other.GetPlainText(), QStringLiteral("Hello <world> & you"));
}

TEST_F(PaneTest, SaveAsCancelledWritesNothing) {
    pane.SetPlainText(QStringLiteral("text"));
    Dialogs::setFileHook([](const Dialogs::FileRequest&) { return QString(); });
    EXPECT_EQ(pane.SaveAs(), QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PaneTest, SaveAsRefusedRaisesNamingTheFile) {
    pane.SetPlainText(QStringLiteral("text"));
    const QString fileName = dir.file(QStringLiteral("missing/saved.html"));
    Dialogs::setFileHook([&](const Dialogs::FileRequest&) { return fileName; });
    try {
        pane.SaveAs();
        FAIL() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(fileName)) << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST_F(PaneTest, LoadMissingFileReturnsFalseAndKeepsTheDocument) {
    pane.SetPlainText(QStringLiteral("kept"));
    EXPECT_FALSE(pane.LoadFromFile(dir.file(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(pane.LoadFromFile(QStringLiteral("missing.txt")));
    EXPECT_FALSE(pane.LoadFromFile(dir.path())); // a directory
    EXPECT_FALSE(pane.LoadFromFile(QString()));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("kept"));
}

TEST_F(PaneTest, LoadBareNameReadsFromTheProgramDirectory) {
    dir.write(QStringLiteral("notes.txt"), "from the program directory");
    ASSERT_TRUE(pane.LoadFromFile(QStringLiteral("notes.txt")));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("from the program directory"));
}

TEST_F(PaneTest, LoadTextShowsMarkupLiterallyAndHtmlAsHtml) {
    dir.write(QStringLiteral("a.txt"), "<b>x</b> &amp;\r\nsecond line");
    dir.write(QStringLiteral("a.HTML"), "<html><body><b>x</b> &amp;<br>second line</body></html>");
    ASSERT_TRUE(pane.LoadFromFile(dir.file(QStringLiteral("a.txt"))));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("<b>x</b> &amp;\nsecond line"));
    // Open rewrites the document with the header line appended; the text stays literal.
    pane.SetDocumentHTML(pane.GetDocumentHTML() + Meta);
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("<b>x</b> &amp;\nsecond line"));

    ASSERT_TRUE(pane.LoadFromFile(dir.file(QStringLiteral("a.HTML"))));
    EXPECT_EQ(pane.GetPlainText(), QStringLiteral("x &\nsecond line"));
}

TEST_F(PaneTest, LoadDecodesByByteOrderMarkThenUtf8ThenEightBit) {
    const QByteArray files[] = {
        QByteArray("\xFF\xFEh\0\xE9\0!\0", 8),
        QByteArray("\xEF\xBB\xBFh\xC3\xA9!"),
        QByteArray("h\xC3\xA9!"),
        QByteArray("h\xE9!"),
    };
    for (const QByteArray& bytes : files) {
        dir.write(QStringLiteral("enc.txt"), bytes);
        ASSERT_TRUE(pane.LoadFromFile(dir.file(QStringLiteral("enc.txt"))));
        EXPECT_EQ(pane.GetPlainText(), QStringLiteral("h\u00e9!")) << bytes.toHex().toStdString();
    }
}

TEST_F(PaneTest, LoadBinaryFileDoesNotFail) {
    QByteArray bytes(256 * 1024, '\0');
    QRandomGenerator random(42);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    for (const QString& name : {QStringLiteral("blob.txt"), QStringLiteral("blob.html")}) {
        dir.write(name, bytes);
        EXPECT_TRUE(pane.LoadFromFile(dir.file(name)));
        pane.SetDocumentHTML(pane.GetDocumentHTML() + Meta);
    }
    ASSERT_TRUE(pane.LoadFromFile(dir.file(QStringLiteral("blob.txt"))));
    EXPECT_GT(pane.GetPlainText().size(), bytes.size() / 2);
}

TEST_F(PaneTest, PrintGoesThroughTheDialogToThePrinter) {
    pane.SetPlainText(QStringLiteral("printed text"));
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    Dialogs::setPrintHook([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(pane.PrintDocument());
    EXPECT_TRUE(dir.read(QStringLiteral("out.pdf")).startsWith("%PDF"));

    QFile::remove(pdf);
    Dialogs::setPrintHook([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    EXPECT_FALSE(pane.PrintDocument());
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
