// Choosing the display language: the setting, the locale on a first start, the fallback to
// English, and a settings file that refuses the write.

#include "gui/MainMessages.h"
#include "LangTestSupport.h"

#include "gui/MainWindow.h"
#include "gui/InterfaceLanguage.h"
#include "gui/Dialogs.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace LangTest;

namespace {

// Sets the locale variables for one test and puts the old ones back afterwards.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* lang) {
        for (const char* name : Names) {
            m_saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                              : std::nullopt);
            qunsetenv(name);
        }
        qputenv("LANG", lang);
    }
    ~LocaleEnvironment() {
        for (size_t i = 0; i < std::size(Names); ++i) {
            if (m_saved[i])
                qputenv(Names[i], *m_saved[i]);
            else
                qunsetenv(Names[i]);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    static constexpr const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<QByteArray>> m_saved;
};

QString displayLanguage(const TempAppDir& dir) {
    return IniFile::readString(dir.settingsFile(), QStringLiteral("General"),
                               QStringLiteral("DisplayLanguage"), QStringLiteral("(absent)"));
}

TEST(DisplayLanguage, FirstStartFollowsTheSystemLocale) {
    const struct {
        const char* lang;
        bool withTraditional; // Languages/Chinese-Trad.lng present
        const char* written;
        const char* labFrom;
        const char* rbEngToChn;
    } cases[] = {
        {"zh_CN.UTF-8", true, "Chinese-Simp", "翻译自 :", "英语译为西班牙语"},
        {"zh_TW.UTF-8", true, "Chinese-Trad", "翻譯自 :", "英語譯為西班牙語"},
        {"zh_TW.UTF-8", false, "English", "Translate from :", "Translate English to Spanish"},
        {"en_US.UTF-8", true, "English", "Translate from :", "Translate English to Spanish"},
        {"es_ES.UTF-8", true, "English", "Translate from :", "Translate English to Spanish"},
        {"C", true, "English", "Translate from :", "Translate English to Spanish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + (c.withTraditional ? "" : " without Chinese-Trad.lng"));
        LocaleEnvironment locale(c.lang);
        TempAppDir dir(true);
        if (!c.withTraditional) {
            ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("Languages/Chinese-Trad.lng"))));
        }
        Settings settings;
        MainWindow w(settings);
        EXPECT_EQ(displayLanguage(dir), QLatin1String(c.written));
        EXPECT_EQ(settings.languageFile(),
                  QStringLiteral("./Languages/") + QLatin1String(c.written) + QStringLiteral(".lng"));
        EXPECT_EQ(QFileInfo(InterfaceLanguage::file().path()).fileName(), QLatin1String(c.written) + QStringLiteral(".lng"));
        EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QString::fromUtf8(c.labFrom));
        EXPECT_EQ(child<QRadioButton>(w, "rbEngToChn")->text(), QString::fromUtf8(c.rbEngToChn));
    }
}

TEST(DisplayLanguage, AChosenLanguageIsKeptAndAMissingOneShowsEnglishWithoutLosingTheChoice) {
    LocaleEnvironment locale("zh_CN.UTF-8"); // never consulted while a language is chosen
    const struct {
        const char* chosen;
        const char* kept;
        const char* labFrom;
    } cases[] = {
        {"Spanish", "Spanish", "Traducir desde :"},
        {"spanish", "spanish", "Traducir desde :"}, // file names are looked up as given
        {"Klingon", "Klingon", "Translate from :"}, // the file may come back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        TempAppDir dir(true);
        if (QString::fromLatin1(c.chosen) == u"spanish")
            QFile::rename(dir.file(QStringLiteral("Languages/Spanish.lng")),
                          dir.file(QStringLiteral("Languages/spanish.lng")));
        dir.write(QStringLiteral("Parlivo.ini"), QByteArray("[General]\nDisplayLanguage=") + c.chosen + "\n");
        Settings settings;
        MainWindow w(settings);
        EXPECT_EQ(displayLanguage(dir), QLatin1String(c.kept));
        EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QString::fromUtf8(c.labFrom));
    }
}

TEST(DisplayLanguage, AnotherCurrentDirectoryKeepsAValidChoice) {
    // The language file is looked for under the program's directory, where the components read
    // it, so starting from elsewhere neither loses the choice nor changes the texts.
    LocaleEnvironment locale("en_US.UTF-8");
    TempAppDir dir(true);
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDisplayLanguage=Spanish\n");
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{previous};

    Settings settings;
    MainWindow w(settings);
    EXPECT_EQ(displayLanguage(dir), QStringLiteral("Spanish"));
    EXPECT_EQ(settings.languageFile(), QStringLiteral("./Languages/Spanish.lng"));
    EXPECT_EQ(child<QLabel>(w, "labFrom")->text(), QStringLiteral("Traducir desde :"));
    EXPECT_EQ(MainMessages::text(QStringLiteral("strSpanish")), QStringLiteral("Español"));
    EXPECT_FALSE(QDir(elsewhere.path()).exists(QStringLiteral("Parlivo.ini")));
}

TEST(DisplayLanguage, AReadOnlySettingsFileStillResolvesTheLanguage) {
    LocaleEnvironment locale("zh_CN.UTF-8");
    TempAppDir dir(true);
    const QString settingsFile = dir.settingsFile();
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QStringList shown;
    Dialogs::setMessageHook([&shown](const QString& caption, const QString& text) {
        shown << caption + QStringLiteral(": ") + text;
    });
    struct Reset {
        ~Reset() { Dialogs::setMessageHook({}); }
    } reset;

    const struct {
        const char* content;
        const char* languageFile;
        int messages;
    } cases[] = {
        // No choice yet: the locale's language is in force although it cannot be saved, and
        // nothing is said: the user changed no setting.
        {"[General]\nDirection=0\n", "./Languages/Chinese-Simp.lng", 0},
        {"[General]\nDisplayLanguage=\n", "./Languages/Chinese-Simp.lng", 0},
        // A saved choice is never rewritten, also when its file is missing.
        {"[General]\nDisplayLanguage=Spanish\n", "./Languages/Spanish.lng", 0},
        {"[General]\nDisplayLanguage=Klingon\n", "./Languages/English.lng", 0},
    };
    QWidget user; // each start stands for a start of its own: a key between them makes it a new action
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        shown.clear();
        QTest::keyClick(&user, Qt::Key_Shift);
        QFile::setPermissions(settingsFile, readOnly | QFileDevice::WriteOwner);
        dir.write(QStringLiteral("Parlivo.ini"), c.content);
        QFile::setPermissions(settingsFile, readOnly);
        Settings settings;
        MainWindow w(settings);
        EXPECT_EQ(settings.languageFile(), QLatin1String(c.languageFile));
        EXPECT_EQ(QFileInfo(InterfaceLanguage::file().path()).fileName(), QFileInfo(QLatin1String(c.languageFile)).fileName())
            << "the window shows the language";
        ASSERT_EQ(shown.size(), c.messages);
        if (c.messages) {
            // In the language now in force.
            EXPECT_EQ(shown[0], QStringLiteral("Parlivo: 无法写入 ") + settingsFile);
        }
        EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), QByteArray(c.content));
    }
}

} // namespace
