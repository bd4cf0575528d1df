/*
 * Chooses the locale a text is read in and the engine voice for it, ranking a locale's voices by
 * name so the result does not depend on the engine's list order.
 */
#include "gui/Speech.h"

QLocale readingLocale(QLocale::Language language, const QLocale& system) {
    // The system locale is kept only when it names a country: for English on an en_GB system it
    // gives en_GB, otherwise QLocale(language) with Qt's default country.
    if (system.language() == language && system.territory() != QLocale::AnyTerritory)
        return system;
    return QLocale(language);
}

namespace {
// Whether `a` comes before `b` among the voices of one locale.
bool before(const SpeechVoice& a, const SpeechVoice& b) {
    const bool aVariant = a.name.contains(u'+');
    const bool bVariant = b.name.contains(u'+');
    // Only one of the two is a variant: `a` comes first exactly when `b` is the variant.
    if (aVariant != bVariant)
        return bVariant;
    return a.name < b.name;
}
} // namespace

std::optional<SpeechVoice> chooseVoice(const QList<SpeechVoice>& voices, const QLocale& wanted) {
    const SpeechVoice* exact = nullptr;
    const SpeechVoice* sameLanguage = nullptr;
    for (const SpeechVoice& voice : voices) {
        if (voice.locale.language() != wanted.language())
            continue;
        // Binds to whichever slot this voice competes for: an exact-territory match or a
        // same-language one.
        const SpeechVoice*& best = voice.locale.territory() == wanted.territory() ? exact : sameLanguage;
        if (!best || before(voice, *best))
            best = &voice;
    }
    if (const SpeechVoice* chosen = exact ? exact : sameLanguage)
        return *chosen;
    return std::nullopt;
}

#include "moc_Speech.cpp"
