#pragma once

#include "history/HistoryDatabase.h"
#include "translation/TranslationEngine.h"
#include "translation/TranslationMessages.h"

#include <QSet>
#include <QString>

#include <memory>

class Settings;

// `--history`: the command line keeps its translations in the history file the window uses,
// unless the settings turn the history off. The file is opened by the first translation kept
// (a database of its own: the command line has no worker thread), and several processes may
// write it at once. What goes wrong is said once on standard error, in the interface language.
class CommandLineHistory {
public:
    CommandLineHistory(const Settings& settings, TranslationMessages::Lookup messages);
    ~CommandLineHistory();

    void keep(const QString& source, const QString& result, Language from, Engine engine, bool fallback);

private:
    void tell(const HistoryNotice& notice);

    bool m_keeping = false;
    TranslationMessages::Lookup m_messages;
    std::unique_ptr<HistoryDatabase> m_database;
    QSet<QString> m_told;
};
