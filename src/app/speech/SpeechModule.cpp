// The speech module (parlivo-speech.so): the only code that links QtTextToSpeech.
#include "app/SpeechSupport.h"

#include <QTextToSpeech>
#include <QVoice>

#include <memory>

namespace {

void* openEngine(SpeechSupport::Opened* result, QList<SpeechVoice>* voices,
                 SpeechSupport::SpeakingCallback speaking, void* context) {
    if (QTextToSpeech::availableEngines().isEmpty()) {
        *result = SpeechSupport::Opened::NoPlugin;
        return nullptr;
    }
    auto engine = std::make_unique<QTextToSpeech>();
    if (engine->engine().isEmpty()) {
        *result = SpeechSupport::Opened::NoPlugin;
        return nullptr;
    }
    // A failed connection is an initialisation error. A service without a speech module (or
    // without a voice for the default locale) is a configuration error: it is up, with no voice to
    // offer, which the choice of voice reports.
    if (engine->state() == QTextToSpeech::Error &&
        engine->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
        *result = SpeechSupport::Opened::NoService;
        return nullptr;
    }
    for (const QLocale& locale : engine->availableLocales()) {
        if (locale.language() != QLocale::English && locale.language() != QLocale::Spanish)
            continue;
        engine->setLocale(locale);
        for (const QVoice& voice : engine->availableVoices())
            voices->append({voice.name(), locale});
    }
    QObject::connect(engine.get(), &QTextToSpeech::stateChanged, engine.get(),
                     [speaking, context](QTextToSpeech::State state) {
                         speaking(context, state == QTextToSpeech::Speaking);
                     });
    *result = SpeechSupport::Opened::Ready;
    return engine.release();
}

void sayText(void* engine, const QString& text, const SpeechVoice& voice) {
    auto* speech = static_cast<QTextToSpeech*>(engine);
    speech->stop();
    speech->setLocale(voice.locale);
    for (const QVoice& candidate : speech->availableVoices()) {
        if (candidate.name() == voice.name) {
            speech->setVoice(candidate);
            break;
        }
    }
    speech->say(text);
}

void stopReading(void* engine) {
    static_cast<QTextToSpeech*>(engine)->stop();
}

void closeEngine(void* engine) {
    delete static_cast<QTextToSpeech*>(engine);
}

} // namespace

extern "C" Q_DECL_EXPORT const SpeechSupport* parlivo_speech_support() {
    static const SpeechSupport functions{SpeechSupport::Version, openEngine, sayText, stopReading,
                                         closeEngine};
    return &functions;
}
