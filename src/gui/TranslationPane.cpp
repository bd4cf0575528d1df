#include "gui/TranslationPane.h"

#include "platform/AppDirectory.h"
#include "gui/Dialogs.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <memory>

// The displayed text of the document, position for position, kept in step with the pane's own
// replacements. QTextDocument::find copies a whole paragraph on every call, which makes a
// replace-all loop over one long paragraph quadratic. Here the text is split at a gap: the part
// before it has the replacements applied, the part after it is the text as first read. A loop
// that searches and replaces forwards moves every character across the gap once.
class TranslationPane::SearchText {
public:
    explicit SearchText(QString text) : m_tail(std::move(text)) {}

    qsizetype size() const { return m_head.size() + m_tail.size() - m_tailStart; }

    QChar at(qsizetype pos) const {
        return pos < m_head.size() ? m_head.at(pos) : m_tail.at(m_tailStart + pos - m_head.size());
    }

    void replace(qsizetype pos, qsizetype length, QStringView text) {
        moveGapTo(pos);
        m_tailStart += length;
        m_head += text;
    }

    qsizetype indexOf(QStringView needle, qsizetype from, Qt::CaseSensitivity cs) {
        if (from > size())
            return -1;
        // A match may not straddle the gap, so the search always runs in the part after it.
        if (from < m_head.size())
            moveGapTo(from);
        const qsizetype found = QStringView(m_tail).indexOf(needle, m_tailStart + from - m_head.size(), cs);
        return found < 0 ? -1 : found - m_tailStart + m_head.size();
    }

    // The text as the document shows it in plain text: every break is "\n".
    static QString displayed(QString text) {
        for (QChar& c : text) {
            switch (c.unicode()) {
            case u'\r':
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
            case 0xfdd0: // frame start
            case 0xfdd1: // frame end
                c = u'\n';
                break;
            case QChar::Nbsp:
                c = u' ';
                break;
            default:
                break;
            }
        }
        return text;
    }

private:
    void moveGapTo(qsizetype pos) {
        if (pos >= m_head.size()) {
            const qsizetype count = pos - m_head.size();
            m_head += QStringView(m_tail).mid(m_tailStart, count);
            m_tailStart += count;
        } else {
            // Backwards: rare (a new search from the top), and a plain copy.
            QString tail;
            tail.reserve(size() - pos);
            tail.append(QStringView(m_head).mid(pos));
            tail.append(QStringView(m_tail).mid(m_tailStart));
            m_tail = std::move(tail);
            m_tailStart = 0;
            m_head.truncate(pos);
        }
    }

    QString m_head;
    QString m_tail;
    qsizetype m_tailStart = 0;
};

namespace {

// Qt writes this marker into its own HTML. It switches Qt's reader into an editor mode that drops
// line feeds from text appended after the document, which the program does with every result;
// without it the document reads back the same and appended text follows the usual HTML rules.
const QString QtRichTextMarker = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");

bool isBareName(const QString& path) {
    return !path.contains(u'/') && !path.contains(u'\\') && QFileInfo(path).isRelative();
}

QString decodeFileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringConverter::Utf8);
        return decoder.decode(bytes.mid(3));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Where the system code page is UTF-8 itself, the bytes are taken as Latin-1.
    QStringDecoder system(QStringConverter::System);
    text = system.decode(bytes);
    return system.hasError() ? QString::fromLatin1(bytes) : text;
}

// Written beside the target and renamed at the end, so a failed write leaves an old file whole.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    // Unbuffered: a full disk must fail the write, not slip through a buffer flushed on commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit())
        throw Exception(QStringLiteral("Unable to write to %1: %2")
                            .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

bool isWholeWordAt(QChar before, QChar after) {
    return !before.isLetterOrNumber() && !after.isLetterOrNumber();
}

} // namespace

TranslationPane::TranslationPane(QWidget* parent) : QTextEdit(parent) {
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &TranslationPane::documentContentsChanged);
}

TranslationPane::~TranslationPane() = default;

QString TranslationPane::GetPlainText() const {
    return toPlainText();
}

void TranslationPane::SetPlainText(const QString& text) {
    replaceDocument(text, false);
}

QString TranslationPane::GetExactText() const {
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xfdd0 ||
            c.unicode() == 0xfdd1)
            c = u'\n';
    }
    return text;
}

void TranslationPane::PastePlainText(const QString& text) {
    closeEditBlock();
    m_searchText.reset();
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // What is left is one empty block; it keeps nothing of the old text's formats.
    if (QTextList* list = cursor.currentList())
        list->remove(cursor.block());
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.setCharFormat(QTextCharFormat());
    cursor.insertText(plain);
    cursor.endEditBlock();
    setWorkCursor(cursor);
}

QString TranslationPane::GetDocumentHTML() const {
    QString html = toHtml();
    html.remove(QtRichTextMarker);
    // An empty document still holds one empty paragraph, which would put an empty line before
    // anything appended to it.
    if (document()->isEmpty()) {
        const qsizetype bodyStart = html.indexOf(QStringLiteral("<body"));
        const qsizetype contentStart = bodyStart < 0 ? -1 : html.indexOf(u'>', bodyStart);
        const qsizetype bodyEnd = html.lastIndexOf(QStringLiteral("</body>"));
        if (contentStart >= 0 && bodyEnd > contentStart)
            html.replace(contentStart + 1, bodyEnd - contentStart - 1, QStringLiteral("\n"));
    }
    return html;
}

void TranslationPane::SetDocumentHTML(const QString& html) {
    replaceDocument(html, true);
}

void TranslationPane::replaceDocument(const QString& content, bool isHtml) {
    closeEditBlock();
    m_searchText.reset();
    if (isHtml) {
        setHtml(content);
    } else {
        // QTextEdit inserts plain text in the format at the caret; the text must come in bare.
        clear();
        setCurrentCharFormat(QTextCharFormat());
        setPlainText(content);
    }
    if (m_updateDepth > 0)
        m_bracketCursor = textCursor();
}

bool TranslationPane::LoadFromFile(const QString& path) {
    const QString fileName = isBareName(path) ? AppDirectory::path() + path : path;
    const std::optional<QString> text = ReadFileText(fileName);
    if (!text)
        return false;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    replaceDocument(*text, suffix == u"htm" || suffix == u"html");
    return true;
}

std::optional<QString> TranslationPane::ReadFileText(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeFileText(file.readAll());
}

QString TranslationPane::SaveAs(const QString& folder, const QString& filter, const QString& title) {
    Dialogs::FileRequest request;
    request.save = true;
    request.parent = this;
    request.title = title;
    request.folder = folder;
    request.filter = filter.isEmpty() ? QStringLiteral("HTML files|*.html;*.htm") : filter;
    request.defaultSuffix = QStringLiteral("html");
    const QString fileName = Dialogs::getFileName(request);
    if (fileName.isEmpty())
        return {};
    WriteHtmlFile(fileName, GetDocumentHTML());
    return fileName;
}

void TranslationPane::WriteHtmlFile(const QString& fileName, const QString& html) {
    WriteHtmlFile(fileName, html, QStringConverter::System);
}

void TranslationPane::WriteHtmlFile(const QString& fileName, const QString& html,
                                    QStringConverter::Encoding eightBitEncoding) {
    QStringEncoder eightBit(eightBitEncoding);
    QByteArray bytes = eightBit.encode(html);
    if (eightBit.hasError()) {
        QStringEncoder utf16(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE", 2) + QByteArray(utf16.encode(html));
    }
    writeFile(fileName, bytes);
}

void TranslationPane::WriteTextFile(const QString& fileName, const QString& text) {
    writeFile(fileName, text.toUtf8());
}

bool TranslationPane::PrintDocument() {
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs::print(this, printer))
        return false;
    print(&printer);
    return printer.printerState() != QPrinter::Error;
}

void TranslationPane::SetFontName(const QString& name) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    QTextCursor cursor = workCursor();
    if (cursor.hasSelection()) {
        openEditBlock();
        cursor.mergeCharFormat(format);
        return;
    }
    QFont paneFont = font();
    paneFont.setFamilies(QStringList{name});
    setFont(paneFont);
    cursor.mergeCharFormat(format);
    setWorkCursor(cursor);
}

bool TranslationPane::FindText(const QString& text, bool wholeWord, bool matchCase) {
    m_findText = text;
    m_findWholeWord = wholeWord;
    m_findMatchCase = matchCase;
    m_searching = !text.isEmpty();
    return m_searching && findFrom(0);
}

bool TranslationPane::FindNext() {
    if (!m_searching)
        return false;
    const QTextCursor cursor = workCursor();
    return findFrom(cursor.hasSelection() ? cursor.selectionStart() + 1 : cursor.position());
}

bool TranslationPane::findFrom(qsizetype from) {
    SearchText& text = searchText();
    const Qt::CaseSensitivity cs = m_findMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = m_findText.size();
    for (qsizetype pos = text.indexOf(m_findText, from, cs); pos >= 0;
         pos = text.indexOf(m_findText, pos + 1, cs)) {
        if (m_findWholeWord) {
            const QChar before = pos > 0 ? text.at(pos - 1) : QChar(u' ');
            const QChar after = pos + length < text.size() ? text.at(pos + length) : QChar(u' ');
            if (!isWholeWordAt(before, after))
                continue;
        }
        QTextCursor cursor = workCursor();
        cursor.setPosition(static_cast<int>(pos));
        cursor.setPosition(static_cast<int>(pos + length), QTextCursor::KeepAnchor);
        setWorkCursor(cursor);
        return true;
    }
    forgetSearch();
    return false;
}

void TranslationPane::forgetSearch() {
    m_searching = false;
    m_findText.clear();
}

void TranslationPane::ReplaceSelection(const QString& text) {
    QTextCursor cursor = workCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (m_updateDepth > 0) {
        openEditBlock();
        // Inside the edit block the layout is redone once, when the block closes. Until then
        // every edit would walk the stale lines of its paragraph, which on a long paragraph
        // costs as much as the edit loop itself; they are dropped at once instead.
        for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
             block = block.next()) {
            if (block.layout() && block.layout()->lineCount() > 0)
                block.layout()->clearLayout();
        }
    }
    {
        const QScopedValueRollback<bool> ownEdit(m_ownEdit, true);
        cursor.insertText(text);
    }
    if (m_searchText) {
        // "\r\n" becomes one break in the document; then the text is read afresh.
        if (cursor.position() == start + text.size())
            m_searchText->replace(start, end - start, SearchText::displayed(text));
        else
            m_searchText.reset();
    }
    setWorkCursor(cursor);
}

void TranslationPane::BeginUpdate() {
    if (m_updateDepth++ > 0)
        return;
    setUpdatesEnabled(false);
    m_bracketCursor = textCursor();
}

void TranslationPane::EndUpdate() {
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    closeEditBlock();
    const QTextCursor shown = textCursor();
    if (m_bracketCursor.position() != shown.position() || m_bracketCursor.anchor() != shown.anchor() ||
        m_bracketCursor.charFormat() != shown.charFormat())
        setTextCursor(m_bracketCursor);
    m_bracketCursor = QTextCursor();
    setUpdatesEnabled(true);
}

void TranslationPane::SetFocus() {
    setFocus();
}

QTextCursor TranslationPane::workCursor() const {
    return m_updateDepth > 0 ? m_bracketCursor : textCursor();
}

void TranslationPane::setWorkCursor(const QTextCursor& cursor) {
    if (m_updateDepth > 0)
        m_bracketCursor = cursor;
    else
        setTextCursor(cursor);
}

void TranslationPane::openEditBlock() {
    if (m_updateDepth == 0 || m_editBlockOpen)
        return;
    QTextCursor(document()).beginEditBlock();
    m_editBlockOpen = true;
}

void TranslationPane::closeEditBlock() {
    if (!m_editBlockOpen)
        return;
    m_editBlockOpen = false;
    QTextCursor(document()).endEditBlock();
}

TranslationPane::SearchText& TranslationPane::searchText() {
    // Inside an edit block the document reports changes only when the block closes; a length
    // that no longer matches means someone else edited it meanwhile.
    if (m_searchText && m_searchText->size() != document()->characterCount() - 1)
        m_searchText.reset();
    if (!m_searchText)
        m_searchText = std::make_unique<SearchText>(toPlainText());
    return *m_searchText;
}

void TranslationPane::documentContentsChanged() {
    // The pane's own replacements keep the search text in step; any other change (typing, a new
    // document, the deferred report of an edit block) means reading it afresh.
    if (!m_ownEdit)
        m_searchText.reset();
}

#include "moc_TranslationPane.cpp"
