/*
 * Runs the history on a HistoryWorker that lives on the store's own QThread. Each public call
 * packs its arguments into a lambda and queues it onto the worker with post(). Queued calls to one
 * receiver run in the order they were posted, so the work happens in call order. The lambda gets
 * the connection through database(), which opens the file only when needed, does the work, and
 * hands the answer to deliver(). deliver() queues the callback back onto the store's thread. The
 * worker reaches back to the store only through queued tell() and changed() calls, plus the atomic
 * m_unavailable flag.
 */
#include "history/HistoryStore.h"

#include "history/HistoryDatabase.h"
#include "history/HistoryMessages.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <chrono>

// The store's side on the worker thread: the connection, the typing run and the daily prune.
class HistoryWorker : public QObject {
public:
    // Nothing is opened here: the connection has to be made on the worker thread, so it waits for
    // the first database() call.
    HistoryWorker(HistoryStore* store, QString file) : m_store(store), m_file(std::move(file)) {}

    // The open database, opened (and pruned) by the first call that needs it; nullptr when there
    // is no file and `create` is false, or when it cannot be used this run.
    HistoryDatabase* database(bool create) {
        // The HistoryDatabase object is made once and its state is checked on every call. Newer
        // and Unavailable stay as they are, so the file is not tried again this run. Any other
        // state tries open() again with this call's `create`.
        if (!m_db)
            m_db = std::make_unique<HistoryDatabase>(m_file);
        switch (m_db->state()) {
        case HistoryDatabase::State::Open:
            return m_db.get();
        case HistoryDatabase::State::Newer:
        case HistoryDatabase::State::Unavailable:
            return nullptr;
        default:
            break;
        }
        const HistoryDatabase::OpenResult opened = m_db->open(create);
        if (opened.notice)
            tell(*opened.notice);
        // m_unavailable is written here on the worker thread and read by writing() on the store's
        // thread, which is why it is atomic.
        if (opened.state == HistoryDatabase::State::Newer ||
            opened.state == HistoryDatabase::State::Unavailable)
            m_store->m_unavailable = true;
        if (opened.state != HistoryDatabase::State::Open)
            return nullptr;
        // The prune runs once when the file opens, then every 24 hours. The timer is made on the
        // worker thread, so its timeouts run there. Using the timer as the connection's context
        // means the connection ends when shutDown() resets it.
        prune();
        m_daily = std::make_unique<QTimer>();
        m_daily->setInterval(std::chrono::hours(24));
        QObject::connect(m_daily.get(), &QTimer::timeout, m_daily.get(), [this] { prune(); });
        m_daily->start();
        return m_db.get();
    }

    void setRetentionDays(int days) {
        // If the file is not open yet, the new value is only kept; the prune that database() runs
        // when it opens will use it.
        m_retentionDays = days;
        if (m_db && m_db->isOpen())
            prune();
    }

    qint64 add(const HistoryEntry& entry, quint64 typingRun) {
        HistoryDatabase* db = database(true);
        if (!db)
            return 0;
        // An entry replaces another only when its run is non-zero and equals the run of the last
        // successful add. For example, run 7 stores entry A, then a second run-7 add passes A as
        // `replacing`, while a run-8 add passes 0. The run and entry are updated only after a
        // write succeeds, so a failed add leaves the earlier pair in place.
        const qint64 replacing = typingRun != 0 && typingRun == m_typingRun ? m_runEntry : 0;
        const HistoryOutcome<qint64> stored = db->add(entry, replacing);
        if (!wrote(stored))
            return 0;
        m_typingRun = typingRun;
        m_runEntry = stored.value;
        changed();
        return stored.value;
    }

    // Whether a write went well; the first failure of the run is told.
    template <class T> bool wrote(const HistoryOutcome<T>& outcome) {
        // The notice is sent on every failure, but HistoryStore::tell drops repeats of the same
        // key, so the user sees only the first one.
        if (!outcome.ok())
            tell({QLatin1String(HistoryMessages::WriteFailed), {outcome.error}});
        return outcome.ok();
    }

    void prune() {
        const QDateTime cutoff =
            HistoryFormats::retentionCutoff(QDateTime::currentDateTimeUtc(), m_retentionDays);
        // An invalid cutoff means there is nothing to prune. Without an open database, the prune
        // waits until database() opens one.
        if (!cutoff.isValid() || !m_db || !m_db->isOpen())
            return;
        const HistoryOutcome<int> pruned = m_db->prune(cutoff);
        // changed() is sent only when rows were actually deleted, so a prune that finds nothing
        // does not make the views reload.
        if (wrote(pruned) && pruned.value > 0)
            changed();
    }

    void tell(const HistoryNotice& notice) {
        // This is queued onto the store's thread, because m_told and the signals belong there. The
        // destructor waits for the worker thread, so the store is still alive for anything queued
        // before shutdown.
        QMetaObject::invokeMethod(
            m_store, [store = m_store, notice] { store->tell(notice); }, Qt::QueuedConnection);
    }

    void changed() {
        QMetaObject::invokeMethod(
            m_store, [store = m_store] { Q_EMIT store->changed(); }, Qt::QueuedConnection);
    }

    // Closes the connection on its own thread before the thread ends.
    void shutDown() {
        // The timer goes first so that no prune can fire on a closed connection. The connection is
        // then closed on the thread that used it.
        m_daily.reset();
        m_db.reset();
    }

private:
    HistoryStore* m_store;
    QString m_file;
    std::unique_ptr<HistoryDatabase> m_db;
    std::unique_ptr<QTimer> m_daily;
    int m_retentionDays = 0;
    quint64 m_typingRun = 0;
    qint64 m_runEntry = 0;
};

template <class Task> void HistoryStore::post(Task&& task) {
    QMetaObject::invokeMethod(m_worker, std::forward<Task>(task), Qt::QueuedConnection);
}

// This runs on the worker thread and queues `done` onto the store's thread. A QPointer is null
// both when no context was given and when the context was destroyed, so `hasContext` tells these
// apart. The check happens on the store's thread, just before the call.
template <class T>
void HistoryStore::deliver(QPointer<QObject> context, bool hasContext, std::function<void(T)> done, T value) {
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this,
        [context, hasContext, done = std::move(done), value = std::move(value)] {
            if (!hasContext || context)
                done(value);
        },
        Qt::QueuedConnection);
}

HistoryStore::HistoryStore(QObject* parent) : HistoryStore(AppPaths::historyFile(), parent) {}

HistoryStore::HistoryStore(const QString& file, QObject* parent) : QObject(parent), m_file(file) {
    m_thread.setObjectName(QStringLiteral("History"));
    // The worker has no parent, so it can be moved to the thread; the destructor deletes it.
    m_worker = new HistoryWorker(this, m_file);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

HistoryStore::~HistoryStore() {
    // The shutdown is queued behind every task posted before it, so earlier writes finish first.
    // The worker is deleted only after wait() returns, once nothing can run on it any more.
    post([worker = m_worker, thread = &m_thread] {
        worker->shutDown();
        thread->quit();
    });
    m_thread.wait();
    delete m_worker;
}

void HistoryStore::tell(const HistoryNotice& notice) {
    // Repeats are dropped by key for the whole life of the store, whatever the notice's other
    // values are.
    if (m_told.contains(notice.key))
        return;
    m_told.insert(notice.key);
    Q_EMIT this->notice(notice);
}

void HistoryStore::setRetentionDays(int days) {
    post([worker = m_worker, days] { worker->setRetentionDays(days); });
}

HistoryStore::AddResult HistoryStore::add(const HistoryEntry& entry, quint64 typingRun, QObject* context,
                                          std::function<void(qint64)> done) {
    // writing() is checked on the caller's thread when the call is made, not when the task runs.
    if (!writing())
        return AddResult::NotKept;
    if (!HistoryFormats::fitsInHistory(entry))
        return AddResult::TooLong;
    HistoryEntry stamped = entry;
    // The time is stamped when the call is made, not when the worker gets to it. The id is derived
    // from the time, so ids follow the order of the calls.
    if (!stamped.time.isValid())
        stamped.time = QDateTime::currentDateTimeUtc();
    post([this, worker = m_worker, stamped, typingRun, context = QPointer<QObject>(context),
          hasContext = context != nullptr, done = std::move(done)] {
        deliver<qint64>(context, hasContext, done, worker->add(stamped, typingRun));
    });
    return AddResult::Queued;
}

HistoryStore::AddResult HistoryStore::addToWordList(HistoryDirection direction, HistoryEngine engine,
                                                    const QString& word, const WordSense& sense,
                                                    QObject* context, std::function<void(qint64)> done) {
    HistoryEntry entry;
    entry.direction = direction;
    entry.engine = engine;
    entry.favourite = true;
    entry.source = word;
    // An entry with no alternatives gets an empty result (QList::value gives a default). Run 0
    // means it never replaces another entry.
    entry.result = sense.alternatives.value(0);
    entry.senses = {sense};
    return add(entry, 0, context, std::move(done));
}

void HistoryStore::lookup(HistoryDirection direction, HistoryEngine engine, const QString& source,
                          QObject* context, std::function<void(std::optional<HistoryHit>)> done) {
    post([this, worker = m_worker, direction, engine, source, context = QPointer<QObject>(context),
          hasContext = context != nullptr, done = std::move(done)] {
        std::optional<HistoryHit> hit;
        // A read passes create=false, so it never makes the file. With no database, `done` still
        // gets an empty optional.
        if (HistoryDatabase* db = worker->database(false))
            hit = db->lookup(direction, engine, source).value;
        deliver(context, hasContext, done, hit);
    });
}

void HistoryStore::page(const HistoryQuery& query, HistoryCursor cursor, int limit, QObject* context,
                        std::function<void(HistoryPage)> done) {
    post([this, worker = m_worker, query, cursor, limit, context = QPointer<QObject>(context),
          hasContext = context != nullptr, done = std::move(done)] {
        HistoryPage page;
        if (HistoryDatabase* db = worker->database(false))
            page = db->page(query, cursor, limit).value;
        deliver(context, hasContext, done, page);
    });
}

void HistoryStore::count(const HistoryQuery& query, QObject* context, std::function<void(qint64)> done) {
    post([this, worker = m_worker, query, context = QPointer<QObject>(context),
          hasContext = context != nullptr, done = std::move(done)] {
        qint64 n = 0;
        if (HistoryDatabase* db = worker->database(false))
            n = db->count(query).value;
        deliver(context, hasContext, done, n);
    });
}

void HistoryStore::entry(qint64 id, QObject* context, std::function<void(std::optional<HistoryEntry>)> done) {
    post([this, worker = m_worker, id, context = QPointer<QObject>(context), hasContext = context != nullptr,
          done = std::move(done)] {
        std::optional<HistoryEntry> found;
        if (HistoryDatabase* db = worker->database(false))
            found = db->entry(id).value;
        deliver(context, hasContext, done, found);
    });
}

void HistoryStore::remove(const QList<qint64>& ids, QObject* context,
                          std::function<void(QList<HistoryEntry>)> done) {
    post([this, worker = m_worker, ids, context = QPointer<QObject>(context), hasContext = context != nullptr,
          done = std::move(done)] {
        QList<HistoryEntry> removed;
        // If the write fails, `done` gets an empty list, so there is nothing to undo. No changed()
        // is sent here, since the caller updates its own rows.
        if (HistoryDatabase* db = worker->database(false)) {
            const auto outcome = db->remove(ids);
            if (worker->wrote(outcome))
                removed = outcome.value;
        }
        deliver(context, hasContext, done, removed);
    });
}

void HistoryStore::restore(const QList<HistoryEntry>& removed) {
    post([worker = m_worker, removed] {
        // This uses create=true and does not check writing(), so Undo works even while history is
        // off or private.
        if (HistoryDatabase* db = worker->database(true); db && worker->wrote(db->restore(removed)))
            worker->changed();
    });
}

void HistoryStore::setFavourite(qint64 id, bool favourite) {
    post([worker = m_worker, id, favourite] {
        // There is no callback. A failure reaches the user only as the one-time WriteFailed
        // notice.
        if (HistoryDatabase* db = worker->database(false))
            worker->wrote(db->setFavourite(id, favourite));
    });
}

void HistoryStore::clear() {
    post([worker = m_worker] {
        if (HistoryDatabase* db = worker->database(false); db && worker->wrote(db->clear()))
            worker->changed();
    });
}

void HistoryStore::exportTo(const QString& path, HistoryFormats::ExportFormat format,
                            const HistoryQuery& query, QObject* context,
                            std::function<void(std::optional<HistoryNotice>)> done) {
    post([this, worker = m_worker, path, format, query, context = QPointer<QObject>(context),
          hasContext = context != nullptr, done = std::move(done)] {
        QList<HistoryEntry> entries;
        // Without a database the entry list stays empty, and a file with no entries is still
        // written.
        if (HistoryDatabase* db = worker->database(false))
            entries = db->entries(query).value;
        QSaveFile out(path);
        std::optional<HistoryNotice> problem;
        // QSaveFile writes to a temporary file and replaces the target only on commit(). Once a
        // step fails, the short-circuit skips the rest, and the destructor discards the
        // uncommitted file, so an existing file is left unchanged.
        if (!out.open(QIODevice::WriteOnly) || out.write(HistoryFormats::exportAs(format, entries)) < 0 ||
            !out.commit())
            problem = HistoryNotice{QLatin1String(HistoryMessages::ExportFailed), {path}};
        deliver(context, hasContext, done, problem);
    });
}

void HistoryStore::importFrom(const QString& path, QObject* context,
                              std::function<void(int, std::optional<HistoryNotice>)> done) {
    using Answer = std::pair<int, std::optional<HistoryNotice>>;
    std::function<void(Answer)> answer;
    // The two-argument `done` is wrapped so that deliver(), which passes one value, can carry the
    // count and the notice together.
    if (done)
        answer = [done = std::move(done)](const Answer& a) { done(a.first, a.second); };
    if (!writing()) {
        // A refused import still answers asynchronously, with 0 and no notice: the refusal is
        // silent.
        deliver<Answer>(context, context != nullptr, answer, Answer{0, std::nullopt});
        return;
    }
    post([this, worker = m_worker, path, context = QPointer<QObject>(context),
          hasContext = context != nullptr, answer] {
        QFile in(path);
        // A file that cannot be opened and a file that does not parse both give ImportUnreadable.
        const auto parsed =
            in.open(QIODevice::ReadOnly) ? HistoryFormats::parseExport(in.readAll()) : std::nullopt;
        Answer result{0, std::nullopt};
        if (!parsed) {
            result.second = HistoryNotice{QLatin1String(HistoryMessages::ImportUnreadable), {path}};
        } else if (HistoryDatabase* db = worker->database(true)) {
            // Entries that are too long are dropped without a notice. If there is no database, the
            // answer stays at 0 with no notice.
            QList<HistoryEntry> fitting;
            for (const HistoryEntry& e : *parsed) {
                if (HistoryFormats::fitsInHistory(e))
                    fitting.append(e);
            }
            const HistoryOutcome<int> merged = db->merge(fitting);
            if (worker->wrote(merged) && merged.value > 0)
                worker->changed();
            result.first = merged.value;
        }
        deliver(context, hasContext, answer, result);
    });
}

void HistoryStore::whenIdle(QObject* context, std::function<void()> done) {
    std::function<void(bool)> call;
    if (done)
        call = [done = std::move(done)](bool) { done(); };
    // This task runs after every task posted before it. Its answer is queued to the store behind
    // theirs, so their callbacks run before `done`.
    post([this, context = QPointer<QObject>(context), hasContext = context != nullptr, call] {
        deliver(context, hasContext, call, true);
    });
}
