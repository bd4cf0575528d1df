#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// The values the history keeps. The history sees neither the settings nor the engines, so
// direction and engine have enums of their own, with the numbers the database stores.
enum class HistoryDirection { EnglishToSpanish = 0, SpanishToEnglish = 1 };
enum class HistoryEngine { Web = 0, Offline = 1, Libre = 2 };

// One part of speech of a word's dictionary entry: "noun" with "casa", "vivienda".
struct WordSense {
    QString partOfSpeech;
    QStringList alternatives;
    bool operator==(const WordSense&) const = default;
};

struct HistoryEntry {
    qint64 id = 0;  // the database's; 0 for an entry not stored yet
    QDateTime time; // when it was translated (UTC); invalid: the moment it is stored
    HistoryDirection direction = HistoryDirection::EnglishToSpanish;
    HistoryEngine engine = HistoryEngine::Web; // the engine chosen
    bool fallback = false;                     // the offline engine stepped in for it
    bool favourite = false;
    QString source; // as the engine got it (trimmed: historySourceText)
    QString result;
    QList<WordSense> senses; // the dictionary entries, for one word or a short phrase
    // Listings (pages and searches) cut source and result at HistoryListingLength characters;
    // HistoryStore::entry gives the whole entry.
    bool truncated = false;

    // The engine whose answer this is: a fallback result is the offline engine's.
    HistoryEngine producer() const { return fallback ? HistoryEngine::Offline : engine; }
    bool operator==(const HistoryEntry&) const = default;
};

// What the history panel shows: the words searched for (each a word or the start of one, accents
// folded: "cancion" finds "canción"; empty: everything), and the filters. Newest first.
struct HistoryQuery {
    QString text;
    std::optional<HistoryDirection> direction;
    bool favouritesOnly = false;
    bool operator==(const HistoryQuery&) const = default;
};

// Where a page of a listing ends; the next page starts after it. Default: from the newest.
struct HistoryCursor {
    qint64 id = 0; // the last entry's: ids follow time
    bool atStart() const { return id == 0; }
};

struct HistoryPage {
    QList<HistoryEntry> entries;
    HistoryCursor next; // after the last entry
    bool more = false;  // a next page may hold entries
};

// A stored answer for the text about to be translated ("From history (date)").
struct HistoryHit {
    qint64 id = 0;
    QString result;
    QList<WordSense> senses;
    QDateTime time;
};

// Something the user is to be told, as a message key of the main window's messages
// (HistoryMessages) with the texts its "%s" take.
struct HistoryNotice {
    QString key;
    QStringList args;
    bool operator==(const HistoryNotice&) const = default;
};

inline constexpr int HistoryListingLength = 2000;

Q_DECLARE_METATYPE(HistoryNotice)
