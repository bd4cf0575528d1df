#pragma once

#include <QString>
#include <QStringList>

// One declaration per setting of the settings file: its section, its key, how the value is
// stored, its default and the values allowed. The values of Settings are bound to them and read
// by them; the Options dialog shows, saves and resets its controls by them.
namespace SettingKeys {

enum class Type {
    Bool,    // written "1" or "0"; any other number reads as on
    Integer, // a number from `minimum` to `maximum`
    Port,    // a number from `minimum` to `maximum`, kept as the text the file holds; empty: none
    String,
    Secret, // plain in memory, stored protected with the user's key (DataProtection)
};

struct Key {
    const char* section;
    const char* name;
    Type type;
    int defaultNumber = 0; // Bool and Integer; texts default to empty unless `defaultText` is set
    int minimum = 0;
    int maximum = 0;
    // Keys newer than the file: written only once there is something to write (a value other
    // than the default, or the key already in the file), so an untouched file stays as it is.
    bool writtenWhenSet = false;
    // A String key's value when the file lacks the key; an empty value in the file stays empty.
    const char* defaultText = nullptr;

    QString sectionName() const { return QString::fromLatin1(section); }
    QString keyName() const { return QString::fromLatin1(name); }
};

// Every key of the file, each declared once here: PARLIVO_SETTING_KEYS(KEY) calls KEY(Name, fields of
// its Key) for each, which declares SettingKeys::Name below and lists it in SettingKeys::all.
// clang-format off
#define PARLIVO_SETTING_KEYS(KEY)                                                                            \
    /* [General] */                                                                                          \
    /* Written as 0 by the Options dialog, never read. */                                                    \
    KEY(Translator, .section = "General", .name = "Translator", .type = Type::Integer)                       \
    /* 0 English to Spanish, any other number Spanish to English. */                                         \
    KEY(Direction, .section = "General", .name = "Direction", .type = Type::Bool)                            \
    KEY(AutoPaste, .section = "General", .name = "AutoPaste", .type = Type::Bool)                            \
    KEY(AutoCopy, .section = "General", .name = "AutoCopy", .type = Type::Bool)                              \
    KEY(SystemClipboard, .section = "General", .name = "SystemClipboard", .type = Type::Bool,                \
        .defaultNumber = 1)                                                                                  \
    KEY(DisplayLanguage, .section = "General", .name = "DisplayLanguage", .type = Type::String)              \
    /* 0 the web service, 1 offline, 2 LibreTranslate. */                                                    \
    KEY(Engine, .section = "General", .name = "Engine", .type = Type::Integer, .maximum = 2)                 \
    KEY(OfflineFallback, .section = "General", .name = "OfflineFallback", .type = Type::Bool,                \
        .defaultNumber = 1)                                                                                  \
    KEY(LiveTranslate, .section = "General", .name = "LiveTranslate", .type = Type::Bool,                    \
        .writtenWhenSet = true)                                                                              \
    /* Closing the main window leaves the program running in the system tray, where there is one. */         \
    KEY(KeepInTray, .section = "General", .name = "KeepInTray", .type = Type::Bool, .writtenWhenSet = true)  \
    /* The global shortcut that translates the selection in the popup ("Ctrl+Alt+T"); empty: none. */        \
    KEY(SelectionShortcut, .section = "General", .name = "SelectionShortcut", .type = Type::String,          \
        .writtenWhenSet = true, .defaultText = "Ctrl+Alt+T")                                                 \
    /* Recognise the language of a text before translating it and turn the direction round for it. */      \
    KEY(RecogniseDirection, .section = "General", .name = "RecogniseDirection", .type = Type::Bool,          \
        .defaultNumber = 1, .writtenWhenSet = true)                                                          \
    /* The main window's place: "x,y,width,height", "source,result" heights, and whether maximized. */       \
    KEY(WindowGeometry, .section = "General", .name = "WindowGeometry", .type = Type::String)                \
    KEY(PaneHeights, .section = "General", .name = "PaneHeights", .type = Type::String)                      \
    KEY(WindowMaximized, .section = "General", .name = "WindowMaximized", .type = Type::Bool)                \
    /* [Connection] */                                                                                       \
    KEY(NoProxy, .section = "Connection", .name = "NoProxy", .type = Type::Bool, .defaultNumber = 1)         \
    KEY(Address, .section = "Connection", .name = "Address", .type = Type::String)                           \
    KEY(Port, .section = "Connection", .name = "Port", .type = Type::Port, .minimum = 1,                     \
        .maximum = 65535)                                                                                    \
    KEY(UserName, .section = "Connection", .name = "UserName", .type = Type::String)                         \
    KEY(Password, .section = "Connection", .name = "Password", .type = Type::Secret)                         \
    /* [LibreTranslate] */                                                                                   \
    KEY(LibreUrl, .section = "LibreTranslate", .name = "URL", .type = Type::String,                          \
        .writtenWhenSet = true)                                                                              \
    KEY(LibreApiKey, .section = "LibreTranslate", .name = "ApiKey", .type = Type::Secret,                    \
        .writtenWhenSet = true)                                                                              \
    /* [History] */                                                                                          \
    /* Each finished translation is kept in the history (src/history); off, nothing is written. */           \
    KEY(KeepHistory, .section = "History", .name = "Keep", .type = Type::Bool, .defaultNumber = 1,           \
        .writtenWhenSet = true)                                                                              \
    /* Entries older than this many days are forgotten (favourites are kept); 0 never. Options */            \
    /* offers never, 30, 90 and 365. */                                                                      \
    KEY(ForgetHistoryAfterDays, .section = "History", .name = "ForgetAfterDays", .type = Type::Integer,      \
        .maximum = 3650, .writtenWhenSet = true)
// clang-format on

#define PARLIVO_DECLARE_SETTING_KEY(name, ...) inline constexpr Key name{__VA_ARGS__};
PARLIVO_SETTING_KEYS(PARLIVO_DECLARE_SETTING_KEY)
#undef PARLIVO_DECLARE_SETTING_KEY

// Every key above, in the order declared.
#define PARLIVO_LIST_SETTING_KEY(name, ...) &name,
inline constexpr const Key* all[] = {PARLIVO_SETTING_KEYS(PARLIVO_LIST_SETTING_KEY)};
#undef PARLIVO_LIST_SETTING_KEY

// Reads one key, the file opened afresh. A missing or empty value gives the default; a value that
// does not read as the key's type, or lies outside its range, gives the default too and adds
// "Section/Key" to `unreadable` (when given).
bool readBool(const QString& file, const Key& key, QStringList* unreadable = nullptr);
int readInteger(const QString& file, const Key& key, QStringList* unreadable = nullptr);
QString readText(const QString& file, const Key& key, QStringList* unreadable = nullptr);

// Writes one key ("Unable to write to <path>" when the file refuses). A secret keeps its stored
// form when unchanged and is stored empty when empty; a key written only when set is left out
// while it holds its default and is not in the file.
void writeBool(const QString& file, const Key& key, bool value);
void writeInteger(const QString& file, const Key& key, int value);
void writeText(const QString& file, const Key& key, const QString& value);

} // namespace SettingKeys
