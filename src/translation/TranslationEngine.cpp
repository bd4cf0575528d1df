/*
 * Gives engines a default dictionary lookup that answers with no entries. The answer is delivered
 * later through the event loop and is dropped if a newer lookup or a cancel has moved the counter
 * on.
 */
#include "translation/TranslationEngine.h"

#include "translation/Dictionary.h"

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("es");
}

void TranslationEngine::LookUp(const QString& text, Language from, Language to) {
    AnswerLater(BeginLookUp(), DictionaryAnswer{text, from, to, {}, std::nullopt});
}

void TranslationEngine::AnswerLater(quint64 run, const DictionaryAnswer& answer) {
    QMetaObject::invokeMethod(
        this,
        [this, run, answer] {
            if (IsCurrentLookUp(run))
                Q_EMIT LookedUp(answer);
        },
        Qt::QueuedConnection);
}

void TranslationEngine::CancelLookUp() {
    ++m_lookUps;
}

#include "moc_TranslationEngine.cpp"
