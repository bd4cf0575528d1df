#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

enum class TranslationDirection { EnglishToSpanish, SpanishToEnglish };
enum class EngineChoice { Web, Offline, Libre };

// The program's settings: the settings file, the interface language in force and the file's
// values, typed. The application owns one and hands it to the windows that need it.
//
// Every change is written straight to the file, key by key (the Ini* functions below); the
// values here take the file up when Load runs. The direction is the exception: the main window
// sets it here and in the file at once.
class Settings {
public:
    Settings(); // the program's settings file (AppPaths::settingsFile())
    explicit Settings(QString file) : File(std::move(file)) {}

    QString File;         // full path of Parlivo.ini
    QString LanguageFile; // "./Languages/<name>.lng", relative to the program's data folder

    // [General]
    std::int32_t Translator = 0;                                             // written as 0, never read
    TranslationDirection Direction = TranslationDirection::EnglishToSpanish; // file: 0, anything else
    bool AutoPaste = false;
    bool AutoCopy = false;
    bool SystemClipboard = false; // Copy and Paste also use the system clipboard
    QString DisplayLanguage;
    EngineChoice Engine = EngineChoice::Web; // file: 1 offline, 2 LibreTranslate, anything else the web
    bool OfflineFallback = true; // with the web service, translate offline when it cannot be reached
    bool LiveTranslate = false;  // the result follows the source pane as the user types
    // [Connection]
    bool NoProxy = false;
    QString Address;
    QString Port; // as the file holds it; the Options dialog takes only 1 to 65535
    QString UserName;
    QString Password; // plain in memory, protected in the file
    // [LibreTranslate]
    QString LibreUrl;    // the server's address
    QString LibreApiKey; // plain in memory, protected in the file like the proxy password

    // "Section/Key" of each value the last Load could not read as its type (a port that is not a
    // number); each took its key's default.
    QStringList Unreadable;
    // The message for one of them: `pattern` (the language file's strUnreadableSetting, empty
    // for English) with its "%s" taking the key, the section and the file.
    QString UnreadableMessage(QString pattern, const QString& entry) const;
    // One message for `entries`: `one` for a single value, else `many` (the file for its "%s")
    // followed by a line "[Section] Key" for each value.
    QString UnreadableMessage(const QString& one, QString many, const QStringList& entries) const;

    // Fills the values from the file, one key per read, by the keys' declarations (SettingKeys):
    // a missing file or key gives the key's default (false, 0, empty; SystemClipboard, NoProxy and
    // OfflineFallback on), and so does a value that does not read as its type or lies outside its
    // range, which Unreadable then names.
    void Load();
    // The interface language in force: the saved DisplayLanguage's file, else the system locale's
    // language (Chinese-Simp, Chinese-Trad or English), which is then saved as the choice. Sets
    // LanguageFile; the language is in force whether or not the file takes the choice, and a
    // refused write says nothing: the user changed no setting.
    void ResolveLanguageFile();
};

// "./Languages/<name>.lng" when that file is there (beside the program, or in the installed
// language folders), else the English file: the language file the windows apply for the
// interface language `name`.
QString LanguageFileOf(const QString& name);

// The file value of a direction and an engine.
inline std::int32_t FileValue(TranslationDirection direction) {
    return direction == TranslationDirection::EnglishToSpanish ? 0 : 1;
}
inline std::int32_t FileValue(EngineChoice engine) {
    return engine == EngineChoice::Offline ? 1 : engine == EngineChoice::Libre ? 2 : 0;
}
inline EngineChoice EngineOfFileValue(std::int32_t value) {
    return value == 1 ? EngineChoice::Offline : value == 2 ? EngineChoice::Libre : EngineChoice::Web;
}

// One key per call; each call opens the file afresh and caches nothing. The read defaults are
// fixed: false, 0 and the empty string. The writes raise "Unable to write to <path>".
bool IniReadBool(const QString& file, const QString& section, const QString& key);
std::int32_t IniReadInteger(const QString& file, const QString& section, const QString& key);
QString IniReadString(const QString& file, const QString& section, const QString& key);
void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value);
void IniWriteInteger(const QString& file, const QString& section, const QString& key, std::int32_t value);
void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value);
