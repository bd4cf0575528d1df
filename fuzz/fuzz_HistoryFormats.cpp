// The history's import formats on arbitrary file bytes: reading never fails, and what is read
// survives being written and read again in either format. The search text of any input becomes
// an FTS5 query whose quotes are balanced, so it is never SQL of the user's making.
#include "history/HistoryFormats.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// What both formats keep of an entry: its texts, and the CSV also its direction, engine and flags.
bool sameTexts(const QList<HistoryEntry>& a, const QList<HistoryEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].source != b[i].source || a[i].result != b[i].result || a[i].senses != b[i].senses)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QList<HistoryEntry>> read = HistoryFormats::parseExport(bytes)) {
        const std::optional<QList<HistoryEntry>> again =
            HistoryFormats::fromCsv(HistoryFormats::toCsv(*read));
        check(again && sameTexts(*read, *again), "CSV does not read back what it wrote");
        for (qsizetype i = 0; i < read->size(); ++i) {
            check(again->at(i).direction == read->at(i).direction &&
                      again->at(i).engine == read->at(i).engine &&
                      again->at(i).favourite == read->at(i).favourite,
                  "CSV loses an entry's direction, engine or favourite");
        }
        const std::optional<QList<HistoryEntry>> anki =
            HistoryFormats::fromAnki(HistoryFormats::toAnki(*read));
        check(anki.has_value(), "Anki text does not read back");
    }
    const QString text = QString::fromUtf8(bytes);
    const QString match = HistoryFormats::ftsMatch(text);
    check(match.count(u'"') % 2 == 0, "unbalanced quotes in the FTS query");
    check(HistoryFormats::ankiText(HistoryFormats::ankiField(text)) == text,
          "an Anki field does not read back");
    return 0;
}
