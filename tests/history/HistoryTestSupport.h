#pragma once

#include "history/HistoryDatabase.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace HistoryTest {

inline HistoryEntry entry(const QString& source, const QString& result,
                          HistoryDirection direction = HistoryDirection::EnglishToSpanish,
                          HistoryEngine engine = HistoryEngine::Web, bool fallback = false) {
    HistoryEntry e;
    e.source = source;
    e.result = result;
    e.direction = direction;
    e.engine = engine;
    e.fallback = fallback;
    return e;
}

// Waits in the event loop until every call made to `store` so far has been carried out.
inline void idle(HistoryStore& store) {
    bool done = false;
    store.whenIdle(nullptr, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
}

// `count` entries written in one transaction, a second apart, the newest last: "entry <n>" with
// words of a small vocabulary, every third from Spanish, every fifth a favourite.
inline void fill(const QString& file, int count, const QDateTime& newest = QDateTime::currentDateTimeUtc()) {
    static const QStringList words = {
        QStringLiteral("house"),  QStringLiteral("canción"), QStringLiteral("river"),
        QStringLiteral("green"),  QStringLiteral("niño"),    QStringLiteral("table"),
        QStringLiteral("window"), QStringLiteral("árbol"),   QStringLiteral("light")};
    QList<HistoryEntry> entries;
    entries.reserve(count);
    for (int n = 0; n < count; ++n) {
        HistoryEntry e =
            entry(QStringLiteral("entry %1 %2 %3").arg(n).arg(words.at(n % 9), words.at(n / 9 % 9)),
                  QStringLiteral("resultado %1").arg(n),
                  n % 3 == 2 ? HistoryDirection::SpanishToEnglish : HistoryDirection::EnglishToSpanish);
        e.favourite = n % 5 == 4;
        e.time = newest.addSecs(n - count + 1);
        entries.append(e);
    }
    HistoryDatabase db(file);
    ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
    const HistoryOutcome<int> added = db.addAll(entries);
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
}

// A temporary folder with the history file's path in it.
class TempHistory {
public:
    QString file() const { return m_dir.path() + QStringLiteral("/data/history.sqlite"); }
    QString folder() const { return m_dir.path() + QStringLiteral("/data"); }
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    // The names in the data folder, sorted.
    QStringList files() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace HistoryTest
