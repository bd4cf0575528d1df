#pragma once

#include <QString>

#include <cstdint>

// The settings in memory. Every change is written straight to the settings file; this record
// takes them up the next time LoadSettings runs (the direction excepted, which is set in both
// places at once).
struct TParams {
    std::int32_t Translator = 0;
    std::int32_t Direction = 0; // 0: English to Spanish; anything else: Spanish to English
    bool AutoPaste = false;
    bool AutoCopy = false;
    bool SystemClipboard = false; // Copy and Paste also use the system clipboard
    QString DisplayLanguage;
    bool NoProxy = false;
    QString Address;
    QString Port;
    QString UserName;
    QString Password;            // plain in memory, protected in the file
    std::int32_t Engine = 0;     // 0: the web service; 1: the offline engine
    bool OfflineFallback = true; // with the web service, translate offline when it cannot be reached
};

// Program-wide state that lives as long as the program.
extern TParams Params;
extern QString SettingsFileName; // full path, fixed while the main window is created
extern QString LanguageFileName; // ".\Languages\<name>.lng", relative to a directory

// One key per call; each call opens the file afresh and caches nothing. The read defaults are
// fixed: false, 0 and the empty string. The writes raise "Unable to write to <path>".
bool IniReadBool(const QString& file, const QString& section, const QString& key);
std::int32_t IniReadInteger(const QString& file, const QString& section, const QString& key);
QString IniReadString(const QString& file, const QString& section, const QString& key);
void IniWriteBool(const QString& file, const QString& section, const QString& key, bool value);
void IniWriteInteger(const QString& file, const QString& section, const QString& key, std::int32_t value);
void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value);

// The interface language in force: the saved DisplayLanguage's file, else the system locale's
// language (Chinese-Simp, Chinese-Trad or English), which is then saved as the choice. Sets
// LanguageFileName; a refused write is shown and the language is in force all the same.
void ResolveLanguageFile();

// Steps 1 to 7 of loading the settings: fills `params` from `file`. The main window's
// LoadSettings adds the display of the direction.
void ReadSettingsFile(TParams& params, const QString& file);
