/*
 * Exposes the program on the D-Bus session bus. An adaptor turns incoming method calls into calls
 * on ParlivoService, which checks the arguments, refuses bad ones with D-Bus errors, and queues
 * translation and lookup jobs. The jobs run one at a time through a ServiceBackend, and the
 * backend's callback builds the reply. That reply goes out on the registered connection, and the
 * next job then starts from the event loop. Every Translate or LookUp call is marked for a delayed
 * reply, so the adaptor's own return value is never sent. SessionBackend adapts a
 * TranslationSession's signals to the backend callbacks, and ParseBusDirection turns the language
 * arguments into a direction or a refusal.
 */
#include "desktop/ParlivoService.h"

#include "desktop/DesktopMessages.h"
#include "desktop/ParlivoBus.h"
#include "translation/LanguageRecognition.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QTimer>

// Writes an entry as the D-Bus structure (sas): the part-of-speech string, then the array of
// words. The order must match operator>> and the a(sas) in the adaptor's introspection.
QDBusArgument& operator<<(QDBusArgument& argument, const BusDictionaryEntry& entry) {
    argument.beginStructure();
    argument << entry.partOfSpeech << entry.words;
    argument.endStructure();
    return argument;
}

// Reads the fields back in the same order operator<< wrote them.
const QDBusArgument& operator>>(const QDBusArgument& argument, BusDictionaryEntry& entry) {
    argument.beginStructure();
    argument >> entry.partOfSpeech >> entry.words;
    argument.endStructure();
    return argument;
}

namespace {

// Gives the lowercase name sent on the bus for each part of speech. Other, and any value not
// listed, falls through to "other".
const char* partOfSpeechName(PartOfSpeech part) {
    switch (part) {
    case PartOfSpeech::Noun: return "noun";
    case PartOfSpeech::Verb: return "verb";
    case PartOfSpeech::Adjective: return "adjective";
    case PartOfSpeech::Adverb: return "adverb";
    case PartOfSpeech::Pronoun: return "pronoun";
    case PartOfSpeech::Preposition: return "preposition";
    case PartOfSpeech::Conjunction: return "conjunction";
    case PartOfSpeech::Interjection: return "interjection";
    case PartOfSpeech::Article: return "article";
    case PartOfSpeech::Determiner: return "determiner";
    case PartOfSpeech::Numeral: return "numeral";
    case PartOfSpeech::ProperNoun: return "proper noun";
    case PartOfSpeech::Abbreviation: return "abbreviation";
    case PartOfSpeech::Phrase: return "phrase";
    case PartOfSpeech::Other: break;
    }
    return "other";
}

// Surrounding whitespace is trimmed and the code is lowercased, so " EN " gives English. Only "en"
// and "es" are accepted; anything else, including an empty string, gives none.
std::optional<Language> languageCode(const QString& code) {
    const QString c = code.trimmed().toLower();
    if (c == u"en")
        return Language::English;
    if (c == u"es")
        return Language::Spanish;
    return std::nullopt;
}

// Only two languages exist here, so the other one is the opposite. Any value that is not English
// maps to English.
Language other(Language language) {
    return language == Language::English ? Language::Spanish : Language::English;
}

} // namespace

// The bus face of ParlivoService.
class ParlivoAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.parlivo.Parlivo1")
    // What gdbus introspect shows; the slots match it.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.parlivo.Parlivo1\">\n"
                "    <method name=\"Show\"/>\n"
                "    <method name=\"TranslateSelection\"/>\n"
                "    <method name=\"TranslateClipboard\"/>\n"
                "    <method name=\"Translate\">\n"
                "      <arg name=\"text\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"from\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"to\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"translation\" type=\"s\" direction=\"out\"/>\n"
                "    </method>\n"
                "    <method name=\"LookUp\">\n"
                "      <arg name=\"word\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"from\" type=\"s\" direction=\"in\"/>\n"
                "      <arg name=\"entries\" type=\"a(sas)\" direction=\"out\"/>\n"
                "    </method>\n"
                "  </interface>\n")
public:
    // The adaptor is a child of the service, so Qt deletes it with the service. Register exports
    // it through ExportAdaptors.
    explicit ParlivoAdaptor(ParlivoService* service) : QDBusAbstractAdaptor(service), m_service(service) {}

public Q_SLOTS:
    void Show() { m_service->Show(); }
    void TranslateSelection() { m_service->TranslateSelection(); }
    void TranslateClipboard() { m_service->TranslateClipboard(); }
    // Taking the QDBusMessage lets the service mark the call for a delayed reply. Once it has, Qt
    // D-Bus does not send this empty return value; the real answer is sent later by the service.
    QString Translate(const QString& text, const QString& from, const QString& to, const QDBusMessage& message) {
        m_service->Translate(text, from, to, message);
        return QString();
    }
    // As with Translate, the empty list is never sent. The answer comes when the queued job
    // finishes.
    QList<BusDictionaryEntry> LookUp(const QString& word, const QString& from, const QDBusMessage& message) {
        m_service->LookUp(word, from, message);
        return {};
    }

private:
    ParlivoService* m_service;
};

// An Other entry that has its own label is named by that label; every other entry gets
// partOfSpeechName. Only each term's word reaches the bus, in order. Example: a Verb entry with
// the terms "run" and "go" becomes ("verb", ["run", "go"]).
QList<BusDictionaryEntry> BusEntries(const QList<DictionaryEntry>& entries) {
    QList<BusDictionaryEntry> result;
    for (const DictionaryEntry& entry : entries) {
        BusDictionaryEntry busEntry;
        busEntry.partOfSpeech = entry.partOfSpeech == PartOfSpeech::Other && !entry.label.isEmpty()
                                    ? entry.label
                                    : QLatin1String(partOfSpeechName(entry.partOfSpeech));
        for (const DictionaryTerm& term : entry.terms)
            busEntry.words << term.word;
        result << busEntry;
    }
    return result;
}

BusDirection ParseBusDirection(const QString& text, const QString& from, const QString& to,
                               const AutoLanguage& recognise) {
    BusDirection direction;
    // Stores the error name, the message key and the offending argument, and returns the
    // direction. Callers test errorName; from and to keep their defaults.
    auto refuse = [&direction](const char* error, const char* message, const QString& argument) {
        direction.errorName = error;
        direction.messageName = message;
        direction.argument = argument;
        return direction;
    };
    const QString fromCode = from.trimmed().toLower();
    std::optional<Language> source;
    // An empty or "auto" `from` means recognition. The injected `recognise` is used when set,
    // otherwise the language recogniser. If neither yields a language, the call is refused with
    // LanguageUnclear and no argument.
    if (fromCode.isEmpty() || fromCode == u"auto") {
        source = recognise ? recognise(text)
                           : LanguageRecognition::LanguageOf(LanguageRecognition::Recognise(text));
        if (!source)
            return refuse(ParlivoBus::ErrorLanguageUnclear, DesktopMessages::LanguageUnclear, QString());
    } else {
        // The refusal passes the raw `from`, so the error echoes what the caller sent. Example:
        // "fr" is refused with UnknownLanguage and the argument "fr".
        source = languageCode(from);
        if (!source)
            return refuse(ParlivoBus::ErrorUnknownLanguage, DesktopMessages::UnknownLanguage, from);
    }
    // An empty `to` means the source's other language. A given `to` must be known and differ from
    // the source. Example: from "es" and to "ES" is refused with SameLanguage, naming the source's
    // code.
    std::optional<Language> target = other(*source);
    if (!to.trimmed().isEmpty()) {
        target = languageCode(to);
        if (!target)
            return refuse(ParlivoBus::ErrorUnknownLanguage, DesktopMessages::UnknownLanguage, to);
        if (*target == *source)
            return refuse(ParlivoBus::ErrorSameLanguage, DesktopMessages::SameLanguage, LanguageCode(*source));
    }
    direction.from = *source;
    direction.to = *target;
    return direction;
}

// Each call connects its own handlers to the session and removes them on the first answer, so one
// call's answer never reaches an earlier call's `done`. This relies on the session serving one
// call at a time.
ServiceBackend SessionBackend(TranslationSession& session, std::function<TranslationOptions()> options) {
    ServiceBackend backend;
    // `options` is moved into this lambda, which translate and lookUp copy. Each call reconfigures
    // the session first, so it follows the options in force at that moment.
    const auto configure = [&session, options = std::move(options)] {
        if (options)
            session.Configure(options());
    };
    backend.translate = [&session, configure](const QString& text, Language from, Language to,
                                              ServiceBackend::Translated done) {
        configure();
        // `done` is shared so the Finished and Failed handlers can both call it. The connections
        // are shared too: whichever signal comes first disconnects both handlers, so `done` runs
        // once.
        auto shared = std::make_shared<ServiceBackend::Translated>(std::move(done));
        auto connections = std::make_shared<QList<QMetaObject::Connection>>();
        auto disconnectAll = [connections] {
            for (const QMetaObject::Connection& c : std::as_const(*connections))
                QObject::disconnect(c);
        };
        *connections << QObject::connect(&session, &TranslationSession::Finished, &session,
                                         [shared, disconnectAll](const QString& translation,
                                                                 TranslationSession::Engine, bool) {
                                             disconnectAll();
                                             (*shared)(translation, std::nullopt);
                                         });
        *connections << QObject::connect(&session, &TranslationSession::Failed, &session,
                                         [shared, disconnectAll](const TranslationError& error) {
                                             disconnectAll();
                                             (*shared)(QString(), error);
                                         });
        // Start comes after the connections are made, so handlers also catch a Finished or Failed
        // emitted during Start itself.
        session.Start(text, from, to);
    };
    backend.lookUp = [&session, configure](const QString& word, Language from, Language to,
                                           ServiceBackend::LookedUp done) {
        configure();
        // The handle is filled in after connect returns; the lambda holds the shared pointer so it
        // can disconnect itself on the first LookedUp. No Failed handler is connected here: a
        // failure shows up as the answer's error, which startNext turns into TranslationFailed.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&session, &TranslationSession::LookedUp, &session,
                                       [connection, done = std::move(done)](const DictionaryAnswer& answer) {
                                           QObject::disconnect(*connection);
                                           done(answer);
                                       });
        session.LookUp(word, from, to, session.ChosenEngine());
    };
    return backend;
}

// m_bus names a connection that is never opened, so isConnected() is false and finish drops
// replies until Register. The metatypes are registered so an a(sas) reply can be marshalled.
ParlivoService::ParlivoService(ServiceBackend backend, TranslationMessages::Lookup messages, QObject* parent)
    : QObject(parent), m_backend(std::move(backend)), m_messages(std::move(messages)),
      m_bus(QStringLiteral("parlivo-not-connected")) {
    qDBusRegisterMetaType<BusDictionaryEntry>();
    qDBusRegisterMetaType<QList<BusDictionaryEntry>>();
    new ParlivoAdaptor(this);
}

// Resetting m_alive first makes every pending backend callback return without touching the
// service. Only then is the name released.
ParlivoService::~ParlivoService() {
    m_alive.reset();
    Unregister();
}

// Unregistering first means a second Register leaves nothing on the earlier bus. The object is
// exported before the name is claimed, and it is unexported again if the claim fails.
// DontQueueService with DontAllowReplacement makes a second instance fail at once, instead of
// waiting for the name or taking it over.
std::optional<QString> ParlivoService::Register(const QDBusConnection& bus) {
    Unregister();
    if (!bus.isConnected())
        return bus.lastError().message().isEmpty() ? QStringLiteral("not connected to the session bus")
                                                   : bus.lastError().message();
    m_bus = bus;
    if (!m_bus.registerObject(QLatin1String(ParlivoBus::ObjectPath), this, QDBusConnection::ExportAdaptors))
        return QStringLiteral("the object path / is taken on this connection");
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = m_bus.interface()->registerService(
        QLatin1String(ParlivoBus::ServiceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    // An invalid reply means the call itself failed and its error message is returned. A valid
    // reply other than ServiceRegistered means someone else owns the name.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_bus.unregisterObject(QLatin1String(ParlivoBus::ObjectPath));
        return reply.isValid() ? QStringLiteral("the name %1 has another owner").arg(QLatin1String(ParlivoBus::ServiceName))
                               : reply.error().message();
    }
    m_registered = true;
    return std::nullopt;
}

// Does nothing unless Register succeeded. m_bus is kept, so replies to jobs already queued are
// still sent while the connection lasts.
void ParlivoService::Unregister() {
    if (!m_registered)
        return;
    m_registered = false;
    if (m_bus.isConnected()) {
        m_bus.interface()->unregisterService(QLatin1String(ParlivoBus::ServiceName));
        m_bus.unregisterObject(QLatin1String(ParlivoBus::ObjectPath));
    }
}

// The message is marked delayed before the error is sent, so Qt does not also send the adaptor's
// empty return value. The text comes from the interface-language lookup, with `args` filled in.
void ParlivoService::refuse(const QDBusMessage& message, const char* errorName, const char* messageName,
                            const QStringList& args) {
    message.setDelayedReply(true);
    finish(message.createErrorReply(QLatin1String(errorName), DesktopMessages::Text(m_messages, messageName, args)));
}

void ParlivoService::finish(const QDBusMessage& reply) {
    // Dropped when the bus has gone away.
    if (m_bus.isConnected())
        m_bus.send(reply);
}

void ParlivoService::Translate(const QString& text, const QString& from, const QString& to,
                               const QDBusMessage& message) {
    // The limit is checked on the untrimmed text, in UTF-16 units. The arguments give the actual
    // length and the maximum.
    if (text.size() > MaxTextLength)
        return refuse(message, ParlivoBus::ErrorTextTooLong, DesktopMessages::TextTooLong,
                      {QString::number(text.size()), QString::number(MaxTextLength)});
    // Text that is empty after TrimControls is refused. Language recognition then sees the trimmed
    // text.
    const QString trimmed = TrimControls(text);
    if (trimmed.isEmpty())
        return refuse(message, ParlivoBus::ErrorEmptyText, DesktopMessages::EmptyText);
    const BusDirection direction = ParseBusDirection(trimmed, from, to, m_autoLanguage);
    if (direction.errorName)
        return refuse(message, direction.errorName, direction.messageName, {direction.argument});
    enqueue({false, trimmed, direction.from, direction.to, message});
}

// Only surrounding whitespace is trimmed, and Dictionary::IsQuery decides whether the text counts
// as a word. A lookup takes no `to`, so its target is always the other language.
void ParlivoService::LookUp(const QString& word, const QString& from, const QDBusMessage& message) {
    const QString text = word.trimmed();
    if (!Dictionary::IsQuery(text))
        return refuse(message, ParlivoBus::ErrorNotAWord, DesktopMessages::NotAWord);
    const BusDirection direction = ParseBusDirection(text, from, QString(), m_autoLanguage);
    if (direction.errorName)
        return refuse(message, direction.errorName, direction.messageName, {direction.argument});
    enqueue({true, text, direction.from, direction.to, message});
}

// The limit counts waiting jobs only; while one runs, the queue holds that job as well. Example:
// with 256 and a job running, calls are accepted until the queue holds 257. A refusal is sent at
// once, through the same delayed-reply path.
void ParlivoService::enqueue(Job job) {
    if (qsizetype(m_queue.size()) >= m_maxWaiting + (m_running ? 1 : 0))
        return refuse(job.message, ParlivoBus::ErrorBusy, DesktopMessages::Busy);
    job.message.setDelayedReply(true);
    m_queue.push_back(std::move(job));
    if (!m_running)
        startNext();
}

// The running job stays at the front until complete pops it. The callbacks therefore copy the
// message and the alive token instead of referring to the job. `this` is used only after alive has
// been checked.
void ParlivoService::startNext() {
    if (m_running || m_queue.empty())
        return;
    m_running = true;
    const Job& job = m_queue.front();
    const QDBusMessage message = job.message;
    const std::weak_ptr<bool> alive = m_alive;
    if (job.lookUp) {
        m_backend.lookUp(job.text, job.from, job.to, [this, alive, message](const DictionaryAnswer& answer) {
            if (alive.expired())
                return;
            // A failed lookup becomes TranslationFailed with the error's text; otherwise the
            // entries are converted to the bus form.
            complete(answer.error ? message.createErrorReply(QLatin1String(ParlivoBus::ErrorFailed),
                                                             TranslationMessages::ErrorText(*answer.error, m_messages))
                                  : message.createReply(QVariant::fromValue(BusEntries(answer.entries))));
        });
        return;
    }
    m_backend.translate(job.text, job.from, job.to,
                        [this, alive, message](const QString& translation,
                                               const std::optional<TranslationError>& error) {
                            if (alive.expired())
                                return;
                            complete(error ? message.createErrorReply(QLatin1String(ParlivoBus::ErrorFailed),
                                                                      TranslationMessages::ErrorText(*error, m_messages))
                                           : message.createReply(translation));
                        });
}

// The reply is sent before the job is popped and m_running is cleared. A call arriving before the
// timer fires can then start the next job itself; the timer's startNext then returns at once.
void ParlivoService::complete(const QDBusMessage& reply) {
    finish(reply);
    m_queue.pop_front();
    m_running = false;
    // The next one starts from the event loop, so a backend that answers at once cannot recurse
    // through a long queue.
    QTimer::singleShot(0, this, &ParlivoService::startNext);
}

#include "ParlivoService.moc"
#include "moc_ParlivoService.cpp"
