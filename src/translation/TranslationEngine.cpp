#include "translation/TranslationEngine.h"

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("es");
}

#include "moc_TranslationEngine.cpp"
