// The real program run as `parlivo --translate ...` from a throw-away program directory, with no
// display at all.
#include "app/CommandLine.h"
#include "history/HistoryDatabase.h"
#include "support/DictionaryAnswers.h"
#include "support/LocalHttpServer.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// What one run of the program left behind; the default exitCode of -1 is also what run() returns
// when the program fails to start, times out or ends abnormally, so any check on exitCode fails in
// those cases.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh throw-away program directory and its own local web service, so settings,
// history and counted requests never carry over from one test to the next.
class CommandLine : public ::testing::Test {
protected:
    TempAppDir dir{true};
    // The default handler ignores what was asked and answers with two sentences whose "trans"
    // parts join to "Hola mundo", so a run that prints "Hola mundo" shows the request and answer
    // path worked; it does not show that the translation was right.
    LocalHttpServer server{[](const Request&) {
        return Reply::json(R"({"sentences":[{"trans":"Hola ","orig":"Hello "},{"trans":"mundo"}]})");
    }};
    QString program;

    // Copying the built program into the throw-away directory makes it read the Parlivo.ini and
    // write the history file written here, not the ones in the build directory.
    void SetUp() override {
        program = dir.file(QStringLiteral("parlivo"));
        // QFile::copy does not overwrite an existing file, which the fresh directory of each test
        // rules out; an ASSERT in SetUp stops the test before any run.
        ASSERT_TRUE(QFile::copy(TempAppDir::buildDirectory() + QStringLiteral("/parlivo"), program));
        // The program's module, which the launcher loads from beside itself.
        ASSERT_TRUE(QFile::copy(TempAppDir::buildDirectory() + QStringLiteral("/libparlivo-app.so"),
                                dir.file(QStringLiteral("libparlivo-app.so"))));
        // The web service's own failures; the offline fallback has tests of its own.
        dir.write(QStringLiteral("Parlivo.ini"), "[General]\nOfflineFallback=0\n");
    }

    // Starts the program with the given arguments and feeds input on standard input. serviceUrl
    // replaces the local server's address, which tests use to point the program at a port where no
    // server is listening.
    Outcome run(const QStringList& arguments, const QByteArray& input = QByteArray(),
                const QByteArray& serviceUrl = QByteArray()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With every display variable removed, the program runs headless; the window cases in
        // CommandLineFailure rely on this to get the no-display message.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("PARLIVO_SERVICE_URL"),
                   QString::fromLatin1(serviceUrl.isEmpty() ? server.baseUrl() : serviceUrl));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // A program that does not start within 10 s yields the default Outcome with exitCode -1.
        if (!process.waitForStarted(10000))
            return {};
        // Input is written even when empty, and the write channel is then closed, so a run that
        // reads standard input sees its end at once instead of waiting until the 60 s time-out.
        process.write(input);
        process.closeWriteChannel();
        // A program still running after 60 s is killed and reaped, and the run counts as failed
        // with exitCode -1.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        // A crash gives -1 whatever exitCode() holds; both streams are read only after the process
        // has ended, so they are complete.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // The path and query of the request the local server received last, or empty if none came;
    // tests compare it to check the URL the program built.
    QByteArray lastTarget() const {
        return server.requests().isEmpty() ? QByteArray() : server.requests().last().target();
    }
};

// --history keeps each translation in the history file the window uses; without it, or with the
// history off in the settings, nothing is kept.
TEST_F(CommandLine, HistoryKeepsTheTranslationsOnlyWhenAskedAndKept) {
    const QString file = dir.file(QStringLiteral("history.sqlite"));
    // The database is opened again for every check, so it reads what the last run wrote; a
    // database that does not reach the Open state counts as having no entries.
    const auto kept = [&file] {
        HistoryDatabase db(file);
        if (db.open(false).state != HistoryDatabase::State::Open)
            return QList<HistoryEntry>();
        return db.entries({}).value;
    };
    // Without --history, no history database is created at all.
    Outcome r = run({QStringLiteral("--translate"), QStringLiteral("Hello")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "not without --history";

    // The text " Hola  mundo " is kept trimmed at both ends with its double space intact; --from
    // es makes the entry SpanishToEnglish, and the result is the server's fixed "Hola mundo".
    r = run({QStringLiteral("--translate"), QStringLiteral("--history"), QStringLiteral("--from"),
             QStringLiteral("es"), QStringLiteral(" Hola  mundo ")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Hola mundo\n"));
    QList<HistoryEntry> entries = kept();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].source, QStringLiteral("Hola  mundo"));
    EXPECT_EQ(entries[0].result, QStringLiteral("Hola mundo"));
    EXPECT_EQ(entries[0].direction, HistoryDirection::SpanishToEnglish);
    EXPECT_EQ(entries[0].engine, HistoryEngine::Web);

    // Line by line: each line an entry.
    r = run({QStringLiteral("--translate"), QStringLiteral("--lines"), QStringLiteral("--history")},
            "one\n\ntwo\n");
    // The run with "one", a blank line and "two" adds two entries to the one already kept, making
    // 3; the blank line adds none, and the newest entry comes first, so "two" comes before "one".
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    entries = kept();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].source, QStringLiteral("two"));
    EXPECT_EQ(entries[1].source, QStringLiteral("one"));

    // The history turned off in Options keeps nothing; --history alone is bad usage.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nOfflineFallback=0\n[History]\nKeep=0\n");
    // With Keep=0 in the settings, the run succeeds but the count stays at the 3 entries from the
    // earlier runs.
    r = run({QStringLiteral("--translate"), QStringLiteral("--history"), QStringLiteral("Hello")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(kept().size(), 3);
    // --history without --translate is a usage error, exit 2.
    r = run({QStringLiteral("--history"), QStringLiteral("Hello")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--history goes with --translate"))) << r.err.toStdString();
    // --help names it.
    r = run({QStringLiteral("--help")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("--history"))) << r.out.toStdString();
}

// Translation from arguments and from standard input, with the display variables removed by run().
TEST_F(CommandLine, TranslatesWordsAndStandardInputWithoutADisplay) {
    Outcome r = run({QStringLiteral("--translate"), QStringLiteral("Hello"), QStringLiteral("world")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Hola mundo\n"));
    EXPECT_EQ(r.err, QString());
    // With no direction saved, the request goes from English to Spanish, and the words are joined
    // by one space into one request. The first request of a run goes to WebEngine's classic form,
    // which lands here on /translate_a/t.
    EXPECT_EQ(lastTarget(), QByteArray("/translate_a/t?client=o&text=Hello+world&sl=en&tl=es"));

    // Line breaks and the service's escape sequences come out as plain text.
    server.setHandler([](const Request&) {
        return Reply::json(
            R"({"sentences":[{"trans":"UNO \\u0026lt;b\\u0026gt;\r\n"},{"trans":"DOS \\u0026amp; año"}]})");
    });
    r = run({QStringLiteral("--translate"), QStringLiteral("--from"), QStringLiteral("es")},
            "uno <b>\ndos & año\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("UNO <b>\nDOS & año\n"));
    // The input line break goes out as CR LF (%0d%0a), and the trailing newline is not sent. A
    // space becomes "+", and "<", "&" and "ñ" are percent-encoded in lower-case hex: ñ is the
    // UTF-8 pair %c3%b1.
    EXPECT_EQ(lastTarget(),
              QByteArray("/translate_a/t?client=o&text=uno+%3cb%3e%0d%0ados+%26+a%c3%b1o&sl=es&tl=en"));
}

// `--from auto`: each text's language recognised; a short or unclear one keeps the saved direction.
TEST_F(CommandLine, FromAutoRecognisesEachText) {
    // Direction=1 is the saved Spanish-to-English direction that a text too short or unclear to
    // recognise falls back to; "Hotel" gets &sl=es&tl=en.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nDirection=1\n");
    const struct {
        QStringList arguments;
        QByteArray input;
        QList<QByteArray> languages; // "&sl=..&tl=.." of each request, in order
    } rows[] = {
        {{QStringLiteral("¿Dónde está la estación de tren?")}, {}, {"&sl=es&tl=en"}},
        {{QStringLiteral("Where is the train station?")}, {}, {"&sl=en&tl=es"}},
        {{QStringLiteral("Hotel")}, {}, {"&sl=es&tl=en"}},
        {{QStringLiteral("--lines")},
         "Where is the train station?\n¿Dónde está la estación de tren?\nHotel\n",
         {"&sl=en&tl=es", "&sl=es&tl=en", "&sl=es&tl=en"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        // The server keeps every request across the runs of this test, so only those from index
        // `before` on belong to this row.
        const int before = server.requestCount();
        const Outcome r = run(QStringList{QStringLiteral("--translate"), QStringLiteral("--from"),
                                          QStringLiteral("auto")} +
                                  row.arguments,
                              row.input);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QList<LocalHttpServer::Request> requests = server.requests().mid(before);
        // Each row must send exactly one request per text. With --lines, each of the three lines
        // is recognised on its own, so one run sends both directions.
        ASSERT_EQ(requests.size(), row.languages.size());
        for (qsizetype i = 0; i < requests.size(); ++i)
            EXPECT_TRUE(requests[i].target().endsWith(row.languages[i])) << requests[i].target().toStdString();
    }
}

TEST_F(CommandLine, ReadsTheSettingsAndWritesNothing) {
    // CRLF line endings, so that the byte-for-byte comparison later would also catch a rewrite
    // that only changed the line endings.
    const QByteArray settings =
        "[General]\r\nDirection=1\r\nDisplayLanguage=Spanish\r\nOfflineFallback=0\r\n";
    dir.write(QStringLiteral("Parlivo.ini"), settings);
    Outcome r = run({QStringLiteral("--translate"), QStringLiteral("hola")});
    EXPECT_EQ(r.exitCode, 0);
    // No --from is given, so the saved Direction=1 picks Spanish to English; --from=en in the next
    // run overrides it.
    EXPECT_TRUE(lastTarget().endsWith("&sl=es&tl=en")) << "the saved direction";
    r = run({QStringLiteral("--translate"), QStringLiteral("--from=en"), QStringLiteral("hi")});
    EXPECT_TRUE(lastTarget().endsWith("&sl=en&tl=es"));

    // Errors in the interface language of the settings.
    server.setHandler([](const Request&) { return Reply::status(500, "Internal Server Error"); });
    r = run({QStringLiteral("--translate"), QStringLiteral("hola")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QStringLiteral("El servicio de traducción ha respondido con un error (HTTP 500).\n"));
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), settings);

    // With the settings file removed, a run must not create one.
    QFile::remove(dir.settingsFile());
    run({QStringLiteral("--translate"), QStringLiteral("hola")});
    EXPECT_FALSE(QFile::exists(dir.settingsFile())) << "the command line created the settings file";
}

// One failing run: the service's reply, whether the program is pointed at a port where no server
// listens, the expected exit status (2 for usage errors, 1 for failures) and the expected start of
// standard error.
struct FailureCase {
    const char* name;
    QStringList arguments;
    Reply reply;
    bool unreachable;
    int exitCode;
    const char* err; // the start of standard error
    QByteArray input = QByteArray();
};

// Each FailureCase runs in the CommandLine fixture, with its own directory and server.
class CommandLineFailure : public CommandLine, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandLineFailure, ExitsWithItsStatusAndMessage) {
    const FailureCase& c = GetParam();
    server.setHandler([reply = c.reply](const Request&) { return reply; });
    // Unreachable cases replace the service URL with a port from LocalHttpServer::unusedPort();
    // the case expects the "Cannot reach" message.
    const QByteArray url = c.unreachable
                               ? "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort())
                               : QByteArray();
    QByteArray input = c.input;
    // The program_file case feeds up to 1 << 20 = 1048576 bytes of the program's own binary as
    // input. Which byte fails first depends on the build, so its expected error stops at "(byte ".
    if (QByteArrayView(c.name) == "program_file") {
        QFile self(program);
        ASSERT_TRUE(self.open(QIODevice::ReadOnly));
        input = self.read(1 << 20);
    }
    const Outcome r = run(c.arguments, input, url);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // Only the start of standard error is compared, so the usage text after the message can change
    // freely; standard output must stay empty in every case.
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
}

// The answer for cases whose outcome does not depend on the service.
const Reply Ok = Reply::json(R"({"sentences":[{"trans":"x"}]})");

// The name field names each generated test. latin1_input fails at byte 0xe9 at offset 3 of
// "caf\xe9". nul_in_input gives the length 11 explicitly, so the NUL byte and "world" after it
// reach the program, which reports offset 5. With no --translate, Qt's own options are accepted
// but stray words and unknown options give exit 2; a window run without a display gives exit 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{"limited",
                    {"--translate", "hi"},
                    Reply::status(429, "Too Many Requests"),
                    false,
                    1,
                    "The translation service is limiting requests from this computer."},
        FailureCase{
            "unreachable", {"--translate", "hi"}, Ok, true, 1, "Cannot reach the translation service."},
        FailureCase{"unknown_language",
                    {"--translate", "--from", "fr", "hi"},
                    Ok,
                    false,
                    2,
                    "parlivo: --from takes en, es or auto.\nUsage:"},
        FailureCase{"unknown_engine",
                    {"--translate", "--engine", "magic", "hi"},
                    Ok,
                    false,
                    2,
                    "parlivo: --engine takes web, libre or offline.\nUsage:"},
        FailureCase{"unknown_option",
                    {"--translate", "--loud", "hi"},
                    Ok,
                    false,
                    2,
                    "parlivo: Unknown option 'loud'."},
        FailureCase{
            "no_translate", {"--from", "es", "hola"}, Ok, false, 2, "parlivo: --translate is missing."},
        // Without --translate the arguments are a window's: only Qt's own are taken.
        FailureCase{"unknown_option_for_the_window",
                    {"--bogus"},
                    Ok,
                    false,
                    2,
                    "parlivo: Unknown option 'bogus'.\nUsage:"},
        FailureCase{"stray_word_for_the_window",
                    {"hello"},
                    Ok,
                    false,
                    2,
                    "parlivo: unexpected argument 'hello'.\nUsage:"},
        FailureCase{"qt_option_and_a_stray_word", {"-style", "fusion", "x"}, Ok, false, 2, "parlivo: "},
        FailureCase{"window_without_a_display", {}, Ok, false, 1, NoDisplayMessage},
        FailureCase{"window_with_qt_options_without_a_display",
                    {"-style=fusion", "--reverse"},
                    Ok,
                    false,
                    1,
                    NoDisplayMessage},
        FailureCase{"latin1_input",
                    {"--translate"},
                    Ok,
                    false,
                    1,
                    "parlivo: the input is not UTF-8 text (byte 0xe9 at offset 3); nothing was translated.\n",
                    "caf\xe9"},
        FailureCase{"nul_in_input",
                    {"--translate"},
                    Ok,
                    false,
                    1,
                    "parlivo: the input is not UTF-8 text (byte 0x00 at offset 5)",
                    QByteArray("Hello\0world", 11)},
        FailureCase{
            "program_file", {"--translate"}, Ok, false, 1, "parlivo: the input is not UTF-8 text (byte "}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// The Apertium tests run only where the apertium program is installed; the outputs they expect are
// Apertium's own.
TEST_F(CommandLine, OfflineEngineFromTheOptionOrTheSettings) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    Outcome r = run({QStringLiteral("--translate"), QStringLiteral("--engine"), QStringLiteral("offline"),
                     QStringLiteral("The house is big.")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("La casa es grande.\n"));
    // The offline engine sends no request to the web service.
    EXPECT_EQ(server.requestCount(), 0);

    // Engine=1 with Direction=1 picks the offline engine from Spanish to English, while
    // --engine=web in the next run overrides the saved engine. That web run is the only request of
    // this test, so the count is 1.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nEngine=1\nDirection=1\n");
    r = run({QStringLiteral("--translate")}, "La casa es grande.\nEl perro come.\n");
    EXPECT_EQ(r.out, QStringLiteral("The house is big.\nThe dog eats.\n")) << r.err.toStdString();
    r = run({QStringLiteral("--translate"), QStringLiteral("--engine=web"), QStringLiteral("Hola")});
    EXPECT_EQ(r.out, QStringLiteral("Hola mundo\n"));
    EXPECT_EQ(server.requestCount(), 1);

    // The fallback (on unless the settings say otherwise) says on standard error that it stepped in.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\n");
    // The settings name no OfflineFallback, so the fallback is on: an unreachable service still
    // gives exit 0 with the offline translation, and a single notice on standard error.
    r = run({QStringLiteral("--translate"), QStringLiteral("The house is big.")}, QByteArray(),
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("La casa es grande.\n"));
    EXPECT_EQ(r.err, QStringLiteral("Service unreachable: translated offline\n"));
}

// Both empty input and input of only spaces, tabs and newlines give exit 0, nothing on standard
// output, and no request.
TEST_F(CommandLine, BlankInputTranslatesNothingAndSaysSo) {
    for (const QByteArray& input : {QByteArray(), QByteArray(" \t\n\n")}) {
        const Outcome r = run({QStringLiteral("--translate")}, input);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err, QStringLiteral("parlivo: the input is empty; nothing was translated.\n"));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

// FirstNonTextByte gives the offset of the first byte that is not valid UTF-8 text, counting NUL
// as such a byte, or -1 when there is none. A broken multi-byte sequence is reported at its first
// byte: "x\xc3(" gives 1, not 2.
TEST(CommandLineRules, FirstNonTextByte) {
    const struct {
        QByteArray input;
        qsizetype offset;
    } rows[] = {
        {"", -1},
        {"plain ascii\n", -1},
        {"a\xc3\xb1o \xe2\x82\xac \xf0\x9f\x98\x80", -1}, // ñ, €, an emoji
        {"caf\xe9", 3},                                   // Latin-1
        {QByteArray("ab\0c", 4), 2},
        {"\xc3", 0},             // cut short
        {"x\xc3(", 1},           // a bad continuation
        {"\xc0\xaf", 0},         // overlong
        {"\xed\xa0\x80", 0},     // a surrogate
        {"\xf4\x90\x80\x80", 0}, // above U+10FFFF
        {"ok\xff", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FirstNonTextByte(row.input), row.offset) << row.input.toHex(' ').toStdString();
}

// The argument lists start with the program name, as argv does.
TEST(CommandLineRules, WindowArgumentsAndDisplay) {
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList out{QStringLiteral("parlivo")};
        for (const char* a : list)
            out << QString::fromUtf8(a);
        return out;
    };
    // Qt options are accepted with one or two dashes and with their value either separate or after
    // "="; unknown options, stray words, an option missing its value, and "=1" on a flag that
    // takes no value all make the run not a window run.
    EXPECT_TRUE(IsWindowRun(args({})));
    EXPECT_TRUE(IsWindowRun(args({"-platform", "offscreen", "--style=fusion", "-reverse"})));
    EXPECT_FALSE(IsWindowRun(args({"--bogus"})));
    EXPECT_FALSE(IsWindowRun(args({"hello"})));
    EXPECT_FALSE(IsWindowRun(args({"-style"}))) << "a value is missing";
    EXPECT_FALSE(IsWindowRun(args({"-reverse=1"})));

    // HasDisplay looks at both the arguments and the platform and display variables. In these
    // rows, a -platform argument overrides QT_QPA_PLATFORM, "xcb" with only WAYLAND_DISPLAY set
    // has no display, a platform list that names wayland uses it, offscreen needs no display, and
    // -display counts as one.
    const struct {
        QStringList arguments;
        const char* platform;
        const char* display;
        const char* wayland;
        bool has;
    } rows[] = {
        {args({}), "", "", "", false},
        {args({}), "", ":0", "", true},
        {args({}), "", "", "wayland-0", true},
        {args({}), "xcb", "", "wayland-0", false},
        {args({}), "wayland;xcb", "", "wayland-0", true},
        {args({}), "offscreen", "", "", true},
        {args({"-platform", "offscreen"}), "xcb", "", "", true},
        {args({"-platform=xcb"}), "offscreen", "", "", false},
        {args({"-display", ":1"}), "", "", "", true},
    };
    for (const auto& row : rows) {
        // Stands in for the environment as the variable lookup HasDisplay takes, so the rows need
        // not change the test process's own variables; any other name reads as empty.
        const auto environment = [&row](const char* name) {
            const QByteArrayView n(name);
            return QString::fromUtf8(n == "QT_QPA_PLATFORM"   ? row.platform
                                     : n == "DISPLAY"         ? row.display
                                     : n == "WAYLAND_DISPLAY" ? row.wayland
                                                              : "");
        };
        EXPECT_EQ(HasDisplay(row.arguments, environment), row.has)
            << row.arguments.join(u' ').toStdString() << " / " << row.platform << " / " << row.display;
    }
}

// A second local server plays the LibreTranslate service: it answers /translate and gives 404 for
// any other path.
TEST_F(CommandLine, LibreTranslateServerOfTheSettings) {
    LocalHttpServer libre([](const Request& r) {
        return r.target() == "/translate" ? Reply::json(R"({"translatedText":"Hola desde LibreTranslate"})")
                                          : Reply::status(404, "Not Found");
    });
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nOfflineFallback=0\n[LibreTranslate]\nURL=" + libre.baseUrl() + "\n");
    Outcome r = run({QStringLiteral("--translate"), QStringLiteral("--engine"), QStringLiteral("libre"),
                     QStringLiteral("Hello")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Hola desde LibreTranslate\n"));
    // Chosen in the settings too; the web service is never asked.
    dir.write(QStringLiteral("Parlivo.ini"),
              "[General]\nEngine=2\nOfflineFallback=0\n[LibreTranslate]\nURL=" + libre.baseUrl() + "\n");
    r = run({QStringLiteral("--translate"), QStringLiteral("Hello")});
    EXPECT_EQ(r.out, QStringLiteral("Hola desde LibreTranslate\n"));
    EXPECT_EQ(server.requestCount(), 0);
    // Two runs of two requests each: 4.
    EXPECT_EQ(libre.requestCount(), 4) << "each run: the limit, then the text";
}

namespace offline {

// A file from the test data directory; EXPECT rather than ASSERT, so a missing file records a
// failure and gives empty data.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(PARLIVO_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// One `apertium -u` run of `mode` over `text`, without the inverted marks the program adds.
QString apertium(const QByteArray& text, const char* mode) {
    // Apertium run directly on the same text, with a time-out of 120 s; its standard output is the
    // expected result.
    QProcess process;
    process.start(QStringLiteral("apertium"), {QStringLiteral("-u"), QLatin1String(mode)});
    process.write(text);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Removes every ¿ and ¡ (U+00BF, U+00A1) from the program's output before it is compared with
// Apertium's own output.
QString withoutInvertedMarks(QString text) {
    text.remove(u'\u00bf');
    text.remove(u'\u00a1');
    return text;
}

} // namespace offline

// Offline, the whole input and each line of --lines read as Apertium's own run over them, blanks
// and indentation kept.
TEST_F(CommandLine, OfflineTextsAndLinesReadAsOneApertiumRun) {
    // Runs one English and one Spanish fixture through the offline engine, once as a whole and
    // once line by line.
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    const struct {
        const char* fixture;
        const char* mode;
        const char* from;
    } rows[] = {{"licence-en.txt", "eng-spa", "en"}, {"prosa-es.txt", "spa-eng", "es"}};
    for (const auto& row : rows) {
        const QByteArray text = offline::fixture(row.fixture);
        Outcome r = run({QStringLiteral("--translate"), QStringLiteral("--engine"), QStringLiteral("offline"),
                         QStringLiteral("--from"), QLatin1String(row.from)},
                        text);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(offline::withoutInvertedMarks(r.out), offline::apertium(text, row.mode)) << row.fixture;

        // Only the first 12 lines are run line by line, which bounds the number of Apertium runs.
        const QList<QByteArray> lines = text.split('\n').mid(0, 12);
        r = run({QStringLiteral("--translate"), QStringLiteral("--lines"), QStringLiteral("--engine"),
                 QStringLiteral("offline"), QStringLiteral("--from"), QLatin1String(row.from)},
                lines.join('\n') + '\n');
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList out = offline::withoutInvertedMarks(r.out).split(u'\n');
        // The output ends with "\n", so splitting it gives one empty element more than there are
        // lines.
        ASSERT_EQ(out.size(), lines.size() + 1) << r.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A line of only white space must come out empty. Any other line must equal Apertium's
            // run over that line alone, sent without its newline.
            const QString expected =
                lines[i].trimmed().isEmpty() ? QString() : offline::apertium(lines[i], row.mode);
            EXPECT_EQ(out[i], expected) << row.fixture << " line " << i;
        }
    }
}

// Line by line: one output line per input line as each is read, blank lines blank, a line that is
// not text or fails blank with its error on standard error, one request per line.
TEST_F(CommandLine, LinesAreTranslatedOneByOne) {
    // Echoes the text parameter upper-cased, after turning "+" back into spaces and undoing the
    // percent-encoding, so the output shows exactly what each line sent; the text "fail" gets a
    // 500 instead.
    server.setHandler([](const Request& r) {
        QByteArray target = r.target();
        const QByteArray text = QByteArray::fromPercentEncoding(
            target.mid(target.indexOf("text=") + 5).split('&').first().replace('+', ' '));
        if (text == "fail")
            return Reply::status(500, "Internal Server Error");
        return Reply::json(R"({"sentences":[{"trans":")" + text.toUpper() + R"("}]})");
    });
    // Line by line: "one\r\n" loses its CR, "  two  " is sent trimmed as "two", the blank line and
    // the line with byte 0xff send nothing, and the last line has no newline. That is 4 requests:
    // one, two, fail and three.
    const Outcome r = run({QStringLiteral("--translate"), QStringLiteral("--lines")},
                          "one\r\n\n  two  \nfail\nbad \xff byte\nthree");
    EXPECT_EQ(r.exitCode, 1) << "a line failed";
    EXPECT_EQ(r.out, QStringLiteral("ONE\n\nTWO\n\n\nTHREE\n"));
    EXPECT_EQ(r.err, QStringLiteral("The translation service answered with an error (HTTP 500).\n"
                                    "parlivo: line 5 is not UTF-8 text (byte 0xff at offset 4); nothing was "
                                    "translated.\n"));
    EXPECT_EQ(server.requestCount(), 4);

    // Each translation comes out before the next line goes in.
    QProcess process;
    // Started directly instead of through run(), so standard input stays open. Each line is
    // written only after the last translation has been read back, which proves each result is
    // written out before the next line is read.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARLIVO_SERVICE_URL"), QString::fromLatin1(server.baseUrl()));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--translate"), QStringLiteral("--lines")});
    ASSERT_TRUE(process.waitForStarted(10000));
    for (const char* line : {"first", "second"}) {
        process.write(QByteArray(line) + '\n');
        QByteArray out;
        // Reads until a full line has arrived, or until 30 s pass with nothing more to read.
        while (!out.endsWith('\n') && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        EXPECT_EQ(out, QByteArray(line).toUpper() + '\n');
    }
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);

    // --lines with a TEXT argument is a usage error, exit 2.
    const Outcome words =
        run({QStringLiteral("--translate"), QStringLiteral("--lines"), QStringLiteral("hi")});
    EXPECT_EQ(words.exitCode, 2);
    EXPECT_TRUE(
        words.err.startsWith(QStringLiteral("parlivo: --lines reads standard input and takes no TEXT.")));
}

// One --lookup run. A null answer makes the server reply 500, and an empty err means standard
// error must be empty.
struct LookupCase {
    const char* name;
    QStringList arguments;
    const char* answer; // the service's; nullptr: an error status
    int exitCode;
    const char* out;
    const char* err;
    const char* settings = "[General]\nOfflineFallback=0\n";
};

class LookupCommand : public CommandLine, public ::testing::WithParamInterface<LookupCase> {};

// Each case sets its settings and the service's answer, then checks the exit status, the exact
// standard output and standard error.
TEST_P(LookupCommand, PrintsOneLinePerPartOfSpeechOrExitsWithOne) {
    const LookupCase& c = GetParam();
    dir.write(QStringLiteral("Parlivo.ini"), c.settings);
    server.setHandler([answer = c.answer](const Request&) {
        return answer ? Reply::json(answer) : Reply::status(500, "Internal Server Error");
    });
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(c.out));
    if (*c.err)
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
    else
        EXPECT_EQ(r.err, QString());
}

// The entries print one line per part of speech, with labels in the interface language. "Nothing
// found" and a service error exit 1, and so does a phrase of four words, with the short-phrase
// message. A missing word and --lookup together with --translate are usage errors, exit 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupCommand,
    ::testing::Values(LookupCase{"entries",
                                 {"--lookup", "house"},
                                 HouseAnswer,
                                 0,
                                 "noun: casa, vivienda, cámara, hogar\nverb: alojar, albergar, hospedar\n",
                                 ""},
                      LookupCase{
                          "in_the_interface_language",
                          {"--lookup", "--from", "en", "house"},
                          HouseAnswer,
                          0,
                          "sustantivo: casa, vivienda, cámara, hogar\nverbo: alojar, albergar, hospedar\n",
                          "",
                          "[General]\nOfflineFallback=0\nDisplayLanguage=Spanish\n"},
                      LookupCase{"nothing_found",
                                 {"--lookup", "xyzzy"},
                                 NoEntriesAnswer,
                                 1,
                                 "",
                                 "parlivo: no dictionary entries for \"xyzzy\".\n"},
                      LookupCase{"service_error",
                                 {"--lookup", "house"},
                                 nullptr,
                                 1,
                                 "",
                                 "The translation service answered with an error (HTTP 500).\n"},
                      LookupCase{"more_than_three_words",
                                 {"--lookup", "the", "big", "red", "house"},
                                 HouseAnswer,
                                 1,
                                 "",
                                 "parlivo: --lookup takes one word or a short phrase"},
                      LookupCase{"no_word",
                                 {"--lookup"},
                                 HouseAnswer,
                                 2,
                                 "",
                                 "parlivo: --lookup takes the word to look up.\nUsage:"},
                      LookupCase{"with_translate",
                                 {"--lookup", "--translate", "house"},
                                 HouseAnswer,
                                 2,
                                 "",
                                 "parlivo: --lookup goes with neither --translate nor --lines."}),
    [](const ::testing::TestParamInfo<LookupCase>& row) { return std::string(row.param.name); });

// On the web service, a lookup is a single request to the gtx form with dt=t and dt=bd, asking for
// the translation and the dictionary entries at once.
TEST_F(CommandLine, LookupAsksTheGtxFormOnceOrApertium) {
    server.setHandler([](const Request&) { return Reply::json(HouseAnswer); });
    Outcome r = run({QStringLiteral("--lookup"), QStringLiteral("house")});
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(lastTarget(), QByteArray("/translate_a/single?client=gtx&sl=en&tl=es&dt=t&dt=bd&dj=1&q=house"));

    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    r = run({QStringLiteral("--lookup"), QStringLiteral("--engine"), QStringLiteral("offline"),
             QStringLiteral("--from"), QStringLiteral("es"), QStringLiteral("casa")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("noun: house, home\nverb: marry, get married\n"));
    // The offline lookups go to Apertium. An unknown word exits 1 with nothing printed, and the
    // web server still counts only the first request.
    r = run({QStringLiteral("--lookup"), QStringLiteral("--engine=offline"), QStringLiteral("xyzzy")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(server.requestCount(), 1);
}

// --help and --version print and exit 0 without any request.
TEST_F(CommandLine, HelpAndVersion) {
    Outcome r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("--translate"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("--engine <engine>")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("--lookup")));
    r = run({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("parlivo "))) << r.out.toStdString();
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace

namespace {

// key=value lines of each section, comments and blank lines left out.
QMap<QString, QMap<QString, QString>> languageSections(const QByteArray& content) {
    // Maps each section name to its keys. Lines are trimmed, so CRLF files read the same; ";"
    // starts a comment line. Keys before any header go under the empty section name. A header's
    // name is the text between "[" and the first "]".
    QMap<QString, QMap<QString, QString>> sections;
    QString section;
    for (const QByteArray& raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.indexOf(u']') - 1);
            continue;
        }
        // The key is the text before the first "=" and the value everything after it, so a value
        // may contain "=". A line with no "=", or starting with it, is dropped, and a later
        // duplicate key replaces the earlier one.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            sections[section].insert(line.first(eq), line.sliced(eq + 1));
    }
    return sections;
}

// A translator starts a new language from what --write-language-file writes: every key the
// windows and messages read, with the text of the language in force, as the shipped file has it.
TEST_F(CommandLine, WriteLanguageFileWritesEveryKeyWithTheTextInForce) {
    // Kept in the shipped files for older versions and read by no window.
    const QStringList notWritten{QStringLiteral("strInfomation")};
    // For each display language, the file written must hold the same sections, keys and texts as
    // the shipped file of that language, read from the program directory's Languages folder.
    for (const char* language : {"English", "Spanish", "Chinese-Simp"}) {
        SCOPED_TRACE(language);
        dir.write(QStringLiteral("Parlivo.ini"), QByteArray("[General]\nDisplayLanguage=") + language + "\n");
        const QByteArray settingsBefore = dir.read(QStringLiteral("Parlivo.ini"));
        const QString out = dir.file(QStringLiteral("New.lng"));
        const Outcome r = run({QStringLiteral("--write-language-file"), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        auto written = languageSections(dir.read(QStringLiteral("New.lng")));
        auto shipped = languageSections(
            dir.read(QStringLiteral("Languages/") + QLatin1String(language) + QStringLiteral(".lng")));
        // strInfomation is taken out of the shipped file before comparing, since it is not
        // written.
        for (auto& section : shipped) {
            for (const QString& key : notWritten)
                section.remove(key);
        }
        // Checked in both directions: every shipped key must be written with the same text, using
        // "<missing>" so that an absent key shows in the failure message, and every written key
        // must be in the shipped file.
        EXPECT_EQ(written.keys(), shipped.keys());
        for (auto it = shipped.cbegin(); it != shipped.cend(); ++it) {
            const auto& got = written.value(it.key());
            for (auto kv = it.value().cbegin(); kv != it.value().cend(); ++kv)
                EXPECT_EQ(got.value(kv.key(), QStringLiteral("<missing>")), kv.value())
                    << it.key().toStdString() << " " << kv.key().toStdString();
            for (auto kv = got.cbegin(); kv != got.cend(); ++kv)
                EXPECT_TRUE(it.value().contains(kv.key()))
                    << "not in the shipped file: " << it.key().toStdString() << " " << kv.key().toStdString();
        }
        EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), settingsBefore) << "the settings stay as they are";
    }

    // A file that cannot be written is named on standard error; misuse is a usage error.
    const Outcome refused = run({QStringLiteral("--write-language-file"), dir.file(QStringLiteral("no/such/x.lng"))});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Unable to write to"))) << refused.err.toStdString();
    // No path, or more than one path, is a usage error, exit 2.
    for (const QStringList& misuse :
         {QStringList{QStringLiteral("--write-language-file")},
          QStringList{QStringLiteral("--write-language-file"), QStringLiteral("a.lng"), QStringLiteral("b.lng")}}) {
        const Outcome r = run(misuse);
        EXPECT_EQ(r.exitCode, 2) << misuse.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("parlivo: "))) << r.err.toStdString();
    }
}

} // namespace
