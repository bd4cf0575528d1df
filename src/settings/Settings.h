#pragma once

#include "settings/SettingKeys.h"

#include <QList>
#include "translation/TranslationEngine.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>
#include <utility>

enum class TranslationDirection { EnglishToSpanish, SpanishToEnglish };

// The file value of a direction and an engine.
inline std::int32_t FileValue(TranslationDirection direction) {
    return direction == TranslationDirection::EnglishToSpanish ? 0 : 1;
}
inline std::int32_t FileValue(Engine engine) {
    return std::int32_t(engine);
}
inline Engine EngineOfFileValue(std::int32_t value) {
    return value == 1 ? Engine::Offline : value == 2 ? Engine::Libre : Engine::Web;
}
// The languages a translation in `direction` goes from and to.
struct LanguagePair {
    Language from;
    Language to;
};
inline LanguagePair LanguagesOf(TranslationDirection direction) {
    return direction == TranslationDirection::EnglishToSpanish ? LanguagePair{Language::English, Language::Spanish}
                                                               : LanguagePair{Language::Spanish, Language::English};
}

class Settings;

// One value of the settings file, held in memory: bound to the key it is read from, and registered
// with the Settings that holds it, whose load() reads every value so registered.
class SettingValueBase {
public:
    SettingValueBase(const SettingValueBase&) = delete;
    SettingValueBase& operator=(const SettingValueBase&) = delete;

    const SettingKeys::Key& key() const { return m_key; }

protected:
    SettingValueBase(Settings* settings, const SettingKeys::Key& key);
    virtual ~SettingValueBase() = default;

private:
    friend class Settings;
    // Takes the file's value; one that does not read adds "Section/Key" to `unreadable`.
    virtual void load(const QString& file, QStringList* unreadable) = 0;
    // Takes the value of the same setting of another Settings.
    virtual void assign(const SettingValueBase& other) = 0;

    const SettingKeys::Key& m_key;
};

// A value of type T: a text (QString) as its key's type reads it, or a number of the file (bool,
// int, the direction, the engine).
template <class T>
class SettingValue final : public SettingValueBase {
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, QString> ||
                  std::is_same_v<T, TranslationDirection> || std::is_same_v<T, Engine>);

public:
    // Starts at the key's default, what a load of a missing file gives.
    SettingValue(Settings* settings, const SettingKeys::Key& key)
        : SettingValueBase(settings, key), m_value(defaultOf(key)) {}

    const T& get() const { return m_value; }
    void set(T value) { m_value = std::move(value); }

    // The key's default.
    static T defaultOf(const SettingKeys::Key& key) {
        if constexpr (std::is_same_v<T, QString>)
            return key.defaultText ? QString::fromUtf8(key.defaultText) : QString();
        else
            return fromNumber(key.defaultNumber);
    }
    // Reads `key` from `file` and writes it, by the key's rules (SettingKeys::read*/write*).
    static T read(const QString& file, const SettingKeys::Key& key, QStringList* unreadable = nullptr) {
        if constexpr (std::is_same_v<T, QString>)
            return SettingKeys::readText(file, key, unreadable);
        else if (key.type == SettingKeys::Type::Bool)
            return fromNumber(SettingKeys::readBool(file, key, unreadable) ? 1 : 0);
        else
            return fromNumber(SettingKeys::readInteger(file, key, unreadable));
    }
    static void write(const QString& file, const SettingKeys::Key& key, const T& value) {
        if constexpr (std::is_same_v<T, QString>)
            SettingKeys::writeText(file, key, value);
        else if (key.type == SettingKeys::Type::Bool)
            SettingKeys::writeBool(file, key, toNumber(value) != 0);
        else
            SettingKeys::writeInteger(file, key, toNumber(value));
    }
    // The number the file holds for a value, and the value of a number.
    static int toNumber(T value) {
        if constexpr (std::is_enum_v<T>)
            return FileValue(value);
        else
            return int(value);
    }
    static T fromNumber(int number) {
        if constexpr (std::is_same_v<T, bool>)
            return number != 0;
        else if constexpr (std::is_same_v<T, TranslationDirection>)
            return number != 0 ? TranslationDirection::SpanishToEnglish
                               : TranslationDirection::EnglishToSpanish;
        else if constexpr (std::is_same_v<T, Engine>)
            return EngineOfFileValue(number);
        else
            return number;
    }

private:
    void load(const QString& file, QStringList* unreadable) override {
        m_value = read(file, key(), unreadable);
    }
    void assign(const SettingValueBase& other) override {
        m_value = static_cast<const SettingValue&>(other).m_value;
    }

    T m_value;
};

// The program's settings: the settings file, the interface language in force and the file's
// values, typed. The application owns one and hands it to the windows that need it.
//
// Every change is written straight to the file, key by key (SettingKeys::write*); the values here
// take the file up when load() runs. The direction is the exception: the main window sets it here
// and in the file at once.
class Settings {
public:
    Settings(); // the program's settings file (AppPaths::settingsFile())
    explicit Settings(QString file) : m_file(std::move(file)) {}
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);

    // Full path of Parlivo.ini.
    const QString& file() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }
    // "./Languages/<name>.lng", relative to the program's data folder.
    const QString& languageFile() const { return m_languageFile; }
    void setLanguageFile(const QString& languageFile) { m_languageFile = languageFile; }

    // [General]
    TranslationDirection direction() const { return m_direction.get(); } // file: 0, anything else
    void setDirection(TranslationDirection direction) { m_direction.set(direction); }
    bool autoPaste() const { return m_autoPaste.get(); }
    void setAutoPaste(bool on) { m_autoPaste.set(on); }
    bool autoCopy() const { return m_autoCopy.get(); }
    void setAutoCopy(bool on) { m_autoCopy.set(on); }
    // Copy and Paste also use the system clipboard.
    bool systemClipboard() const { return m_systemClipboard.get(); }
    void setSystemClipboard(bool on) { m_systemClipboard.set(on); }
    const QString& displayLanguage() const { return m_displayLanguage.get(); }
    void setDisplayLanguage(const QString& name) { m_displayLanguage.set(name); }
    // File: 1 offline, 2 LibreTranslate, anything else the web.
    Engine engine() const { return m_engine.get(); }
    void setEngine(Engine engine) { m_engine.set(engine); }
    // With the web service, translate offline when it cannot be reached.
    bool offlineFallback() const { return m_offlineFallback.get(); }
    void setOfflineFallback(bool on) { m_offlineFallback.set(on); }
    // The result follows the source pane as the user types.
    bool liveTranslate() const { return m_liveTranslate.get(); }
    void setLiveTranslate(bool on) { m_liveTranslate.set(on); }
    // Closing the main window hides it in the system tray (where there is one) instead of quitting.
    bool keepInTray() const { return m_keepInTray.get(); }
    void setKeepInTray(bool on) { m_keepInTray.set(on); }
    // The global shortcut that translates the selection in the popup ("Ctrl+Alt+T"); empty: none.
    const QString& selectionShortcut() const { return m_selectionShortcut.get(); }
    void setSelectionShortcut(const QString& sequence) { m_selectionShortcut.set(sequence); }
    // Recognise the language of a text before translating it, and turn the direction round when
    // the text is clearly in the other language.
    bool recogniseDirection() const { return m_recogniseDirection.get(); }
    void setRecogniseDirection(bool on) { m_recogniseDirection.set(on); }
    // [History] Each finished translation is kept; entries older than the days (0: never) are
    // forgotten, favourites kept.
    bool keepHistory() const { return m_keepHistory.get(); }
    void setKeepHistory(bool on) { m_keepHistory.set(on); }
    int forgetHistoryAfterDays() const { return m_forgetHistoryAfterDays.get(); }
    void setForgetHistoryAfterDays(int days) { m_forgetHistoryAfterDays.set(days); }
    // [Connection]
    bool noProxy() const { return m_noProxy.get(); }
    void setNoProxy(bool on) { m_noProxy.set(on); }
    const QString& proxyAddress() const { return m_proxyAddress.get(); }
    void setProxyAddress(const QString& address) { m_proxyAddress.set(address); }
    // As the file holds it; the Options dialog takes only 1 to 65535.
    const QString& proxyPort() const { return m_proxyPort.get(); }
    void setProxyPort(const QString& port) { m_proxyPort.set(port); }
    const QString& proxyUserName() const { return m_proxyUserName.get(); }
    void setProxyUserName(const QString& name) { m_proxyUserName.set(name); }
    // Plain in memory, protected in the file.
    const QString& proxyPassword() const { return m_proxyPassword.get(); }
    void setProxyPassword(const QString& password) { m_proxyPassword.set(password); }
    // [LibreTranslate]
    const QString& libreUrl() const { return m_libreUrl.get(); } // the server's address
    void setLibreUrl(const QString& url) { m_libreUrl.set(url); }
    // Plain in memory, protected in the file like the proxy password.
    const QString& libreApiKey() const { return m_libreApiKey.get(); }
    void setLibreApiKey(const QString& key) { m_libreApiKey.set(key); }

    // Fills every value from the file, one key per read, by its key's declaration: a missing file
    // or key gives the key's default (false, 0, empty; SystemClipboard, NoProxy and
    // OfflineFallback on), and so does a value that does not read as its type or lies outside its
    // range, which unreadable() then names.
    void load();
    // The keys whose values this holds, in the order load() reads them.
    QList<const SettingKeys::Key*> keys() const;

    // "Section/Key" of each value the last load() could not read as its type (a port that is not
    // a number); each took its key's default.
    const QStringList& unreadable() const { return m_unreadable; }
    // The message for one of them: `pattern` (the language file's strUnreadableSetting, empty
    // for English) with its "%s" taking the key, the section and the file.
    QString unreadableMessage(QString pattern, const QString& entry) const;
    // One message for `entries`: `one` for a single value, else `many` (the file for its "%s")
    // followed by a line "[Section] Key" for each value.
    QString unreadableMessage(const QString& one, QString many, const QStringList& entries) const;

    // The interface language in force: the saved displayLanguage's file, else the system locale's
    // language (Chinese-Simp, Chinese-Trad or English), which is then saved as the choice. Sets
    // languageFile; the language is in force whether or not the file takes the choice, and a
    // refused write says nothing: the user changed no setting.
    void resolveLanguageFile();

private:
    friend class SettingValueBase; // registers itself
    // The Options dialog binds its controls to the values themselves: their keys, types and
    // defaults.
    friend class OptionsDialog;

    QString m_file;
    QString m_languageFile;
    QStringList m_unreadable;
    // Before the values, which register here as they are made.
    QList<SettingValueBase*> m_values;
    // In the order load() reads them, which is the order unreadable() names them in.
    SettingValue<TranslationDirection> m_direction{this, SettingKeys::Direction};
    SettingValue<bool> m_autoPaste{this, SettingKeys::AutoPaste};
    SettingValue<bool> m_autoCopy{this, SettingKeys::AutoCopy};
    SettingValue<bool> m_systemClipboard{this, SettingKeys::SystemClipboard};
    SettingValue<QString> m_displayLanguage{this, SettingKeys::DisplayLanguage};
    SettingValue<bool> m_noProxy{this, SettingKeys::NoProxy};
    SettingValue<QString> m_proxyAddress{this, SettingKeys::Address};
    SettingValue<QString> m_proxyPort{this, SettingKeys::Port};
    SettingValue<QString> m_proxyUserName{this, SettingKeys::UserName};
    SettingValue<QString> m_proxyPassword{this, SettingKeys::Password};
    SettingValue<Engine> m_engine{this, SettingKeys::Engine};
    SettingValue<bool> m_liveTranslate{this, SettingKeys::LiveTranslate};
    SettingValue<QString> m_libreUrl{this, SettingKeys::LibreUrl};
    SettingValue<QString> m_libreApiKey{this, SettingKeys::LibreApiKey};
    SettingValue<bool> m_offlineFallback{this, SettingKeys::OfflineFallback};
    SettingValue<bool> m_keepInTray{this, SettingKeys::KeepInTray};
    SettingValue<QString> m_selectionShortcut{this, SettingKeys::SelectionShortcut};
    SettingValue<bool> m_recogniseDirection{this, SettingKeys::RecogniseDirection};
    SettingValue<bool> m_keepHistory{this, SettingKeys::KeepHistory};
    SettingValue<int> m_forgetHistoryAfterDays{this, SettingKeys::ForgetHistoryAfterDays};
};

// "./Languages/<name>.lng" when that file is there (beside the program, or in the installed
// language folders), else the English file: the language file the windows apply for the
// interface language `name`.
QString LanguageFileOf(const QString& name);
