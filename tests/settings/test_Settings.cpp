/*
 * Checks how Settings reads Parlivo.ini, key by key, and how it names values it cannot read. It
 * also checks how DataProtection seals the proxy password and keeps its key file, and how a
 * Settings copy stays apart from its source. Each test writes a file into a fresh TempAppDir,
 * builds Settings on that path and calls load() before reading any value; unreadable() reports
 * only what the last load() refused. The coverage tests tie SettingKeys::all, Settings::keys() and
 * the ReadElsewhere list together, so adding a key without a row or a reader fails.
 */
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "support/TempAppDir.h"
#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One row per file content: the text written (or none) and the four values load() must give for
// it.
struct LoadCase {
    const char* name;
    const char* file;      // nullptr: no settings file
    bool spanishToEnglish; // the file's Direction is anything but 0
    bool autoPaste;
    bool autoCopy;
    bool noProxy;
};

// googletest calls this overload when it prints a parameter, so a failing row shows its name
// rather than the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSettingsFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsFile, ReadsEachKeyByItsRule) {
    const LoadCase& c = GetParam();
    TempAppDir dir;
    // Without a file the directory holds no Parlivo.ini at all, which differs from an empty file.
    if (c.file)
        dir.write(QStringLiteral("Parlivo.ini"), QByteArray(c.file));
    Settings params(dir.settingsFile());
    params.load();
    EXPECT_EQ(params.direction(), c.spanishToEnglish ? TranslationDirection::SpanishToEnglish
                                                     : TranslationDirection::EnglishToSpanish);
    EXPECT_EQ(params.autoPaste(), c.autoPaste);
    EXPECT_EQ(params.autoCopy(), c.autoCopy);
    EXPECT_EQ(params.noProxy(), c.noProxy);
    // Only the no-file row can check this, since every other row writes the file itself.
    if (!c.file) {
        EXPECT_FALSE(QFile::exists(dir.settingsFile())) << "reading must never create the file";
    }
}

// The name generator makes each row's test name its own name, e.g.
// Rules/LoadSettingsFile.ReadsEachKeyByItsRule/noproxy_zero. Worked rules: NoProxy=0 gives off,
// while an empty, non-numeric or missing value gives the default, on. Direction=0x1 counts as a
// non-zero number, so the direction is Spanish to English. AutoCopy=true is not a number, so it
// stays off. In other_case, lowercase section and key names still set autoPaste, and TRANSLATOR=3
// changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, LoadSettingsFile,
    ::testing::Values(LoadCase{"no_file", nullptr, false, false, false, true},
                      LoadCase{"noproxy_missing", "[General]\n", false, false, false, true},
                      LoadCase{"noproxy_empty", "[Connection]\nNoProxy=\n", false, false, false, true},
                      LoadCase{"noproxy_zero", "[Connection]\nNoProxy=0\n", false, false, false, false},
                      LoadCase{"noproxy_abc", "[Connection]\nNoProxy=abc\n", false, false, false, true},
                      LoadCase{"noproxy_one", "[Connection]\nNoProxy=1\n", false, false, false, true},
                      LoadCase{"direction_2", "[General]\nDirection=2\n", true, false, false, true},
                      LoadCase{"direction_hex", "[General]\nDirection=0x1\n", true, false, false, true},
                      LoadCase{"direction_abc", "[General]\nDirection=abc\n", false, false, false, true},
                      LoadCase{"autocopy_true_word", "[General]\nAutoCopy=true\n", false, false, false, true},
                      LoadCase{"autocopy_5", "[General]\nAutoCopy=5\n", false, false, true, true},
                      LoadCase{"other_case", "[general]\nautopaste=1\nTRANSLATOR=3\n", false, true, false,
                               true}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

// Every declared setting through the same file values: what Load gives, and whether it names the
// value as unreadable. Booleans: a number, 0 off, any other on; enumerations and ports: a number
// within range; anything else the default. Texts are taken as they are.
struct KeyCase {
    // Held by reference to the declared key, so it can be compared by address with
    // Settings::keys() below.
    const SettingKeys::Key& key;
    // Renders the value as text, so booleans, numbers and strings all compare the same way against
    // read.
    std::function<QString(const Settings&)> value;
    // The value read for: absent, empty, "0", "1", "junk", "70000".
    std::array<const char*, 6> read;
};

// Lets boolean rows be written as "on"/"off" in the same string table as text values.
QString onOff(bool value) {
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

TEST(LoadSettingsFile, EverySettingThroughTheSameValues) {
    using namespace SettingKeys;
    const KeyCase cases[] = {
        {SettingKeys::Direction,
         [](const Settings& s) { return onOff(s.direction() == TranslationDirection::SpanishToEnglish); },
         {"off", "off", "off", "on", "off", "on"}},
        {SettingKeys::AutoPaste,
         [](const Settings& s) { return onOff(s.autoPaste()); },
         {"off", "off", "off", "on", "off", "on"}},
        {SettingKeys::AutoCopy,
         [](const Settings& s) { return onOff(s.autoCopy()); },
         {"off", "off", "off", "on", "off", "on"}},
        {SettingKeys::SystemClipboard,
         [](const Settings& s) { return onOff(s.systemClipboard()); },
         {"on", "on", "off", "on", "on", "on"}},
        {SettingKeys::OfflineFallback,
         [](const Settings& s) { return onOff(s.offlineFallback()); },
         {"on", "on", "off", "on", "on", "on"}},
        {SettingKeys::LiveTranslate,
         [](const Settings& s) { return onOff(s.liveTranslate()); },
         {"off", "off", "off", "on", "off", "on"}},
        {SettingKeys::KeepInTray,
         [](const Settings& s) { return onOff(s.keepInTray()); },
         {"off", "off", "off", "on", "off", "on"}},
        {SettingKeys::RecogniseDirection,
         [](const Settings& s) { return onOff(s.recogniseDirection()); },
         {"on", "on", "off", "on", "on", "on"}},
        // Missing: the default shortcut; an empty value: no shortcut.
        {SettingKeys::SelectionShortcut,
         [](const Settings& s) { return s.selectionShortcut(); },
         {"Ctrl+Alt+T", "", "0", "1", "junk", "70000"}},
        {SettingKeys::KeepHistory,
         [](const Settings& s) { return onOff(s.keepHistory()); },
         {"on", "on", "off", "on", "on", "on"}},
        // 0 to 3650 days; a number outside, or no number, is the default (never).
        {SettingKeys::ForgetHistoryAfterDays,
         [](const Settings& s) { return QString::number(s.forgetHistoryAfterDays()); },
         {"0", "0", "0", "1", "0", "0"}},
        {SettingKeys::NoProxy,
         [](const Settings& s) { return onOff(s.noProxy()); },
         {"on", "on", "off", "on", "on", "on"}},
        {SettingKeys::Engine,
         [](const Settings& s) { return QString::number(FileValue(s.engine())); },
         {"0", "0", "0", "1", "0", "0"}},
        {SettingKeys::Port, [](const Settings& s) { return s.proxyPort(); }, {"", "", "", "1", "", ""}},
        {SettingKeys::DisplayLanguage,
         [](const Settings& s) { return s.displayLanguage(); },
         {"", "", "0", "1", "junk", "70000"}},
        {SettingKeys::Address,
         [](const Settings& s) { return s.proxyAddress(); },
         {"", "", "0", "1", "junk", "70000"}},
        {SettingKeys::UserName,
         [](const Settings& s) { return s.proxyUserName(); },
         {"", "", "0", "1", "junk", "70000"}},
        {SettingKeys::Password,
         [](const Settings& s) { return s.proxyPassword(); },
         {"", "", "0", "1", "junk", "70000"}},
        {SettingKeys::LibreUrl,
         [](const Settings& s) { return s.libreUrl(); },
         {"", "", "0", "1", "junk", "70000"}},
        {SettingKeys::LibreApiKey,
         [](const Settings& s) { return s.libreApiKey(); },
         {"", "", "0", "1", "junk", "70000"}},
    };
    // A value of Settings added without a row here fails.
    QList<const Key*> tested;
    for (const KeyCase& c : cases)
        tested.append(&c.key);
    // The count catches a row beyond the held keys; the loop below catches a held key that has no
    // row.
    EXPECT_EQ(tested.size(), Settings(QString()).keys().size());
    for (const Key* key : Settings(QString()).keys())
        EXPECT_TRUE(tested.contains(key)) << key->name << " has no row";
    const char* inputs[] = {nullptr, "", "0", "1", "junk", "70000"};
    for (const KeyCase& c : cases) {
        // Before any load, a value holds what a missing key gives.
        EXPECT_EQ(c.value(Settings(QString())), QString::fromUtf8(c.read[0])) << c.key.name << " unloaded";
        for (size_t i = 0; i < std::size(inputs); ++i) {
            SCOPED_TRACE(std::string(c.key.name) + "=" + (inputs[i] ? inputs[i] : "(absent)"));
            TempAppDir dir;
            // The section header is always written, so "absent" means the section is present but
            // the key line is not, and "" means a "Key=" line with nothing after it.
            QByteArray file = QByteArray("[") + c.key.section + "]\n";
            if (inputs[i])
                file += QByteArray(c.key.name) + "=" + inputs[i] + "\n";
            dir.write(QStringLiteral("Parlivo.ini"), file);
            Settings settings(dir.settingsFile());
            settings.load();
            EXPECT_EQ(c.value(settings), QString::fromUtf8(c.read[i]));
            // Only numeric types can be refused; String and Secret values are taken as written, so
            // "junk" reads back as "junk".
            const bool number = c.key.type != Type::String && c.key.type != Type::Secret;
            // Worked cases: "junk" is refused by every numeric key. "70000" is refused by all but
            // Bool, which reads it as on, while ForgetHistoryAfterDays, outside 0..3650, gives 0
            // and Port gives "". "0" is refused only by Port. An empty value is never refused; it
            // just gives the default.
            const bool refused = number && inputs[i] &&
                                 (QByteArray(inputs[i]) == "junk" ||
                                  (QByteArray(inputs[i]) == "70000" && c.key.type != Type::Bool) ||
                                  (QByteArray(inputs[i]) == "0" && c.key.type == Type::Port));
            // A refused value is named once as "Section/Key", using the declared spelling rather
            // than the file's.
            EXPECT_EQ(settings.unreadable(),
                      refused ? QStringList{c.key.sectionName() + u'/' + c.key.keyName()} : QStringList());
        }
    }
}

TEST(LoadSettingsFile, ReadsTheProxyStrings) {
    TempAppDir dir;
    // The address is padded with spaces and the user name is quoted, to check that reading trims
    // the one and unquotes the other.
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nDisplayLanguage=Spanish\n[Connection]\nNoProxy=0\nAddress= proxy.lan \nPort=8080\n"
              "UserName=\"ann\"\nPassword=plain-old\n");
    Settings params(dir.settingsFile());
    params.load();
    EXPECT_EQ(params.displayLanguage(), QStringLiteral("Spanish"));
    EXPECT_EQ(params.proxyAddress(), QStringLiteral("proxy.lan"));
    EXPECT_EQ(params.proxyPort(), QStringLiteral("8080"));
    EXPECT_EQ(params.proxyUserName(), QStringLiteral("ann"));
    // The stored value has no DataProtection prefix, so it reaches proxyPassword() unchanged.
    EXPECT_EQ(params.proxyPassword(), QStringLiteral("plain-old"))
        << "a plain password from an older file is used as is";
}

TEST(ProtectedPassword, RoundTripsThroughTheSettingsFile) {
    TempAppDir dir;
    // The secret holds '=', a non-ASCII letter and quotes, all of which must survive the INI round
    // trip.
    const QString secret = QStringLiteral("s3cr=t ñ \"quoted\"");
    const QString stored = DataProtection::protect(secret);
    EXPECT_TRUE(stored.startsWith(QLatin1String(DataProtection::Prefix)));
    EXPECT_FALSE(stored.contains(secret));
    // A newline would split the INI line, so the sealed form must stay on one line.
    EXPECT_FALSE(stored.contains(u'\n'));
    EXPECT_NE(stored, DataProtection::protect(secret)) << "each protection uses a fresh nonce";
    // Written straight through IniFile so the test sees exactly what load() gets from disk, with
    // no Settings code in between.
    IniFile::writeString(dir.settingsFile(), QStringLiteral("Connection"), QStringLiteral("Password"),
                         stored);
    // The file's raw bytes must not hold the UTF-8 secret anywhere.
    EXPECT_FALSE(dir.read(QStringLiteral("Parlivo.ini")).contains(secret.toUtf8()));
    Settings params(dir.settingsFile());
    params.load();
    EXPECT_EQ(params.proxyPassword(), secret);
}

TEST(ProtectedPassword, KeyFileIsPrivateToTheUser) {
    TempAppDir dir;
    // Protecting once is what creates the key file this test inspects.
    DataProtection::protect(QStringLiteral("x"));
    const QFileInfo key(DataProtection::keyFilePath());
    ASSERT_TRUE(key.exists());
    // Owner bits and the group and other bits; the "user" bits only mirror whoever runs the test.
    const int ownerGroupOther = 0x7077;
    EXPECT_EQ(int(key.permissions()) & ownerGroupOther,
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(int(QFileInfo(key.absolutePath()).permissions()) & ownerGroupOther,
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The key file must be exactly 32 bytes.
    EXPECT_EQ(QFile(key.absoluteFilePath()).size(), 32);
}

TEST(ProtectedPassword, UnreadableValuesGiveTheEmptyPassword) {
    TempAppDir dir;
    const QString stored = DataProtection::protect(QStringLiteral("secret"));
    QString tampered = stored;
    const qsizetype at = qsizetype(strlen(DataProtection::Prefix)) + 30; // inside the ciphertext
    // Flips one character inside the ciphertext to a different letter: 'A' becomes 'B', anything
    // else becomes 'A', so the value always changes.
    tampered[at] = tampered[at] == u'A' ? u'B' : u'A';
    const QString prefix = QLatin1String(DataProtection::Prefix);
    for (const QString& value :
         {tampered, prefix, prefix + QStringLiteral("!!not base64!!"), prefix + QStringLiteral("QUJD")})
        EXPECT_EQ(DataProtection::unprotect(value), QString());

    // Another user's key: the value was sealed with a key that is not ours.
    QFile::remove(DataProtection::keyFilePath());
    DataProtection::protect(QStringLiteral("new key"));
    EXPECT_EQ(DataProtection::unprotect(stored), QString());
}

TEST(ProtectedPassword, ReadingNeverCreatesAKey) {
    TempAppDir dir;
    // With no key file present, unprotecting a well-formed value must fail quietly and must not
    // create a key as a side effect.
    EXPECT_EQ(
        DataProtection::unprotect(QLatin1String(DataProtection::Prefix) +
                                  QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w")),
        QString());
    EXPECT_FALSE(QFile::exists(DataProtection::keyFilePath()));
}

// A port the file holds that is not a number takes the default (none) and is named, so that the
// windows can say which value of which file was not read.
TEST(SettingsUnreadable, APortThatIsNotANumberTakesItsDefault) {
    // Worked rows: "8080" and "$1F" are kept as written and not named, and an empty Port gives ""
    // without being named. "99999999999", "80a" and "8080.0" are refused: they give "" and are
    // named as Connection/Port.
    const struct {
        const char* port;
        const char* read;
        bool unreadable;
    } rows[] = {{"8080", "8080", false},   {"$1F", "$1F", false}, {"", "", false},
                {"99999999999", "", true}, {"80a", "", true},     {"8080.0", "", true}};
    for (const auto& row : rows) {
        TempAppDir dir;
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[Connection]\nNoProxy=0\nPort=") + row.port + "\n");
        Settings settings(dir.settingsFile());
        settings.load();
        EXPECT_EQ(settings.proxyPort(), QString::fromLatin1(row.read)) << row.port;
        EXPECT_EQ(settings.unreadable(),
                  row.unreadable ? QStringList{QStringLiteral("Connection/Port")} : QStringList())
            << row.port;
    }
    // Never loaded; unreadableMessage needs only the path the Settings was built with.
    Settings settings(QStringLiteral("/settings/Parlivo.ini"));
    // An empty format selects the built-in English sentence.
    EXPECT_EQ(settings.unreadableMessage(QString(), QStringLiteral("Connection/Port")),
              QStringLiteral(
                  "The value of Port in section [Connection] of /settings/Parlivo.ini cannot be read; its "
                  "default is used."));
    // A given format's three %s are filled in order with the key name, the section name and the
    // file path.
    EXPECT_EQ(settings.unreadableMessage(QStringLiteral("%s [%s] %s"), QStringLiteral("Connection/Port")),
              QStringLiteral("Port [Connection] /settings/Parlivo.ini"));
}

// Every value that can be unreadable, in one message: named in the order load() reads them,
// whatever the order of the file.
TEST(SettingsUnreadable, NamedInTheOrderTheValuesAreRead) {
    TempAppDir dir;
    // The file lists the keys in nearly the reverse of the order load() reads them, and Engine=9
    // is a number out of range rather than a non-number.
    dir.write(QStringLiteral("Parlivo.ini"),
              "[Connection]\nPort=x\nNoProxy=x\n[General]\nOfflineFallback=x\nLiveTranslate=x\nEngine=9\n"
              "SystemClipboard=x\nAutoCopy=x\nAutoPaste=x\nDirection=x\n");
    Settings settings(dir.settingsFile());
    settings.load();
    EXPECT_EQ(settings.unreadable(),
              QStringList({QStringLiteral("General/Direction"), QStringLiteral("General/AutoPaste"),
                           QStringLiteral("General/AutoCopy"), QStringLiteral("General/SystemClipboard"),
                           QStringLiteral("Connection/NoProxy"), QStringLiteral("Connection/Port"),
                           QStringLiteral("General/Engine"), QStringLiteral("General/LiveTranslate"),
                           QStringLiteral("General/OfflineFallback")}));
    // A second load() starts unreadable() afresh, so the count stays 9 instead of doubling to 18.
    settings.load();
    EXPECT_EQ(settings.unreadable().size(), 9) << "each load names its own";
}

// Translator is written (as 0) and never read: no value of it is unreadable.
TEST(LoadSettingsFile, NeverReadsTheTranslatorKey) {
    for (const char* value : {"0", "3", "-1", "junk"}) {
        SCOPED_TRACE(value);
        TempAppDir dir;
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nTranslator=") + value + "\nAutoCopy=1\n");
        Settings settings(dir.settingsFile());
        settings.load();
        EXPECT_EQ(settings.unreadable(), QStringList());
        EXPECT_TRUE(settings.autoCopy());
    }
}

// A copy holds values of its own: setting or loading one leaves the other as it was.
TEST(SettingsCopy, ACopyHoldsValuesOfItsOwn) {
    const struct {
        const char* name;
        std::function<void(const Settings& from, std::optional<Settings>& to)> copy;
    } rows[] = {
        {"constructed", [](const Settings& from, std::optional<Settings>& to) { to.emplace(from); }},
        {"assigned",
         [](const Settings& from, std::optional<Settings>& to) {
             // The target starts with another path and autoPaste set, so the assignment has to
             // overwrite both for the checks below to pass.
             to.emplace(QStringLiteral("/elsewhere/Parlivo.ini"));
             to->setAutoPaste(true);
             *to = from;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempAppDir dir;
        dir.write(QStringLiteral("Parlivo.ini"),
                  "[General]\nAutoCopy=1\nEngine=2\n[Connection]\nPort=8080\n");
        Settings original(dir.settingsFile());
        original.load();
        // The language file is set after loading rather than read from the file, so the copy must
        // carry that in-memory value too.
        original.setLanguageFile(QStringLiteral("./Languages/Spanish.lng"));
        std::optional<Settings> copy;
        row.copy(original, copy);
        EXPECT_EQ(copy->file(), original.file());
        EXPECT_EQ(copy->languageFile(), QStringLiteral("./Languages/Spanish.lng"));
        EXPECT_FALSE(copy->autoPaste());
        EXPECT_TRUE(copy->autoCopy());
        // Engine=2 in the file gives Engine::Libre.
        EXPECT_EQ(copy->engine(), Engine::Libre);
        EXPECT_EQ(copy->proxyPort(), QStringLiteral("8080"));
        EXPECT_EQ(copy->keys(), original.keys());

        // Changing the copy must not reach the original.
        copy->setAutoCopy(false);
        EXPECT_TRUE(original.autoCopy());
        // The file is rewritten with AutoPaste on and an unreadable Engine, and only the copy
        // reloads it; the original must keep AutoCopy, Libre, port 8080 and an empty unreadable().
        dir.write(QStringLiteral("Parlivo.ini"), "[General]\nAutoPaste=1\nEngine=junk\n");
        copy->load();
        EXPECT_TRUE(copy->autoPaste());
        // Engine=junk is not a number, so the copy falls back to the default, Engine::Web, and
        // names General/Engine.
        EXPECT_EQ(copy->engine(), Engine::Web);
        EXPECT_EQ(copy->unreadable(), QStringList{QStringLiteral("General/Engine")});
        EXPECT_FALSE(original.autoPaste());
        EXPECT_TRUE(original.autoCopy());
        EXPECT_EQ(original.engine(), Engine::Libre);
        EXPECT_EQ(original.proxyPort(), QStringLiteral("8080"));
        EXPECT_EQ(original.unreadable(), QStringList());
    }
}

// Keys of the file that no value of Settings holds: each is read where it is used instead.
const SettingKeys::Key* const ReadElsewhere[] = {
    // The main window's place: the window reads it as it places itself and writes it as it
    // closes; no other window shares it.
    &SettingKeys::WindowGeometry,
    &SettingKeys::PaneHeights,
    &SettingKeys::WindowMaximized,
    // Written as 0 by the Options dialog, and never read.
    &SettingKeys::Translator,
};

// Each key of the file is held by a value of Settings, and so read by load(), or is listed above:
// a key declared and read nowhere fails here.
TEST(SettingKeysCoverage, EveryKeyIsReadBySettingsOrListedAsReadElsewhere) {
    const QList<const SettingKeys::Key*> held = Settings(QString()).keys();
    for (const SettingKeys::Key* key : SettingKeys::all) {
        SCOPED_TRACE(key->sectionName().toStdString() + '/' + key->name);
        const bool elsewhere =
            std::find(std::begin(ReadElsewhere), std::end(ReadElsewhere), key) != std::end(ReadElsewhere);
        // The sum must be 1 for every key: held once and not listed gives 1, held and listed gives
        // 2, neither gives 0.
        EXPECT_EQ(held.count(key) + (elsewhere ? 1 : 0), 1)
            << (elsewhere ? "both held by Settings and listed as read elsewhere"
                          : "neither held by a value of Settings nor listed as read elsewhere");
        // Keys are found without regard to case: two declarations must not name the same entry.
        for (const SettingKeys::Key* other : SettingKeys::all) {
            if (other == key)
                continue;
            // Compares every other declared key, section and key name alike, without regard to
            // case, since both would reach the same INI entry.
            EXPECT_FALSE(other->sectionName().compare(key->sectionName(), Qt::CaseInsensitive) == 0 &&
                         other->keyName().compare(key->keyName(), Qt::CaseInsensitive) == 0);
        }
    }
    // The reverse direction: a key Settings holds but SettingKeys::all leaves out would escape the
    // loop above.
    for (const SettingKeys::Key* key : held) {
        EXPECT_TRUE(std::find(std::begin(SettingKeys::all), std::end(SettingKeys::all), key) !=
                    std::end(SettingKeys::all))
            << key->name << " is held but not declared with the others";
    }
}

} // namespace

// The history's two keys: read by their rule, and left out of an untouched file while they hold
// their defaults.
TEST(HistorySettingKeys, ReadByTheirRuleAndWrittenOnlyWhenSet) {
    const struct {
        const char* line; // nullptr: absent
        bool keep;
        int days;
    } rows[] = {
        {nullptr, true, 0},
        {"Keep=0\nForgetAfterDays=30", false, 30},
        {"Keep=1\nForgetAfterDays=365", true, 365},
        {"Keep=junk\nForgetAfterDays=-1", true, 0},
        {"ForgetAfterDays=99999", true, 0},
    };
    // Worked rows: Keep=junk is not a number and gives the default, true. ForgetAfterDays=-1 and
    // 99999 lie outside 0..3650 and give 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line ? row.line : "(absent)");
        TempAppDir dir;
        dir.write(QStringLiteral("Parlivo.ini"),
                  QByteArray("[History]\n") + (row.line ? QByteArray(row.line) + "\n" : QByteArray()));
        // Read straight from the file through SettingKeys, with no Settings object.
        EXPECT_EQ(SettingKeys::readBool(dir.settingsFile(), SettingKeys::KeepHistory), row.keep);
        EXPECT_EQ(SettingKeys::readInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays), row.days);
    }
    TempAppDir dir;
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nAutoCopy=1\n");
    // Writing the defaults, true and 0, into a file that lacks these keys must leave it byte for
    // byte as it was.
    SettingKeys::writeBool(dir.settingsFile(), SettingKeys::KeepHistory, true);
    SettingKeys::writeInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays, 0);
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), QByteArray("[General]\nAutoCopy=1\n"));
    SettingKeys::writeInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays, 90);
    SettingKeys::writeBool(dir.settingsFile(), SettingKeys::KeepHistory, false);
    EXPECT_EQ(SettingKeys::readInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays), 90);
    EXPECT_FALSE(SettingKeys::readBool(dir.settingsFile(), SettingKeys::KeepHistory));
    // The key is already in the file by now, so writing the default rewrites it instead of leaving
    // the old 90.
    SettingKeys::writeInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays, 0);
    EXPECT_EQ(SettingKeys::readInteger(dir.settingsFile(), SettingKeys::ForgetHistoryAfterDays), 0)
        << "a key in the file is written back to its default";
}

// The selection's shortcut: its default text is not written into an untouched file, "none" (an
// empty value) is written and read back as none, and once in the file the default is written too.
TEST(SelectionShortcutKey, TheDefaultStaysOutOfAnUntouchedFileAndNoneIsKept) {
    using SettingKeys::SelectionShortcut;
    TempAppDir dir;
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nAutoCopy=1\n");
    // The default text must not add a line to an untouched file, yet reading still gives it.
    SettingKeys::writeText(dir.settingsFile(), SelectionShortcut, QStringLiteral("Ctrl+Alt+T"));
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), QByteArray("[General]\nAutoCopy=1\n"));
    EXPECT_EQ(SettingKeys::readText(dir.settingsFile(), SelectionShortcut), QStringLiteral("Ctrl+Alt+T"));
    // An empty value is written out as "SelectionShortcut=" and reads back as empty, not as the
    // default.
    SettingKeys::writeText(dir.settingsFile(), SelectionShortcut, QString());
    EXPECT_TRUE(dir.read(QStringLiteral("Parlivo.ini")).contains("SelectionShortcut=\n"));
    EXPECT_EQ(SettingKeys::readText(dir.settingsFile(), SelectionShortcut), QString());
    // The key is in the file now, so even the default text is written.
    SettingKeys::writeText(dir.settingsFile(), SelectionShortcut, QStringLiteral("Ctrl+Alt+T"));
    EXPECT_TRUE(dir.read(QStringLiteral("Parlivo.ini")).contains("SelectionShortcut=Ctrl+Alt+T\n"));
    SettingKeys::writeText(dir.settingsFile(), SelectionShortcut, QStringLiteral("Ctrl+Shift+F5"));
    EXPECT_EQ(SettingKeys::readText(dir.settingsFile(), SelectionShortcut), QStringLiteral("Ctrl+Shift+F5"));
}
