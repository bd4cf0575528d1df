#pragma once

#include <QFont>
#include <QString>
#include <QStringConverter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

// The source or the result pane: a small HTML document the user edits. Plain text uses "\n"
// between lines; toPlainText() reads it. Tab moves the focus on instead of typing a tab.
class TranslationPane : public QTextEdit {
    Q_OBJECT
public:
    explicit TranslationPane(QWidget* parent = nullptr);

    // The text exactly as it stands: lines separated by "\n", no-break spaces kept (which
    // toPlainText() turns into blanks).
    QString exactText() const;
    // The document becomes `text` as bare text, without the formats of what it replaces.
    void showPlainText(const QString& text);
    // The same as one undo step: Ctrl+Z brings back what the pane held. "\r\n" and "\r" are line
    // breaks. replaceText({}) empties the pane this way; clear() would drop the undo history.
    void replaceText(const QString& text);
    // The document as a complete HTML page. Text appended after it ("<div>...</div>") shows after
    // the document's own text when the page is shown again with showHtml().
    QString documentHtml() const;
    void showHtml(const QString& html);
    // The document becomes `content`, read as HTML or as bare text.
    void loadText(const QString& content, bool isHtml);
    // A file's text, decoded by its byte order mark, else as UTF-8, else in the system code page;
    // nothing when it is missing or cannot be read.
    static std::optional<QString> readFileText(const QString& fileName);
    // Prints the document on the printer the print dialog chooses; false when the dialog is
    // cancelled or the printer fails.
    bool printDocument();

    // Writes `html` to `fileName` in the system 8-bit code page when every character converts,
    // else as FF FE and UTF-16 little-endian. Raises Exception when the file cannot be written.
    static void writeHtmlFile(const QString& fileName, const QString& html);
    // The same with the 8-bit code page given.
    static void writeHtmlFile(const QString& fileName, const QString& html,
                              QStringConverter::Encoding eightBitEncoding);
    // Writes `text` to `fileName` in UTF-8. Raises Exception when the file cannot be written.
    static void writeTextFile(const QString& fileName, const QString& text);

    // Old names, removed once the main window uses the new ones.
    int Tag() const { return property("Tag").toInt(); }
    void setTag(int tag) { setProperty("Tag", tag); }
    QString GetPlainText() const { return toPlainText(); }
    void SetPlainText(const QString& text) { showPlainText(text); }
    QString GetExactText() const { return exactText(); }
    void PastePlainText(const QString& text) { replaceText(text); }
    void Clear() { replaceText({}); }
    QString GetDocumentHTML() const { return documentHtml(); }
    void SetDocumentHTML(const QString& html) { showHtml(html); }
    static std::optional<QString> ReadFileText(const QString& fileName) { return readFileText(fileName); }
    void LoadText(const QString& content, bool isHtml) { loadText(content, isHtml); }
    bool PrintDocument() { return printDocument(); }
    static void WriteHtmlFile(const QString& fileName, const QString& html) { writeHtmlFile(fileName, html); }
    static void WriteTextFile(const QString& fileName, const QString& text) { writeTextFile(fileName, text); }
    void SetFocus() { setFocus(); }
    void SetFontName(const QString& name) {
        QFont family;
        family.setFamilies({name});
        setFont(family);
    }
    bool FindText(const QString& text, bool wholeWord, bool matchCase) {
        m_oldFind = text;
        m_oldFindFlags = {};
        if (wholeWord)
            m_oldFindFlags |= QTextDocument::FindWholeWords;
        if (matchCase)
            m_oldFindFlags |= QTextDocument::FindCaseSensitively;
        return oldFindFrom(0);
    }
    bool FindNext() {
        const QTextCursor cursor = textCursor();
        return oldFindFrom(cursor.hasSelection() ? cursor.selectionStart() + 1 : cursor.position());
    }
    void ReplaceSelection(const QString& text) {
        // Inside BeginUpdate/EndUpdate the replacements form one undo step.
        if (m_oldUpdates > 0 && !m_oldEditBlock) {
            QTextCursor(document()).beginEditBlock();
            m_oldEditBlock = true;
        }
        QTextCursor cursor = textCursor();
        cursor.insertText(text);
        setTextCursor(cursor);
    }
    void BeginUpdate() { ++m_oldUpdates; }
    void EndUpdate() {
        if (m_oldUpdates == 0 || --m_oldUpdates > 0 || !m_oldEditBlock)
            return;
        m_oldEditBlock = false;
        QTextCursor(document()).endEditBlock();
    }

private:
    bool oldFindFrom(int from) {
        const QTextCursor found =
            m_oldFind.isEmpty() ? QTextCursor() : document()->find(m_oldFind, from, m_oldFindFlags);
        if (found.isNull()) {
            m_oldFind.clear();
            return false;
        }
        setTextCursor(found);
        return true;
    }
    QString m_oldFind;
    QTextDocument::FindFlags m_oldFindFlags;
    int m_oldUpdates = 0;
    bool m_oldEditBlock = false;
};
