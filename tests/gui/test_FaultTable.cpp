// Every fault a user can meet, one row each: what the user sees afterwards, and that nothing is
// lost. Each row runs the real main window; a crash or a freeze fails the whole suite.
#include "platform/AppDirectory.h"
#include "platform/HttpClient.h"
#include "gui/TranslationPane.h"
#include "gui/OptionsDialog.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/TinyProxy.h"
#include "translation/OfflineEngine.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using Reply = LocalHttpServer::Reply;

// Texts compared with the status label's tooltip after each fault. `Failed` covers every answer
// that cannot be parsed.
const char* const Failed = "ERROR: Failed to parse translation results.";
const char* const Closed = "Internet Connection Closed.";
const char* const TimedOut = "The translation service did not answer in time. Please try again.";
const char* const Limited =
    "The translation service is limiting requests from this computer. Wait a few minutes "
    "and try again, or use the offline engine.";
const char* const ProxyDown =
    "Cannot reach the translation service through the proxy server. Check the proxy "
    "settings in Options.";
const char* const ProxyAuth =
    "The proxy server asks for a user name and password, or did not accept the ones "
    "given. Check the proxy settings in Options.";
const char* const Cancelled = "Translation cancelled.";
// The default answer for every request: one sentence, and no source language.
const QByteArray HolaMundo = R"({"sentences":[{"trans":"Hola mundo"}]})";

// Fills `size` bytes from a generator seeded with `seed`. A row gets the same bytes on every run,
// so a failure can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// Declared ahead of Fault, whose callbacks take the fixture by reference.
class FaultTable;

// One row of the table. The defaults let a row leave out what it does not need: prepare and act do
// nothing, no messages are expected and no note is checked.
struct Fault {
    const char* name;
    // Before the window is created: files, servers, settings.
    std::function<void(FaultTable&)> prepare = [](FaultTable&) {};
    // With the window shown.
    std::function<void(FaultTable&)> act = [](FaultTable&) {};
    // The messages shown, "%1" standing for the settings file's path; empty: none.
    QStringList messages;
    // The note beside the result afterwards, the target pane being empty; nullptr: not checked.
    const char* shown = nullptr;
    bool settingsUntouched = true; // the settings file keeps every byte through start-up and the act
};

// Lets gtest print a row by its name in failure output instead of dumping its bytes.
void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

// The using declarations make the base's protected members public. The row lambdas in Faults are
// not members of the fixture and reach the window, the settings and the dialog answers through
// them.
class FaultTable : public MainWindowFixture, public ::testing::WithParamInterface<Fault> {
public:
    using MainWindowFixture::appSettings;
    using MainWindowFixture::dir;
    using MainWindowFixture::window;
    using MainWindowFixture::questions;
    using MainWindowFixture::answerYes;
    // Each request gets HolaMundo until a row replaces the handler through reply().
    LocalHttpServer server{[](const LocalHttpServer::Request&) { return Reply::json(HolaMundo); }};
    std::unique_ptr<TinyProxy> proxy;
    // Non-empty only after moveToFullDisk has mounted a file system; TearDown unmounts it then.
    QString mountPoint;
    // Applied to the window's HTTP client by translate(). The hanging-service row lowers it to 300
    // ms.
    int readTimeoutMs = HttpClient::DefaultTimeoutMs;

    void SetUp() override {
        MainWindowFixture::SetUp();
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        if (!mountPoint.isEmpty()) {
            // The program's directory is pointed back at the test directory before the small file
            // system is unmounted.
            AppDirectory::setOverride(dir.path());
            ::umount(QFile::encodeName(mountPoint).constData());
        }
        qunsetenv(ServiceAddress::EnvironmentVariable);
        // PATH goes back to its value from the fixture's construction, even if a row failed before
        // translateOffline restored it.
        qputenv("PATH", oldPath);
    }

    void writeSettings(const QByteArray& content) {
        // Removed first, so the new file holds exactly `content`, whatever was there before.
        QFile::remove(settingsPath()), writeFile(settingsPath(), content);
    }
    // Built from AppDirectory::path() on every call, so after moveToFullDisk it points into the
    // mount.
    QString settingsPath() const { return AppDirectory::path() + QStringLiteral("Parlivo.ini"); }
    static void writeFile(const QString& path, const QByteArray& content) {
        // Creates any missing parent folders. A failed ASSERT below returns only from this helper.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void reply(const Reply& r) {
        // Every later request gets the same reply, including any retries.
        server.setHandler([r](const LocalHttpServer::Request&) { return r; });
    }
    void useProxy(const QString& port, const QString& password = QString()) {
        writeSettings(
            "[General]\nDisplayLanguage=English\n[Connection]\nNoProxy=0\nAddress=127.0.0.1\nPort=" +
            port.toUtf8() + "\nUserName=alice\nPassword=" + password.toUtf8() + "\n");
    }
    // The program's directory on a file system that is nearly full.
    bool moveToFullDisk() {
        // Only root may mount; a false return makes the row skip.
        if (::geteuid() != 0)
            return false;
        mountPoint = dir.file(QStringLiteral("full"));
        QDir().mkpath(mountPoint);
        // A tmpfs of 128 KiB is mounted over the new folder. On failure the mount point is
        // cleared, so TearDown has nothing to unmount.
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=128k") != 0) {
            mountPoint.clear();
            return false;
        }
        // From here the program's directory, and settingsPath(), refer to the mount.
        AppDirectory::setOverride(mountPoint);
        // The settings file and the English language file are copied in before the disk is filled,
        // so the window still starts in English.
        writeSettings("[General]\nDisplayLanguage=English\n");
        writeFile(mountPoint + QStringLiteral("/Languages/English.lng"),
                  readFile(dir.file(QStringLiteral("Languages/English.lng"))));
        // Fill every last byte, as a full disk is.
        const int fd = ::open(QFile::encodeName(mountPoint + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT, 0600);
        // mountPoint is still set here, so TearDown unmounts even though the row then skips.
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        // First 4096-byte writes until one falls short, then 1-byte writes until none succeeds.
        // This leaves no free byte that a small settings write could use.
        for (qsizetype chunk : {qsizetype(4096), qsizetype(1)}) {
            while (::write(fd, block.constData(), size_t(chunk)) == chunk) {
            }
        }
        ::close(fd);
        return true;
    }
    // The first HttpClient among the window's children.
    HttpClient* http() const { return window->findChild<HttpClient*>(); }
    // A click on Translate, and the wait for what it shows.
    void translate(const char* text = "Hello world") {
        appSettings.setOfflineFallback(false); // the web service's own failures
        // Set on every call, so a row's shorter timeout is in force for this request.
        http()->SetReadTimeout(readTimeoutMs);
        window->sourcePane()->showPlainText(QString::fromUtf8(text));
        QTest::mouseClick(::child<QPushButton>(*this->window, "btnTranslate"), Qt::LeftButton);
        // An EXPECT rather than an ASSERT, so a row that times out still reaches the table's own
        // checks.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->translation()->isRunning(); }, 60000));
    }
    // The offline engine, with `script` standing in for its one stage (none: no stage on PATH).
    std::unique_ptr<QTemporaryDir> fakeBin;
    // Captured when the fixture is built, before any row changes PATH.
    QByteArray oldPath = qgetenv("PATH");
    // With a script, a temporary folder holds an executable shell script named "stage" and two
    // mode files naming it, one per direction. The data-folder variable points at that folder.
    // PATH becomes the folder followed by /usr/bin:/bin, so the script can run echo or sleep. With
    // no script, PATH is only the empty folder, so no stage can be found. Either way the settings
    // choose Engine=1.
    void offlineEngine(const QByteArray& script) {
        fakeBin = std::make_unique<QTemporaryDir>();
        if (!script.isEmpty()) {
            QFile file(fakeBin->filePath(QStringLiteral("stage")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + script);
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            ASSERT_TRUE(QDir(fakeBin->path()).mkpath(QStringLiteral("modes")));
            for (const char* mode : {"modes/eng-spa.mode", "modes/spa-eng.mode"}) {
                QFile modeFile(fakeBin->filePath(QString::fromLatin1(mode)));
                ASSERT_TRUE(modeFile.open(QIODevice::WriteOnly));
                modeFile.write("stage\n");
            }
            qputenv("APERTIUM_DATADIR", QFile::encodeName(fakeBin->path()));
        }
        qputenv("PATH", QFile::encodeName(fakeBin->path()) + (script.isEmpty() ? "" : ":/usr/bin:/bin"));
        writeSettings("[General]\nDisplayLanguage=English\nEngine=1\n");
    }
    void translateOffline(int idleTimeoutMs = OfflineEngine::DefaultIdleTimeoutMs) {
        // The idle timeout is set before the click. PATH and the data-folder variable are restored
        // only after the wait, so the rest of the row runs in the normal environment.
        window->translation()->session()->Offline()->SetIdleTimeout(idleTimeoutMs);
        window->sourcePane()->showPlainText(QStringLiteral("Hello world"));
        QTest::mouseClick(::child<QPushButton>(*this->window, "btnTranslate"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->translation()->isRunning(); }, 60000));
        qputenv("PATH", oldPath);
        qunsetenv("APERTIUM_DATADIR");
    }
    // Clicks the Spanish-to-English button, which tries to write Direction=1.
    void clickDirection() { QTest::mouseClick(::child<QRadioButton>(*this->window, "rbChnToEng"), Qt::LeftButton); }
    // The Options command with `user` in the dialog while it is up.
    void runOptions(const std::function<void(OptionsDialog&)>& user) {
        runModal<OptionsDialog>([this] { window->showOptions(); }, user);
    }
};

TEST_P(FaultTable, NoCrashNoFreezeNothingLost) {
    const Fault& fault = GetParam();
    // prepare may skip or fail an ASSERT; either case ends the row before any window is created.
    fault.prepare(*this);
    if (HasFatalFailure() || IsSkipped())
        return;
    // A first start writes the display language; from then on nothing may change.
    const bool hadSettings = QFile::exists(settingsPath());
    QByteArray settingsBefore = readFile(settingsPath());
    create().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (!hadSettings)
        settingsBefore = readFile(settingsPath());
    fault.act(*this);

    QStringList expected;
    // "%1" in each expected message is replaced by the settings file's path.
    for (const QString& message : fault.messages)
        expected << QStringLiteral("Parlivo: ") + message.arg(settingsPath());
    EXPECT_EQ(messages, expected);
    if (fault.shown) {
        // A fault's note goes to the status label's tooltip; the result pane must stay empty.
        EXPECT_EQ(window->resultPane()->toPlainText(), QString()) << "a note is never the pane's text";
        EXPECT_EQ(::child<QLabel>(*this->window, "labStatus")->toolTip(), QString::fromUtf8(fault.shown));
    }
    // Checked on every row: whatever happened, the busy animation must be gone.
    EXPECT_EQ(::child<QLabel>(*this->window, "ImgLoad")->movie(), nullptr) << "the busy animation is gone";
    if (fault.settingsUntouched) {
        EXPECT_EQ(readFile(settingsPath()), settingsBefore) << "the settings file changed";
    }
    // The window must still be up after the act; no fault may close it.
    EXPECT_TRUE(window->isVisible());
}

// One row per fault, in field order: name, prepare, act, messages, note and settingsUntouched.
const Fault Faults[] = {
    // The translation service.
    {"service_closes_early",
     [](FaultTable& t) { t.reply(Reply::raw("HTTP/1.1 200 OK\r\n")); },
     [](FaultTable& t) { t.translate(); },
     {},
     Closed},
    {"service_hangs",
     [](FaultTable& t) { t.reply(Reply::silence()), t.readTimeoutMs = 300; },
     [](FaultTable& t) { t.translate(); },
     {},
     TimedOut},
    {"service_hangs_and_user_cancels",
     [](FaultTable& t) { t.reply(Reply::silence()); },
     [](FaultTable& t) {
         t.window->sourcePane()->showPlainText(QStringLiteral("Hello world"));
         QTest::mouseClick(::child<QPushButton>(*t.window, "btnTranslate"), Qt::LeftButton);
         // Escape is pressed only once the server has the request, so it cancels a request in
         // flight.
         ASSERT_TRUE(QTest::qWaitFor([&t] { return t.server.requestCount() == 1; }, 10000));
         QTest::keyClick(t.window.get(), Qt::Key_Escape);
         EXPECT_FALSE(t.window->translation()->isRunning());
     },
     {},
     Cancelled},
    {"service_limits_requests",
     [](FaultTable& t) { t.reply(Reply::status(429, "Too Many Requests", "<html>unusual traffic</html>")); },
     [](FaultTable& t) {
         t.translate();
         // A 429 is met once on each of three forms and is never retried.
         EXPECT_EQ(t.server.requestCount(), 3) << "each form once, none retried";
     },
     {},
     Limited},
    {"service_redirects",
     [](FaultTable& t) { t.reply(Reply::status(301, "Moved", "", {"Location: http://x/"})); },
     [](FaultTable& t) { t.translate(); },
     {},
     "The translation service answered with an error (HTTP 301)."},
    {"service_forbids",
     [](FaultTable& t) { t.reply(Reply::status(403, "Forbidden", HolaMundo)); },
     [](FaultTable& t) { t.translate(); },
     {},
     "The translation service answered with an error (HTTP 403)."},
    {"service_fails",
     [](FaultTable& t) { t.reply(Reply::status(500, "Internal Server Error")); },
     [](FaultTable& t) { t.translate(); },
     {},
     "The translation service answered with an error (HTTP 500)."},
    {"service_sends_html",
     [](FaultTable& t) { t.reply(Reply::status(200, "OK", "<html><p>captcha</p></html>")); },
     [](FaultTable& t) { t.translate(); },
     {},
     Failed},
    {"service_sends_50_MB",
     [](FaultTable& t) { t.reply(Reply::json(QByteArray(50 << 20, 'x'))); },
     [](FaultTable& t) { t.translate(); },
     {},
     Failed},
    {"service_cuts_utf8",
     [](FaultTable& t) { t.reply(Reply::json("{\"sentences\":[{\"trans\":\"a\xc3")); },
     [](FaultTable& t) { t.translate(); },
     {},
     Failed},
    // The proxy.
    // The offline engine.
    {"offline_engine_missing",
     [](FaultTable& t) { t.offlineEngine(QByteArray()); },
     [](FaultTable& t) { t.translateOffline(); },
     {},
     "The offline engine is not installed. Install the packages apertium and apertium-eng-spa, then try "
     "again."},
    {"offline_engine_fails",
     [](FaultTable& t) { t.offlineEngine("echo 'Error: no such mode' >&2; exit 1\n"); },
     [](FaultTable& t) { t.translateOffline(); },
     {},
     "The offline engine failed: Error: no such mode"},
    {"offline_engine_hangs",
     [](FaultTable& t) { t.offlineEngine("sleep 60\n"); },
     [](FaultTable& t) {
         t.translateOffline(300);
         // After the 300 ms idle timeout, no process group of the hanging stage remains.
         EXPECT_EQ(t.window->translation()->session()->Offline()->ProcessGroup(), 0);
     },
     {},
     "The offline engine failed: no answer for 0.3 seconds"},
    {"proxy_refuses",
     [](FaultTable& t) { t.useProxy(QString::number(LocalHttpServer::unusedPort())); },
     [](FaultTable& t) { t.translate(); },
     {},
     ProxyDown},
    {"proxy_wrong_password",
     [](FaultTable& t) {
         // GTEST_SKIP inside prepare ends the row; the test body sees IsSkipped and returns.
         if (!TinyProxy::available())
             GTEST_SKIP() << "tinyproxy is not installed";
         t.proxy = std::make_unique<TinyProxy>(QStringLiteral("alice"), QStringLiteral("right"));
         ASSERT_TRUE(t.proxy->running());
         t.useProxy(QString::number(t.proxy->port()), QStringLiteral("wrong"));
     },
     [](FaultTable& t) {
         t.translate();
         // The proxy rejects the password, so no request reaches the local server.
         EXPECT_EQ(t.server.requestCount(), 0);
     },
     {},
     ProxyAuth},
    {"proxy_port_not_a_number",
     [](FaultTable& t) { t.useProxy(QStringLiteral("80a")); },
     [](FaultTable& t) {
         // The port "80a" cannot be read, so its default 0 is used, with one message at start-up.
         EXPECT_EQ(t.http()->ProxyServer(), QStringLiteral("127.0.0.1"));
         EXPECT_EQ(t.http()->ProxyPort(), 0);
     },
     {QStringLiteral(
         "The value of Port in section [Connection] of %1 cannot be read; its default is used.")}},
    // The settings file.
    {"settings_file_read_only",
     [](FaultTable& t) {
         // The comment line must survive, which the untouched-settings check verifies byte for
         // byte.
         t.writeSettings("[General]\nDisplayLanguage=English\n; mine\n");
         QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner);
     },
     [](FaultTable& t) { t.clickDirection(); },
     {QStringLiteral("Unable to write to %1")}},
    {"settings_directory_read_only",
     [](FaultTable& t) {
         t.writeSettings("[General]\nDisplayLanguage=English\n");
         // The folder, not the file, is read-only here. Write permission is given back after the
         // click.
         QFile::setPermissions(t.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
     },
     [](FaultTable& t) {
         t.clickDirection();
         QFile::setPermissions(t.dir.path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
     },
     {QStringLiteral("Unable to write to %1")}},
    {"program_folder_read_only_at_first_start",
     [](FaultTable& t) {
         // Nothing can be written at the first start, yet the window comes up in English without a
         // message.
         QFile::setPermissions(t.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
     },
     [](FaultTable& t) {
         EXPECT_EQ(::child<QLabel>(*t.window, "labFrom")->text(), QStringLiteral("Translate from :"));
         QFile::setPermissions(t.dir.path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
     },
     {}}, // the user changed nothing
    {"options_with_read_only_settings",
     [](FaultTable&) {},
     [](FaultTable& t) {
         // No display language yet, so opening Options wants to write one.
         t.writeSettings("[General]\nDirection=0\n");
         // The file is written and made read-only only after the window has started. The row sets
         // settingsUntouched to false, because the baseline was taken before this rewrite.
         QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner);
         bool opened = false;
         // The hook records that the dialog was opened and returns 0 without showing it.
         Dialogs::setModalHook([&opened](QDialog&) {
             opened = true;
             return 0;
         });
         ::child<QAction>(*t.window, "miOptions")->trigger();
         EXPECT_TRUE(opened) << "the dialog still opens";
         EXPECT_EQ(t.readFile(t.settingsPath()), QByteArray("[General]\nDirection=0\n"));
     },
     {}, // opening Options changes no setting
     nullptr,
     false},
    {"settings_disk_full",
     [](FaultTable& t) {
         if (!t.moveToFullDisk())
             GTEST_SKIP() << "needs root to mount a small file system";
     },
     [](FaultTable& t) { t.clickDirection(); },
     {QStringLiteral("Unable to write to %1")}},
    {"settings_binary_garbage",
     [](FaultTable& t) {
         // 64 KiB of random bytes, then the section, then 4 KiB more. The section's last line
         // therefore runs into the trailing garbage.
         t.writeSettings(randomBytes(64 << 10, 7) + "\n[General]\nDisplayLanguage=English\n" +
                         randomBytes(4096, 8));
     },
     [](FaultTable& t) {
         const QByteArray before = t.readFile(t.settingsPath());
         t.clickDirection();
         const QByteArray after = t.readFile(t.settingsPath());
         // The section runs to the end of the file, so the new key comes after every old byte.
         EXPECT_TRUE(after.startsWith(before));
         EXPECT_TRUE(after.endsWith("\nDirection=1\r\n") || after.endsWith("\nDirection=1\n"));
         // The growth is at most 15 bytes: the "Direction=1" line with its line break, plus a
         // possible newline ending the last garbage line.
         EXPECT_LE(after.size() - before.size(), 15);
     },
     {},
     nullptr,
     false},
    {"settings_one_megabyte_line",
     [](FaultTable& t) {
         // A 1 MiB value before the real keys; AutoCopy=1 after it must still be read.
         t.writeSettings("[General]\nJunk=" + QByteArray(1 << 20, 'j') +
                         "\nDisplayLanguage=English\nAutoCopy=1\n");
     },
     [](FaultTable& t) {
         EXPECT_TRUE(t.appSettings.autoCopy());
         const QByteArray before = t.readFile(t.settingsPath());
         t.clickDirection();
         // Exactly one "Direction=1" line is appended after the existing bytes.
         EXPECT_EQ(t.readFile(t.settingsPath()), before + "Direction=1\n");
     },
     {},
     nullptr,
     false},
    // Language files.
    {"language_file_missing",
     [](FaultTable& t) { t.writeSettings("[General]\nDisplayLanguage=Klingon\n"); },
     [](FaultTable& t) {
         // Shown in English; the choice stays saved for when the file is back.
         EXPECT_EQ(::child<QLabel>(*t.window, "labFrom")->text(), QStringLiteral("Translate from :"));
     },
     {}},
    {"languages_folder_missing",
     [](FaultTable& t) {
         // With no Languages folder the window shows English. Pressing OK in Options must keep
         // DisplayLanguage=Spanish in the file.
         QDir(t.dir.file(QStringLiteral("Languages"))).removeRecursively();
         t.writeSettings("[General]\nDisplayLanguage=Spanish\n");
     },
     [](FaultTable& t) {
         t.runOptions([](OptionsDialog& d) { QTest::mouseClick(::child<QPushButton>(d, "btnOk"), Qt::LeftButton); });
         EXPECT_TRUE(t.readFile(t.settingsPath()).contains("DisplayLanguage=Spanish\n"));
         EXPECT_EQ(::child<QLabel>(*t.window, "labFrom")->text(), QStringLiteral("Translate from :"));
     },
     {},
     nullptr,
     false},
    // A read-only settings file (a normal user, mode 444).
    {"settings_read_only_nothing_changes",
     [](FaultTable& t) {
         // A complete file with Direction=1, so the Spanish-to-English button is checked at start.
         // OK in Options changes nothing, so nothing is written and no message appears.
         t.writeSettings("[General]\nTranslator=0\nDirection=1\nAutoPaste=0\nAutoCopy=0\nSystemClipboard=1\n"
                         "DisplayLanguage=English\nEngine=0\nOfflineFallback=1\n[Connection]\nNoProxy="
                         "1\nAddress=\nPort=\nUserName=\n"
                         "Password=\n");
         QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
     },
     [](FaultTable& t) {
         EXPECT_TRUE(::child<QRadioButton>(*t.window, "rbChnToEng")->isChecked());
         t.runOptions([](OptionsDialog& d) { QTest::mouseClick(::child<QPushButton>(d, "btnOk"), Qt::LeftButton); });
     },
     {}},
    {"settings_read_only_options_changed",
     [](FaultTable& t) {
         t.writeSettings("[General]\nDisplayLanguage=English\n");
         QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
     },
     [](FaultTable& t) {
         // Two writes are refused, one for the Options OK and one for the direction click, and
         // each gives its message. The changes still hold for this run.
         t.runOptions([](OptionsDialog& d) {
             QTest::mouseClick(::child<QCheckBox>(d, "chkAutoCopy"), Qt::LeftButton);
             QTest::mouseClick(::child<QPushButton>(d, "btnOk"), Qt::LeftButton);
             EXPECT_FALSE(d.isVisible());
         });
         EXPECT_TRUE(t.appSettings.autoCopy()) << "in force for this run";
         t.clickDirection();
         EXPECT_EQ(::child<QLabel>(*t.window, "labFromLang")->text(), QStringLiteral("Spanish"));
     },
     {QStringLiteral("Unable to write to %1"), QStringLiteral("Unable to write to %1")}},
    {"language_file_empty",
     [](FaultTable& t) {
         // An empty Spanish file leaves the captions in English.
         t.writeFile(t.dir.file(QStringLiteral("Languages/Spanish.lng")), QByteArray());
         t.writeSettings("[General]\nDisplayLanguage=Spanish\n");
     },
     [](FaultTable& t) { EXPECT_EQ(::child<QLabel>(*t.window, "labFrom")->text(), QStringLiteral("Translate from :")); },
     {}},
    {"language_file_garbage",
     [](FaultTable& t) {
         // 256 KiB of random bytes as a language file must still leave a non-empty caption.
         t.writeFile(t.dir.file(QStringLiteral("Languages/Spanish.lng")), randomBytes(256 << 10, 11));
         t.writeSettings("[General]\nDisplayLanguage=Spanish\n");
     },
     [](FaultTable& t) { EXPECT_FALSE(::child<QLabel>(*t.window, "labToLang")->text().isEmpty()); },
     {}},
    {"language_file_huge",
     [](FaultTable& t) {
         // A 2 MiB line in another section comes before [TfrmMain], yet the caption after it is
         // still read.
         t.writeFile(t.dir.file(QStringLiteral("Languages/Spanish.lng")),
                     "[Other]\n" + QByteArray(2 << 20, 'z') +
                         "\n[TfrmMain]\nlabFrom_Caption=Traducir desde :\n");
         t.writeSettings("[General]\nDisplayLanguage=Spanish\n");
     },
     [](FaultTable& t) { EXPECT_EQ(::child<QLabel>(*t.window, "labFrom")->text(), QStringLiteral("Traducir desde :")); },
     {}},
    // The busy-animation bundle.
    {"bundle_missing",
     [](FaultTable& t) { QFile::remove(t.dir.file(QStringLiteral("MorvaneSys.DLL"))); },
     [](FaultTable& t) {
         // With the busy animation missing, the message is shown and no request is sent. The empty
         // note expects an empty status tooltip.
         t.translate();
         EXPECT_EQ(t.server.requestCount(), 0);
     },
     {QStringLiteral("Resource BAR not found")},
     ""},
    {"bundle_is_garbage",
     [](FaultTable& t) { t.writeFile(t.dir.file(QStringLiteral("MorvaneSys.DLL")), randomBytes(4096, 3)); },
     [](FaultTable& t) {
         t.translate();
         EXPECT_EQ(t.server.requestCount(), 0);
     },
     {QStringLiteral("Resource BAR not found")},
     ""},
    // Opening a file that is not text.
    {"open_binary_file",
     [](FaultTable& t) {
         // The file hook always answers with the path of 256 KiB of random bytes.
         t.writeFile(t.dir.file(QStringLiteral("binary.txt")), randomBytes(256 << 10, 5));
         Dialogs::setFileHook(
             [&t](const Dialogs::FileRequest&) { return t.dir.file(QStringLiteral("binary.txt")); });
     },
     [](FaultTable& t) {
         // Asked first; loaded only when the user says so.
         QTest::mouseClick(::child<QToolButton>(*t.window, "btnOpen"), Qt::LeftButton);
         // answerYes is not yet set, so the first click asks once and loads nothing. The second
         // click, answered yes, loads the file.
         EXPECT_EQ(t.questions.size(), 1);
         EXPECT_TRUE(t.window->sourcePane()->toPlainText().isEmpty());
         t.answerYes = true;
         QTest::mouseClick(::child<QToolButton>(*t.window, "btnOpen"), Qt::LeftButton);
         EXPECT_FALSE(t.window->sourcePane()->toPlainText().isEmpty());
     },
     {}},
};

// Each instance is named after its row; the names use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(Faults),
                         [](const ::testing::TestParamInfo<Fault>& row) {
                             return std::string(row.param.name);
                         });

// A resource bundle whose BAR is not a GIF: the decoder's message, no request.
TEST_F(FaultTable, BundleWithAPictureThatIsNoGif) {
    // rcc is looked for in Qt's executables folder; the test skips without it.
    const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
    if (!QFile::exists(rcc))
        GTEST_SKIP() << "rcc is not installed";
    // A one-file resource under the /GIF prefix whose BAR entry is text, compiled with rcc in
    // place of the bundle.
    writeFile(dir.file(QStringLiteral("src/BAR")), "this is not a picture");
    writeFile(dir.file(QStringLiteral("src/bad.qrc")),
              "<RCC><qresource prefix=\"/GIF\"><file>BAR</file></qresource></RCC>");
    QFile::remove(dir.file(QStringLiteral("MorvaneSys.DLL")));
    ASSERT_EQ(QProcess::execute(rcc, {QStringLiteral("-binary"), dir.file(QStringLiteral("src/bad.qrc")),
                                      QStringLiteral("-o"), dir.file(QStringLiteral("MorvaneSys.DLL"))}),
              0);
    createAndShow();
    translate();
    // Exactly one message, starting with the decoder's complaint about BAR. No request is sent and
    // no animation is left.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Parlivo: Resource BAR is not a valid GIF image")))
        << messages[0].toStdString();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(::child<QLabel>(*this->window, "ImgLoad")->movie(), nullptr);
}

} // namespace
