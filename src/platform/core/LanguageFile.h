#pragma once

#include "platform/IniFile.h"
#include "platform/LanguageText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// An interface-language file (.lng): an INI file with one section per window ("TfrmMain") whose
// keys are a control's name and a property ("btnTranslate_Caption") or a message name
// ("strErrTimedOut"). It is read once; every lookup answers from what was read.
class LanguageFile {
public:
    LanguageFile() = default; // no file: every text is the built-in one
    // `path` absolute, or relative to the program's data folder ("./Languages/Spanish.lng"). A
    // file that cannot be read gives the built-in texts.
    static LanguageFile read(const QString& path);

    QString path() const { return m_path; }

    // The file's text for `key`, or `builtIn` where the file has none or leaves it empty. "<text>"
    // stands for text, so "<>" is an empty text and blanks at the ends survive.
    QString text(const QString& section, const QString& key, const QString& builtIn = {}) const;
    // A number the file gives for `key` (a font size), if any.
    std::optional<int> number(const QString& section, const QString& key) const;

    // Every lookup made through this file (and its copies) from now on is noted with the text it
    // gave: what a translator starting a new language needs, written by writeRecorded.
    void startRecording();
    struct Entry {
        QString section;
        QString key;
        QString text;
    };
    QList<Entry> recorded() const;
    // The recorded texts as a language file, sections and keys in the order first looked up. A
    // text with blanks at its ends is written as "<text>". Throws EIniFileException when the
    // file cannot be written.
    static void writeRecorded(const QString& path, const QList<Entry>& entries);

private:
    void note(const QString& section, const QString& key, const QString& text) const;
    QString m_path;
    std::shared_ptr<const IniFile::Parsed> m_file;
    std::shared_ptr<QList<Entry>> m_record;
};

// Named messages of one section, each with its built-in English text ("name=text" lines). A
// message's "%s" marks (the files' form) and "%1".."%9" marks are filled in order by `args`.
class MessageCatalog {
public:
    MessageCatalog(QString section, const QStringList& defaults);

    QString section() const { return m_section; }
    // `name`'s text in `file`, filled; the built-in text where the file has none. A name the
    // catalog does not know reads from the file alone.
    QString text(const LanguageFile& file, const QString& name, const QStringList& args = {}) const;
    QString builtIn(const QString& name) const;
    QStringList names() const { return m_names; }

private:
    QString m_section;
    QStringList m_names;
    QStringList m_texts;
};
