#include "translation/OfflineText.h"

#include <gtest/gtest.h>

namespace {

TEST(OfflineText, EachNonBlankLineGoesInAsOneEscapedParagraph) {
    EXPECT_EQ(OfflineText::Input({"Hello.", "", "  a<b & \"c\"  ", " \t"}),
              QByteArray("<p>Hello.</p>\n<p>a&lt;b &amp; &quot;c&quot;</p>\n"));
    EXPECT_EQ(OfflineText::Input({"", " "}), QByteArray());
    EXPECT_EQ(OfflineText::Input({"año"}), QByteArray("<p>a\xc3\xb1o</p>\n"));
}

TEST(OfflineText, ParagraphsComeBackInTheirLinesPlaces) {
    QString translation;
    ASSERT_TRUE(OfflineText::Output("<p>Hola.</p>\n<p>  a&lt;b &amp; &quot;c&quot; </p>\n",
                                    {"Hello.  ", "", "\t  a<b & \"c\" \t"}, &translation));
    EXPECT_EQ(translation, QStringLiteral("Hola.  \n\n\t  a<b & \"c\" \t"))
        << "each line's white space stays";

    // Inline tags Apertium kept are not text.
    ASSERT_TRUE(OfflineText::Output("<p>Hola <b>mundo</b></p>", {"Hello world"}, &translation));
    EXPECT_EQ(translation, QStringLiteral("Hola mundo"));

    // Nothing was sent for blank lines alone.
    ASSERT_TRUE(OfflineText::Output("", {"", ""}, &translation));
    EXPECT_EQ(translation, QStringLiteral("\n"));

    for (const char* broken : {"<p>Hola</p>", "<p>Hola</p><p>x</p><p>y</p>", "<p>Hola", "Hola"})
        EXPECT_FALSE(OfflineText::Output(broken, {"Hello", "you"}, &translation)) << broken;
}

TEST(OfflineText, DecodeEntities) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;b&gt;", "<b>"},
        {"&quot;&apos;", "\"'"},
        {"&#241;&#xF1;&#XF1;", "ñññ"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&amp;lt;", "&lt;"}, // once only
        {"& alone; &unknown; &#xD800; &#0; &;", "& alone; &unknown; &#xD800; &#0; &;"},
        {"no entities", "no entities"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfflineText::DecodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(OfflineText, ListsMode) {
    const QByteArray listing = "  eng-spa\n  spa-eng\n  spa-eng_US\n";
    EXPECT_TRUE(OfflineText::ListsMode(listing, QStringLiteral("eng-spa")));
    EXPECT_TRUE(OfflineText::ListsMode(listing, QStringLiteral("spa-eng")));
    EXPECT_FALSE(OfflineText::ListsMode(listing, QStringLiteral("spa-en")));
    EXPECT_FALSE(OfflineText::ListsMode("", QStringLiteral("eng-spa")));
}

} // namespace
