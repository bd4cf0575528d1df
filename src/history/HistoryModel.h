#pragma once

#include "history/HistoryEntry.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class HistoryStore;

// The history panel's table: the entries a query finds, newest first, fetched a page at a time
// from the store's worker thread as the view scrolls (canFetchMore/fetchMore), so that it shows
// at once over any number of entries and never holds them all. It starts over when the query
// changes and when the store says entries were added or removed by others (HistoryStore::changed).
//
// Columns: the time (a QDateTime in local time), the direction, the engine, the source, the
// result (one line each; the tooltip has more) and the favourite (a check box that marks and
// unmarks it). Removing rows deletes their entries; undoRemove() puts the last ones back.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TimeColumn,
        DirectionColumn,
        EngineColumn,
        SourceColumn,
        ResultColumn,
        FavouriteColumn,
        ColumnCount
    };
    enum Role { IdRole = Qt::UserRole + 1 };
    static constexpr int PageSize = 200;

    // The texts the model shows, in the interface language (the window sets them; English by default).
    struct Labels {
        QStringList headers = {QStringLiteral("Time"),        QStringLiteral("Direction"),
                               QStringLiteral("Engine"),      QStringLiteral("Source"),
                               QStringLiteral("Translation"), QStringLiteral("Favourite")};
        QStringList directions = {QStringLiteral("English → Spanish"), QStringLiteral("Spanish → English")};
        QStringList engines = {QStringLiteral("Web service"), QStringLiteral("Offline"),
                               QStringLiteral("LibreTranslate"),
                               QStringLiteral("Offline (service unreachable)")};
    };

    explicit HistoryModel(HistoryStore* store, QObject* parent = nullptr);

    void setQuery(const HistoryQuery& query);
    const HistoryQuery& query() const { return m_query; }
    void setLabels(const Labels& labels);
    // Starts over with the same query.
    void reload();
    // A page has been asked for and has not come yet.
    bool loading() const { return m_pending; }

    // The listed entry (texts cut at HistoryListingLength: HistoryStore::entry has it whole).
    const HistoryEntry& entryAt(int row) const { return m_rows.at(row); }

    // Deletes the entries of `rows`; they can be put back with undoRemove() until the next removal.
    void removeEntries(QList<int> rows);
    bool canUndoRemove() const { return !m_removed.isEmpty(); }
    void undoRemove();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

Q_SIGNALS:
    // A page came and its rows were added; `first` for the first page of a query.
    void pageLoaded(bool first);
    // The entries of the last removal are kept for undoRemove().
    void removalUndoable(bool undoable);

private:
    void requestPage();

    QPointer<HistoryStore> m_store;
    HistoryQuery m_query;
    Labels m_labels;
    QList<HistoryEntry> m_rows;
    HistoryCursor m_next;
    bool m_more = true;
    bool m_pending = false;
    quint64 m_generation = 0; // pages asked for an earlier query are dropped
    QList<HistoryEntry> m_removed;
};
