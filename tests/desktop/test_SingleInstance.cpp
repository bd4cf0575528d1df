/*
 * Tests the single-instance hand-over: verb-to-method names, how a command line yields a verb and
 * whether it is a plain window run, and every Outcome kind of SingleInstance::HandOver.
 * RunningInstance hosts a ParlivoService on its own thread and counts the requests it emits, so a
 * blocking hand-over from the test's thread can be answered. The last test runs the built program
 * as a second process pointed at the private bus, both with and without the module that holds the
 * windows.
 */
#include "app/CommandLine.h"
#include "desktop/ParlivoService.h"
#include "desktop/SingleInstance.h"

#include "desktop/PrivateBus.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using SingleInstance::Outcome;
using SingleInstance::Verb;

namespace {

// A running instance on a thread of its own, so that a blocking hand-over from the test's thread
// is answered.
class RunningInstance {
public:
    // The thread starts first, then the service is created here and moved onto it. With
    // DirectConnection the counting lambdas run on the service's thread at the moment of emission,
    // which is why the counters are atomic: the test thread reads them.
    explicit RunningInstance(PrivateBus& bus) {
        m_thread.start();
        m_service = std::make_unique<ParlivoService>(ServiceBackend{}, TranslationMessages::Lookup{});
        m_service->moveToThread(&m_thread);
        QObject::connect(m_service.get(), &ParlivoService::showRequested, m_service.get(), [this] { ++shows; }, Qt::DirectConnection);
        QObject::connect(m_service.get(), &ParlivoService::selectionRequested, m_service.get(), [this] { ++selections; },
                         Qt::DirectConnection);
        QObject::connect(m_service.get(), &ParlivoService::clipboardRequested, m_service.get(), [this] { ++clipboards; },
                         Qt::DirectConnection);
        // Register returns an optional error; an empty optional means the name was taken on the
        // bus.
        registered = !m_service->Register(bus.Connect(QStringLiteral("running"))).has_value();
    }
    ~RunningInstance() {
        // Unregister runs on the service's own thread, and the service moves back to the thread
        // that owns m_thread, all while the test thread waits. Only then is the thread stopped.
        // The unique_ptr deletes the service after this body, before m_thread is destroyed,
        // because members are destroyed in reverse declaration order.
        QMetaObject::invokeMethod(m_service.get(), [this] { m_service->Unregister(); m_service->moveToThread(QThread::currentThread()->thread()); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    std::atomic<int> shows{0}, selections{0}, clipboards{0};
    bool registered = false;

private:
    QThread m_thread;
    std::unique_ptr<ParlivoService> m_service;
};

} // namespace

TEST(SingleInstance, VerbsNameTheirMethods) {
    EXPECT_EQ(SingleInstance::MethodOf(Verb::Show), QStringLiteral("Show"));
    EXPECT_EQ(SingleInstance::MethodOf(Verb::Selection), QStringLiteral("TranslateSelection"));
    EXPECT_EQ(SingleInstance::MethodOf(Verb::Clipboard), QStringLiteral("TranslateClipboard"));
}

// IsWindowRun is true only for at most one verb plus window options such as -platform offscreen.
// Two verbs or a stray word make it false, yet InstanceVerb still yields the first verb, and Show
// when none is given.
TEST(SingleInstance, CommandLineTakesOneVerbWithWindowOptions) {
    struct Row {
        QStringList arguments;
        bool windowRun;
        Verb verb;
    };
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList out{QStringLiteral("parlivo")};
        for (const char* a : list)
            out << QLatin1String(a);
        return out;
    };
    const Row rows[] = {
        {args({}), true, Verb::Show},
        {args({"--show"}), true, Verb::Show},
        {args({"--selection"}), true, Verb::Selection},
        {args({"--clipboard", "-platform", "offscreen"}), true, Verb::Clipboard},
        {args({"--selection", "--clipboard"}), false, Verb::Selection},
        {args({"--selection", "word"}), false, Verb::Selection},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsWindowRun(row.arguments), row.windowRun) << row.arguments.join(u' ').toStdString();
        EXPECT_EQ(InstanceVerb(row.arguments), row.verb) << row.arguments.join(u' ').toStdString();
    }
}

TEST(SingleInstance, NobodyRunningMeansStartNormally) {
    PrivateBus bus;
    // A fresh private bus has no instance registered, so the second start is told to run normally.
    const Outcome outcome = SingleInstance::HandOver(bus.Connect(QStringLiteral("second")), Verb::Show);
    EXPECT_EQ(outcome.kind, Outcome::Kind::NoInstance) << outcome.reason.toStdString();
}

TEST(SingleInstance, TheRunningInstanceTakesTheVerb) {
    PrivateBus bus;
    RunningInstance running(bus);
    ASSERT_TRUE(running.registered);
    const QDBusConnection second = bus.Connect(QStringLiteral("second"));
    // One connection serves three hand-overs in a row; each verb must reach the running instance
    // exactly once.
    EXPECT_TRUE(SingleInstance::HandOver(second, Verb::Selection).handedOver());
    EXPECT_TRUE(SingleInstance::HandOver(second, Verb::Clipboard).handedOver());
    EXPECT_TRUE(SingleInstance::HandOver(second, Verb::Show).handedOver());
    EXPECT_EQ(running.selections, 1);
    EXPECT_EQ(running.clipboards, 1);
    EXPECT_EQ(running.shows, 1);
}

// The service is registered on the test's thread, whose event loop stays blocked inside HandOver,
// so the call can only end by the 300 ms timeout. The 250 ms floor leaves room for timer slack.
TEST(SingleInstance, AHungInstanceIsGivenUpOnAfterTheTimeout) {
    PrivateBus bus;
    // Registered on this thread, which the blocking call keeps from answering.
    ParlivoService hung(ServiceBackend{}, {});
    ASSERT_FALSE(hung.Register(bus.Connect(QStringLiteral("hung"))).has_value());
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = SingleInstance::HandOver(bus.Connect(QStringLiteral("second")), Verb::Show, 300);
    EXPECT_EQ(outcome.kind, Outcome::Kind::NotAnswering);
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_GE(timer.elapsed(), 250);
}

TEST(SingleInstance, NoBusMeansStartNormally) {
    // Connecting to a socket path that does not exist gives an unconnected QDBusConnection. Naming
    // it lets the test remove it from Qt's connection registry afterwards.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/parlivo-bus"), QStringLiteral("nobus"));
    EXPECT_EQ(SingleInstance::HandOver(none, Verb::Show).kind, Outcome::Kind::NoBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

// The program itself: a second start hands over and exits 0 at once; users with separate buses
// never meet.
TEST(SingleInstance, ASecondProgramHandsOverAndExits) {
    PrivateBus bus;
    RunningInstance running(bus);
    ASSERT_TRUE(running.registered);
    const QString program = qEnvironmentVariable("PARLIVO_TEST_BUILD_DIR") + QStringLiteral("/parlivo");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built";
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The second process takes its session bus from this variable, so it finds RunningInstance on
    // the private bus instead of the user's session.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    second.setProcessEnvironment(environment);
    second.start(program, {QStringLiteral("--selection")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(running.selections, 1);

    // The launcher alone, without the module that holds the windows: the hand-over never loads
    // it; a start that has to do the work says the program is incomplete.
    QTemporaryDir alone;
    // A copy of the launcher alone in an empty directory. The hand-over must still exit 0 and
    // reach the instance, while --translate, which needs the work done locally, must exit 1 with
    // the incomplete-program message.
    const QString launcher = alone.filePath(QStringLiteral("parlivo"));
    ASSERT_TRUE(QFile::copy(program, launcher));
    second.start(launcher, {QStringLiteral("--selection")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(running.selections, 2);
    second.start(launcher, {QStringLiteral("--translate"), QStringLiteral("hello")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().startsWith("parlivo: the program is incomplete: "));

    // Another user's bus: nobody runs there, so the program would start a window of its own.
    PrivateBus otherUser;
    // A separate PrivateBus stands for another user's session: the instance on the first bus is
    // invisible there.
    EXPECT_EQ(SingleInstance::HandOver(otherUser.Connect(QStringLiteral("other")), Verb::Show).kind,
              Outcome::Kind::NoInstance);
}
