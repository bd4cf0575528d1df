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

// A service's text as plain text: its line breaks as "\n", white space kept, a "<br>" as the
// characters it is, the escape sequences decoded; the pane shows exactly that text.
TEST(TranslationText, ServiceTextToPlainText) {
    const struct {
        QString service;
        QString plain;
    } rows[] = {
        {QStringLiteral("Hola mundo"), QStringLiteral("Hola mundo")},
        {QStringLiteral("  sangría\r\n   \r\n\r\nfin  "), QStringLiteral("  sangría\n   \n\nfin  ")},
        {QStringLiteral("a\t\tb\rc\n\ne"), QStringLiteral("a\t\tb\nc\n\ne")},
        {QStringLiteral("<b>negrita</b> &amp; fin &lt;br&gt; <br>"),
         QStringLiteral("<b>negrita</b> &amp; fin &lt;br&gt; <br>")},
        {QStringLiteral("a \\u0026lt; b \\U0026AMP;lt; \\u0026lt;br\\u0026gt; c \\u0026"),
         QStringLiteral("a < b &lt; <br> c \\u0026")},
        {QStringLiteral("sin\u00a0\u00a0romper \u3000ideográfico"),
         QStringLiteral("sin\u00a0\u00a0romper \u3000ideográfico")},
        {QString(), QString()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ServiceTextToPlainText(row.service), row.plain) << row.service.toStdString();
        QTextDocument document;
        document.setPlainText(ServiceTextToPlainText(row.service));
        EXPECT_EQ(shownText(document), row.plain) << row.service.toStdString();
    }
}

} // namespace
