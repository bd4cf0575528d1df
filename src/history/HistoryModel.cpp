/*
 * Presents history entries as a table model that loads them from a HistoryStore a page at a time.
 * The constructor asks for the first page and reloads on every store change, and setQuery also
 * reloads. Each request carries the generation number current when it was made, and reload raises
 * that number, so a page that arrives after a reset is dropped. Removing rows takes them out of
 * the model at once and then asks the store to remove their ids; the entries the store reports
 * back can be restored once with undoRemove.
 */
#include "history/HistoryModel.h"

#include "history/HistoryStore.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype TooltipLength = 500;

// Table cells show the source and result on one line, with newlines, carriage returns and tabs
// turned into blanks.
QString oneLine(const QString& text) {
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    return line;
}

} // namespace

HistoryModel::HistoryModel(HistoryStore* store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store) {
    connect(store, &HistoryStore::changed, this, &HistoryModel::reload);
    requestPage();
}

void HistoryModel::setQuery(const HistoryQuery& query) {
    m_query = query;
    reload();
}

void HistoryModel::setLabels(const Labels& labels) {
    m_labels = labels;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void HistoryModel::reload() {
    beginResetModel();
    m_rows.clear();
    m_next = {};
    m_more = true;
    m_pending = false;
    ++m_generation;
    endResetModel();
    requestPage();
}

void HistoryModel::requestPage() {
    // At most one request is in flight at a time, and none is made when the last page reported no
    // more entries or there is no store.
    if (!m_store || m_pending || !m_more)
        return;
    m_pending = true;
    const quint64 generation = m_generation;
    m_store->page(m_query, m_next, PageSize, this, [this, generation](const HistoryPage& page) {
        // A reply from before the latest reload is ignored and leaves m_pending as reload set it.
        if (generation != m_generation)
            return;
        m_pending = false;
        m_more = page.more;
        m_next = page.next;
        // first tells listeners that this page is the first since a reset, even when it is empty.
        const bool first = m_rows.isEmpty();
        if (!page.entries.isEmpty()) {
            beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.entries.size() - 1));
            m_rows.append(page.entries);
            endInsertRows();
        }
        Q_EMIT pageLoaded(first);
    });
}

void HistoryModel::removeEntries(QList<int> rows) {
    // Sorting in descending order and removing duplicates lets each removal leave the lower rows
    // still to be removed at their indices; e.g. rows 2, 5, 2 become 5, 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<qint64> ids;
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= m_rows.size())
            continue;
        ids.append(m_rows.at(row).id);
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    if (ids.isEmpty() || !m_store)
        return;
    m_store->remove(ids, this, [this](const QList<HistoryEntry>& removed) {
        // Only the last removal can be undone: each new one replaces the kept entries.
        m_removed = removed;
        Q_EMIT removalUndoable(!m_removed.isEmpty());
    });
}

void HistoryModel::undoRemove() {
    if (m_removed.isEmpty() || !m_store)
        return;
    // The kept entries are handed to the store and cleared, so a second undo does nothing.
    m_store->restore(std::exchange(m_removed, {}));
    Q_EMIT removalUndoable(false);
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const HistoryEntry& e = m_rows.at(index.row());
    if (role == IdRole)
        return e.id;
    if (index.column() == FavouriteColumn)
        return role == Qt::CheckStateRole ? QVariant(e.favourite ? Qt::Checked : Qt::Unchecked) : QVariant();
    // Tooltips show the first 500 characters of the full text, with line breaks kept.
    if (role == Qt::ToolTipRole && (index.column() == SourceColumn || index.column() == ResultColumn))
        return (index.column() == SourceColumn ? e.source : e.result).left(TooltipLength);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        return e.time.toLocalTime();
    case DirectionColumn:
        return m_labels.directions.value(int(e.direction));
    case EngineColumn:
        // A fallback result uses the label at index 3, whatever its engine.
        return m_labels.engines.value(e.fallback ? 3 : int(e.engine));
    case SourceColumn:
        return oneLine(e.source);
    case ResultColumn:
        return oneLine(e.result);
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_labels.headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == FavouriteColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool HistoryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != FavouriteColumn || role != Qt::CheckStateRole || !m_store)
        return false;
    HistoryEntry& e = m_rows[index.row()];
    // Only the favourite column's checkbox is editable; the row is updated and the store is told
    // at once, without waiting for a reply.
    e.favourite = value.toInt() == Qt::Checked;
    m_store->setFavourite(e.id, e.favourite);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

bool HistoryModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    QList<int> rows;
    for (int r = row; r < row + count; ++r)
        rows.append(r);
    removeEntries(rows);
    return true;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
    // Views ask for more rows only when the store reported more, no request is pending and a store
    // exists.
    return !parent.isValid() && m_more && !m_pending && m_store;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid())
        requestPage();
}
