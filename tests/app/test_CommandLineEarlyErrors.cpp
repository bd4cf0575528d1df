// The real program's early failures: each ends at once with its message and status, never waits
// for an answer that cannot come.
#include "app/CommandLine.h"
#include "support/DictionaryAnswers.h"
#include "support/LocalHttpServer.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// Result of one run of the copied program. exitCode stays -1 when the program never started, was
// killed at the time limit or crashed, so a test expecting 0 or 1 fails in each of those cases.
struct ProgramRun {
    // Also false when the program failed to start, since run then returns a default ProgramRun.
    bool ended = false; // within the time allowed
    int exitCode = -1;
    QString out;
    QString err;
};

// Copies the built launcher and its module into a fresh temporary directory. Each test then writes
// Parlivo.ini beside them and runs that copy as a separate process.
class EarlyErrors : public ::testing::Test {
protected:
    TempAppDir dir{true};
    QString program;

    // Both copies must succeed or the test stops here. QFile::copy does not overwrite, so the
    // directory must not already hold these names.
    void SetUp() override {
        program = dir.file(QStringLiteral("parlivo"));
        ASSERT_TRUE(QFile::copy(TempAppDir::buildDirectory() + QStringLiteral("/parlivo"), program));
        // The program's module, which the launcher loads from beside itself.
        ASSERT_TRUE(QFile::copy(TempAppDir::buildDirectory() + QStringLiteral("/libparlivo-app.so"),
                                dir.file(QStringLiteral("libparlivo-app.so"))));
    }

    // `environment`: variables to set ("" removes one); the display variables are removed first.
    ProgramRun run(const QStringList& arguments, const QByteArray& input,
                   const QList<QPair<QString, QString>>& environment = {}) {
        // Starts from the test's own environment with every display variable removed, so a display
        // the test process happens to have cannot reach the program. A row's variables then add
        // back only what it names.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        // Applied after the removal, so a row can set DISPLAY again. An empty value removes the
        // variable; for example, PATH is replaced rather than removed in the offline row.
        for (const auto& [name, value] : environment) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        // If the program does not start within 10 s, a default ProgramRun comes back, with ended
        // false and exitCode -1.
        if (!process.waitForStarted(10000))
            return {};
        // Closing the write channel gives the program end of file right after the input. With
        // empty input, a program reading standard input sees the end at once instead of waiting
        // for more.
        process.write(input);
        process.closeWriteChannel();
        ProgramRun r;
        // A program still running after 20 s is killed and reaped before the QProcess goes away.
        // The test then reports that it did not end.
        r.ended = process.waitForFinished(20000);
        if (!r.ended) {
            process.kill();
            process.waitForFinished();
        }
        // A kill or crash gives CrashExit, and this turns it into -1 whatever exitCode holds.
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Read only after the process has finished, so all of its output is there.
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }
};

// Every engine with a configuration it cannot work with, the text as an argument and on standard
// input: one message, exit status 1, at once.
TEST_F(EarlyErrors, UnusableConfigurationsEndAtOnce) {
    // Address of a port reported unused, so a connection there is expected to be refused rather
    // than answered.
    const QByteArray refused = "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort());
    // Each row gives the --engine value, ini text appended after the [General] section, extra
    // environment, and the start of the one error line expected.
    const struct {
        const char* name;
        const char* engine;
        QByteArray settings;
        QList<QPair<QString, QString>> environment;
        const char* err;
    } rows[] = {
        {"libre_no_address", "libre", "[LibreTranslate]\nURL=\n", {}, "No LibreTranslate server is set."},
        {"libre_not_a_url",
         "libre",
         "[LibreTranslate]\nURL=libre.example\n",
         {},
         "The LibreTranslate server address is not valid: libre.example."},
        {"libre_ftp",
         "libre",
         "[LibreTranslate]\nURL=ftp://127.0.0.1/\n",
         {},
         "The LibreTranslate server address is not valid: ftp://127.0.0.1/."},
        {"libre_refused", "libre", "[LibreTranslate]\nURL=" + refused + "\n", {}, "Cannot reach"},
        {"web_refused",
         "web",
         QByteArray(),
         {{QStringLiteral("PARLIVO_SERVICE_URL"), QString::fromLatin1(refused)}},
         "Cannot reach"},
        {"offline_missing",
         "offline",
         QByteArray(),
         {{QStringLiteral("PATH"), QStringLiteral("/nonexistent")}},
         "The offline engine is not installed."},
    };
    for (const auto& row : rows) {
        // OfflineFallback=0 is written for every row, so each engine's own failure is what gets
        // reported; the lookup test below shows offline entries appearing when it is 1.
        dir.write(QStringLiteral("Parlivo.ini"), "[General]\nOfflineFallback=0\n" + row.settings);
        // Each row runs twice: once with "Hello" as the text argument, once with "Hello\n" on
        // standard input and no text argument.
        for (const bool standardInput : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (standardInput ? " (standard input)" : " (argument)"));
            QStringList arguments{QStringLiteral("--translate"), QStringLiteral("--engine"),
                                  QString::fromLatin1(row.engine)};
            if (!standardInput)
                arguments << QStringLiteral("Hello");
            const ProgramRun r =
                run(arguments, standardInput ? QByteArray("Hello\n") : QByteArray(), row.environment);
            // Stops the test: a run that was killed has no meaningful status or output to check.
            ASSERT_TRUE(r.ended) << "the program did not end";
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, QString());
            // Only the start is compared because the "Cannot reach" messages go on with details.
            // Exactly one newline means the message is a single line.
            EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(row.err))) << r.err.toStdString();
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        }
        // In --lines mode the one input line still gets one output line, here an empty one, while
        // the status is still 1.
        const ProgramRun lines = run({QStringLiteral("--translate"), QStringLiteral("--lines"),
                                      QStringLiteral("--engine"), QString::fromLatin1(row.engine)},
                                     "Hello\n", row.environment);
        ASSERT_TRUE(lines.ended) << row.name << " --lines did not end";
        EXPECT_EQ(lines.exitCode, 1) << row.name;
        EXPECT_EQ(lines.out, QStringLiteral("\n")) << row.name;
    }
}

// A display that names no reachable server: one line naming it, exit status 1.
TEST_F(EarlyErrors, UnreachableDisplayIsOneLine) {
    // A local port is taken and then freed, so nothing listens on it.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there now
    const QString tcpDisplay = QStringLiteral("127.0.0.1:%1").arg(int(port) - 6000);
    // Five ways to name a display: DISPLAY alone, -platform xcb with a screen number kept in the
    // message, a -display argument, WAYLAND_DISPLAY, and none at all.
    const struct {
        QStringList arguments;
        QList<QPair<QString, QString>> environment;
        const char* err;
    } rows[] = {
        {{},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":99")}},
         "parlivo: no display: cannot connect to X display :99;"},
        {{QStringLiteral("-platform"), QStringLiteral("xcb")},
         {{QStringLiteral("DISPLAY"), QStringLiteral(":98.0")}},
         "parlivo: no display: cannot connect to X display :98.0;"},
        {{QStringLiteral("-display"), QStringLiteral(":97")},
         {},
         "parlivo: no display: cannot connect to X display :97;"},
        {{},
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-none")}},
         "parlivo: no display: cannot connect to Wayland display wayland-none;"},
        {{}, {}, "parlivo: no display: set DISPLAY or WAYLAND_DISPLAY, or use --translate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.err);
        const ProgramRun r = run(row.arguments, QByteArray(), row.environment);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.exitCode, 1);
        // Compared by its start, since each message goes on after the semicolon.
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(row.err))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    // Skipped when the freed port is 6000 or lower, where the display number would be zero or
    // negative. Only the naming of the display is checked.
    if (port > 6000) {
        const ProgramRun r = run({}, QByteArray(), {{QStringLiteral("DISPLAY"), tcpDisplay}});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(tcpDisplay)) << r.err.toStdString();
    }
    // The offscreen platform needs no display server, whatever DISPLAY says.
    const ProgramRun offscreen = run({QStringLiteral("-platform"), QStringLiteral("offscreen")}, QByteArray(),
                                     {{QStringLiteral("DISPLAY"), QStringLiteral(":99")},
                                      {QStringLiteral("PARLIVO_QUIT_WHEN_SHOWN"), QStringLiteral("1")}});
    // With PARLIVO_QUIT_WHEN_SHOWN set, the program is expected to end by itself with status 0
    // once it has started.
    ASSERT_TRUE(offscreen.ended);
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err.toStdString();
}

// A real X server: the window starts.
TEST_F(EarlyErrors, ReachableDisplayStartsTheWindow) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    // The test needs a real X server and is skipped without one.
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs it)";
    QProcess server;
    // With -displayfd 1, Xvfb chooses a free display number and writes it to its standard output
    // once it accepts connections. -nolisten tcp keeps it off the network.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("800x600x24")});
    ASSERT_TRUE(server.waitForStarted(10000));
    // Waiting for that line also waits until the server is ready.
    ASSERT_TRUE(server.waitForReadyRead(20000));
    // The number written, for example "42\n", becomes ":42".
    const QString display = u':' + QString::fromLatin1(server.readLine().trimmed());
    const ProgramRun r = run({}, QByteArray(),
                             {{QStringLiteral("DISPLAY"), display},
                              {QStringLiteral("PARLIVO_QUIT_WHEN_SHOWN"), QStringLiteral("1")}});
    // The server is stopped before the checks.
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// --lookup says where entries came from when it is not the dictionary the user chose.
TEST_F(EarlyErrors, LookupSaysWhenTheEntriesAreOffline) {
    // The offline dictionary is what answers here, so the test needs apertium on PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    // The web service points at a refused port, so the default engine cannot answer. With
    // OfflineFallback=1 the entries come from the offline dictionary, the status is still 0, and
    // standard error says why.
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort());
    const QList<QPair<QString, QString>> env{{QStringLiteral("PARLIVO_SERVICE_URL"), refused}};
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nOfflineFallback=1\n");
    ProgramRun r = run(
        {QStringLiteral("--lookup"), QStringLiteral("--from"), QStringLiteral("es"), QStringLiteral("casa")},
        QByteArray(), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("noun: house, home\nverb: marry, get married\n"));
    EXPECT_EQ(r.err, QStringLiteral("Service unreachable: entries from the offline dictionary\n"));

    // DisplayLanguage=Spanish makes the note Spanish. With --engine libre the note gives a
    // different reason: that engine has no dictionary.
    dir.write(QStringLiteral("Parlivo.ini"), "[General]\nOfflineFallback=1\nDisplayLanguage=Spanish\n");
    r = run({QStringLiteral("--lookup"), QStringLiteral("--engine"), QStringLiteral("libre"),
             QStringLiteral("--from"), QStringLiteral("es"), QStringLiteral("casa")},
            QByteArray(), env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err,
              QStringLiteral("LibreTranslate no tiene diccionario: entradas del diccionario sin conexión\n"));

    // Chosen by the user: nothing to say.
    r = run({QStringLiteral("--lookup"), QStringLiteral("--engine"), QStringLiteral("offline"),
             QStringLiteral("--from"), QStringLiteral("es"), QStringLiteral("casa")},
            QByteArray(), env);
    // Asking for the offline engine directly gives the same entries without any note.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
}

} // namespace
