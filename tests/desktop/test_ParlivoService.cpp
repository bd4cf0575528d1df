/*
 * Tests the program's D-Bus service on a dbus-daemon of the test's own. The service is registered
 * on one connection and called from a second one, as another program would call it. The scripted
 * backend records each text it is asked to translate and answers a moment later from the event
 * loop. With holdAnswers set, it keeps the callback in `held` instead, so a test decides when the
 * reply comes. The tests cover introspection, verbs becoming signals, language handling, refusals,
 * bus-level argument checks, ordering under load, the waiting and length limits, lookups, name
 * ownership and loss of the bus. SessionBackendTest checks that SessionBackend reads the options
 * again on every call.
 */
#include "desktop/DesktopMessages.h"
#include "desktop/ParlivoBus.h"
#include "desktop/ParlivoService.h"

#include "desktop/PrivateBus.h"
#include "support/LocalHttpServer.h"
#include "translation/TranslationSession.h"

#include <gtest/gtest.h>

#include <memory>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Addresses the service's name, object path and interface; `args` become the message's arguments
// unchanged.
QDBusMessage methodCall(const QString& method, const QVariantList& args = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(ParlivoBus::ServiceName),
                                                       QLatin1String(ParlivoBus::ObjectPath),
                                                       QLatin1String(ParlivoBus::Interface), method);
    call.setArguments(args);
    return call;
}

// The service on a private bus with a backend that answers from the event loop: "<to>:<text>",
// or fails for the text "fail".
class ParlivoServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty address means the daemon did not start. A fatal failure in SetUp stops the test
        // before its body runs.
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        ServiceBackend backend;
        // Answers take the form "<code of to>:<text>". For example, "hello" translated to Spanish
        // comes back as "es:hello", and that string is what the tests compare.
        backend.translate = [this](const QString& text, Language, Language to, ServiceBackend::Translated done) {
            translated << text;
            // Only the latest held callback is kept; holding a second request would replace the
            // first one's callback.
            if (holdAnswers) {
                held = std::move(done);
                return;
            }
            // The one-millisecond timer delivers the answer from the event loop after translate
            // has returned, so the service has to reply later and cannot answer inside the call.
            QTimer::singleShot(1, [text, to, done = std::move(done)] {
                // The text "fail" yields a TimedOut error; RefusalsAreErrorsInTheInterfaceLanguage
                // expects this as ErrorFailed, with a message mentioning "in time".
                if (text == u"fail")
                    done(QString(), TranslationError(TranslationError::Kind::TimedOut));
                else
                    done(LanguageCode(to) + u':' + text, std::nullopt);
            });
        };
        // Whatever the word, the lookup answers two parts of speech: a noun with "casa" and
        // "hogar", and a verb with "albergar".
        backend.lookUp = [](const QString& word, Language from, Language to, ServiceBackend::LookedUp done) {
            DictionaryAnswer answer{word, from, to, {}, std::nullopt};
            answer.entries = {{PartOfSpeech::Noun, QString(), {{QStringLiteral("casa"), {}}, {QStringLiteral("hogar"), {}}}},
                              {PartOfSpeech::Verb, QString(), {{QStringLiteral("albergar"), {}}}}};
            QTimer::singleShot(1, [answer, done = std::move(done)] { done(answer); });
        };
        // messages.value returns an empty string for a name not in the table; the field's comment
        // makes that English.
        service = std::make_unique<ParlivoService>(backend, [this](const QString& name) { return messages.value(name); });
        // Register gives no value on success and an error text otherwise.
        ASSERT_EQ(service->Register(bus.Connect(QStringLiteral("service"))), std::nullopt);
        client = bus.Connect(QStringLiteral("client"));
    }

    // BlockWithGui keeps the event loop running while the client waits. The service in this same
    // thread needs that loop to answer, as does the backend's timer. The call gives up after 20
    // seconds.
    QDBusMessage call(const QString& method, const QVariantList& args = {}) {
        return client.call(methodCall(method, args), QDBus::BlockWithGui, 20000);
    }

    PrivateBus bus;
    std::unique_ptr<ParlivoService> service;
    // A placeholder connection named "none"; SetUp replaces it with the connection to the private
    // bus.
    QDBusConnection client{QStringLiteral("none")};
    QStringList translated;
    QHash<QString, QString> messages; // the interface language's texts; empty: English
    bool holdAnswers = false;
    // The callback of the latest held translation; calling it answers that request.
    ServiceBackend::Translated held;
};

} // namespace

// The service's name is introspected at the root path; the XML must name the interface, each
// method, and LookUp's a(sas) signature.
TEST_F(ParlivoServiceTest, IntrospectionNamesTheInterfaceAndItsMethods) {
    const QDBusMessage reply = client.call(QDBusMessage::createMethodCall(
        QLatin1String(ParlivoBus::ServiceName), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect")), QDBus::BlockWithGui);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString xml = reply.arguments().value(0).toString();
    for (const char* part : {"org.parlivo.Parlivo1", "\"Show\"", "\"TranslateSelection\"", "\"TranslateClipboard\"",
                             "\"Translate\"", "\"LookUp\"", "type=\"a(sas)\""})
        EXPECT_TRUE(xml.contains(QLatin1String(part))) << part;
}

// Each row pairs a method name with a pointer to the signal it should emit; QSignalSpy takes the
// member-function pointer directly.
TEST_F(ParlivoServiceTest, VerbsBecomeSignals) {
    struct Row {
        const char* method;
        void (ParlivoService::*signal)();
    };
    for (const Row& row : {Row{"Show", &ParlivoService::showRequested},
                           Row{"TranslateSelection", &ParlivoService::selectionRequested},
                           Row{"TranslateClipboard", &ParlivoService::clipboardRequested}}) {
        QSignalSpy spy(service.get(), row.signal);
        EXPECT_EQ(call(QLatin1String(row.method)).type(), QDBusMessage::ReplyMessage) << row.method;
        EXPECT_EQ(spy.count(), 1) << row.method;
    }
}

TEST_F(ParlivoServiceTest, TranslatesWithNamedOrRecognisedLanguages) {
    struct Row {
        QString text, from, to, expected;
    };
    // Case is ignored in a named source ("ES"). An empty target becomes the other of English and
    // Spanish in these rows. An empty or "auto" source is recognised from the text: the Spanish
    // sentence gives "en:", the English one gives "es:".
    const Row rows[] = {
        {QStringLiteral("hello"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("es:hello")},
        {QStringLiteral("hola"), QStringLiteral("ES"), QString(), QStringLiteral("en:hola")},
        {QStringLiteral("¿Dónde está la estación de tren?"), QString(), QString(),
         QStringLiteral("en:¿Dónde está la estación de tren?")},
        {QStringLiteral("Where is the train station?"), QStringLiteral("auto"), QString(),
         QStringLiteral("es:Where is the train station?")},
    };
    for (const Row& row : rows) {
        const QDBusMessage reply = call(QStringLiteral("Translate"), {row.text, row.from, row.to});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toString(), row.expected);
    }
}

// With recognition turned off, the program's stand-in for an empty or "auto" language answers
// (the saved direction's source): nothing is recognised, and no text is unclear.
TEST_F(ParlivoServiceTest, AnAutoLanguageFollowsWhatTheProgramSetsForIt) {
    // The callback records each text it is asked about and always answers English.
    QStringList asked;
    service->SetAutoLanguage([&asked](const QString& text) -> std::optional<Language> {
        asked << text;
        return Language::English;
    });
    // Empty and "auto" both reach the callback. Its English source makes the target Spanish, even
    // for this Spanish text, so "es:" comes back.
    for (const QString& from : {QString(), QStringLiteral("auto")}) {
        const QDBusMessage reply =
            call(QStringLiteral("Translate"), {QStringLiteral("¿Dónde está la estación?"), from, QString()});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("es:¿Dónde está la estación?"));
    }
    // The same text is refused as unclear in RefusalsAreErrorsInTheInterfaceLanguage; here the
    // callback decides instead, and the call succeeds.
    const QDBusMessage unclear =
        call(QStringLiteral("Translate"), {QStringLiteral("Hotel Radio"), QString(), QString()});
    EXPECT_EQ(unclear.type(), QDBusMessage::ReplyMessage) << unclear.errorMessage().toStdString();
    // A named language is taken as named.
    const QDBusMessage named =
        call(QStringLiteral("Translate"), {QStringLiteral("hola"), QStringLiteral("es"), QString()});
    EXPECT_EQ(named.arguments().value(0).toString(), QStringLiteral("en:hola"));
    // Three texts reached the callback: the two above and "Hotel Radio". The named "es" did not.
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(ParlivoServiceTest, RefusalsAreErrorsInTheInterfaceLanguage) {
    struct Row {
        QString text, from, to;
        const char* error;
        const char* mentions;
    };
    // Rows in turn: unknown source code, unknown target code, same source and target, text that
    // cannot be recognised, whitespace only, and a backend failure. Each error message must
    // contain the `mentions` text.
    const Row rows[] = {
        {QStringLiteral("hello"), QStringLiteral("xx"), QString(), ParlivoBus::ErrorUnknownLanguage, "\"xx\""},
        {QStringLiteral("hello"), QStringLiteral("en"), QStringLiteral("fr"), ParlivoBus::ErrorUnknownLanguage, "\"fr\""},
        {QStringLiteral("hello"), QStringLiteral("en"), QStringLiteral("en"), ParlivoBus::ErrorSameLanguage, "(en)"},
        {QStringLiteral("Hotel Radio"), QString(), QString(), ParlivoBus::ErrorLanguageUnclear, "en or es"},
        {QStringLiteral(" \n\t"), QStringLiteral("en"), QString(), ParlivoBus::ErrorEmptyText, "empty"},
        {QStringLiteral("fail"), QStringLiteral("en"), QString(), ParlivoBus::ErrorFailed, "in time"},
    };
    for (const Row& row : rows) {
        const QDBusMessage reply = call(QStringLiteral("Translate"), {row.text, row.from, row.to});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << row.error;
        EXPECT_EQ(reply.errorName(), QLatin1String(row.error));
        EXPECT_TRUE(reply.errorMessage().contains(QLatin1String(row.mentions))) << reply.errorMessage().toStdString();
    }
    // Added after the rows: the message table is read on each call, so the next error already uses
    // this text, with %s replaced by the code.
    messages.insert(QLatin1String(DesktopMessages::UnknownLanguage), QStringLiteral("Idioma desconocido «%s»."));
    const QDBusMessage reply = call(QStringLiteral("Translate"), {QStringLiteral("hello"), QStringLiteral("xx"), QString()});
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("Idioma desconocido «xx»."));
    // Only "fail" reached the backend: all the other refusals happen before translation.
    EXPECT_EQ(translated, QStringList{QStringLiteral("fail")});
}

TEST_F(ParlivoServiceTest, WrongArgumentTypesAreRejectedByTheBus) {
    // An integer text, a missing argument and an extra argument: none matches the method's
    // signature.
    const QVariantList wrong[] = {
        {42, QStringLiteral("en"), QStringLiteral("es")},
        {QStringLiteral("hello"), QStringLiteral("en")},
        {QStringLiteral("hello"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("extra")},
    };
    for (const QVariantList& args : wrong) {
        const QDBusMessage reply = call(QStringLiteral("Translate"), args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        // The errors come from the D-Bus error namespace, not from the service; `translated` stays
        // empty, showing that the backend was never asked.
        EXPECT_TRUE(reply.errorName().startsWith(QLatin1String("org.freedesktop.DBus.Error.")))
            << reply.errorName().toStdString();
    }
    EXPECT_TRUE(translated.isEmpty());
}

TEST_F(ParlivoServiceTest, AFloodIsAnsweredInOrderWithNoneLost) {
    constexpr int Count = 100;
    QList<int> answered;
    QStringList answers;
    std::vector<std::unique_ptr<QDBusPendingCallWatcher>> watchers;
    for (int i = 0; i < Count; ++i) {
        // A 60-second timeout on each call; all 100 are sent before any reply is read.
        auto watcher = std::make_unique<QDBusPendingCallWatcher>(client.asyncCall(
            methodCall(QStringLiteral("Translate"), {QStringLiteral("word %1").arg(i), QStringLiteral("en"), QString()}), 60000));
        // Each watcher records its index and answer; the watchers stay in the vector until the end
        // of the test, so none is destroyed before it reports.
        QObject::connect(watcher.get(), &QDBusPendingCallWatcher::finished, [&answered, &answers, i](QDBusPendingCallWatcher* w) {
            answered << i;
            answers << QDBusPendingReply<QString>(*w).value();
        });
        watchers.push_back(std::move(watcher));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == Count; }, 30000)) << answered.size();
    // The order of the replies must match the order in which the calls were sent.
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(answered[i], i);
        EXPECT_EQ(answers[i], QStringLiteral("es:word %1").arg(i));
    }
    EXPECT_EQ(translated.size(), Count);
}

TEST_F(ParlivoServiceTest, RequestsBeyondTheWaitingLimitAreRefusedNotLost) {
    // With the limit at 5 and answers held, call 0 runs, calls 1 to 5 wait, and calls 6 to 19
    // (fourteen) are refused at once with ErrorBusy.
    service->SetMaxWaiting(5);
    holdAnswers = true;
    std::vector<QDBusPendingCall> calls;
    for (int i = 0; i < 20; ++i)
        calls.push_back(client.asyncCall(methodCall(QStringLiteral("Translate"), {QStringLiteral("w%1").arg(i), QStringLiteral("en"), QString()})));
    // One runs, five wait, the rest are refused at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.back().isFinished(); }, 10000));
    for (int i = 6; i < 20; ++i)
        EXPECT_EQ(calls[size_t(i)].error().name(), QLatin1String(ParlivoBus::ErrorBusy)) << i;
    // Cleared before the release, so the five waiting calls are answered through the timer and not
    // held again.
    holdAnswers = false;
    // Answers call 0 with "first"; the service then runs the waiting calls one after another.
    held(QStringLiteral("first"), std::nullopt);
    // Calls 1 to 5 answer in order, so waiting for call 5 covers all of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls[5].isFinished(); }, 10000));
    EXPECT_EQ(QDBusPendingReply<QString>(calls[0]).value(), QStringLiteral("first"));
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(QDBusPendingReply<QString>(calls[size_t(i)]).value(), QStringLiteral("es:w%1").arg(i));
}

TEST_F(ParlivoServiceTest, TextOverTheLimitIsRefused) {
    // 20 × 1024 × 1024 characters, over MaxTextLength; the refusal names the limit, and the
    // backend is never asked.
    const QString huge(20 * 1024 * 1024, u'a');
    const QDBusMessage reply = call(QStringLiteral("Translate"), {huge, QStringLiteral("en"), QString()});
    EXPECT_EQ(reply.errorName(), QLatin1String(ParlivoBus::ErrorTextTooLong));
    EXPECT_TRUE(reply.errorMessage().contains(QString::number(ParlivoService::MaxTextLength)));
    EXPECT_TRUE(translated.isEmpty());
    // Exactly MaxTextLength characters ("the " plus MaxTextLength − 4 'a's) are accepted, so the
    // limit itself is allowed.
    const QString atLimit = QStringLiteral("the ") + QString(ParlivoService::MaxTextLength - 4, u'a');
    EXPECT_EQ(call(QStringLiteral("Translate"), {atLimit, QStringLiteral("en"), QString()}).type(),
              QDBusMessage::ReplyMessage);
}

TEST_F(ParlivoServiceTest, LookUpAnswersPartsOfSpeechWithWords) {
    const QDBusMessage reply = call(QStringLiteral("LookUp"), {QStringLiteral("house"), QStringLiteral("en")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The reply is an array of (part of speech, words) structs; the nouns come first, as the
    // backend gave them.
    EXPECT_EQ(reply.signature(), QStringLiteral("a(sas)"));
    const auto entries = qdbus_cast<QList<BusDictionaryEntry>>(reply.arguments().value(0));
    EXPECT_EQ(entries, (QList<BusDictionaryEntry>{{QStringLiteral("noun"), {QStringLiteral("casa"), QStringLiteral("hogar")}},
                                                  {QStringLiteral("verb"), {QStringLiteral("albergar")}}}));
    // Four words are refused as not a word; an unknown language is refused before any lookup.
    EXPECT_EQ(call(QStringLiteral("LookUp"), {QStringLiteral("one two three four"), QStringLiteral("en")}).errorName(),
              QLatin1String(ParlivoBus::ErrorNotAWord));
    EXPECT_EQ(call(QStringLiteral("LookUp"), {QStringLiteral("house"), QStringLiteral("xx")}).errorName(),
              QLatin1String(ParlivoBus::ErrorUnknownLanguage));
}

TEST_F(ParlivoServiceTest, TheNameHasOneOwner) {
    // An empty backend and no message lookup: the test never gets past Register, which fails.
    ParlivoService second(ServiceBackend{}, {});
    // A third connection to the same bus, where "service" already owns the name, so the error
    // mentions "another owner".
    const std::optional<QString> error = second.Register(bus.Connect(QStringLiteral("second")));
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QLatin1String("another owner"))) << error->toStdString();
    EXPECT_FALSE(second.Registered());
}

TEST_F(ParlivoServiceTest, TheProgramGoesOnWhenTheBusGoesAway) {
    holdAnswers = true;
    QDBusPendingCall pending =
        client.asyncCall(methodCall(QStringLiteral("Translate"), {QStringLiteral("hello"), QStringLiteral("en"), QString()}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(held); }, 10000));
    // The daemon is killed while call 0 is still held in the backend.
    bus.Stop();
    // A short wait gives the connections time to notice that the bus is gone.
    QTest::qWait(100);
    held(QStringLiteral("late"), std::nullopt); // the answer has nowhere to go
    // Show still emits its signal locally, and the late answer leaves no request waiting.
    QSignalSpy spy(service.get(), &ParlivoService::showRequested);
    service->Show();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(service->Waiting(), 0);
    service->Unregister();
    ParlivoService later(ServiceBackend{}, {});
    // Registering on an address with no bus behind it must return an error and not throw or hang.
    EXPECT_TRUE(later.Register(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                             QStringLiteral("gone")))
                    .has_value());
    // Removes the failed connection "gone" from Qt's table of named connections.
    QDBusConnection::disconnectFromBus(QStringLiteral("gone"));
}

namespace {

// The backend over the program's session asks for the settings at each call: a server the user
// chose after the program started is the one asked.
TEST(SessionBackendTest, EachCallTakesTheOptionsInForceThen) {
    // Each server answers every request with JSON whose "translatedText" is the given word, so the
    // answer shows which server was asked.
    const auto server = [](const char* answer) {
        return std::make_unique<LocalHttpServer>([answer](const LocalHttpServer::Request&) {
            return LocalHttpServer::Reply::json(QByteArray(R"({"translatedText":")") + answer + "\"}");
        });
    };
    const auto stale = server("viejo");
    const auto first = server("uno");
    const auto second = server("dos");
    TranslationOptions options;
    options.engine = Engine::Libre;
    options.offlineFallback = false;
    options.libreUrl = QString::fromLatin1(stale->baseUrl());
    TranslationSession session;
    // The session is configured with the stale server; `options` is then moved to `first` before
    // the backend is made.
    session.Configure(options); // as the program started
    options.libreUrl = QString::fromLatin1(first->baseUrl());
    // The backend gets a function that reads `options` by reference. Getting "uno" rather than
    // "viejo" shows that it reads the options when a call is made.
    const ServiceBackend backend = SessionBackend(session, [&options] { return options; });

    QStringList answers;
    // Waits up to 30 seconds for the callback; a failed ASSERT returns only from this lambda.
    const auto translate = [&] {
        bool done = false;
        backend.translate(QStringLiteral("one"), Language::English, Language::Spanish,
                          [&](const QString& translation, const std::optional<TranslationError>& error) {
                              answers << (error ? QStringLiteral("error") : translation);
                              done = true;
                          });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    };
    translate();
    // Changed between the two calls; the second answer, "dos", shows that the new server was
    // asked.
    options.libreUrl = QString::fromLatin1(second->baseUrl());
    translate();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
}

} // namespace
