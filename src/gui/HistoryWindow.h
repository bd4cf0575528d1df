#pragma once

#include "history/HistoryEntry.h"

#include <QStringList>
#include <QWidget>

class HistoryModel;
class HistoryStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The history window: the translations kept, newest first, a page at a time (HistoryModel), a
// search field (live; words or their starts, accents folded), filters by direction and by
// favourites, and a star column. A row opens its texts in the main window's panes (Enter or a
// double click); Delete removes the selected rows and Undo puts them back; "Clear history" is
// asked first (by whoever hears clearRequested); Export writes what the window lists (CSV, or
// tab-separated text Anki imports) and Import merges such a file.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    HistoryWindow(HistoryStore* store, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    static constexpr char LanguageSection[] = "TfrmHistory"; // in the language files
    // The built-in English messages of the section, "name=text".
    static QStringList messageDefaults();
    static QString message(const char* name, const QStringList& args = {});

    void retranslate();

    HistoryModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QLineEdit* searchEdit() const { return m_searchEdit; }
    QComboBox* directionList() const { return m_directionList; }
    QCheckBox* favouritesBox() const { return m_favouritesBox; }
    QPushButton* undoButton() const { return m_undoButton; }
    QLabel* statusLabel() const { return m_statusLabel; }

    // The commands of the buttons.
    void openCurrent();
    void deleteSelected();
    void undoDelete();
    void exportEntries();
    void importEntries();

Q_SIGNALS:
    void openRequested(const HistoryEntry& entry);
    void clearRequested();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void queryChanged();
    void showCount();
    void say(const QString& text);

    HistoryStore* m_store;
    HistoryModel* m_model = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QComboBox* m_directionList = nullptr;
    QCheckBox* m_favouritesBox = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    int m_language = -1;
    QString m_said; // the last notice or result of an export or import, until the list changes
};
