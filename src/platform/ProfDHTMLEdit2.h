#pragma once

#include <QString>
#include <QTextEdit>

// The HTML editor pane: a small HTML document the user edits, with exactly the operations the
// program calls on it. Plain text uses "\n" between lines.
class TProfDHTMLEdit2 : public QTextEdit {
    Q_OBJECT
public:
    explicit TProfDHTMLEdit2(QWidget* parent = nullptr);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QString GetPlainText() const;
    void SetPlainText(const QString& text);
    QString GetDocumentHTML() const;
    void SetDocumentHTML(const QString& html);
    // A bare name means the program's directory; false when the file is missing.
    bool LoadFromFile(const QString& path);
    // Asks for a file name (empty when cancelled) and writes GetDocumentHTML there.
    QString SaveAs(const QString& folder = QString());
    bool PrintDocument();
    void SetFontName(const QString& name);
    bool FindText(const QString& text, bool wholeWord, bool matchCase);
    bool FindNext();
    void ReplaceSelection(const QString& text);
    void BeginUpdate();
    void EndUpdate();
    void SetFocus();

    // Writes `html` to `fileName` in the system 8-bit code page when every character converts,
    // else as FF FE and UTF-16 little-endian. Raises Exception when the file cannot be written.
    static void WriteHtmlFile(const QString& fileName, const QString& html);

private:
    int m_tag = 0;
    int m_updateDepth = 0;
    QString m_findText;
    bool m_findWholeWord = false;
    bool m_findMatchCase = false;
    bool m_searching = false;
};
