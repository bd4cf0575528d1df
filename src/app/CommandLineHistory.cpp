/*
 * Keeps command-line translations in the history database and reports each problem on standard
 * error at most once. keep() drops entries when the history is off or the text is too long, and
 * opens the database lazily before adding. tell() fills the message in the interface language, or
 * in English when no text is found.
 */
#include "app/CommandLineHistory.h"

#include "gui/HistoryController.h"
#include "history/HistoryFormats.h"
#include "history/HistoryMessages.h"
#include "platform/AppPaths.h"
#include "platform/LanguageText.h"
#include "settings/Settings.h"

#include <cstdio>

CommandLineHistory::CommandLineHistory(const Settings& settings, TranslationMessages::Lookup messages)
    : m_keeping(settings.keepHistory()), m_messages(std::move(messages)) {}

CommandLineHistory::~CommandLineHistory() = default;

void CommandLineHistory::keep(const QString& source, const QString& result, Language from, Engine engine,
                              bool fallback) {
    // The setting is read once in the constructor, so later changes to it do not reach this
    // object.
    if (!m_keeping)
        return;
    HistoryEntry entry;
    entry.direction = HistoryController::directionFrom(from);
    entry.engine = HistoryController::engineFrom(engine);
    entry.fallback = fallback;
    entry.source = HistoryFormats::sourceText(source);
    entry.result = result;
    // Checked before the database is made, so an entry that is too long never opens or creates the
    // file.
    if (!HistoryFormats::fitsInHistory(entry)) {
        tell({QLatin1String(HistoryMessages::TooLong), {QString::number(HistoryFormats::MaxTextLength)}});
        return;
    }
    // Opening is tried only on the first entry that fits: after a failed open, m_database stays
    // non-null, and later calls stop at the isOpen() check without retrying.
    if (!m_database) {
        m_database = std::make_unique<HistoryDatabase>(AppPaths::historyFile());
        const HistoryDatabase::OpenResult opened = m_database->open(true);
        if (opened.notice)
            tell(*opened.notice);
    }
    if (!m_database->isOpen())
        return;
    const HistoryOutcome<qint64> added = m_database->add(entry);
    if (!added.ok())
        tell({QLatin1String(HistoryMessages::WriteFailed), {added.error}});
}

void CommandLineHistory::tell(const HistoryNotice& notice) {
    // Deduplicated by key alone, so a second notice with the same key but other arguments prints
    // nothing.
    if (m_told.contains(notice.key))
        return;
    m_told.insert(notice.key);
    // Both a missing lookup and an empty lookup result fall back to the English pattern.
    QString pattern = m_messages ? m_messages(notice.key) : QString();
    if (pattern.isEmpty())
        pattern = HistoryMessages::English(notice.key.toLatin1().constData());
    const QByteArray line =
        (QStringLiteral("parlivo: ") + MessageText::fill(pattern, notice.args) + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
