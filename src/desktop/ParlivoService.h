#pragma once

#include "translation/Dictionary.h"
#include "translation/TranslationMessages.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// One part of speech of a LookUp() answer on the bus: its name ("noun", or the service's own
// label) and the translations (D-Bus type (sas)).
struct BusDictionaryEntry {
    QString partOfSpeech;
    QStringList words;
    bool operator==(const BusDictionaryEntry&) const = default;
};
Q_DECLARE_METATYPE(BusDictionaryEntry)

class QDBusArgument;
QDBusArgument& operator<<(QDBusArgument& argument, const BusDictionaryEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusDictionaryEntry& entry);

// The entries of a dictionary answer as the bus gives them.
QList<BusDictionaryEntry> BusEntries(const QList<DictionaryEntry>& entries);

// What the service calls to translate and look up. Each call is answered exactly once through
// `done`, later or at once; the service sends one request at a time.
struct ServiceBackend {
    using Translated = std::function<void(const QString& translation, const std::optional<TranslationError>&)>;
    using LookedUp = std::function<void(const DictionaryAnswer& answer)>;
    std::function<void(const QString& text, Language from, Language to, Translated done)> translate;
    std::function<void(const QString& word, Language from, Language to, LookedUp done)> lookUp;
};

// A ServiceBackend over a TranslationSession (its engine, fallback and dictionaries). The session
// must outlive the backend's calls and do nothing else meanwhile. `options`, when given, is asked
// before each call, so a call follows the settings in force then (the engine, the proxy, the
// server the user chose after the program started).
class TranslationSession;
struct TranslationOptions;
ServiceBackend SessionBackend(TranslationSession& session, std::function<TranslationOptions()> options = {});

// The languages of a Translate() call: "en" or "es" (any case); an empty `from` or "auto" is
// recognised from the text, an empty `to` is the other language. On a refusal `errorName` and
// `messageName` say why, `argument` names what was wrong.
struct BusDirection {
    Language from = Language::English;
    Language to = Language::Spanish;
    const char* errorName = nullptr;
    const char* messageName = nullptr;
    QString argument;
};
// `recognise`, when given, stands for the recognition of an empty or "auto" `from` (the program
// gives the saved direction's source when the user turned recognition off).
using AutoLanguage = std::function<std::optional<Language>(const QString& text)>;
BusDirection ParseBusDirection(const QString& text, const QString& from, const QString& to,
                               const AutoLanguage& recognise = {});

// The program's D-Bus service: object "/" of interface org.parlivo.Parlivo1, under the name
// org.parlivo.Parlivo. Show(), TranslateSelection() and TranslateClipboard() become signals for
// the windows; Translate() and LookUp() go to the backend one at a time, in the order they came,
// and are answered when it finishes (delayed replies: the event loop never waits). Refusals and
// failures are D-Bus errors (ParlivoBus::Error*) whose text is in the interface language. When the
// bus goes away the program goes on; answers to it are dropped.
class ParlivoService : public QObject {
    Q_OBJECT
public:
    // Longest text Translate() takes, in characters (UTF-16 units).
    static constexpr qsizetype MaxTextLength = 1'000'000;
    // Requests waiting beyond this are refused with ErrorBusy.
    static constexpr int DefaultMaxWaiting = 256;

    ParlivoService(ServiceBackend backend, TranslationMessages::Lookup messages, QObject* parent = nullptr);
    ~ParlivoService() override;

    // Exports the object on `bus` and claims the name. On failure nothing stays registered and the
    // error says why (the name has another owner, the bus is not connected).
    std::optional<QString> Register(const QDBusConnection& bus);
    void Unregister();
    bool Registered() const { return m_registered; }

    void SetMaxWaiting(int count) { m_maxWaiting = count; }
    void SetMessages(TranslationMessages::Lookup messages) { m_messages = std::move(messages); }
    // What an empty or "auto" language of a call stands for (see ParseBusDirection); by default
    // the language recognised from the text.
    void SetAutoLanguage(AutoLanguage recognise) { m_autoLanguage = std::move(recognise); }
    qsizetype Waiting() const { return qsizetype(m_queue.size()); }

    // The bus methods (called by the adaptor with the message to answer).
    void Show() { Q_EMIT showRequested(); }
    void TranslateSelection() { Q_EMIT selectionRequested(); }
    void TranslateClipboard() { Q_EMIT clipboardRequested(); }
    void Translate(const QString& text, const QString& from, const QString& to, const QDBusMessage& message);
    void LookUp(const QString& word, const QString& from, const QDBusMessage& message);

Q_SIGNALS:
    void showRequested();
    void selectionRequested();
    void clipboardRequested();

private:
    struct Job {
        bool lookUp = false;
        QString text;
        Language from = Language::English;
        Language to = Language::Spanish;
        QDBusMessage message;
    };
    void enqueue(Job job);
    void startNext();
    void finish(const QDBusMessage& reply);
    void complete(const QDBusMessage& reply);
    void refuse(const QDBusMessage& message, const char* errorName, const char* messageName,
                const QStringList& args = {});

    ServiceBackend m_backend;
    TranslationMessages::Lookup m_messages;
    AutoLanguage m_autoLanguage;
    QDBusConnection m_bus;
    bool m_registered = false;
    int m_maxWaiting = DefaultMaxWaiting;
    std::deque<Job> m_queue; // the first one is running when m_running
    bool m_running = false;
    // Expires with the service, so a backend's late answer finds it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
