// Where the program finds its files in the portable and the installed layout: the folders
// relative to the program, the XDG folders, the settings file, and the language files of the
// user joining the shipped ones. The main window is run in an installed tree to see that it
// writes only under the user's configuration folder.

#include "support/Controls.h"
#include "gui/GifResource.h"
#include "gui/MainWindow.h"
#include "platform/AppDirectory.h"
#include "platform/AppPaths.h"
#include "gui/Dialogs.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "gui/OptionsDialog.h"
#include "support/TempAppDir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMovie>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets (or with nullptr removes) environment variables for one test and puts the old values back.
class Environment {
public:
    // Only the first set of a name records its earlier value (or its absence), so the destructor
    // restores what existed before the test and not some intermediate value. A null value unsets
    // the variable.
    void set(const char* name, const char* value) {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                 : std::nullopt);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // The QString is converted with the local file-name encoding, because these values are paths.
    void set(const char* name, const QString& value) { set(name, QFile::encodeName(value).constData()); }
    // Each recorded name is either put back to its old value or unset again if it was unset
    // before.
    ~Environment() {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // nullopt means the variable was unset, which differs from a variable that was set to an empty
    // string.
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Parent folders are created first. The ASSERT returns from this helper only, not from the calling
// test.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(content);
}

// Every file under `root` with its size and modification time: a tree that nobody wrote into
// compares equal.
QMap<QString, QString> snapshot(const QString& root) {
    // Keys are absolute paths, and values are size plus modification time to the millisecond.
    // Hidden entries and folders are included, so a new dotfile or a new folder also changes the
    // map.
    QMap<QString, QString> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        files.insert(info.absoluteFilePath(),
                     QString::number(info.size()) + u' ' + info.lastModified().toString(Qt::ISODateWithMs));
    }
    return files;
}

// An installed tree, <root>/tree/{bin,share/parlivo}, with the built language files
// and resource bundle, and a HOME of its own without XDG variables; the layout is "installed"
// while it lives.
class InstalledTree {
public:
    // The copy helper creates share/parlivo even when there are no built language files, and that
    // folder is what marks the layout as installed. HOME points into the temporary root, and both
    // XDG variables are unset, so the user folders fall back to their HOME defaults.
    InstalledTree() {
        const QString build = TempAppDir::buildDirectory();
        QDir().mkpath(tree() + QStringLiteral("bin"));
        QDir().mkpath(home());
        const QDir languages(build + QStringLiteral("/Languages"));
        for (const QString& name : languages.entryList({QStringLiteral("*.lng")}, QDir::Files))
            copy(languages.filePath(name), shipped() + QStringLiteral("Languages/") + name);
        copy(build + QStringLiteral("/MorvaneSys.DLL"), shipped() + QStringLiteral("MorvaneSys.DLL"));
        m_env.set("HOME", home());
        m_env.set("XDG_CONFIG_HOME", nullptr);
        m_env.set("XDG_DATA_HOME", nullptr);
        // The program-folder override is set last, after the files and the environment are in
        // place. It is process-wide, so only one tree should exist at a time.
        AppDirectory::setOverride(tree() + QStringLiteral("bin"));
    }
    // The override is cleared in the destructor body. After that, m_env restores the environment,
    // and then m_root deletes the folder, because members are destroyed in reverse order of
    // declaration.
    ~InstalledTree() { AppDirectory::setOverride(QString()); }
    InstalledTree(const InstalledTree&) = delete;
    InstalledTree& operator=(const InstalledTree&) = delete;

    QString tree() const { return m_root.path() + QStringLiteral("/tree/"); }
    QString shipped() const { return tree() + QStringLiteral("share/parlivo/"); }
    QString home() const { return m_root.path() + QStringLiteral("/home/"); }
    // This is the default configuration folder, since XDG_CONFIG_HOME is unset while the tree
    // exists.
    QString config() const { return home() + QStringLiteral(".config/parlivo/"); }
    QString userLanguages() const { return home() + QStringLiteral(".local/share/parlivo/Languages/"); }
    Environment& env() { return m_env; }

private:
    // QFile::copy does not create folders, so the target's parent folder is created first.
    static void copy(const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(from, to);
    }

    QTemporaryDir m_root;
    Environment m_env;
};

// A user-only language with a single main-window key and an empty options section.
const QByteArray PirateLanguage = "[TfrmMain]\nlabFrom_Caption=Arr, from :\n[TfrmOptions]\n";

// The layout is told from the program's place: a "bin" folder beside "share/parlivo".
TEST(AppPaths, LayoutFollowsWhereTheProgramIs) {
    QTemporaryDir root;
    const QString r = root.path() + u'/';
    for (const char* folder : {"usr/bin", "usr/share/parlivo", "portable", "bin", "odd/parlivo",
                               "odd/share/parlivo", "file/bin", "file/share"})
        ASSERT_TRUE(QDir().mkpath(r + QLatin1String(folder)));
    // Opening for writing creates an empty file named share/parlivo, to check that a file with
    // that name does not count as the folder.
    QFile parlivoFile(r + QStringLiteral("file/share/parlivo"));
    ASSERT_TRUE(parlivoFile.open(QIODevice::WriteOnly));
    const struct {
        const char* folder;
        AppPaths::Layout layout;
    } rows[] = {
        {"usr/bin", AppPaths::Layout::Installed},    {"usr/bin/", AppPaths::Layout::Installed},
        {"portable", AppPaths::Layout::Portable},    {"bin", AppPaths::Layout::Portable}, // no share/parlivo
        {"odd/parlivo", AppPaths::Layout::Portable},                                      // not a bin folder
        {"file/bin", AppPaths::Layout::Portable}, // share/parlivo is a file
    };
    for (const auto& row : rows)
        EXPECT_EQ(AppPaths::layoutOf(r + QLatin1String(row.folder)), row.layout) << row.folder;

    // layout() with no argument follows the program-folder override set by InstalledTree.
    InstalledTree tree;
    EXPECT_EQ(AppPaths::layout(), AppPaths::Layout::Installed);
}

TEST(AppPaths, PortableLayoutKeepsEverythingBesideTheProgram) {
    TempAppDir dir;
    Environment env;
    // XDG_DATA_HOME is set so that the check shows the portable layout ignores it.
    env.set("XDG_DATA_HOME", dir.file(QStringLiteral("data")));
    ASSERT_EQ(AppPaths::layout(), AppPaths::Layout::Portable);
    EXPECT_EQ(AppPaths::dataDirectory(), dir.path());
    EXPECT_EQ(AppPaths::settingsFile(), dir.settingsFile());
    EXPECT_EQ(AppPaths::historyFile(), dir.file(QStringLiteral("history.sqlite")));
    EXPECT_EQ(AppPaths::languageFolders(), QStringList{dir.file(QStringLiteral("Languages/"))});
    // Exactly the path the language components always built, "./" and all.
    EXPECT_EQ(AppPaths::resolveDataFile(QStringLiteral(".\\Languages\\Spanish.lng")),
              dir.file(QStringLiteral("./Languages/Spanish.lng")));
    EXPECT_EQ(AppPaths::resolveDataFile(QStringLiteral("English.ini")),
              dir.file(QStringLiteral("English.ini")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral(".config/parlivo"))))
        << "finding the settings file makes no folder";
}

TEST(AppPaths, InstalledFoldersAreFoundRelativeToTheProgram) {
    // The user language folder comes before the shipped one. The history file goes under
    // ~/.local/share because XDG_DATA_HOME is unset.
    InstalledTree installed;
    EXPECT_EQ(AppDirectory::path(), installed.tree() + QStringLiteral("bin/"));
    EXPECT_EQ(AppPaths::dataDirectory(), installed.shipped());
    EXPECT_EQ(AppPaths::languageFolders(),
              (QStringList{installed.userLanguages(), installed.shipped() + QStringLiteral("Languages/")}));
    EXPECT_EQ(AppPaths::resolveDataFile(QStringLiteral("English.ini")),
              installed.shipped() + QStringLiteral("English.ini"));
    EXPECT_EQ(AppPaths::historyFile(), installed.home() + QStringLiteral(".local/share/parlivo/history.sqlite"));
    EXPECT_FALSE(QFileInfo::exists(installed.home() + QStringLiteral(".local/share/parlivo")))
        << "finding the history file makes no folder";
}

// Unset, empty and relative values fall back to the folders under HOME. An absolute value, with or
// without a trailing slash, gives <value>/parlivo/. Both variables get the same value, so here the
// configuration and data folders coincide.
TEST(AppPaths, UserFoldersFollowTheXdgVariables) {
    InstalledTree installed;
    const QString home = installed.home();
    const struct {
        const char* value; // nullptr: unset
        const char* config;
        const char* data;
    } cases[] = {
        {nullptr, ".config/parlivo/", ".local/share/parlivo/"},
        {"", ".config/parlivo/", ".local/share/parlivo/"},
        {"relative/dir", ".config/parlivo/", ".local/share/parlivo/"}, // relative values are ignored
        {"ABS", "xdg/parlivo/", "xdg/parlivo/"},
        {"ABS/", "xdg/parlivo/", "xdg/parlivo/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        std::optional<QString> value;
        if (c.value)
            value = QString::fromLatin1(c.value).replace(QStringLiteral("ABS"), home + QStringLiteral("xdg"));
        // Setting the same names repeatedly is fine: the Environment keeps the value recorded
        // first and restores it.
        installed.env().set("XDG_CONFIG_HOME", value ? QFile::encodeName(*value).constData() : nullptr);
        installed.env().set("XDG_DATA_HOME", value ? QFile::encodeName(*value).constData() : nullptr);
        EXPECT_EQ(AppPaths::configDirectory(), home + QLatin1String(c.config));
        EXPECT_EQ(AppPaths::userDataDirectory(), home + QLatin1String(c.data));
    }
}

TEST(AppPaths, InstalledSettingsFileLivesInTheConfigFolder) {
    InstalledTree installed;
    // Unlike the history file, asking for the settings file creates its folder, but not the file
    // itself.
    ASSERT_FALSE(QFileInfo::exists(installed.config()));
    EXPECT_EQ(AppPaths::settingsFile(), installed.config() + QStringLiteral("Parlivo.ini"));
    const QFileInfo folder(installed.config());
    ASSERT_TRUE(folder.isDir()) << "the folder is made so that the first write can create the file";
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "readable by the user alone";
    EXPECT_FALSE(QFileInfo::exists(installed.config() + QStringLiteral("Parlivo.ini")));
}

// A file present in the user's folder wins. Otherwise the shipped path is returned even when
// nothing exists there, as with Klingon. Backslash separators are accepted, and files outside
// Languages resolve to share/parlivo.
TEST(AppPaths, LanguageFilesOfTheUserComeFirst) {
    InstalledTree installed;
    const QString shipped = installed.shipped() + QStringLiteral("Languages/");
    writeFile(installed.userLanguages() + QStringLiteral("Pirate.lng"), PirateLanguage);
    writeFile(installed.userLanguages() + QStringLiteral("Spanish.lng"), "[TfrmMain]\n");
    const struct {
        const char* relative;
        QString expected;
    } cases[] = {
        {"./Languages/Pirate.lng", installed.userLanguages() + QStringLiteral("Pirate.lng")},
        {".\\Languages\\Spanish.lng", installed.userLanguages() + QStringLiteral("Spanish.lng")},
        {"./Languages/English.lng", shipped + QStringLiteral("English.lng")},
        {"Languages/Chinese-Simp.lng", shipped + QStringLiteral("Chinese-Simp.lng")},
        {"./Languages/Klingon.lng", shipped + QStringLiteral("Klingon.lng")}, // found nowhere
        {"English.ini", installed.shipped() + QStringLiteral("English.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(AppPaths::resolveDataFile(QLatin1String(c.relative)), c.expected);
    }

    // Names from both folders are merged. The list is sorted before the comparison because only
    // its contents are checked, not their order.
    QStringList listed = OptionsDialog::listLanguages();
    EXPECT_EQ(listed.count(QStringLiteral("Spanish")), 1) << "a name in both folders is listed once";
    listed.sort();
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("Chinese-Simp"), QStringLiteral("Chinese-Trad"),
                           QStringLiteral("English"), QStringLiteral("Pirate"), QStringLiteral("Spanish")}));
}

// Every message a dialog would show is collected, so each test can require that none appeared.
class InstalledMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogs::setMessageHook([this](const QString& caption, const QString& text) {
            messages.append(caption + QStringLiteral(": ") + text);
        });
    }
    // The hook captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { Dialogs::setMessageHook({}); }
    // The "(absent)" default tells a missing key apart from an empty one.
    QString displayLanguage() const {
        return IniFile::readString(installed.config() + QStringLiteral("Parlivo.ini"),
                                   QStringLiteral("General"), QStringLiteral("DisplayLanguage"),
                                   QStringLiteral("(absent)"));
    }

    InstalledTree installed;
    QStringList messages;
};

TEST_F(InstalledMainWindow, FirstStartWritesUnderTheUsersConfigFolderOnly) {
    const QMap<QString, QString> before = snapshot(installed.tree());
    {
        Settings settings;
        MainWindow window(settings);
        window.show();
        EXPECT_EQ(settings.file(), installed.config() + QStringLiteral("Parlivo.ini"));
        // The first start records English as the display language.
        EXPECT_EQ(displayLanguage(), QStringLiteral("English"));
        EXPECT_EQ(child<QLabel>(window, "labFrom")->text(), QStringLiteral("Translate from :"));
        EXPECT_EQ(loadGifResource(child<QLabel>(window, "ImgLoad"), QStringLiteral("bar")),
                  QString()); // the bundle in share/parlivo
        EXPECT_NE(child<QLabel>(window, "ImgLoad")->movie(), nullptr);
        // Selecting this direction writes Direction=1, which is checked after the scope ends.
        child<QRadioButton>(window, "rbChnToEng")->click(); // a write of a setting
    }
    EXPECT_EQ(IniFile::readString(installed.config() + QStringLiteral("Parlivo.ini"),
                                  QStringLiteral("General"), QStringLiteral("Direction"), QString()),
              QStringLiteral("1"));
    // The snapshot covers bin and share/parlivo alike.
    EXPECT_EQ(snapshot(installed.tree()), before) << "nothing is written into the installed tree";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(InstalledMainWindow, ShippedAndUserLanguagesAreApplied) {
    writeFile(installed.userLanguages() + QStringLiteral("Pirate.lng"), PirateLanguage);
    const struct {
        const char* chosen;
        const char* kept; // DisplayLanguage after the start
        const char* labFrom;
    } cases[] = {
        {"Spanish", "Spanish", "Traducir desde :"},
        {"Pirate", "Pirate", "Arr, from :"},
        {"Klingon", "Klingon", "Translate from :"}, // shown in English, the choice kept
    };
    // Each start reads the language that was just written. An unknown name stays in the settings,
    // shows the English texts and produces no message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        writeFile(installed.config() + QStringLiteral("Parlivo.ini"),
                  QByteArray("[General]\nDisplayLanguage=") + c.chosen + '\n');
        Settings settings;
        MainWindow window(settings);
        EXPECT_EQ(displayLanguage(), QLatin1String(c.kept));
        EXPECT_EQ(child<QLabel>(window, "labFrom")->text(), QString::fromUtf8(c.labFrom));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace
