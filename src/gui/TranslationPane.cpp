#include "gui/TranslationPane.h"

#include "gui/Dialogs.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextList>

namespace {

// Qt writes this marker into its own HTML. It switches Qt's reader into an editor mode that drops
// line feeds from text appended after the document (Open appends a header line to it); without
// it the document reads back the same and appended text follows the usual HTML rules.
const QString QtRichTextMarker = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />");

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

} // namespace

TranslationPane::TranslationPane(QWidget* parent) : QTextEdit(parent) {
    setTabChangesFocus(true);
}

QString TranslationPane::exactText() const {
    QString text = document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xfdd0 ||
            c.unicode() == 0xfdd1)
            c = u'\n';
    }
    return text;
}

void TranslationPane::showPlainText(const QString& text) {
    // QTextEdit inserts plain text in the format at the caret; the text must come in bare.
    clear();
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
}

void TranslationPane::replaceText(const QString& text) {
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
    setTextCursor(cursor);
}

QString TranslationPane::documentHtml() const {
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

void TranslationPane::showHtml(const QString& html) {
    setHtml(html);
}

void TranslationPane::loadText(const QString& content, bool isHtml) {
    if (isHtml)
        showHtml(content);
    else
        showPlainText(content);
}

std::optional<QString> TranslationPane::readFileText(const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeFileText(file.readAll());
}

void TranslationPane::writeHtmlFile(const QString& fileName, const QString& html) {
    writeHtmlFile(fileName, html, QStringConverter::System);
}

void TranslationPane::writeHtmlFile(const QString& fileName, const QString& html,
                                    QStringConverter::Encoding eightBitEncoding) {
    QStringEncoder eightBit(eightBitEncoding);
    QByteArray bytes = eightBit.encode(html);
    if (eightBit.hasError()) {
        QStringEncoder utf16(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE", 2) + QByteArray(utf16.encode(html));
    }
    writeFile(fileName, bytes);
}

void TranslationPane::writeTextFile(const QString& fileName, const QString& text) {
    writeFile(fileName, text.toUtf8());
}

bool TranslationPane::printDocument() {
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs::print(this, printer))
        return false;
    print(&printer);
    return printer.printerState() != QPrinter::Error;
}

#include "moc_TranslationPane.cpp"
