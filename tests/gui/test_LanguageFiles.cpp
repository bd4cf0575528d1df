// The shipped language files: each covers exactly the keys the four windows read, the English
// file carries the design texts, and the translations keep what must survive translation.

#include "FormKeys.h"
#include "LangTestSupport.h"

#include "gui/AboutDialog.h"
#include "gui/HistoryWindow.h"
#include "gui/MainMessages.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationController.h"
#include "history/HistoryStore.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"

#include <QDir>

#include <QMap>
#include <QStringDecoder>
#include <algorithm>

#include <gtest/gtest.h>

using namespace LangTest;

namespace {

const QStringList ShippedFiles{"English.lng", "Spanish.lng", "Chinese-Simp.lng", "Chinese-Trad.lng"};
// The sections the windows state, in file order.
const char* const Sections[] = {MainWindow::LanguageSection, OptionsDialog::LanguageSection,
                                AboutDialog::LanguageSection, SelectionPopup::LanguageSection,
                                HistoryWindow::LanguageSection};

// Shipped files are read from the Languages folder beside the build output, so each test checks
// the files as built, not copies made in a temporary folder.
QString shipped(const QString& name) {
    return TempAppDir::buildDirectory() + QStringLiteral("/Languages/") + name;
}

// QMap::insert replaces an earlier value, so a key that appears twice keeps its last value; the
// first test catches repeated keys, not this helper.
QMap<QString, QString> asMap(const KeyValues& lines) {
    QMap<QString, QString> map;
    for (const auto& kv : lines)
        map.insert(kv.first, kv.second);
    return map;
}

// The main window's keys with its built-in texts: what it reads where no language file is there.
FormKeys::Texts mainWindowDesignTexts() {
    TempAppDir dir;
    // The settings file is written before Settings is constructed so that the window is made with
    // English as its display language.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\n");
    Settings settings;
    FormKeys::Texts texts;
    // The window is built and dropped inside the lambda; only the key/value pairs that keysReadBy
    // records from MainWindow::LanguageSection are kept.
    const KeyValues read = keysReadBy(
        MainWindow::LanguageSection, [&settings] { MainWindow w(settings); }, MainMessages::defaults());
    for (const auto& kv : read)
        texts.append({kv.first, kv.second});
    return texts;
}

// One expected section of a language file: its name, as the window states it, and the keys it must
// hold.
struct Section {
    const char* name;
    QStringList keys;
};

// Each dialog's keys are its three font keys followed by the keys of its text table; the order
// within a section does not matter, because the test sorts both lists before comparing them.
std::vector<Section> expectedSections() {
    QStringList options =
        FormKeys::fontKeys(QStringLiteral("frmOptions")) + FormKeys::keysOf(FormKeys::optionsTexts());
    QStringList about =
        FormKeys::fontKeys(QStringLiteral("frmAbout")) + FormKeys::keysOf(FormKeys::aboutTexts());
    QStringList popup =
        FormKeys::fontKeys(QStringLiteral("frmPopup")) + FormKeys::keysOf(FormKeys::popupTexts());
    QStringList history =
        FormKeys::fontKeys(QStringLiteral("frmHistory")) + FormKeys::keysOf(FormKeys::historyTexts());
    // The dialogs' lists come from their control tables; DialogsReadTheListedKeys holds the real
    // dialogs to them.
    return {{MainWindow::LanguageSection,
             FormKeys::mainWindowKeys() + FormKeys::desktopServiceKeys() + FormKeys::historyMessageKeys()},
            {OptionsDialog::LanguageSection, options},
            {AboutDialog::LanguageSection, about},
            {SelectionPopup::LanguageSection, popup},
            {HistoryWindow::LanguageSection, history}};
}

// The loop covers four files, each checked against all five sections.
TEST(LanguageFiles, EveryFileHasExactlyTheKeysOfTheFiveWindows) {
    for (const QString& name : ShippedFiles) {
        const QByteArray content = readFile(shipped(name));
        ASSERT_FALSE(content.isEmpty()) << name.toStdString();
        // The decoder is Stateless and is given the whole file in one call, so hasError reports
        // any byte sequence that is not valid UTF-8 anywhere in the file.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8(content);
        EXPECT_FALSE(decoded.isEmpty());
        EXPECT_FALSE(utf8.hasError()) << name.toStdString() << " is not UTF-8";
        // A UTF-8 byte order mark at the start is rejected even though it decodes without error.
        EXPECT_FALSE(content.startsWith("\xEF\xBB\xBF")) << name.toStdString();

        QStringList sections;
        for (const Section& s : expectedSections())
            sections.append(QLatin1String(s.name));
        // The comparison is on the ordered list of names, so the sections must also appear in the
        // order of the Sections table.
        EXPECT_EQ(sectionNames(content), sections) << name.toStdString();
        for (const Section& s : expectedSections()) {
            QStringList keys = sectionKeys(content, QLatin1String(s.name));
            // removeDuplicates returns how many entries it dropped, so any repeat fails here;
            // after this call the list holds each key once, and the comparison below checks only
            // missing or extra keys.
            EXPECT_EQ(keys.removeDuplicates(), 0)
                << name.toStdString() << " [" << s.name << "] repeats a key";
            QStringList expected = s.keys;
            keys.sort();
            expected.sort();
            EXPECT_EQ(keys, expected) << name.toStdString() << " [" << s.name << "]";
        }
    }
}

TEST(LanguageFiles, EnglishCarriesTheDesignTexts) {
    // English carries the built-in texts, so a missing key shows what English shows.
    const QByteArray english = readFile(shipped(QStringLiteral("English.lng")));
    const struct {
        const char* section;
        FormKeys::Texts design;
    } forms[] = {{MainWindow::LanguageSection, mainWindowDesignTexts()},
                 {OptionsDialog::LanguageSection, FormKeys::optionsTexts()},
                 {AboutDialog::LanguageSection, FormKeys::aboutTexts()},
                 {SelectionPopup::LanguageSection, FormKeys::popupTexts()},
                 {HistoryWindow::LanguageSection, FormKeys::historyTexts()}};
    for (const auto& f : forms) {
        const QMap<QString, QString> file = asMap(sectionLines(english, QLatin1String(f.section)));
        for (const auto& [key, text] : f.design) {
            // QMap::value returns an empty string for an absent key, so a missing key passes only
            // where the design text is itself empty.
            EXPECT_EQ(file.value(key), text) << f.section << " " << key.toStdString();
        }
    }
    const QMap<QString, QString> main =
        asMap(sectionLines(english, QLatin1String(MainWindow::LanguageSection)));
    // The main window's font is checked on its own, against the same Tahoma, 9 and 0 design font
    // that the dialogs are held to.
    EXPECT_EQ(main.value(QStringLiteral("frmMain_FontName")), QStringLiteral("Tahoma"));
    EXPECT_EQ(main.value(QStringLiteral("frmMain_FontSize")), QStringLiteral("9"));
    EXPECT_EQ(main.value(QStringLiteral("frmMain_FontCharset")), QStringLiteral("0"));
}

TEST(LanguageFiles, DialogsReadTheListedKeys) {
    // The real dialogs where no language file is there: exactly the listed keys, with the listed
    // built-in texts and the design font.
    TempAppDir dir;
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=English\n");
    Settings settings;
    // The main window is made first: the options dialog takes its translation session, and the
    // other windows either take it as parent or share its settings.
    MainWindow w(settings);
    const struct {
        const char* section;
        const char* name;
        std::function<void()> make;
        QStringList messages;
        FormKeys::Texts texts;
    } dialogs[] = {
        {OptionsDialog::LanguageSection, "frmOptions",
         [&] { OptionsDialog options(settings, *w.translation()->session(), &w); },
         OptionsDialog::messageDefaults(), FormKeys::optionsTexts()},
        {AboutDialog::LanguageSection, "frmAbout", [&] { AboutDialog about(&w); },
         AboutDialog::messageDefaults(), FormKeys::aboutTexts()},
        {SelectionPopup::LanguageSection, "frmPopup", [&] { SelectionPopup popup(settings); },
         SelectionPopup::messageDefaults(), FormKeys::popupTexts()},
        {HistoryWindow::LanguageSection, "frmHistory",
         [&] {
             // The history database lives in the temporary app folder and exists only while the
             // lambda runs.
             HistoryStore store(dir.file(QStringLiteral("history.sqlite")));
             HistoryWindow history(&store, &w);
         },
         HistoryWindow::messageDefaults(), FormKeys::historyTexts()},
    };
    for (const auto& d : dialogs) {
        KeyValues got = keysReadBy(d.section, d.make, d.messages);
        // The dialogs' text tables carry no font keys, so the three design font entries are added
        // to what each dialog is expected to read.
        FormKeys::Texts expected{
            {QLatin1String(d.name) + QStringLiteral("_FontName"), QStringLiteral("Tahoma")},
            {QLatin1String(d.name) + QStringLiteral("_FontSize"), QStringLiteral("9")},
            {QLatin1String(d.name) + QStringLiteral("_FontCharset"), QStringLiteral("0")}};
        for (const auto& kv : d.texts) {
            // Text entries keyed UnreadKey are left out, so they are not expected among the keys
            // the dialog reads.
            if (kv.first != UnreadKey)
                expected.append(kv);
        }
        // std::sort orders the pairs by key and then by value, so the order in which the dialog
        // reads its keys does not affect the comparison.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << d.name;
    }
}

TEST(LanguageFiles, TranslationsKeepFontsAccessKeysAndEmptyTexts) {
    const struct {
        const char* file;
        int charset;
    } files[] = {{"Spanish.lng", 0}, {"Chinese-Simp.lng", 134}, {"Chinese-Trad.lng", 136}};
    const QByteArray english = readFile(shipped(QStringLiteral("English.lng")));
    for (const auto& f : files) {
        const QByteArray content = readFile(shipped(QLatin1String(f.file)));
        for (const char* section : Sections) {
            const QMap<QString, QString> en = asMap(sectionLines(english, QLatin1String(section)));
            const QMap<QString, QString> tr = asMap(sectionLines(content, QLatin1String(section)));
            // Only keys that English has are checked; extra or missing keys in a translation are
            // the first test's concern.
            for (auto it = en.cbegin(); it != en.cend(); ++it) {
                const QString& key = it.key();
                const QString value = tr.value(key);
                const std::string where = std::string(f.file) + " [" + section + "] " + key.toStdString();
                if (key.endsWith(QStringLiteral("_FontCharset"))) {
                    // The fallback of -1 matches none of the listed charsets, so a charset that is
                    // missing or not a number fails.
                    EXPECT_EQ(IniFile::parseInteger(value, -1), f.charset) << where;
                } else if (key.endsWith(QStringLiteral("_FontSize"))) {
                    // The fallback of 0 fails the check, so each translation must carry a
                    // positive, readable size.
                    EXPECT_GT(IniFile::parseInteger(value, 0), 0) << where;
                } else {
                    // A text the design leaves empty stays empty; every other one is translated.
                    EXPECT_EQ(value.isEmpty(), it.value().isEmpty()) << where;
                    // An access key stays an access key (one "&", not doubled).
                    EXPECT_EQ(value.count(u'&'), it.value().count(u'&')) << where;
                }
            }
        }
    }
}

TEST(LanguageFiles, ValuesSurviveTheIniReader) {
    // Every value reads back through the program's INI reader unchanged: no quotes or blanks
    // that the reader would strip, nothing beyond the value length limit.
    for (const QString& name : ShippedFiles) {
        const QByteArray content = readFile(shipped(name));
        for (const char* section : Sections) {
            // With "?" as the default, a key the INI reader cannot find, or a value it trims or
            // cuts short, gives a result different from the raw line.
            for (const auto& [key, value] : sectionLines(content, QLatin1String(section)))
                EXPECT_EQ(
                    IniFile::readString(shipped(name), QLatin1String(section), key, QStringLiteral("?")),
                    value)
                    << name.toStdString() << " " << key.toStdString();
        }
    }
}

} // namespace
