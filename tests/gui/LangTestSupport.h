#pragma once

// Helpers shared by the localization tests: a language file's keys as written, and the keys the
// windows read.

#include "gui/InterfaceLanguage.h"
#include "support/QStringPrinter.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace LangTest {

using KeyValues = QList<QPair<QString, QString>>;

// The key=value lines of one section, in file order (blank lines and ";" comments skipped).
inline KeyValues sectionLines(const QByteArray& content, const QString& section) {
    KeyValues result;
    bool inSection = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            inSection = line.mid(1, line.indexOf(u']') - 1).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0)
            result.append({line.first(eq).trimmed(), line.sliced(eq + 1).trimmed()});
    }
    return result;
}

inline QStringList sectionKeys(const QByteArray& content, const QString& section) {
    QStringList keys;
    for (const auto& kv : sectionLines(content, section))
        keys.append(kv.first);
    return keys;
}

// The section names of a file, in file order.
inline QStringList sectionNames(const QByteArray& content) {
    QStringList names;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            names.append(line.mid(1, line.indexOf(u']') - 1));
    }
    return names;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What windows read from the language file `languageFile` (as the settings name it): every key of
// `section` looked up while `make` makes them, and the messages of `catalog`, each once with the
// text it gave, in the order first read. The language in force stays as it was.
inline KeyValues keysReadBy(const char* section, const std::function<void()>& make, const QStringList& catalog,
                            const QString& languageFile = QStringLiteral("./Languages/English.lng")) {
    const LanguageFile before = InterfaceLanguage::file();
    LanguageFile recording = LanguageFile::read(languageFile);
    recording.startRecording();
    InterfaceLanguage::use(recording);
    make();
    const MessageCatalog messages(QLatin1String(section), catalog);
    for (const QString& name : messages.names())
        messages.text(InterfaceLanguage::file(), name);
    const QList<LanguageFile::Entry> entries = InterfaceLanguage::file().recorded();
    InterfaceLanguage::use(before);
    KeyValues result;
    QStringList seen;
    for (const LanguageFile::Entry& entry : entries) {
        if (entry.section != QLatin1String(section) || seen.contains(entry.key))
            continue;
        seen.append(entry.key);
        result.append({entry.key, entry.text});
    }
    return result;
}

// Kept in every language file for older versions of the program; read by no window.
inline const QString UnreadKey = QStringLiteral("strInfomation");

} // namespace LangTest
