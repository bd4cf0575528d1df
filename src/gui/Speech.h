#pragma once

#include "gui/SpeechVoice.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

// The locale a text of `language` is read in: the user's own country when the system locale is of
// that language (a British user hears British English), else the language's main one (en_US, es_ES).
QLocale readingLocale(QLocale::Language language, const QLocale& system = QLocale::system());

// The voice that reads a text in `wanted`: a voice of exactly that locale, else one of the same
// language in any country; none when the engine has no voice of the language. Among several, the
// first by name, a variant ("English (America)+Max") after the plain voices, so that the choice
// does not hang on the order the engine lists them in.
std::optional<SpeechVoice> chooseVoice(const QList<SpeechVoice>& voices, const QLocale& wanted);

// What reads text aloud: the system's speech engine, or a stand-in in the tests. Starting may take
// seconds (the system's speech service is started on demand), so it is asynchronous and reports
// through stateChanged; nothing here waits on the engine.
class SpeechBackend : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,        // not started
        Starting,    // start() was called, the engine is not up yet
        Ready,       // up, not speaking
        Speaking,    // reading a text
        NoPlugin,    // Qt has no speech plug-in (qt6-speech-speechd-plugin missing)
        NoService,   // the plug-in cannot reach a speech service (speech-dispatcher missing)
        NoAnswer,    // the speech service does not answer
        CannotStart, // the service is installed but cannot make its folder (detail() names it)
        NoAudio,     // no sound output was found, and a reading never ended
        NotPlayed,   // there is a sound output, but a reading never began or never ended
    };
    Q_ENUM(State)

    using QObject::QObject;
    virtual State state() const = 0;
    // Starts the engine when it is Idle; stateChanged tells when it is up or cannot be.
    virtual void start() = 0;
    // The engine's voices of `language`, in every country it has, in the engine's order; empty
    // until it is up.
    virtual QList<SpeechVoice> voices(QLocale::Language language) const = 0;
    // Reads `text` with `voice` (one of voices()), stopping what it was reading.
    virtual void say(const QString& text, const SpeechVoice& voice) = 0;
    virtual void stop() = 0;
    // What a failed state concerns, for its message: the place that cannot be written for
    // CannotStart.
    virtual QString detail() const { return {}; }

    // Whether the engine cannot read at all: the states after a failed start or reading.
    static bool unavailable(State state) {
        return state != State::Idle && state != State::Starting && state != State::Ready &&
               state != State::Speaking;
    }

Q_SIGNALS:
    void stateChanged(SpeechBackend::State state);
};
