// The dictionary's readers of the web service's answer and of Apertium's streams. On arbitrary
// text they never fail; every entry they give has words; the bilingual dictionary's input made
// from an analysis is lexical units alone, each read back whole.
#include "translation/Dictionary.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    fprintf(stderr, "%s\ntext=%s\n", what, text.toUtf8().toHex().constData());
    abort();
}

void checkEntries(const QList<DictionaryEntry>& entries, const QString& text) {
    for (const DictionaryEntry& entry : entries) {
        if (entry.terms.isEmpty())
            fail("an entry without terms", text);
        for (const DictionaryTerm& term : entry.terms) {
            if (term.word.trimmed().isEmpty())
                fail("a blank term", text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto entries = Dictionary::FromServiceAnswer(text))
        checkEntries(*entries, text);
    checkEntries(Dictionary::FromBilingual(text), text);
    Dictionary::IsQuery(text);
    if (const std::optional<QString> query = Dictionary::BilingualQuery(text)) {
        const QList<Dictionary::StreamUnit> units = Dictionary::StreamUnits(*query);
        if (units.isEmpty())
            fail("a bilingual query without units", text);
        for (const Dictionary::StreamUnit& unit : units) {
            if (!unit.readings.isEmpty() || unit.surface.isEmpty())
                fail("a bilingual query unit that is not one lexical form", text);
        }
    }
    return 0;
}
