#pragma once

#include <QString>
#include <QStringConverter>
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
};
