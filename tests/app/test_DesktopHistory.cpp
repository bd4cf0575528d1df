// D-Bus Translate calls answered by the running program are kept in its window's history, which
// answers the same call next time; so are the popup's translations of a selection.

#include "app/DesktopWiring.h"
#include "desktop/ParlivoBus.h"
#include "desktop/PrivateBus.h"
#include "gui/HistoryController.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationPane.h"
#include "history/HistoryStore.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "translation/ServiceAddress.h"

#include <QClipboard>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// Each test gets its own dbus-daemon and a local HTTP server that answers every request with the
// same JSON. Every translation here therefore yields "Hola mundo", whatever the text or direction.
class DesktopHistory : public MainWindowFixture {
protected:
    PrivateBus bus;
    LocalHttpServer server{
        [](const Request&) { return Reply::json(R"({"sentences":[{"trans":"Hola mundo"}]})"); }};

    void SetUp() override {
        MainWindowFixture::SetUp();
        HistoryController::setAnswersForTesting(std::nullopt);
        // An empty address means the private daemon did not start, and nothing below could work.
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        // The program's session bus is the test's own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
        // Translation requests go to the local server through the service address variable.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    }
    void TearDown() override {
        // The service address is unset after the fixture's own TearDown; the session bus variable
        // is left as set.
        MainWindowFixture::TearDown();
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }

    // Asks the store for a page only inside whenIdle, so entries written just before are included.
    // Waits up to 30 s for the callback; on timeout the EXPECT fails and an empty list comes back.
    QList<HistoryEntry> entries(MainWindow& form) {
        HistoryStore* store = form.history()->store();
        std::optional<HistoryPage> page;
        store->whenIdle(nullptr,
                        [&] { store->page({}, {}, 10, nullptr, [&page](const HistoryPage& p) { page = p; }); });
        EXPECT_TRUE(QTest::qWaitFor([&page] { return page.has_value(); }, 30000));
        return page ? page->entries : QList<HistoryEntry>();
    }
};

TEST_F(DesktopHistory, TranslateCallsAreKeptAndAnsweredFromTheHistoryNextTime) {
    MainWindow& form = createAndShow();
    DesktopWiring wiring(form);
    // Start must succeed for the program's Translate method to be on the private bus.
    ASSERT_TRUE(wiring.Start(SingleInstance::Verb::Show));
    // A second connection calls as another process would.
    QDBusConnection client = bus.Connect(QStringLiteral("history-client"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(ParlivoBus::ServiceName), QLatin1String(ParlivoBus::ObjectPath),
        QLatin1String(ParlivoBus::Interface), QStringLiteral("Translate"));
    // The text is padded with blanks, but the entry keeps it trimmed, as checked below.
    call << QStringLiteral(" Hello world ") << QStringLiteral("en") << QString();
    // Called asynchronously and waited for with qWaitFor, so the event loop keeps running and the
    // program, in this same process, can answer.
    QDBusPendingCallWatcher watcher(client.asyncCall(call));
    ASSERT_TRUE(QTest::qWaitFor([&watcher] { return watcher.isFinished(); }, 60000));
    QDBusPendingReply<QString> reply = watcher;
    ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
    EXPECT_EQ(reply.value(), QStringLiteral("Hola mundo"));

    // Same idle-then-page read as entries(), checked here with ASSERTs.
    HistoryStore* store = form.history()->store();
    std::optional<HistoryPage> page;
    store->whenIdle(nullptr,
                    [&] { store->page({}, {}, 10, nullptr, [&page](const HistoryPage& p) { page = p; }); });
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.has_value(); }, 30000));
    ASSERT_EQ(page->entries.size(), 1);
    EXPECT_EQ(page->entries[0].source, QStringLiteral("Hello world"));
    EXPECT_EQ(page->entries[0].result, QStringLiteral("Hola mundo"));
    EXPECT_EQ(page->entries[0].direction, HistoryDirection::EnglishToSpanish);
    EXPECT_EQ(page->entries[0].engine, HistoryEngine::Web);
    EXPECT_TRUE(form.resultPane()->toPlainText().isEmpty()) << "the window's own result is untouched";

    // The same call again is answered from the history, without a request.
    const int requests = server.requestCount();
    QDBusPendingCallWatcher again(client.asyncCall(call));
    ASSERT_TRUE(QTest::qWaitFor([&again] { return again.isFinished(); }, 60000));
    QDBusPendingReply<QString> second = again;
    ASSERT_FALSE(second.isError()) << second.error().message().toStdString();
    EXPECT_EQ(second.value(), QStringLiteral("Hola mundo"));
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(DesktopHistory, ThePopupsTranslationsAreKeptInTheirDirection) {
    MainWindow& form = createAndShow();
    // With direction recognition on, the Spanish text is kept as SpanishToEnglish, even though the
    // server's reply is the fixed "Hola mundo".
    appSettings.setRecogniseDirection(true);
    DesktopWiring wiring(form);
    // The clipboard text is what the Clipboard verb gives the popup. The popup's translated signal
    // marks the end of the work.
    QGuiApplication::clipboard()->setText(QStringLiteral("Buenos días a todos"));
    bool translated = false;
    // Connected with form as context, so the connection goes when the window is destroyed.
    QObject::connect(wiring.popup(), &SelectionPopup::translated, &form, [&translated] { translated = true; });
    wiring.Perform(SingleInstance::Verb::Clipboard);
    ASSERT_TRUE(QTest::qWaitFor([&translated] { return translated; }, 60000));
    const QList<HistoryEntry> kept = entries(form);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].source, QStringLiteral("Buenos días a todos"));
    EXPECT_EQ(kept[0].result, QStringLiteral("Hola mundo"));
    EXPECT_EQ(kept[0].direction, HistoryDirection::SpanishToEnglish) << "recognised from the text";
    EXPECT_TRUE(form.resultPane()->toPlainText().isEmpty()) << "the window's own result is untouched";
}

} // namespace
