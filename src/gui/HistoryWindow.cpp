/*
 * Builds the history window over a paged HistoryModel that shares the window's HistoryStore, and
 * turns its controls into queries and store calls. The search field, direction list and favourites
 * box each rebuild one HistoryQuery and hand it to the model. When the model reports a first page,
 * the store is asked for a count for the status line. Opening, exporting and importing go to the
 * store with callbacks that answer later. m_said keeps the last export or import notice on the
 * status line, and the count does not replace it until the model resets.
 */
#include "gui/HistoryWindow.h"

#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainMessages.h"
#include "gui/WindowLook.h"
#include "history/HistoryModel.h"
#include "history/HistoryStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using WindowLook::named;

// Every control is made before retranslate() at the end, which sets all their texts and shows the
// first count. The model exists before the table so setModel gets it.
HistoryWindow::HistoryWindow(HistoryStore* store, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store) {
    setObjectName(QStringLiteral("frmHistory"));
    WindowLook::apply(this);
    m_model = new HistoryModel(store, this);

    m_searchLabel = named(new QLabel(this), "labSearch");
    m_searchEdit = named(new QLineEdit(this), "edtSearch");
    m_searchEdit->setClearButtonEnabled(true);
    m_searchLabel->setBuddy(m_searchEdit);
    m_directionList = named(new QComboBox(this), "cmbDirection");
    // Three empty items, filled by index in retranslate(). queryChanged() reads index 1 and 2 as
    // the two directions, and index 0 as no direction filter.
    m_directionList->addItems({QString(), QString(), QString()}); // all, en → es, es → en
    m_favouritesBox = named(new QCheckBox(this), "chkFavourites");
    m_table = named(new QTableView(this), "gridHistory");
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(false);
    // Source and translation share the spare width; the other four columns take only what their
    // contents need.
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::SourceColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(HistoryModel::ResultColumn, QHeaderView::Stretch);
    for (const int column : {HistoryModel::TimeColumn, HistoryModel::DirectionColumn,
                             HistoryModel::EngineColumn, HistoryModel::FavouriteColumn})
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Rows are the font's height plus 6 pixels, e.g. a 16-pixel font gives 22-pixel rows.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_statusLabel = named(new QLabel(this), "labCount");
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);

    const auto button = [this](const char* name) {
        auto* b = named(new QPushButton(this), name);
        b->setAutoDefault(false);
        return b;
    };
    m_openButton = button("btnOpenEntry");
    m_deleteButton = button("btnDelete");
    m_undoButton = button("btnUndo");
    // Undo starts disabled; the model's removalUndoable signal switches it on and off from then
    // on.
    m_undoButton->setEnabled(false);
    m_clearButton = button("btnClearHistory");
    m_exportButton = button("btnExport");
    m_importButton = button("btnImport");
    m_closeButton = button("btnClose");

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_searchLabel);
    filters->addWidget(m_searchEdit, 1);
    filters->addWidget(m_directionList);
    filters->addWidget(m_favouritesBox);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {m_openButton, m_deleteButton, m_undoButton, m_clearButton})
        commands->addWidget(b);
    commands->addStretch(1);
    for (QPushButton* b : {m_exportButton, m_importButton, m_closeButton})
        commands->addWidget(b);
    auto* root = new QVBoxLayout(this);
    root->addLayout(filters);
    root->addWidget(m_table, 1);
    root->addWidget(m_statusLabel);
    root->addLayout(commands);
    resize(760, 460);

    // All three filters go to the same slot, which rebuilds the whole query from all three
    // controls.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &HistoryWindow::queryChanged);
    connect(m_directionList, &QComboBox::currentIndexChanged, this, &HistoryWindow::queryChanged);
    connect(m_favouritesBox, &QCheckBox::toggled, this, &HistoryWindow::queryChanged);
    // Activating a row and pressing Open do the same thing: open the current row.
    connect(m_table, &QTableView::activated, this, &HistoryWindow::openCurrent);
    connect(m_openButton, &QPushButton::clicked, this, &HistoryWindow::openCurrent);
    connect(m_deleteButton, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(m_undoButton, &QPushButton::clicked, this, &HistoryWindow::undoDelete);
    connect(m_clearButton, &QPushButton::clicked, this, &HistoryWindow::clearRequested);
    connect(m_exportButton, &QPushButton::clicked, this, &HistoryWindow::exportEntries);
    connect(m_importButton, &QPushButton::clicked, this, &HistoryWindow::importEntries);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Delete in the list removes the selected rows; Ctrl+Z there puts them back.
    auto* deleteKey = new QAction(m_table);
    // As table actions with WidgetShortcut context, Delete and Ctrl+Z act only while the table has
    // focus, so in the search field they still edit the text.
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(deleteKey);
    connect(deleteKey, &QAction::triggered, this, &HistoryWindow::deleteSelected);
    auto* undoKey = new QAction(m_table);
    undoKey->setShortcut(QKeySequence::Undo);
    undoKey->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(undoKey);
    connect(undoKey, &QAction::triggered, this, &HistoryWindow::undoDelete);
    // The model alone decides when an undo is possible, and the button follows it.
    connect(m_model, &HistoryModel::removalUndoable, m_undoButton, &QPushButton::setEnabled);
    connect(m_model, &HistoryModel::pageLoaded, this, [this](bool first) {
        // The count is asked for only on a first page; a page loaded with first false leaves the
        // status line as it is.
        if (first)
            showCount();
    });
    // Any reset drops the held notice, so the next count can show again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_said.clear(); });
    // Runs last because it needs every control made above.
    retranslate();
    m_searchEdit->setFocus();
}

HistoryWindow::~HistoryWindow() = default;

// Each entry is "name=text". Each %s is filled in order by the args given to message(), e.g.
// strImported takes the count, then the path.
QStringList HistoryWindow::messageDefaults() {
    return {
        QStringLiteral("strAllDirections=Both directions"),
        QStringLiteral("strEnglishToSpanish=English → Spanish"),
        QStringLiteral("strSpanishToEnglish=Spanish → English"),
        QStringLiteral("strColTime=Time"),
        QStringLiteral("strColDirection=Direction"),
        QStringLiteral("strColEngine=Engine"),
        QStringLiteral("strColSource=Source"),
        QStringLiteral("strColTranslation=Translation"),
        QStringLiteral("strColFavourite=★"),
        QStringLiteral("strEngineWeb=Web service"),
        QStringLiteral("strEngineOffline=Offline"),
        QStringLiteral("strEngineLibre=LibreTranslate"),
        QStringLiteral("strEngineFallback=Offline (service unreachable)"),
        QStringLiteral("strCount=%s entries"),
        QStringLiteral("strExportTitle=Export history"),
        QStringLiteral("strImportTitle=Import into the history"),
        QStringLiteral("strCsvFiles=CSV files"),
        QStringLiteral("strAnkiFiles=Text for Anki (tab-separated)"),
        QStringLiteral("strExported=Written to %s."),
        QStringLiteral("strImported=%s new entries from %s."),
        QStringLiteral("strNotKept=No history is kept now: nothing was imported."),
    };
}

QString HistoryWindow::message(const char* name, const QStringList& args) {
    // Built once, on the first call. The text is looked up on each call in the language file in
    // force, so a change of language shows without rebuilding the catalog.
    static const MessageCatalog messages(QLatin1String(LanguageSection), messageDefaults());
    return messages.text(InterfaceLanguage::file(), QLatin1String(name), args);
}

void HistoryWindow::retranslate() {
    // Records the language generation so changeEvent can skip a change that is already applied.
    m_language = InterfaceLanguage::generation();
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    texts.caption(this, QStringLiteral("History"));
    texts.caption(m_searchLabel, QStringLiteral("&Search:"));
    texts.hint(m_searchEdit, QStringLiteral("Words or their beginnings, in the source or the translation"));
    texts.caption(m_favouritesBox, QStringLiteral("&Favourites only"));
    texts.caption(m_openButton, QStringLiteral("&Open"));
    texts.caption(m_deleteButton, QStringLiteral("&Delete"));
    texts.caption(m_undoButton, QStringLiteral("&Undo"));
    texts.caption(m_clearButton, QStringLiteral("C&lear history"));
    texts.caption(m_exportButton, QStringLiteral("&Export…"));
    texts.caption(m_importButton, QStringLiteral("&Import…"));
    texts.caption(m_closeButton, QStringLiteral("Close"));
    m_directionList->setItemText(0, message("strAllDirections"));
    m_directionList->setItemText(1, message("strEnglishToSpanish"));
    m_directionList->setItemText(2, message("strSpanishToEnglish"));
    HistoryModel::Labels labels;
    labels.headers = {message("strColTime"),   message("strColDirection"),   message("strColEngine"),
                      message("strColSource"), message("strColTranslation"), message("strColFavourite")};
    labels.directions = {message("strEnglishToSpanish"), message("strSpanishToEnglish")};
    labels.engines = {message("strEngineWeb"), message("strEngineOffline"), message("strEngineLibre"),
                      message("strEngineFallback")};
    m_model->setLabels(labels);
    // The label's mnemonic marker is removed for screen readers: "&Search:" becomes "Search:".
    m_searchEdit->setAccessibleName(m_searchLabel->text().remove(u'&'));
    // The count is shown again so its wording follows the new language, unless a notice is on the
    // status line.
    if (m_said.isEmpty())
        showCount();
}

void HistoryWindow::changeEvent(QEvent* event) {
    // A LanguageChange whose generation matches m_language was already handled, so texts are not
    // rebuilt twice. The base class still gets every event.
    if (event->type() == QEvent::LanguageChange && m_language != InterfaceLanguage::generation())
        retranslate();
    QWidget::changeEvent(event);
}

void HistoryWindow::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape closes the window; Escape with modifiers goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HistoryWindow::queryChanged() {
    HistoryQuery query;
    query.text = m_searchEdit->text();
    if (m_directionList->currentIndex() == 1)
        query.direction = HistoryDirection::EnglishToSpanish;
    else if (m_directionList->currentIndex() == 2)
        query.direction = HistoryDirection::SpanishToEnglish;
    query.favouritesOnly = m_favouritesBox->isChecked();
    // The model reloads for the new query; its first page then triggers showCount().
    m_model->setQuery(query);
}

void HistoryWindow::showCount() {
    // The query is captured when the count is asked for. A reply for an older query is dropped,
    // e.g. typing "ca" and then "cas" drops a late count for "ca". A reply is also dropped while a
    // notice is held.
    m_store->count(m_model->query(), this, [this, query = m_model->query()](qint64 n) {
        if (query == m_model->query() && m_said.isEmpty())
            m_statusLabel->setText(message("strCount", {QLocale().toString(n)}));
    });
}

void HistoryWindow::say(const QString& text) {
    // The notice stays in m_said until the next model reset, and blocks counts until then.
    m_said = text;
    m_statusLabel->setText(text);
}

void HistoryWindow::openCurrent() {
    // Uses the current row, not the selection, so with several rows selected the one with focus
    // opens.
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    // The listing cuts long texts: the whole entry is asked for.
    const qint64 id = m_model->entryAt(current.row()).id;
    // The store may find no entry (e.g. it was deleted in the meantime); then nothing is emitted.
    m_store->entry(id, this, [this](const std::optional<HistoryEntry>& entry) {
        if (entry)
            Q_EMIT openRequested(*entry);
    });
}

void HistoryWindow::deleteSelected() {
    // Deletes the selected rows, or the current row when nothing is selected; with neither,
    // nothing happens.
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && m_table->currentIndex().isValid())
        rows.append(m_table->currentIndex().row());
    if (!rows.isEmpty())
        m_model->removeEntries(rows);
}

void HistoryWindow::undoDelete() {
    // The guard makes the Ctrl+Z shortcut harmless when there is nothing to undo.
    if (m_model->canUndoRemove())
        m_model->undoRemove();
}

void HistoryWindow::exportEntries() {
    Dialogs::FileRequest request;
    request.save = true;
    request.parent = this;
    request.title = message("strExportTitle");
    request.folder = QDir::homePath();
    // The filter alternates label and pattern: entry 0 is CSV, entry 1 is Anki text, and the
    // dialog writes the index chosen into filter.
    request.filter = message("strCsvFiles") + QStringLiteral("|*.csv|") + message("strAnkiFiles") +
                     QStringLiteral("|*.txt");
    request.defaultSuffix = QStringLiteral("csv");
    int filter = 0;
    request.chosenFilter = &filter;
    const QString path = Dialogs::getFileName(request);
    if (path.isEmpty())
        return;
    // The file's ending decides where the user typed one; else the filter chosen.
    const bool anki = path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) ||
                      (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) && filter == 1);
    // What the window lists: the search results, or the favourites with "Favourites only".
    m_store->exportTo(path, anki ? HistoryFormats::ExportFormat::Anki : HistoryFormats::ExportFormat::Csv,
                      m_model->query(), this, [this, path](const std::optional<HistoryNotice>& problem) {
                          // A failure is shown in a message box and leaves the status line as it
                          // is; success names the file with the platform's separators.
                          if (problem) {
                              Dialogs::showMessage(this, windowTitle(),
                                                   MainMessages::text(problem->key, problem->args));
                              return;
                          }
                          say(message("strExported", {QDir::toNativeSeparators(path)}));
                      });
}

void HistoryWindow::importEntries() {
    // When the store is not writing, the window says so and never opens a file dialog.
    if (!m_store->writing()) {
        say(message("strNotKept"));
        return;
    }
    Dialogs::FileRequest request;
    request.parent = this;
    request.title = message("strImportTitle");
    request.folder = QDir::homePath();
    request.filter = message("strCsvFiles") + QStringLiteral("|*.csv|") + message("strAnkiFiles") +
                     QStringLiteral("|*.txt");
    // No save flag, so the dialog asks for an existing file.
    const QString path = Dialogs::getFileName(request);
    if (path.isEmpty())
        return;
    m_store->importFrom(path, this, [this, path](int added, const std::optional<HistoryNotice>& problem) {
        if (problem) {
            Dialogs::showMessage(this, windowTitle(), MainMessages::text(problem->key, problem->args));
            return;
        }
        // E.g. 3 added from C:/x.csv reads "3 new entries from C:\x.csv." on Windows.
        say(message("strImported", {QLocale().toString(added), QDir::toNativeSeparators(path)}));
    });
}

#include "moc_HistoryWindow.cpp"
