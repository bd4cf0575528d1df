#pragma once

#include "history/HistoryEntry.h"
#include "history/HistoryFormats.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class HistoryWorker;

// The history for the windows: every call returns at once and is carried out, in the order of
// the calls, on a worker thread that owns the database connection (HistoryDatabase). Answers come
// back on the store's thread, to a callback that is dropped when its `context` object is gone
// (no context: always called). Events come as signals.
//
// The file is opened by the first call that needs it; a read never makes it. It is opened with
// the retention prune, which runs again every day while the store lives. The destructor waits
// for the calls made before it, so nothing stored is lost when the program quits.
//
// Settings: "Keep a history" (setKeeping) and the session's private mode (setPrivate). While
// either holds nothing new is written: add, addToWordList and importFrom are refused. Deleting,
// favourites, undo, clearing and reading work whatever they are.
class HistoryStore : public QObject {
    Q_OBJECT
public:
    // The program's history file (AppPaths::historyFile()).
    explicit HistoryStore(QObject* parent = nullptr);
    explicit HistoryStore(const QString& file, QObject* parent = nullptr);
    ~HistoryStore() override;

    const QString& file() const { return m_file; }

    void setKeeping(bool keeping) { m_keeping = keeping; }
    bool keeping() const { return m_keeping; }
    void setPrivate(bool privateMode) { m_private = privateMode; }
    bool isPrivate() const { return m_private; }
    // False when the file was made by a newer version or cannot be opened: off for the run.
    bool available() const { return !m_unavailable; }
    // Whether add() stores anything now.
    bool writing() const { return m_keeping && !m_private && available(); }

    // Forget entries (not favourites) older than `days` days; 0 keeps them all. Applied at once.
    void setRetentionDays(int days);

    enum class AddResult {
        Queued,  // will be stored
        NotKept, // history off, private mode, or not available this run
        TooLong, // longer than HistoryFormats::MaxTextLength: HistoryMessages::TooLong
    };
    // Stores a finished translation. Translate-as-you-type gives each typing run an id
    // (newTypingRun()): an entry with the run of the previous add replaces that entry (unless the
    // user made it a favourite meanwhile), so a run leaves only its last result. 0: an entry of its own.
    // `done` gets the entry's id (0 when it could not be stored).
    AddResult add(const HistoryEntry& entry, quint64 typingRun = 0, QObject* context = nullptr,
                  std::function<void(qint64)> done = {});
    quint64 newTypingRun() { return ++m_lastTypingRun; }
    // "Add to word list": a word with one of its dictionary entries, stored as a favourite.
    AddResult addToWordList(HistoryDirection direction, HistoryEngine engine, const QString& word,
                            const WordSense& sense, QObject* context = nullptr,
                            std::function<void(qint64)> done = {});

    // The newest stored answer to the same text, direction and engine (HistoryDatabase::lookup),
    // for the note "From history (date)".
    void lookup(HistoryDirection direction, HistoryEngine engine, const QString& source, QObject* context,
                std::function<void(std::optional<HistoryHit>)> done);
    void page(const HistoryQuery& query, HistoryCursor cursor, int limit, QObject* context,
              std::function<void(HistoryPage)> done);
    void count(const HistoryQuery& query, QObject* context, std::function<void(qint64)> done);
    void entry(qint64 id, QObject* context, std::function<void(std::optional<HistoryEntry>)> done);

    // Deletes entries; `done` gets them whole, to be given to restore() for Undo.
    void remove(const QList<qint64>& ids, QObject* context = nullptr,
                std::function<void(QList<HistoryEntry>)> done = {});
    void restore(const QList<HistoryEntry>& removed);
    void setFavourite(qint64 id, bool favourite);
    // "Clear history now": every entry, favourites too.
    void clear();

    // Writes what `query` finds (favourites: favouritesOnly) to `path`; `done` gets the notice
    // of a failure (HistoryMessages::ExportFailed), nullopt when written.
    void exportTo(const QString& path, HistoryFormats::ExportFormat format, const HistoryQuery& query,
                  QObject* context, std::function<void(std::optional<HistoryNotice>)> done);
    // Merges a file of either export format; `done` gets how many entries were new, and the
    // notice of a failure.
    void importFrom(const QString& path, QObject* context,
                    std::function<void(int added, std::optional<HistoryNotice>)> done);

    // Calls `done` once every call made before it has been carried out.
    void whenIdle(QObject* context, std::function<void()> done);

Q_SIGNALS:
    // Something the user is to be told; each kind once a run.
    void notice(const HistoryNotice& notice);
    // Entries were added, replaced, restored, imported, pruned or cleared (not for remove() and
    // setFavourite(), whose callers know).
    void changed();

private:
    friend class HistoryWorker;
    template <class Task> void post(Task&& task);
    // Runs `call` with `value` on this thread, unless the context is gone.
    template <class T>
    void deliver(QPointer<QObject> context, bool hasContext, std::function<void(T)> done, T value);
    void tell(const HistoryNotice& notice);

    QString m_file;
    bool m_keeping = true;
    bool m_private = false;
    std::atomic<bool> m_unavailable{false};
    quint64 m_lastTypingRun = 0;
    QSet<QString> m_told;
    QThread m_thread;
    HistoryWorker* m_worker = nullptr; // lives on m_thread; deleted by the destructor
};
