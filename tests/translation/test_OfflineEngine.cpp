// The offline engine against the real Apertium, and against stand-in stages (mode files of a
// folder named by APERTIUM_DATADIR, programs on PATH) for the ways a pipeline can fail.
#include "support/LocalHttpServer.h"
#include "support/ScopedEnv.h"
#include "translation/ApertiumPipeline.h"
#include "translation/OfflineEngine.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"
#include "translation/WebEngine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using Kind = TranslationError::Kind;

// A process as /proc shows it.
struct ProcessInfo {
    qint64 pid = 0;
    QString name;
    char state = '?';
    qint64 parent = 0;
    qint64 group = 0;
};

// Reads every numeric entry of /proc. A process that ends between the listing and the open is
// skipped.
QList<ProcessInfo> processes() {
    QList<ProcessInfo> out;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        // The name runs from the first '(' to the last ')', so a name that holds ')' is read
        // whole.
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // The offset close + 2 skips ") ". That leaves fields[0] as the state letter, fields[1] as
        // the parent id and fields[2] as the process group.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 3)
            continue;
        out.append({pid.toLongLong(), QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                    fields[0].at(0), fields[1].toLongLong(), fields[2].toLongLong()});
    }
    return out;
}

// The processes of `group` still running (zombies have ended; their parent has not looked yet).
QList<ProcessInfo> runningIn(qint64 group) {
    QList<ProcessInfo> out;
    for (const ProcessInfo& p : processes()) {
        // The group > 0 test keeps the 0 that ProcessGroup gives for "no pipeline" from matching
        // processes that really show group 0, such as kernel threads.
        if (group > 0 && p.group == group && p.state != 'Z' && p.state != 'X')
            out.append(p);
    }
    return out;
}

bool groupAlive(qint64 group) {
    // Signal 0 sent to the negated id only tests whether any member of the group is still there.
    // Group 0 would mean the caller's own group, hence the guard.
    return group > 0 && ::kill(-pid_t(group), 0) == 0;
}

struct Result {
    std::optional<QString> translation;
    std::optional<TranslationError> error;
    QList<int> progress; // the part of each Progress()
};

Result translate(OfflineEngine& engine, const QString& text, Language from = Language::English,
                 Language to = Language::Spanish) {
    Result result;
    // The connections are removed before returning, so the lambdas, which hold a reference to the
    // local result, cannot run after it is gone.
    const auto a = QObject::connect(&engine, &TranslationEngine::Finished,
                                    [&](const QString& t) { result.translation = t; });
    const auto b = QObject::connect(&engine, &TranslationEngine::Failed,
                                    [&](const TranslationError& e) { result.error = e; });
    const auto c = QObject::connect(&engine, &TranslationEngine::Progress,
                                    [&](int part, int) { result.progress.append(part); });
    engine.Start(text, from, to);
    // This waits up to 60 seconds while running the event loop. On timeout, the result comes back
    // with neither field set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.Busy(); }, 60000));
    QObject::disconnect(a);
    QObject::disconnect(b);
    QObject::disconnect(c);
    return result;
}

// Some forty lines of English that go in several pieces.
QString longText() {
    QStringList lines;
    for (int i = 0; i < 40; ++i) {
        // Each line is about 120 characters and carries its own number, so the tests can match
        // every translated line to its place.
        lines << QStringLiteral("The house is big and the garden is green. The dog eats in the kitchen and "
                                "the cat sleeps. %1 people live in the old town.")
                     .arg(i);
    }
    return lines.join(u'\n');
}

class RealApertium : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips rather than fails when no apertium program is on PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
            GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    }
    OfflineEngine engine;
};

// What the user typed comes back as typed: markup and escapes are words to Apertium's stream.
TEST_F(RealApertium, TypedMarkupAndEscapesComeBackAsTyped) {
    const Result r = translate(engine, QStringLiteral("The house <br> is big &lt;br&gt; \\u0026 here."));
    ASSERT_TRUE(r.translation) << r.error->detail.toStdString();
    for (const char* typed : {"<br>", "&lt;br&gt;", "\\u0026"})
        EXPECT_TRUE(r.translation->contains(QLatin1String(typed)))
            << typed << " in " << r.translation->toStdString();
    // A single line in must stay a single line out.
    EXPECT_FALSE(r.translation->contains(u'\n'));
}

TEST_F(RealApertium, BothDirectionsLineByLine) {
    Result r = translate(engine, QStringLiteral("Hello world.\n\nThe house is big."));
    ASSERT_TRUE(r.translation) << r.error->detail.toStdString();
    const QStringList lines = r.translation->split(u'\n');
    // The empty line between the two paragraphs is kept: three lines in, three lines out.
    ASSERT_EQ(lines.size(), 3) << r.translation->toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Hola"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("La casa es grande."));
    // Translating has already looked up the modes, so State is Available before CheckAvailability
    // runs, and the check must agree with it.
    EXPECT_EQ(engine.State(), OfflineEngine::Availability::Available) << "the translation found the modes";
    std::optional<bool> available;
    QObject::connect(&engine, &OfflineEngine::AvailabilityKnown, [&](bool a) { available = a; });
    engine.CheckAvailability();
    ASSERT_TRUE(QTest::qWaitFor([&] { return available.has_value(); }, 30000));
    EXPECT_TRUE(*available);
    EXPECT_EQ(engine.State(), OfflineEngine::Availability::Available);

    r = translate(engine, QStringLiteral("La casa es grande.\nEl perro come."), Language::Spanish,
                  Language::English);
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("The house is big.\nThe dog eats."));
}

TEST_F(RealApertium, MarkupMarksAndUnknownWordsStayText) {
    // There is one line for markup and '&', one for an unknown word, and one for marks and symbols
    // that must pass through. The '~' stays in front of its translated word.
    const Result r = translate(engine, QStringLiteral("The <b>dog</b> & the cat.\nI have a zzqx.\n"
                                                      "Write to @maria about C# and 5*3 ~today. &lt;br&gt;"));
    ASSERT_TRUE(r.translation);
    const QStringList lines = r.translation->split(u'\n');
    ASSERT_EQ(lines.size(), 3) << r.translation->toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("<b>"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" & "))) << lines[0].toStdString();
    // Apertium leaves the blank of the subject it drops: " Tengo".
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("Tengo un zzqx.")) << "unknown words are not marked";
    for (const char* kept : {"@maria", "C#", "5*3", "~hoy", "&lt;br&gt;"})
        EXPECT_TRUE(lines[2].contains(QLatin1String(kept))) << kept << " in " << lines[2].toStdString();
}

TEST_F(RealApertium, SpanishQuestionsOpenWithTheirMarksAndEnglishOnesDoNot) {
    // English to Spanish adds the opening ¿ and ¡, and Spanish to English must leave none of them.
    Result r = translate(engine, QStringLiteral("Is the house big?\nHello! The dog eats."));
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("¿Es la casa grande?\n¡Hola! El perro come."));
    r = translate(engine, QStringLiteral("¿Es grande la casa? ¡Hola!"), Language::Spanish, Language::English);
    ASSERT_TRUE(r.translation);
    EXPECT_FALSE(r.translation->contains(u'¿') || r.translation->contains(u'¡'))
        << r.translation->toStdString();
    EXPECT_TRUE(r.translation->endsWith(QStringLiteral("? Hello!"))) << r.translation->toStdString();
}

TEST_F(RealApertium, BlankInputComesBackAsItIsAndNulIsLeftOut) {
    // Empty or blank input comes back character for character, blanks and newlines included.
    for (const char* text : {"", " ", "\n\n", " \t\n  "}) {
        const Result r = translate(engine, QString::fromLatin1(text));
        ASSERT_TRUE(r.translation) << text;
        EXPECT_EQ(*r.translation, QString::fromLatin1(text));
    }
    // These are 20 UTF-16 units, two of them NUL. The NULs are left out, the rest is translated,
    // and the final newline is kept.
    const Result r = translate(engine, QString::fromUtf16(u"The house\0 is big.\n\0", 20));
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("La casa es grande.\n"));
}

// One pipeline per direction, kept between translations; a long text goes in pieces, in order.
TEST_F(RealApertium, WarmPipelinesAreKeptAndLongTextsGoInPieces) {
    // The first translation starts only the English-to-Spanish pipeline. The other direction stays
    // at group 0 until it is used.
    ASSERT_TRUE(translate(engine, QStringLiteral("The dog eats.")).translation);
    const qint64 group = engine.ProcessGroup(Language::English, Language::Spanish);
    ASSERT_GT(group, 0);
    EXPECT_EQ(engine.ProcessGroup(Language::Spanish, Language::English), 0);
    EXPECT_GE(runningIn(group).size(), 10) << "the stages, one process each";

    const Result r = translate(engine, longText());
    ASSERT_TRUE(r.translation);
    const QStringList lines = r.translation->split(u'\n');
    ASSERT_EQ(lines.size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("La casa es grande y el jard\u00edn es verde.")))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QString::number(i))) << lines[i].toStdString();
    }
    // Progress must fire more than once, numbered 1, 2, 3 and so on, in order.
    EXPECT_GT(r.progress.size(), 1);
    for (int i = 0; i < r.progress.size(); ++i)
        EXPECT_EQ(r.progress[i], i + 1);
    // The group is the same after the long text, so the pipeline was reused, not restarted.
    EXPECT_EQ(engine.ProcessGroup(Language::English, Language::Spanish), group);

    ASSERT_TRUE(translate(engine, QStringLiteral("El perro come."), Language::Spanish, Language::English)
                    .translation);
    const qint64 other = engine.ProcessGroup(Language::Spanish, Language::English);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, group);
    // Called without arguments, ProcessGroup gives the group of the direction used last.
    EXPECT_EQ(engine.ProcessGroup(), other) << "the last translation's";
}

// Cancel fails the translation at once; the piece in flight is dropped when it comes back, and the
// next text, sent behind it into the same pipeline, gets its own answer.
TEST_F(RealApertium, CancelStopsAtOnceAndTheNextTextGetsItsOwnAnswer) {
    ASSERT_TRUE(translate(engine, QStringLiteral("Hello.")).translation);
    const qint64 group = engine.ProcessGroup();
    std::optional<TranslationError> error;
    QObject::connect(&engine, &TranslationEngine::Failed, [&](const TranslationError& e) { error = e; });
    bool finished = false;
    const auto f = QObject::connect(&engine, &TranslationEngine::Finished, [&] { finished = true; });
    int part = 0;
    const auto p = QObject::connect(&engine, &TranslationEngine::Progress, [&](int n, int) { part = n; });
    engine.Start(longText(), Language::English, Language::Spanish);
    // Cancel comes only after part 2 is reported, so a piece is still inside the pipeline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return part >= 2; }, 30000));
    QObject::disconnect(p);
    engine.Cancel();
    // Failed must already have fired inside Cancel, since no event loop runs between the two
    // lines.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Cancelled);
    EXPECT_FALSE(engine.Busy());
    QObject::disconnect(f);
    EXPECT_FALSE(finished);

    // The dropped piece's answer still comes out of the pipeline, and this text must get its own
    // answer instead of that one.
    const Result r = translate(engine, QStringLiteral("The dog eats."));
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("El perro come."));
    EXPECT_EQ(engine.ProcessGroup(), group) << "the pipeline stayed warm";
}

// A stage killed while a piece is on its way: the pipeline starts again and the text comes out
// as it would have.
TEST_F(RealApertium, KilledStageIsRestartedAndTheTextTranslatedAgain) {
    const Result reference = translate(engine, longText());
    ASSERT_TRUE(reference.translation);
    const qint64 group = engine.ProcessGroup();
    bool killed = false;
    // Kills the tagger stage once, when part 2 is reported, while more pieces are still to come.
    const auto p = QObject::connect(&engine, &TranslationEngine::Progress, [&](int part, int) {
        if (part != 2 || killed)
            return;
        for (const ProcessInfo& stage : runningIn(group)) {
            if (stage.name == QLatin1String("apertium-tagger"))
                killed = ::kill(pid_t(stage.pid), SIGKILL) == 0;
        }
    });
    const Result r = translate(engine, longText());
    QObject::disconnect(p);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(r.translation) << r.error->detail.toStdString();
    // The translation after the restart must match the reference run exactly, line for line.
    EXPECT_EQ(*r.translation, *reference.translation);
    EXPECT_GT(engine.ProcessGroup(), 0);
    EXPECT_NE(engine.ProcessGroup(), group);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runningIn(group).isEmpty(); }, 5000)) << "the old group is gone";
}

TEST_F(RealApertium, IdlePipelineStopsAndStartsAgainWhenNeeded) {
    engine.SetStopWhenIdle(300);
    ASSERT_TRUE(translate(engine, QStringLiteral("The dog eats.")).translation);
    const qint64 group = engine.ProcessGroup();
    ASSERT_GT(group, 0);
    // The idle pipeline must end by itself: the engine reports group 0 and no process of the old
    // group is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.ProcessGroup() == 0 && !groupAlive(group); }, 10000));
    const Result r = translate(engine, QStringLiteral("The house is big."));
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("La casa es grande."));
    EXPECT_GT(engine.ProcessGroup(), 0);
}

// Prewarm() returns at once and the pipeline starts without the caller's thread: this one waits
// here without an event loop.
TEST_F(RealApertium, PrewarmStartsOneDirectionOffTheCallersThread) {
    engine.Prewarm(Language::English, Language::Spanish);
    QDeadlineTimer deadline(10000);
    // This polls with sleeps and no event loop, so only work done off this thread can make the
    // group appear.
    while (engine.ProcessGroup(Language::English, Language::Spanish) == 0 && !deadline.hasExpired())
        QThread::msleep(5);
    const qint64 group = engine.ProcessGroup(Language::English, Language::Spanish);
    ASSERT_GT(group, 0);
    EXPECT_EQ(engine.ProcessGroup(Language::Spanish, Language::English), 0);
    const Result r = translate(engine, QStringLiteral("The dog eats."));
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(*r.translation, QStringLiteral("El perro come."));
    EXPECT_EQ(engine.ProcessGroup(), group);
    engine.Prewarm(Language::English, Language::Spanish); // running: kept, not started again
    QTest::qWait(50);
    EXPECT_EQ(engine.ProcessGroup(), group);
}

// A descriptor the program holds without close-on-exec (as libspeechd holds its connection to the
// speech service) is not handed to the stages, which keep running long after it is closed here.
TEST_F(RealApertium, StagesKeepNoneOfTheProgramsOtherDescriptors) {
    int held[2];
    // A plain pipe() leaves both ends inherited across exec.
    ASSERT_EQ(::pipe(held), 0); // without O_CLOEXEC
    // Reads the /proc fd link target, such as "pipe:[…]", which names the same pipe in every
    // process that holds it.
    const auto target = [](const QString& link) {
        char buffer[256];
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    };
    const QByteArray pipe = target(QStringLiteral("/proc/self/fd/%1").arg(held[0]));
    ASSERT_TRUE(pipe.startsWith("pipe:"));
    const Result r = translate(engine, QStringLiteral("The dog eats."));
    ASSERT_TRUE(r.translation);
    const QList<ProcessInfo> stages = runningIn(engine.ProcessGroup());
    ASSERT_GE(stages.size(), 10); // the stages and the next text's tagger
    for (const ProcessInfo& stage : stages) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(stage.pid);
        // Links to pipes and sockets do not point at real files, so QDir::System is needed to list
        // them.
        for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            EXPECT_NE(target(fds + u'/' + fd), pipe)
                << stage.name.toStdString() << " holds descriptor " << fd.toStdString();
    }
    ::close(held[0]);
    ::close(held[1]);
}

TEST(OfflineEngineProcesses, DestroyedEngineLeavesNothingRunning) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    QList<ProcessInfo> stages;
    {
        OfflineEngine engine;
        ASSERT_TRUE(translate(engine, QStringLiteral("The dog eats.")).translation);
        ASSERT_TRUE(translate(engine, QStringLiteral("El perro come."), Language::Spanish, Language::English)
                        .translation);
        // The stages are gathered while the engine is still alive. After its destructor, none of
        // their /proc entries may remain.
        stages = runningIn(engine.ProcessGroup(Language::English, Language::Spanish)) +
                 runningIn(engine.ProcessGroup(Language::Spanish, Language::English));
        // At least twenty: ten stages or more for each of the two directions.
        ASSERT_GE(stages.size(), 20);
    }
    for (const ProcessInfo& stage : stages)
        EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(stage.pid))) << stage.name.toStdString();
}

// A program that owns a warm pipeline and is killed with SIGKILL (no destructor runs): its stages
// end with it.
TEST(OfflineEngineProcesses, KilledProgramLeavesNoPipelineBehind) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The helper program built beside the tests prints its group id, a blank and the translation
    // once its pipeline is warm.
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/offline_pipeline_holder"));
    ASSERT_TRUE(holder.waitForStarted(10000)) << holder.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 60000));
    const QString line = QString::fromUtf8(holder.readLine()).trimmed();
    EXPECT_TRUE(line.endsWith(QStringLiteral(" La casa es grande."))) << line.toStdString();
    const qint64 group = line.section(u' ', 0, 0).toLongLong();
    const QList<ProcessInfo> stages = runningIn(group);
    ASSERT_GE(stages.size(), 10) << line.toStdString();
    // Every stage's parent must be the holder itself, so what ends them below is the holder's
    // death alone.
    for (const ProcessInfo& stage : stages)
        EXPECT_EQ(stage.parent, holder.processId()) << stage.name.toStdString();

    ::kill(pid_t(holder.processId()), SIGKILL);
    // SIGKILL runs no destructor or handler in the holder, yet the stages must still end within 10
    // seconds.
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runningIn(group).isEmpty(); }, 10000));
    for (const ProcessInfo& stage : runningIn(group))
        ADD_FAILURE() << "left running: " << stage.pid << " " << stage.name.toStdString();
}

// Stand-in stages: a folder with modes/ (APERTIUM_DATADIR) and bin/ (first on PATH).
class FakeApertium : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Held by pointer so that SetUp can create them once the folder exists.
    std::unique_ptr<ScopedEnv> path;
    std::unique_ptr<ScopedEnv> data;

    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("modes")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
        path = std::make_unique<ScopedEnv>("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))) +
                                                       ":/usr/bin:/bin");
        data = std::make_unique<ScopedEnv>("APERTIUM_DATADIR", QFile::encodeName(dir.path()));
    }
    // A program on PATH; it notes each start in the file "starts".
    void stage(const QString& name, const QByteArray& script, const QByteArray& interpreter = "/bin/sh") {
        QFile file(dir.filePath(QStringLiteral("bin/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray starts = QFile::encodeName(dir.filePath(QStringLiteral("starts")));
        file.write("#!" + interpreter + "\n");
        // Only shell stages log their starts; a stage run by another interpreter adds nothing to
        // the file.
        if (interpreter == "/bin/sh")
            file.write("echo started >> '" + starts + "'\n");
        file.write(script);
        file.close();
        // Owner-only read, write and execute is enough for this user to run it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void mode(const QString& name, const QByteArray& pipeline) {
        QFile file(dir.filePath(QStringLiteral("modes/") + name + QStringLiteral(".mode")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pipeline + "\n");
    }
    void modes(const QByteArray& pipeline) {
        mode(QStringLiteral("eng-spa"), pipeline);
        mode(QStringLiteral("spa-eng"), pipeline);
    }
    int starts() {
        QFile file(dir.filePath(QStringLiteral("starts")));
        // One line per start; a missing file means no start has happened yet.
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
};

TEST_F(FakeApertium, MissingProgramOrMode) {
    {
        // PATH holds only the empty bin folder while the real mode files are used, so every
        // program they name is missing.
        const ScopedEnv onlyEmpty("PATH", QFile::encodeName(dir.filePath(QStringLiteral("bin"))));
        const ScopedEnv realModes("APERTIUM_DATADIR", "/usr/share/apertium");
        OfflineEngine engine;
        const Result r = translate(engine, QStringLiteral("Hello"));
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, Kind::EngineUnavailable);
        EXPECT_EQ(engine.State(), OfflineEngine::Availability::Missing);
    }
    stage(QStringLiteral("fine"), "exec cat\n");
    mode(QStringLiteral("eng-spa"), "fine | fine");
    OfflineEngine engine;
    // Only eng-spa exists, so Spanish to English is unavailable while the other direction works.
    // The "fine" stage is cat, so the text passes through unchanged.
    Result r = translate(engine, QStringLiteral("Hello"), Language::Spanish, Language::English);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineUnavailable) << "there is no spa-eng";
    r = translate(engine, QStringLiteral("Hello"));
    ASSERT_TRUE(r.translation) << "eng-spa passes the text through";
    EXPECT_EQ(*r.translation, QStringLiteral("Hello"));
    std::optional<bool> available;
    QObject::connect(&engine, &OfflineEngine::AvailabilityKnown, [&](bool a) { available = a; });
    engine.CheckAvailability();
    ASSERT_TRUE(QTest::qWaitFor([&] { return available.has_value(); }, 10000));
    // One direction is missing, so availability must be false even though eng-spa works.
    EXPECT_FALSE(*available);
}

TEST_F(FakeApertium, FailingStageIsStartedOnceMoreThenFailsWithItsWords) {
    stage(QStringLiteral("fine"), "exec cat\n");
    // Exits at once after writing one line to stderr, and that line must become the error detail.
    stage(QStringLiteral("broken"), "echo 'Error: mode eng-spa broken' >&2; exit 1\n");
    modes("fine | broken | fine");
    OfflineEngine engine;
    const Result r = translate(engine, QStringLiteral("Hello"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineFailed);
    EXPECT_EQ(r.error->detail, QStringLiteral("Error: mode eng-spa broken"));
    // The first failure gets exactly one new pipeline. The second failure ends the translation and
    // leaves no pipeline running.
    EXPECT_EQ(starts(), 6) << "two pipelines of three stages";
    EXPECT_EQ(engine.ProcessGroup(), 0);
}

TEST_F(FakeApertium, HangingStageTimesOutIsStartedOnceMoreThenFails) {
    stage(QStringLiteral("hang"), "exec sleep 60\n");
    modes("hang");
    OfflineEngine engine;
    // 300 ms without output counts as a hang, and the detail reports it as 0.3 seconds.
    engine.SetIdleTimeout(300);
    QList<qint64> groups;
    QTimer watch; // notes each pipeline's group while the translation runs
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (engine.ProcessGroup() > 0 && !groups.contains(engine.ProcessGroup()))
            groups.append(engine.ProcessGroup());
    });
    // The 10 ms poll is short enough to see both short-lived groups.
    watch.start(10);
    const Result r = translate(engine, QStringLiteral("Hello"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineFailed);
    EXPECT_EQ(r.error->detail, QStringLiteral("no answer for 0.3 seconds"));
    // Each pipeline is a single hang stage, so two starts mean two pipelines.
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(groups.size(), 2);
    for (const qint64 group : groups)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !groupAlive(group); }, 5000)) << group;
    EXPECT_EQ(engine.ProcessGroup(), 0);
}

// A stage that answers the text as it came, a second late for a piece that says "slow": the late
// answer of a cancelled text is never taken for the answer of the next.
TEST_F(FakeApertium, LateAnswerOfACancelledTextIsNotTakenForTheNext) {
    // Splits its input at NUL bytes and writes each segment back with its NUL, flushing after each
    // one. It logs no start.
    stage(QStringLiteral("echo-stage"),
          "import sys, time\n"
          "pending = b''\n"
          "while True:\n"
          "    data = sys.stdin.buffer.read1(65536)\n"
          "    if not data:\n"
          "        break\n"
          "    pending += data\n"
          "    while b'\\0' in pending:\n"
          "        segment, pending = pending.split(b'\\0', 1)\n"
          "        if b'slow' in segment:\n"
          "            time.sleep(1)\n"
          "        sys.stdout.buffer.write(segment + b'\\0')\n"
          "        sys.stdout.buffer.flush()\n",
          "/usr/bin/python3");
    modes("echo-stage");
    OfflineEngine engine;
    std::optional<TranslationError> error;
    const auto f =
        QObject::connect(&engine, &TranslationEngine::Failed, [&](const TranslationError& e) { error = e; });
    engine.Start(QStringLiteral("A slow text."), Language::English, Language::Spanish);
    // A group above 0 means the pipeline is up and the piece has been sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.ProcessGroup() > 0; }, 10000)); // the piece is sent
    const qint64 group = engine.ProcessGroup();
    engine.Cancel();
    QObject::disconnect(f);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Cancelled);

    // This text goes into the same pipeline behind the late answer. Its leading and trailing
    // blanks and its newline must survive, and the answer must not be "A slow text.".
    const Result r = translate(engine, QStringLiteral("A quick text.\n  Two lines  "));
    ASSERT_TRUE(r.translation) << r.error->detail.toStdString();
    EXPECT_EQ(*r.translation, QStringLiteral("A quick text.\n  Two lines  "));
    // The same group shows the cancel did not restart the pipeline.
    EXPECT_EQ(engine.ProcessGroup(), group);
}

TEST(ApertiumMode, ParsesAPipelineAndRefusesWhatAShellWouldDo) {
    QString error;
    // Quotes are removed and '|' splits stages with or without blanks around it. $1 becomes -n, $2
    // is dropped, and -z is put first in every stage.
    const std::optional<QList<PipelineStage>> stages = ApertiumMode::Parse(
        "lt-proc '/a b/x.bin' | apertium-tagger -g $2 \"/p.prob\"|lt-proc $1 /g.bin\n", &error);
    ASSERT_TRUE(stages) << error.toStdString();
    EXPECT_EQ(*stages, QList<PipelineStage>({{"lt-proc", {"-z", "/a b/x.bin"}},
                                             {"apertium-tagger", {"-z", "-g", "/p.prob"}},
                                             {"lt-proc", {"-z", "-n", "/g.bin"}}}));
    EXPECT_EQ(ApertiumMode::Parse("cg-proc -z 'x' '$1'", &error),
              QList<PipelineStage>({{"cg-proc", {"-z", "x", "$1"}}}))
        << "quoted, \"$1\" is a word; -z once";
    for (const char* refused : {"a; b", "a > f", "a $HOME", "a `x`", "a $(x)", "a | | b", "", "a 'open",
                                "a && b", "a *.bin", "a ~/x", "a $12", "a\nb"}) {
        // The error is cleared first, so a reason left from an earlier row cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(ApertiumMode::Parse(refused, &error)) << refused;
        EXPECT_FALSE(error.isEmpty()) << refused;
    }
}

// The stages read from the installed mode files are Apertium's own null-flush pipeline
// (apertium-wblank-mode -z), less the word-bound blank stages, which have nothing to do with text
// that holds no word-bound blanks.
TEST(ApertiumMode, TheInstalledModesAreApertiumsNullFlushPipelines) {
    const QString wblank = QStandardPaths::findExecutable(QStringLiteral("apertium-wblank-mode"));
    if (wblank.isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    for (const char* mode : {"eng-spa", "spa-eng"}) {
        QList<PipelineStage> stages;
        QString why;
        // Load resolves each program to its full path, which is why the comparison below runs the
        // reference names through findExecutable.
        ASSERT_EQ(ApertiumMode::Load(QString::fromLatin1(mode), &stages, &why), ApertiumMode::Found::Ready)
            << why.toStdString();
        QProcess process;
        process.start(wblank, {QStringLiteral("-z"), ApertiumMode::FindFile(QString::fromLatin1(mode))});
        ASSERT_TRUE(process.waitForFinished(10000));
        std::optional<QList<PipelineStage>> theirs =
            ApertiumMode::Parse(process.readAllStandardOutput(), &why);
        ASSERT_TRUE(theirs) << why.toStdString();
        // The wblank stages are taken out of the reference before the stage-by-stage comparison.
        theirs->removeIf(
            [](const PipelineStage& s) { return s.program.startsWith(QLatin1String("apertium-wblank")); });
        ASSERT_EQ(stages.size(), theirs->size()) << mode;
        for (qsizetype i = 0; i < stages.size(); ++i) {
            EXPECT_EQ(stages[i].program, QStandardPaths::findExecutable((*theirs)[i].program))
                << mode << " " << i;
            EXPECT_EQ(stages[i].arguments, (*theirs)[i].arguments) << mode << " " << i;
        }
    }
}

// With the web engine, an unreachable service is translated offline instead, when that is on.
TEST(TranslationSessionFallback, UnreachableServiceFallsBackOffline) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    // Points the web service at a free local port, so every request is refused.
    qputenv(ServiceAddress::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    TranslationSession session;
    std::optional<bool> fellBack;
    QString translation;
    std::optional<TranslationError> error;
    QObject::connect(&session, &TranslationSession::Finished,
                     [&](const QString& t, TranslationSession::Engine engine, bool fallback) {
                         translation = t;
                         fellBack = fallback;
                         // The answer must be reported as coming from the offline engine.
                         EXPECT_EQ(engine, TranslationSession::Engine::Offline);
                     });
    QObject::connect(&session, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });

    session.Start(QStringLiteral("The house is big."), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(fellBack);
    EXPECT_TRUE(*fellBack);
    EXPECT_EQ(translation, QStringLiteral("La casa es grande."));

    // Off: the web engine's own failure.
    fellBack.reset();
    session.SetOfflineFallback(false);
    session.Start(QStringLiteral("The house is big."), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);

    // Missing offline engine: still the web engine's failure, not the missing package.
    error.reset();
    session.SetOfflineFallback(true);
    {
        QTemporaryDir empty;
        // With only an empty folder on PATH, the offline engine's programs cannot be found.
        const ScopedEnv none("PATH", QFile::encodeName(empty.path()));
        TranslationSession other;
        QObject::connect(&other, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });
        other.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !other.Busy(); }, 60000));
    }
    ASSERT_TRUE(error);
    // The user must get the web engine's Unreachable, not the offline engine's missing programs.
    EXPECT_EQ(error->kind, Kind::Unreachable);
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

// A service that fails part way through a long text: the parts it translated stay, only the rest
// goes offline; with the fallback off the failure carries them.
TEST(TranslationSessionFallback, PartsTranslatedBeforeAFailureAreKept) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    // This handler is replaced straight away by the counting one below.
    LocalHttpServer server([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply::status(429, "Too Many Requests");
    });
    std::atomic<int> answered{0};
    // The counter is atomic because the handler and the test body both read and change it. The
    // first two requests get an answer and every later one gets 429.
    server.setHandler([&answered](const LocalHttpServer::Request&) {
        if (++answered > 2)
            return LocalHttpServer::Reply::status(429, "Too Many Requests");
        return LocalHttpServer::Reply::json(R"({"sentences":[{"trans":"HECHO"}]})");
    });
    qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    // 250 sentences of 18 characters, trimmed, give 4499 characters per paragraph. The first two
    // answered parts become the first two lines.
    const QString paragraph = QStringLiteral("The house is big. ").repeated(250).trimmed();
    const QString text = QStringList(4, paragraph).join(u'\n');
    TranslationSession session;
    QString translation;
    std::optional<TranslationError> error;
    int fallingBack = 0;
    QObject::connect(&session, &TranslationSession::Finished,
                     [&](const QString& t, TranslationSession::Engine, bool) { translation = t; });
    QObject::connect(&session, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });
    QObject::connect(&session, &TranslationSession::FallingBack, [&] { ++fallingBack; });

    session.Start(text, Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 120000));
    ASSERT_FALSE(error);
    const QStringList lines = translation.split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("HECHO"));
    EXPECT_EQ(lines[1], QStringLiteral("HECHO"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("La casa es grande."))) << lines[2].left(80).toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("La casa es grande.")));
    EXPECT_EQ(server.requestCount(), 5) << "two parts, then each form limited once";
    // FallingBack fires once, for the single switch to offline.
    EXPECT_EQ(fallingBack, 1);

    // The count is reset so that the first two parts are answered again.
    answered = 0;
    session.SetOfflineFallback(false);
    session.Start(text, Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::RateLimited);
    // partial holds the two answers with their newlines, and remaining holds the last two
    // paragraphs as they were typed.
    EXPECT_EQ(error->partial, QStringLiteral("HECHO\nHECHO\n"));
    EXPECT_EQ(error->remaining, paragraph + u'\n' + paragraph);
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

} // namespace
