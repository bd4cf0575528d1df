// The dictionary's rules: which texts are looked up, the part-of-speech tables, the web service's
// dt=bd answer and Apertium's analyser and bilingual streams.
#include "support/DictionaryAnswers.h"
#include "support/QStringPrinter.h"
#include "translation/Dictionary.h"
#include "translation/OfflineDictionary.h"

#include <gtest/gtest.h>

namespace {

using DictionaryTest::describe;

// `looked` is whether IsQuery should accept the text as a dictionary query.
struct QueryCase {
    const char* text;
    bool looked;
};

class IsQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(IsQuery, OneToThreeWordsOnOneLine) {
    EXPECT_EQ(Dictionary::IsQuery(QString::fromUtf8(GetParam().text)), GetParam().looked) << GetParam().text;
}

// The rows show the rules. One to three words on a single line are accepted, and surrounding
// spaces are ignored. Punctuation attached to a word still counts, and a tab separates words, so
// "a\tb c" is three words. Four words, empty or blank text, a line break, digits only or
// punctuation only are all rejected.
INSTANTIATE_TEST_SUITE_P(Texts, IsQuery,
                         ::testing::Values(QueryCase{"house", true}, QueryCase{"casa.", true},
                                           QueryCase{"big house", true}, QueryCase{"  New York City ", true},
                                           QueryCase{"¿qué?", true}, QueryCase{"don't", true},
                                           QueryCase{"the big red house", false}, QueryCase{"", false},
                                           QueryCase{"   ", false}, QueryCase{"house\nhome", false},
                                           QueryCase{"12 34", false}, QueryCase{"?!", false},
                                           QueryCase{"a\tb c", true}),
                         [](const auto& row) { return DictionaryTest::rowName(row.index, row.param.text); });

// This is the boundary on length alone. A single word of exactly MaxQueryLength characters passes,
// and one more character fails.
TEST(IsQuery, AWordLongerThanTheLimitIsNotLookedUp) {
    EXPECT_TRUE(Dictionary::IsQuery(QString(Dictionary::MaxQueryLength, u'a')));
    EXPECT_FALSE(Dictionary::IsQuery(QString(Dictionary::MaxQueryLength + 1, u'a')));
}

// Shared by the Apertium tag and the service name tests. `tag` holds whichever string is being
// mapped.
struct TagCase {
    const char* tag;
    PartOfSpeech partOfSpeech;
};

class ApertiumTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(ApertiumTag, NamesItsPartOfSpeech) {
    EXPECT_EQ(Dictionary::FromApertiumTag(QString::fromLatin1(GetParam().tag)), GetParam().partOfSpeech)
        << GetParam().tag;
}

// Each verb tag Apertium uses maps to Verb, and "rel" counts as Pronoun. The last rows show that
// punctuation, number tags like "sg", the empty tag and a differently cased "N" all give Other.
INSTANTIATE_TEST_SUITE_P(
    Tags, ApertiumTag,
    ::testing::Values(TagCase{"n", PartOfSpeech::Noun}, TagCase{"np", PartOfSpeech::ProperNoun},
                      TagCase{"vblex", PartOfSpeech::Verb}, TagCase{"vbser", PartOfSpeech::Verb},
                      TagCase{"vbhaver", PartOfSpeech::Verb}, TagCase{"vbmod", PartOfSpeech::Verb},
                      TagCase{"vbdo", PartOfSpeech::Verb}, TagCase{"vaux", PartOfSpeech::Verb},
                      TagCase{"adj", PartOfSpeech::Adjective}, TagCase{"adv", PartOfSpeech::Adverb},
                      TagCase{"preadv", PartOfSpeech::Adverb}, TagCase{"prn", PartOfSpeech::Pronoun},
                      TagCase{"rel", PartOfSpeech::Pronoun}, TagCase{"pr", PartOfSpeech::Preposition},
                      TagCase{"cnjcoo", PartOfSpeech::Conjunction},
                      TagCase{"cnjsub", PartOfSpeech::Conjunction},
                      TagCase{"cnjadv", PartOfSpeech::Conjunction}, TagCase{"ij", PartOfSpeech::Interjection},
                      TagCase{"det", PartOfSpeech::Determiner}, TagCase{"predet", PartOfSpeech::Determiner},
                      TagCase{"num", PartOfSpeech::Numeral}, TagCase{"abbr", PartOfSpeech::Abbreviation},
                      // Punctuation and anything else name none; tags are matched exactly.
                      TagCase{"sent", PartOfSpeech::Other}, TagCase{"cm", PartOfSpeech::Other},
                      TagCase{"apos", PartOfSpeech::Other}, TagCase{"", PartOfSpeech::Other},
                      TagCase{"N", PartOfSpeech::Other}, TagCase{"sg", PartOfSpeech::Other}),
    [](const auto& row) { return DictionaryTest::rowName(row.index, row.param.tag); });

class ServiceName : public ::testing::TestWithParam<TagCase> {};

TEST_P(ServiceName, NamesItsPartOfSpeech) {
    EXPECT_EQ(Dictionary::FromServiceName(QString::fromLatin1(GetParam().tag)), GetParam().partOfSpeech)
        << GetParam().tag;
}

// Service names are matched without regard to case ("Verb"). Extra inner spaces still match, as in
// "auxiliary  verb" with two spaces. "exclamation" joins "interjection", and an unlisted name such
// as "prefix" gives Other.
INSTANTIATE_TEST_SUITE_P(
    Names, ServiceName,
    ::testing::Values(
        TagCase{"noun", PartOfSpeech::Noun}, TagCase{"Verb", PartOfSpeech::Verb},
        TagCase{"auxiliary  verb", PartOfSpeech::Verb}, TagCase{"adjective", PartOfSpeech::Adjective},
        TagCase{"adverb", PartOfSpeech::Adverb}, TagCase{"pronoun", PartOfSpeech::Pronoun},
        TagCase{"preposition", PartOfSpeech::Preposition}, TagCase{"conjunction", PartOfSpeech::Conjunction},
        TagCase{"interjection", PartOfSpeech::Interjection},
        TagCase{"exclamation", PartOfSpeech::Interjection}, TagCase{"article", PartOfSpeech::Article},
        TagCase{"abbreviation", PartOfSpeech::Abbreviation}, TagCase{"phrase", PartOfSpeech::Phrase},
        TagCase{"prefix", PartOfSpeech::Other}, TagCase{"", PartOfSpeech::Other}),
    [](const auto& row) { return DictionaryTest::rowName(row.index, row.param.tag); });

// `entries` being nullptr means FromServiceAnswer should return no value at all. An empty string
// means a value holding an empty list.
struct AnswerCase {
    const char* name;
    const char* answer;
    const char* entries; // describe()'s text; nullptr: no "dict" member at all
};

class ServiceAnswer : public ::testing::TestWithParam<AnswerCase> {};

// This separates an answer with no "dict" member (nullopt) from one whose "dict" is empty (an
// empty list), which later code can treat differently.
TEST_P(ServiceAnswer, GivesTheTermsInOrderWithTheirReverseTranslations) {
    const std::optional<QList<DictionaryEntry>> entries =
        Dictionary::FromServiceAnswer(QString::fromUtf8(GetParam().answer));
    if (!GetParam().entries) {
        EXPECT_FALSE(entries.has_value());
        return;
    }
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(describe(*entries), QString::fromUtf8(GetParam().entries));
}

// JSON without "dict", non-JSON text and a top-level array all give nullopt. An unknown part of
// speech keeps its name, shown quoted by describe. With no "terms", the entry words are used with
// their reverse translations. Blank, repeated and non-string terms are dropped, and so is a part
// of speech left with no terms.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceAnswer,
    ::testing::Values(
        AnswerCase{"house", HouseAnswer, HouseEntries},
        AnswerCase{"translation_only", R"({"sentences":[{"trans":"casa","orig":"house"}],"src":"en"})",
                   nullptr},
        AnswerCase{"empty_dict", R"({"sentences":[{"trans":"xyzzy"}],"dict":[]})", ""},
        AnswerCase{"not_json", "<html>sorry</html>", nullptr},
        AnswerCase{"array", R"([["casa","en"]])", nullptr},
        AnswerCase{"unknown_part_of_speech_keeps_its_name",
                   R"({"dict":[{"pos":"prefix","terms":["pre-"],"entry":[]}]})", "\"prefix\": pre-"},
        AnswerCase{"entries_without_terms", R"({"dict":[{"pos":"adverb","entry":[{"word":"deprisa",
                   "reverse_translation":["quickly","fast"]},{"word":"rápidamente"}]}]})",
                   "adverb: deprisa[quickly,fast], rápidamente"},
        AnswerCase{"blank_and_repeated_terms_once", R"({"dict":[{"pos":"noun","terms":["casa"," ","casa",7]},
                   {"pos":"verb","terms":[]}]})",
                   "noun: casa"}),
    [](const auto& row) { return std::string(row.param.name); });

// Units are written as surface and readings joined by '/', with units separated by '|'.
struct UnitsCase {
    const char* stream;
    const char* units; // surface/reading|surface/reading
};

class StreamUnits : public ::testing::TestWithParam<UnitsCase> {};

// Rebuilds each unit's text. For example, "^house/house<n><sg>/house<vblex><inf>$" becomes surface
// "house" with two readings, which prints as "house/house<n><sg>/house<vblex><inf>".
TEST_P(StreamUnits, ReadsTheLexicalUnitsBetweenBlanks) {
    QStringList units;
    for (const Dictionary::StreamUnit& unit : Dictionary::StreamUnits(QString::fromUtf8(GetParam().stream)))
        units.append((QStringList(unit.surface) + unit.readings).join(u'/'));
    EXPECT_EQ(units.join(u'|'), QString::fromUtf8(GetParam().units)) << GetParam().stream;
}

// An escaped slash stays escaped inside a unit. Escaped ^ and $ in plain text start no unit. A
// bracketed superblank is skipped even when it contains ^…$. A unit missing its closing $, like
// "^cut/cut<n>", is dropped. Plain text gives no units.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamUnits,
    ::testing::Values(UnitsCase{"^house/house<n><sg>/house<vblex><inf>$^./.<sent>$[][\n]",
                                "house/house<n><sg>/house<vblex><inf>|./.<sent>"},
                      UnitsCase{R"(^a\/b/a\/b<n>$ \^not a unit\$)", R"(a\/b/a\/b<n>)"},
                      UnitsCase{"[^in a superblank$]^x/y$[parlivo:0f]", "x/y"},
                      UnitsCase{"^xyzzy/*xyzzy$ ^cut/cut<n>", "xyzzy/*xyzzy"}, UnitsCase{"plain text", ""}),
    [](const auto& row) { return DictionaryTest::rowName(row.index, row.param.stream); });

// `query` being nullptr means BilingualQuery should return no value, because there is nothing to
// look up.
struct BilingualCase {
    const char* name;
    const char* analysed;
    const char* query; // nullptr: nothing to look up
};

class BilingualQuery : public ::testing::TestWithParam<BilingualCase> {};

// Turns analyser output for one word into input for the bilingual dictionary. Each distinct
// reading becomes its own ^…$ unit, and the units are separated by single spaces.
TEST_P(BilingualQuery, OneUnitPerReadingOfTheOneWord) {
    const std::optional<QString> query = Dictionary::BilingualQuery(QString::fromUtf8(GetParam().analysed));
    if (!GetParam().query) {
        EXPECT_FALSE(query.has_value()) << qPrintable(query.value_or(QString()));
        return;
    }
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(*query, QString::fromUtf8(GetParam().query));
}

// A trailing full stop is ignored. A multiword's queue moves in front of the tags, so
// "look<vblex><inf># for" becomes "look# for<vblex><inf>". A repeated reading appears once. Two
// words, an unknown word (*), compound-only readings (+) and punctuation give no query. Compound
// readings are dropped while the word's other readings stay.
INSTANTIATE_TEST_SUITE_P(
    Analyses, BilingualQuery,
    ::testing::Values(
        BilingualCase{"word_and_full_stop",
                      "^house/house<n><sg>/house<vblex><inf>/house<vblex><pres>$^./.<sent>$",
                      "^house<n><sg>$ ^house<vblex><inf>$ ^house<vblex><pres>$"},
        BilingualCase{"multiword_queue_before_the_tags",
                      "^look for/look<vblex><inf># for/look<vblex><pres># for$",
                      "^look# for<vblex><inf>$ ^look# for<vblex><pres>$"},
        BilingualCase{"multiword_lemma", "^New York/New York<np><loc><sg>$", "^New York<np><loc><sg>$"},
        BilingualCase{"same_reading_once", "^casa/casa<n><f><sg>/casa<n><f><sg>$", "^casa<n><f><sg>$"},
        BilingualCase{"two_words", "^big/big<adj><sint>$ ^house/house<n><sg>$", nullptr},
        BilingualCase{"unknown_word", "^xyzzy/*xyzzy$^./.<sent>$", nullptr},
        BilingualCase{"compound_only", "^don't/do<vbdo><pres>+not<adv>$", nullptr},
        BilingualCase{"compound_left_out", "^del/de<pr>+el<det><def><m><sg>/del<n><m><sg>$",
                      "^del<n><m><sg>$"},
        BilingualCase{"punctuation_only", "^?/?<sent>$", nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

struct FromBilingualCase {
    const char* name;
    const char* translated;
    const char* entries;
};

class FromBilingual : public ::testing::TestWithParam<FromBilingualCase> {};

// Target lemmas are grouped by part of speech in a fixed order, not in input order. For example,
// adverb, noun, adjective input comes out as noun, adjective, adverb. Within a group, lemmas
// follow the stream, as in "casa, cámara".
TEST_P(FromBilingual, GroupsTheTargetLemmasByPartOfSpeech) {
    EXPECT_EQ(describe(Dictionary::FromBilingual(QString::fromUtf8(GetParam().translated))),
              QString::fromUtf8(GetParam().entries));
}

// An '@' target means no translation, so that unit adds nothing. A multiword target loses its '#'.
// An escaped slash is unescaped ("a\/b" gives "a/b"). Sentence punctuation yields no entry.
INSTANTIATE_TEST_SUITE_P(
    Streams, FromBilingual,
    ::testing::Values(
        FromBilingualCase{
            "house",
            "^house<n><sg>/casa<n><f><sg>/cámara<n><f><sg>$ ^house<vblex><inf>/albergar<vblex><inf>$ "
            "^house<vblex><pres>/albergar<vblex><pres>$",
            "noun: casa, cámara; verb: albergar"},
        FromBilingualCase{"in_part_of_speech_order",
                          "^good<adv>/bien<adv>$ ^good<n><sg>/bien<n><m><sg>$ ^good<adj><sint>/bueno<adj>$",
                          "noun: bien; adjective: bueno; adverb: bien"},
        FromBilingualCase{"no_translation", "^take# off<vblex><inf>/@take# off<vblex><inf>$", ""},
        FromBilingualCase{"multiword_target", "^miss<vblex><inf>/echar# de menos<vblex><inf>$",
                          "verb: echar de menos"},
        FromBilingualCase{"escaped_target", R"(^x<n><sg>/a\/b<n><m><sg>$)", "noun: a/b"},
        FromBilingualCase{"punctuation_left_out", "^.<sent>/.<sent>$", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The stages as ApertiumMode::Load gives them for the pair's modes (the "-z" in front).
PipelineStage ltProc(QStringList arguments) {
    // Builds an lt-proc stage with "-z" always placed before the given arguments.
    return {QStringLiteral("/usr/bin/lt-proc"), QStringList{QStringLiteral("-z")} + arguments};
}

// FindDictionaryStages takes the first stage as the analyser only when it is lt-proc, and adds
// "-w" after "-z" so lemmas keep the dictionary's case. It takes the "-b" stage as the bilingual
// dictionary unchanged. It gives nothing if either is missing or the list is empty. The tagger and
// generator are ignored.
TEST(DictionaryStages, AreTheModesAnalyserAndBilingualDictionary) {
    const PipelineStage analyser = ltProc({QStringLiteral("/d/eng-spa.automorf.bin")});
    const PipelineStage tagger{
        QStringLiteral("/usr/bin/apertium-tagger"),
        {QStringLiteral("-z"), QStringLiteral("-g"), QStringLiteral("/d/eng-spa.prob")}};
    const PipelineStage bilingual = ltProc({QStringLiteral("-b"), QStringLiteral("/d/eng-spa.autobil.bin")});
    const PipelineStage generator = ltProc({QStringLiteral("-g"), QStringLiteral("/d/eng-spa.autogen.bin")});

    const auto stages = ApertiumMode::FindDictionaryStages({analyser, tagger, bilingual, generator});
    ASSERT_TRUE(stages.has_value());
    EXPECT_EQ(stages->analyser, ltProc({QStringLiteral("-w"), QStringLiteral("/d/eng-spa.automorf.bin")}))
        << "lemmas in the dictionary's case";
    EXPECT_EQ(stages->bilingual, bilingual);

    EXPECT_FALSE(ApertiumMode::FindDictionaryStages({analyser, tagger, generator}))
        << "no bilingual dictionary";
    EXPECT_FALSE(ApertiumMode::FindDictionaryStages({tagger, bilingual})) << "no analyser first";
    EXPECT_FALSE(ApertiumMode::FindDictionaryStages({}));
}

} // namespace
