/*
 * Shows dictionary entries in a rich-text label whose words are links named by entry and term
 * index. Clicking a link emits chosen, and hovering one puts the term's reverse translations in
 * the tooltip. showEntries keeps its own copy of the entries and of the part-of-speech names,
 * because links, tips and the context menu are all resolved through that copy later. The context
 * menu is built fresh for each request and gives way to the label's own menu when it has no items.
 */
#include "gui/DictionaryPanel.h"

#include "translation/PartOfSpeechNames.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QToolTip>

DictionaryPanel::DictionaryPanel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Reached with Tab, not taken by a click: the result pane keeps the focus.
    setFocusPolicy(Qt::TabFocus);
    setVisible(false);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        if (const DictionaryTerm* term = termOf(link))
            Q_EMIT chosen(term->word);
    });
    connect(this, &QLabel::linkHovered, this, &DictionaryPanel::hovered);
}

QString DictionaryPanel::link(qsizetype entry, qsizetype term) {
    return QStringLiteral("%1:%2").arg(entry).arg(term);
}

const DictionaryTerm* DictionaryPanel::termOf(const QString& link) const {
    const QStringList parts = link.split(u':');
    bool entryRead = false;
    bool termRead = false;
    const qsizetype entry = parts.value(0).toLongLong(&entryRead);
    const qsizetype term = parts.value(1).toLongLong(&termRead);
    // Anything other than exactly "entry:term", with both numbers in range of the current entries,
    // yields null. Example: with two entries, "1:0" gives the first term of the second entry,
    // while "2:0" or "1" gives null.
    if (parts.size() != 2 || !entryRead || !termRead || entry < 0 || entry >= m_entries.size() || term < 0 ||
        term >= m_entries[entry].terms.size())
        return nullptr;
    return &m_entries[entry].terms[term];
}

void DictionaryPanel::showEntries(const QList<DictionaryEntry>& entries,
                                  const TranslationMessages::Lookup& names) {
    m_entries = entries;
    m_names = names;
    QStringList parts;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        QStringList words;
        for (qsizetype t = 0; t < entries[e].terms.size(); ++t) {
            // The href carries only the indices. The word itself is HTML-escaped because the label
            // renders rich text.
            words.append(QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(link(e, t), entries[e].terms[t].word.toHtmlEscaped()));
        }
        const QString name = PartOfSpeechNames::Name(entries[e], names);
        // An entry with no part-of-speech name shows only its words, with no bold prefix.
        parts.append((name.isEmpty() ? QString() : QStringLiteral("<b>%1:</b> ").arg(name.toHtmlEscaped())) +
                     words.join(QStringLiteral(", ")));
    }
    setText(parts.join(QStringLiteral("; ")));
    // Drops the tip of an earlier hover, which may name a word no longer shown.
    setToolTip(QString());
    setVisible(!entries.isEmpty());
}

void DictionaryPanel::offerWordList(std::function<QString(const QString&)> caption) {
    m_wordListCaption = std::move(caption);
}

std::unique_ptr<QMenu> DictionaryPanel::contextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("pmDictionary"));
    if (m_wordListCaption) {
        // One item per entry, in display order, each reporting its own index back.
        for (qsizetype e = 0; e < m_entries.size(); ++e) {
            QAction* item =
                menu->addAction(m_wordListCaption(PartOfSpeechNames::Name(m_entries[e], m_names)));
            connect(item, &QAction::triggered, this, [this, e] { Q_EMIT wordListRequested(int(e)); });
        }
    }
    return menu;
}

void DictionaryPanel::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = contextMenu();
    // With no caption function set, or with no entries, the menu is empty and the label's default
    // context menu is used instead.
    if (menu->isEmpty()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    menu->exec(event->globalPos());
}

void DictionaryPanel::clearEntries() {
    showEntries({}, {});
}

void DictionaryPanel::hovered(const QString& link) {
    const DictionaryTerm* term = termOf(link);
    // An unresolved link, or a term with no reverse translations, leaves an empty tip.
    const QString tip = term ? term->reverse.join(QStringLiteral(", ")) : QString();
    setToolTip(tip);
    // A tip already up follows the mouse from word to word.
    if (QToolTip::isVisible()) {
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), tip, this);
    }
}

#include "moc_DictionaryPanel.cpp"
