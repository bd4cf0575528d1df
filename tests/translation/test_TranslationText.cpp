#include "translation/TranslationText.h"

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

// The result pane shows a translation as the clipboard gets it: the white space of every line,
// one line per break, escaped markup as text.
TEST(TranslationText, PlainTextIsWhatThePaneShows) {
    const struct {
        QString translation;
        QString shown;
    } rows[] = {
        {QStringLiteral("Hola mundo"), QStringLiteral("Hola mundo")},
        {QStringLiteral("  sangría<br>   <br><br>fin  "), QStringLiteral("  sangría\n   \n\nfin  ")},
        {QStringLiteral("a\t\tb\r\nc\n\ne"), QStringLiteral("a\t\tb\nc\n\ne")},
        {QStringLiteral("<b>negrita</b> &amp; fin &lt;"), QStringLiteral("<b>negrita</b> &amp; fin &lt;")},
        {QStringLiteral("a \\u0026lt; b \\U0026AMP;lt; \\u0026lt;br\\u0026gt; c"),
         QStringLiteral("a < b &lt; <br> c")},
        {QStringLiteral("sin\u00a0\u00a0romper \u3000ideográfico"),
         QStringLiteral("sin\u00a0\u00a0romper \u3000ideográfico")},
        {QStringLiteral("<br>"), QStringLiteral("\n")},
        {QStringLiteral("<BR>mayúsculas"), QStringLiteral("<BR>mayúsculas")},
        {QString(), QString()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TranslationToPlainText(row.translation), row.shown) << row.translation.toStdString();
        QTextDocument document;
        document.setPlainText(TranslationToPlainText(row.translation));
        EXPECT_EQ(shownText(document), row.shown) << row.translation.toStdString();
    }
}

} // namespace
