#pragma once

#include "translation/Dictionary.h"
#include "translation/TranslationMessages.h"

#include <QLabel>

#include <functional>
#include <memory>

class QMenu;

// The dictionary entries under the result: "noun: casa, cámara; verb: albergar", each word a link
// (reached by the mouse, or by Tab and Enter) whose tip is its translations back into the source
// language, where the dictionary gives them. Hidden while it has no entries. Its context menu
// offers "Add to word list" for each part of speech once offerWordList() has been called.
class DictionaryPanel : public QLabel {
    Q_OBJECT
public:
    explicit DictionaryPanel(QWidget* parent = nullptr);

    // Shows `entries`, the parts of speech named through `names`; hides the panel when there are
    // none.
    void showEntries(const QList<DictionaryEntry>& entries, const TranslationMessages::Lookup& names);
    // No entries: the panel hides.
    void clearEntries();
    const QList<DictionaryEntry>& entries() const { return m_entries; }
    // The link of a word: "<entry>:<term>", both from 0.
    static QString link(qsizetype entry, qsizetype term);
    // The context menu gets an item per entry, `caption` giving its text for the entry's
    // part of speech as shown; an item reports wordListRequested(entry).
    void offerWordList(std::function<QString(const QString& partOfSpeech)> caption);
    // The context menu as the user gets it.
    std::unique_ptr<QMenu> contextMenu();

Q_SIGNALS:
    // The user picked `word`.
    void chosen(const QString& word);
    // "Add to word list" on entry `entry`.
    void wordListRequested(int entry);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const DictionaryTerm* termOf(const QString& link) const;
    void hovered(const QString& link);

    QList<DictionaryEntry> m_entries;
    TranslationMessages::Lookup m_names;
    std::function<QString(const QString&)> m_wordListCaption;
};
