#pragma once

#include <QDBusConnection>
#include <QString>

// One Parlivo per user session: the first one owns org.parlivo.Parlivo on the session bus (see
// ParlivoService), a later one hands its verb to it and exits. Each user has a session bus of their
// own, so two users never meet.
namespace SingleInstance {

// What a start asks of the running instance.
enum class Verb { Show, Selection, Clipboard };

// The bus method a verb calls: Show, TranslateSelection, TranslateClipboard.
QString MethodOf(Verb verb);

// How long a running instance has to answer before it is taken for hung.
inline constexpr int AnswerTimeoutMs = 2000;

struct Outcome {
    enum class Kind {
        HandedOver,   // the running instance took the verb: exit 0
        NoInstance,   // nobody owns the name: start normally
        NotAnswering, // the owner did not answer in time (or failed): start normally, say why
        NoBus,        // no session bus: start normally
    };
    Kind kind = Kind::NoInstance;
    QString reason; // the bus's words, for NotAnswering and NoBus
    bool handedOver() const { return kind == Kind::HandedOver; }
};

// Calls the running instance's method for `verb` over `bus`, waiting up to `timeoutMs`. Blocks;
// needs no event loop.
Outcome HandOver(const QDBusConnection& bus, Verb verb, int timeoutMs = AnswerTimeoutMs);

// HandOver() over a connection of its own to the session bus, closed again before it returns, so
// that it can run under a short-lived QCoreApplication before the real application is made.
Outcome HandOverOnSessionBus(Verb verb, int timeoutMs = AnswerTimeoutMs);

} // namespace SingleInstance
