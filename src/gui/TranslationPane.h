#pragma once

#include <QString>
#include <QStringConverter>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>
#include <optional>

// The HTML editor pane: a small HTML document the user edits, with exactly the operations the
// program calls on it. Plain text uses "\n" between lines. Every operation completes before it
// returns, so a pane is never busy and never times out.
class TranslationPane : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit TranslationPane(QWidget* parent = nullptr);
    ~TranslationPane() override;

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString GetPlainText() const;
    void SetPlainText(const QString& text);
    // The body's text exactly as it stands: lines separated by "\n", no-break spaces kept (which
    // GetPlainText turns into blanks).
    QString GetExactText() const;
    // The body becomes `text` as plain text, without the formats of what it replaces; "\r\n" and
    // "\r" are line breaks. One undo step: Ctrl+Z brings back what the pane held.
    void PastePlainText(const QString& text);
    // Empties the pane as one undo step and leaves it in its normal format, as a fresh pane.
    void Clear() { PastePlainText(QString()); }
    // The document as a complete HTML page. Text appended after it ("<div>...</div>") shows after
    // the document's own text when the result is set back with SetDocumentHTML.
    QString GetDocumentHTML() const;
    void SetDocumentHTML(const QString& html);
    // A bare name means the program's directory; false when the file is missing. A .htm or .html
    // file is read as HTML, any other as text.
    bool LoadFromFile(const QString& path);
    // A file's text as LoadFromFile reads it (BOM, UTF-8, else the system code page); nothing when
    // it is missing or cannot be read.
    static std::optional<QString> ReadFileText(const QString& fileName);
    // The document becomes `content`, read as HTML or as text.
    void LoadText(const QString& content, bool isHtml) { replaceDocument(content, isHtml); }
    // Asks for a file name (empty when cancelled) and writes GetDocumentHTML there. `filter` and
    // `title` give the dialog's file types ("Description|*.a;*.b") and caption in the interface
    // language; empty ones mean "HTML files" and the dialog's own caption.
    QString SaveAs(const QString& folder = QString(), const QString& filter = QString(),
                   const QString& title = QString());
    bool PrintDocument();
    // With a selection the selected text takes the font; without one it becomes the pane's font,
    // for the text typed next and for documents set later.
    void SetFontName(const QString& name);
    // Searches the displayed text, not the HTML source, and selects the match.
    bool FindText(const QString& text, bool wholeWord, bool matchCase);
    // Searches on from one character after the selection's start (from the caret when nothing is
    // selected); forgets the search when nothing more is found.
    bool FindNext();
    // Replaces the selection by `text` as plain text; the caret ends up after it.
    void ReplaceSelection(const QString& text);
    // Nestable. Until the outermost EndUpdate the pane does not redraw, and the edits made in
    // between form one undo step.
    void BeginUpdate();
    void EndUpdate();
    void SetFocus();

    // Writes `html` to `fileName` in the system 8-bit code page when every character converts,
    // else as FF FE and UTF-16 little-endian. Raises Exception when the file cannot be written.
    static void WriteHtmlFile(const QString& fileName, const QString& html);
    // Writes `text` to `fileName` in UTF-8. Raises Exception when the file cannot be written.
    static void WriteTextFile(const QString& fileName, const QString& text);
    // The same with the 8-bit code page given.
    static void WriteHtmlFile(const QString& fileName, const QString& html,
                              QStringConverter::Encoding eightBitEncoding);

    // TEMPORARY new names until the pane branch lands.
    QString exactText() const { return GetExactText(); }
    void showPlainText(const QString& t) { SetPlainText(t); }
    void replaceText(const QString& t) { PastePlainText(t); }
    QString documentHtml() const { return GetDocumentHTML(); }
    void showHtml(const QString& h) { SetDocumentHTML(h); }
    void loadText(const QString& c, bool h) { LoadText(c, h); }
    static std::optional<QString> readFileText(const QString& f) { return ReadFileText(f); }
    bool printDocument() { return PrintDocument(); }
    static void writeHtmlFile(const QString& f, const QString& h) { WriteHtmlFile(f, h); }
    static void writeTextFile(const QString& f, const QString& t) { WriteTextFile(f, t); }

private:
    class SearchText;

    void replaceDocument(const QString& content, bool isHtml);
    QTextCursor workCursor() const;
    void setWorkCursor(const QTextCursor& cursor);
    void openEditBlock();
    void closeEditBlock();
    SearchText& searchText();
    bool findFrom(qsizetype from);
    void forgetSearch();
    void documentContentsChanged();

    int m_tag = 0;
    int m_updateDepth = 0;
    QString m_findText;
    bool m_findWholeWord = false;
    bool m_findMatchCase = false;
    bool m_searching = false;
    // While an update bracket is open the selection lives here, so that the widget neither
    // scrolls nor lays out the document after every step.
    QTextCursor m_bracketCursor;
    bool m_editBlockOpen = false;
    bool m_ownEdit = false;
    std::unique_ptr<SearchText> m_searchText;
};
