#include "translation/TranslationText.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTextDocument>

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// The document's characters as they stand (no-break spaces stay), with its line and paragraph
// breaks as line feeds.
QString shownText(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
    }
    return text;
}

// What a pane shows when the translation is written as one rich-text division broken by <br>, and
// the escape sequences are then cleaned in the shown text: the meaning the display text keeps.
QString shownAsRichText(const QString& translation) {
    QString text = translation;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QStringLiteral("<br>"));
    for (QString& line : lines)
        line = line.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    QTextDocument document;
    document.setHtml(QStringLiteral("<div>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</div>"));
    return DecodeEscapeSequences(shownText(document));
}

QString shownAsPlainText(const QString& translation) {
    QTextDocument document;
    document.setPlainText(TranslationToDisplayText(translation));
    return shownText(document);
}

TEST(TranslationText, DisplayTextShowsWhatRichTextShowed) {
    const QString rows[] = {
        QStringLiteral("Hola mundo"),
        QStringLiteral("  sangría<br>   <br><br>fin  "),
        QStringLiteral("a\t\tb\r\nc\rd\n\ne"),
        QStringLiteral("<b>negrita</b> &amp; fin &lt;"),
        QStringLiteral("a \\u0026lt; b \\U0026AMP;lt; \\u0026lt;br\\u0026gt; c"),
        QStringLiteral("sin\u00a0\u00a0romper \u3000ideográfico\u2028línea\u2029párrafo"),
        QStringLiteral("<br>"),
        QStringLiteral("<BR>mayúsculas"),
        QString(),
    };
    for (const QString& row : rows)
        EXPECT_EQ(shownAsPlainText(row), shownAsRichText(row)) << row.toStdString();
}

// Texts made of the pieces where rich text and plain text could part ways.
TEST(TranslationText, DisplayTextAgreesOnMixedPieces) {
    const QString pieces[] = {
        QStringLiteral("a"),      QStringLiteral(" "),       QStringLiteral("  "),
        QStringLiteral("\t"),     QStringLiteral("\r"),      QStringLiteral("\n"),
        QStringLiteral("\r\n"),   QStringLiteral("<br>"),    QStringLiteral("\u00a0"),
        QStringLiteral("\u2028"), QStringLiteral("\u2029"),  QStringLiteral("\u3000"),
        QStringLiteral("\f"),     QStringLiteral("&amp;"),   QStringLiteral("<"),
        QStringLiteral("é"),      QStringLiteral("\\u003d"), QStringLiteral("\\u0026gt;")};
    QRandomGenerator random(20261217);
    for (int row = 0; row < 400; ++row) {
        QString text;
        const int length = random.bounded(1, 12);
        for (int i = 0; i < length; ++i)
            text += pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(shownAsPlainText(text), shownAsRichText(text)) << text.toUtf8().toHex(' ').toStdString();
    }
}

TEST(TranslationText, DisplayTextHasOneLinePerBreak) {
    EXPECT_EQ(TranslationToDisplayText(QStringLiteral("uno<br>  dos\r\ntres\n")),
              QStringLiteral("uno\ndos\ntres\n"));
}

} // namespace
