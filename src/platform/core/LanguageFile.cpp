/*
 * Reads an interface-language file once into a parsed INI held by a shared pointer, answers text
 * and number lookups from it with built-in fallbacks, and can write the lookups it noted back out
 * as a new language file. A copy made after startRecording shares both the parsed file and the
 * record list, so its lookups land in the same record. MessageCatalog pairs one section with
 * "name=text" defaults and passes its texts through LanguageFile::text, so catalog lookups are
 * recorded too.
 */
#include "platform/LanguageFile.h"

#include "platform/AppPaths.h"
#include "platform/Exception.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <limits>

LanguageFile LanguageFile::read(const QString& path) {
    LanguageFile file;
    // The resolved path is kept even when loading fails, so path() still names the file that was
    // asked for.
    file.m_path = QDir::isAbsolutePath(path) ? path : AppPaths::resolveDataFile(path);
    // A file that fails to load leaves m_file null, and every lookup then falls back to the
    // built-in text.
    if (std::optional<IniFile::Parsed> parsed = IniFile::Parsed::load(file.m_path))
        file.m_file = std::make_shared<const IniFile::Parsed>(std::move(*parsed));
    return file;
}

QString LanguageFile::text(const QString& section, const QString& key, const QString& builtIn) const {
    // The shown text is noted, not the raw value, so the record holds built-ins where the file had
    // none.
    const QString value = LanguageText::shown(m_file ? m_file->value(section, key) : QString(), builtIn);
    note(section, key, value);
    return value;
}

std::optional<int> LanguageFile::number(const QString& section, const QString& key) const {
    const QString value = m_file ? m_file->value(section, key) : QString();
    // INT_MIN marks "no number", so a file value equal to it also reads as absent.
    constexpr int absent = std::numeric_limits<int>::min();
    const int parsed = IniFile::parseInteger(value, absent);
    if (parsed == absent)
        return std::nullopt;
    return parsed;
}

void LanguageFile::startRecording() {
    // Replaces any earlier record; copies made before this call keep the old list.
    m_record = std::make_shared<QList<Entry>>();
}

QList<LanguageFile::Entry> LanguageFile::recorded() const {
    return m_record ? *m_record : QList<Entry>();
}

void LanguageFile::note(const QString& section, const QString& key, const QString& text) const {
    if (m_record)
        m_record->append({section, key, text});
}

void LanguageFile::writeRecorded(const QString& path, const QList<Entry>& entries) {
    // Sections in the order first met, each key once (its first text).
    QStringList sections;
    // Runs parallel to `sections`; it points into `entries`, which outlives this function.
    QList<QList<const Entry*>> keys;
    for (const Entry& entry : entries) {
        qsizetype s = sections.indexOf(entry.section);
        if (s < 0) {
            sections.append(entry.section);
            keys.append(QList<const Entry*>());
            s = sections.size() - 1;
        }
        // Keys match without regard to case, as the INI reader does, but indexOf above matches
        // sections with case, so "TfrmMain" and "tfrmmain" become two sections.
        const bool known = std::any_of(keys[s].cbegin(), keys[s].cend(), [&](const Entry* e) {
            return e->key.compare(entry.key, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            keys[s].append(&entry);
    }
    QString content = QStringLiteral("; Parlivo interface language. Encoding: UTF-8.\n");
    for (qsizetype s = 0; s < sections.size(); ++s) {
        content += QStringLiteral("\n[") + sections[s] + QStringLiteral("]\n");
        for (const Entry* entry : std::as_const(keys[s])) {
            QString value = entry->text;
            // A value lives on one line, so line breaks become blanks.
            value.replace(u'\n', u' ');
            // The shown text is bracketed again where reading would change it: " OK" becomes "<
            // OK>" and "<b>" becomes "<<b>>", both of which read back as the text itself.
            if (value != value.trimmed() || (value.size() >= 2 && value.front() == u'<' && value.back() == u'>'))
                value = u'<' + value + u'>';
            content += entry->key + u'=' + value + u'\n';
        }
    }
    // QSaveFile writes to a temporary file and renames it only on commit, so a failure leaves any
    // old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0 || !file.commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(path), path);
}

MessageCatalog::MessageCatalog(QString section, const QStringList& defaults) : m_section(std::move(section)) {
    for (const QString& line : defaults) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without '=' and lines with an empty name.
        if (eq <= 0)
            continue;
        m_names.append(line.first(eq));
        // The text is everything after the first '=', so it may itself contain '='.
        m_texts.append(line.sliced(eq + 1));
    }
}

QString MessageCatalog::builtIn(const QString& name) const {
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        // The first name that matches without regard to case wins.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_texts.at(i);
    }
    return QString();
}

QString MessageCatalog::text(const LanguageFile& file, const QString& name, const QStringList& args) const {
    // An unknown name passes an empty built-in, so only the file's text (or nothing) is filled.
    return MessageText::fill(file.text(m_section, name, builtIn(name)), args);
}
