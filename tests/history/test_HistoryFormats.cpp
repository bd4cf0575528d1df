// The history's pure rules: the search expression, the stored and exported forms of entries and
// their dictionary entries, the source text and the retention cutoff.

#include "history/HistoryFormats.h"
#include "platform/LanguageText.h"
#include "history/HistoryMessages.h"
#include "platform/IniFile.h"
#include "support/QStringPrinter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

using namespace HistoryFormats;

// Each whitespace-separated word becomes a double-quoted phrase with any inner quotes doubled, so
// words such as AND, NEAR( or col:umn are matched literally instead of being read as query syntax.
// Only the last word gets a trailing star, which makes it a prefix. Words made only of signs like
// * ( ) " : ^ - are dropped, and if nothing is left the result is empty. Control characters split
// words, so a\x01b\x7f yields "a" "b"*.
TEST(HistoryFtsMatch, EveryWordIsAQuotedPhraseAndTheLastAPrefix) {
    const struct {
        const char* typed;
        const char* match;
    } rows[] = {
        {"", ""},
        {"   \t\n ", ""},
        {"cancion", "\"cancion\"*"},
        {"la canción", "\"la\" \"canción\"*"},
        {"\"quoted\"", "\"\"\"quoted\"\"\"*"},
        {"a\"b", "\"a\"\"b\"*"},
        {"NEAR(a b)", "\"NEAR(a\" \"b)\"*"},
        {"x AND y OR NOT z", "\"x\" \"AND\" \"y\" \"OR\" \"NOT\" \"z\"*"},
        {"* ( ) \" : ^ -", ""},
        {"word*", "\"word*\"*"},
        {"(unbalanced", "\"(unbalanced\"*"},
        {"col:umn", "\"col:umn\"*"},
        {"日本語 ok", "\"日本語\" \"ok\"*"},
        {"a\x01"
         "b\x7f",
         "\"a\" \"b\"*"},
    };
    // The typed text is streamed after a failure so the broken row can be found.
    for (const auto& row : rows)
        EXPECT_EQ(ftsMatch(QString::fromUtf8(row.typed)), QString::fromUtf8(row.match)) << row.typed;
}

TEST(HistorySourceText, TrimsWhatTheEnginesDoNotGet) {
    // Characters with codes up to 32 are removed from both ends, including tabs and CR LF.
    EXPECT_EQ(sourceText(QStringLiteral(" \t\n house \r\n")), QStringLiteral("house"));
    // NUL and 0x1f are trimmed as well, while the inner space stays.
    EXPECT_EQ(sourceText(QString(QChar(0)) + QStringLiteral("a b") + QChar(0x1f)), QStringLiteral("a b"));
    EXPECT_EQ(sourceText(QStringLiteral("\u00a0word\u00a0")), QStringLiteral("\u00a0word\u00a0"))
        << "only codes up to 32 are trimmed, as for the engines";
    // The hash depends only on the characters, so a string view and a QString with the same text
    // agree; it is case-sensitive.
    EXPECT_EQ(sourceHash(u"house"), sourceHash(QStringLiteral("house")));
    EXPECT_NE(sourceHash(u"house"), sourceHash(u"House"));
    // Pinned to a constant so that hashes stored in one run still match in the next.
    EXPECT_EQ(sourceHash(u""), qint64(14695981039346656037ULL)) << "a fixed function, the same in every run";
}

// The cutoff keeps the time of day and moves back whole calendar days; zero or negative days give
// an invalid date-time instead of a cutoff.
TEST(HistoryRetention, CutoffIsThatManyDaysBeforeNow) {
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_FALSE(retentionCutoff(now, 0).isValid());
    EXPECT_FALSE(retentionCutoff(now, -5).isValid());
    // Thirty days back from noon crosses the short month and still lands at noon.
    EXPECT_EQ(retentionCutoff(now, 30), QDateTime(QDate(2026, 1, 30), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(retentionCutoff(now, 365), QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC));
}

// Each row is one entry's list of senses, each a part of speech with its alternatives. The rows
// cover the empty list, empty and null strings, the separators of the text form, a backslash,
// leading spaces, newlines, tabs, HTML, non-Latin text, emoji and NUL. Other tests pick rows by
// index, so reordering them changes what those tests check.
const QList<QList<WordSense>> SenseRows = {
    {},
    {{QStringLiteral("noun"), {QStringLiteral("casa"), QStringLiteral("vivienda")}}},
    {{QStringLiteral("noun"), {QStringLiteral("casa")}},
     {QStringLiteral("verb"), {QStringLiteral("alojar")}}},
    {{QStringLiteral("noun"), {}}},
    {{QStringLiteral("noun"), {QString()}}},
    {{QString(), {QStringLiteral("x")}}},
    {{QStringLiteral("a:b;c"), {QStringLiteral("x, y"), QStringLiteral("\\"), QStringLiteral(" lead")}}},
    {{QStringLiteral("phrase"), {QStringLiteral("línea\nnueva\ttab"), QStringLiteral("<b>&amp;</b>\"")}}},
    {{QStringLiteral("名词"), {QStringLiteral("房子"), QStringLiteral("😀"), QString(QChar(0)) + u'z'}}},
};

// Every row must survive the JSON form, the one-line text form and a full Anki export and
// re-import unchanged.
TEST(HistorySenses, RoundTripThroughEveryForm) {
    for (const QList<WordSense>& senses : SenseRows) {
        const QString text = sensesToText(senses);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(sensesFromJson(sensesToJson(senses)), senses);
        EXPECT_EQ(sensesFromText(text), senses);
        HistoryEntry e;
        e.source = QStringLiteral("w");
        e.favourite = true;
        e.senses = senses;
        const auto anki = fromAnki(toAnki({e}));
        // The single entry must come back as exactly one entry before its senses are compared.
        ASSERT_TRUE(anki && anki->size() == 1);
        EXPECT_EQ(anki->first().senses, senses);
    }
    // Senses are joined as part, colon and alternatives, with alternatives separated by ", " and
    // parts by "; ".
    EXPECT_EQ(sensesToText(SenseRows.at(2)), QStringLiteral("noun: casa; verb: alojar"));
    // Text that is not JSON, or JSON of the wrong shape, gives an empty list rather than an error.
    EXPECT_TRUE(sensesFromJson(QStringLiteral("{not json")).isEmpty());
    EXPECT_TRUE(sensesFromJson(QStringLiteral("[[1,2],\"x\"]")).isEmpty());
}

// A field is quoted only when it holds a comma, a quote, CR or LF, and quotes inside it are
// doubled; tabs and non-ASCII text stay bare.
TEST(HistoryCsv, FieldsAreQuotedAsRfc4180Says) {
    const struct {
        const char* text;
        const char* field;
    } rows[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\""},
        {"tab\there", "tab\there"},
        {"ñ 中", "ñ 中"},
    };
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(csvField(text), QString::fromUtf8(row.field)) << row.text;
        // Placing the field between two others checks that csvRecords reads it back as exactly one
        // field with the original text.
        EXPECT_EQ(csvRecords(QStringLiteral("x,") + csvField(text) + QStringLiteral(",y\r\n")),
                  (QList<QStringList>{{QStringLiteral("x"), text, QStringLiteral("y")}}))
            << row.text;
    }
    // Records may end in LF or CRLF, a CRLF inside quotes is kept as data, and "" is read as an
    // empty field.
    EXPECT_EQ(csvRecords(u"a,b\nc,\"d\r\ne\"\r\n\"\",f"),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")},
                                  {QStringLiteral("c"), QStringLiteral("d\r\ne")},
                                  {QString(), QStringLiteral("f")}}));
}

// Entries with every kind of awkward text, for both export formats.
QList<HistoryEntry> awkwardEntries() {
    // The texts target each format: separators and quotes for CSV, line breaks and tabs for the
    // Anki rows, HTML and entities for Anki fields, a line that looks like an Anki header, a
    // right-to-left mark, NUL and DEL.
    const QStringList texts = {QStringLiteral("house"),
                               QStringLiteral("comma, \"quote\" and 'apostrophe'"),
                               QStringLiteral("line\nbreak\r\nand CR\rlone"),
                               QStringLiteral("tab\there\tand\t"),
                               QStringLiteral("<br> &amp; <b>html</b> &#9; &"),
                               QStringLiteral("#separator:comma"),
                               QStringLiteral("canción 中文 繁體 😀 \u202e rtl"),
                               QString(QChar(0)) + QStringLiteral("nul") + QChar(0) + QChar(0x7f),
                               QStringLiteral("\"starts with a quote")};
    QList<HistoryEntry> entries;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        HistoryEntry e;
        // Entries are whole days apart and carry milliseconds, so the export must keep millisecond
        // precision.
        e.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC).addDays(i);
        e.direction = i % 2 ? HistoryDirection::SpanishToEnglish : HistoryDirection::EnglishToSpanish;
        e.engine = HistoryEngine(i % 3);
        e.fallback = i == 4;
        e.favourite = true;
        e.source = texts.at(i);
        // The result is the text list read backwards, so every text is tried in both columns.
        e.result = texts.at(texts.size() - 1 - i);
        // There are as many texts as sense rows, so each row is used exactly once.
        e.senses = SenseRows.at(i % SenseRows.size());
        entries.append(e);
    }
    return entries;
}

TEST(HistoryExport, CsvRoundTripsEveryField) {
    const QList<HistoryEntry> entries = awkwardEntries();
    const QByteArray csv = toCsv(entries);
    // The header fixes the column order that parseExport relies on.
    EXPECT_TRUE(csv.startsWith("time,direction,engine,fallback,favourite,source,result,entries\r\n"));
    // The first entry shows each field's form: the time in UTC with milliseconds, the direction
    // code, the engine name, and the flags written as 0 or 1.
    EXPECT_TRUE(csv.contains("2026-01-02T03:04:05.678Z,en-es,web,0,1,house,"));
    const auto back = parseExport(csv);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, entries);
    // A UTF-8 byte-order mark before the header is skipped.
    EXPECT_EQ(parseExport("\xef\xbb\xbf" + csv), entries) << "a byte-order mark an editor added";
}

TEST(HistoryExport, AnkiTextRoundTripsWhatItCarries) {
    QList<HistoryEntry> entries = awkwardEntries();
    const QByteArray anki = toAnki(entries);
    EXPECT_TRUE(anki.startsWith("#separator:tab\n#html:true\n#tags column:3\nhouse\t"));
    for (const QByteArray& line : anki.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#')) {
            // Tabs inside the texts must be encoded, so each note line has exactly three columns.
            EXPECT_EQ(line.count('\t'), 2) << "front, back and tags only: " << line.constData();
        }
        // The entries compare equal after parsing, so CR and NUL must be carried in encoded form
        // rather than raw.
        EXPECT_FALSE(line.contains('\r'));
        EXPECT_FALSE(line.contains('\0'));
    }
    const auto back = parseExport(anki);
    ASSERT_TRUE(back);
    // The Anki file has no time and no fallback mark; the rest comes back.
    for (HistoryEntry& e : entries) {
        e.time = {};
        e.fallback = false;
    }
    EXPECT_EQ(*back, entries);
}

TEST(HistoryExport, AnkiFieldsAreHtml) {
    // Besides the usual escapes, newlines become <br> and tabs become &#9;.
    EXPECT_EQ(ankiField(QStringLiteral("a<b>&\"\n\t")), QStringLiteral("a&lt;b&gt;&amp;&quot;<br>&#9;"));
    // Reading back accepts <br> in any case and with a slash, and decodes decimal and hex
    // character references and known entities. Unknown entities and a bare & are left as they are.
    EXPECT_EQ(ankiText(u"x<BR/>y<br />z&#x41;&#66;&lt;&unknown;&"), QStringLiteral("x\ny\nzAB<&unknown;&"));
    HistoryEntry e;
    e.source = QStringLiteral("house");
    e.result = QStringLiteral("casa");
    e.senses = SenseRows.at(1);
    // The back holds the result, a rule and the senses text; the tags column names the direction
    // and engine.
    EXPECT_EQ(toAnki({e}), QByteArray("#separator:tab\n#html:true\n#tags column:3\n"
                                      "house\tcasa<hr>noun: casa, vivienda\tparlivo en-es web\n"));
}

TEST(HistoryExport, OtherFilesAreNotTakenForAnExport) {
    // Empty input, plain text, JSON, a CSV with another header and UTF-16 byte-order bytes are all
    // refused.
    for (const char* file : {"", "hello", "{\"json\":1}", "source,result\nx,y\n", "\xff\xfe"})
        EXPECT_FALSE(parseExport(QByteArray(file))) << file;
    // With the right header, a bad direction or a short record drops only that record, while an
    // unreadable time does not drop it.
    const auto partly = fromCsv("time,direction,engine,fallback,favourite,source,result,entries\r\n"
                                "x,en-es,web,0,0,a,b,\r\n"
                                "x,xx-yy,web,0,0,c,d,\r\n"
                                "x,es-en,web,0,0,too few\r\n");
    ASSERT_TRUE(partly);
    ASSERT_EQ(partly->size(), 1) << "records that cannot be read are left out";
    EXPECT_EQ(partly->first().source, QStringLiteral("a"));
}

// The built-in English texts are the English file's.
TEST(HistoryMessages, EnglishFileCarriesTheBuiltInTexts) {
    // Each default is a name=text line whose text must equal that key in the TfrmMain section of
    // the English language file.
    const QString english = TempAppDir::buildDirectory() + QStringLiteral("/Languages/English.lng");
    for (const QString& line : HistoryMessages::Defaults()) {
        const QString name = line.section(u'=', 0, 0);
        EXPECT_EQ(IniFile::readString(english, QStringLiteral("TfrmMain"), name, QString()),
                  line.section(u'=', 1))
            << name.toStdString();
    }
    // fill puts the argument into the message's placeholder.
    EXPECT_EQ(MessageText::fill(HistoryMessages::English(HistoryMessages::FromHistory),
                                    {QStringLiteral("3/1/26")}),
              QStringLiteral("From history (3/1/26)"));
}

} // namespace
