/*
 * Keeps at most one translator of Qt's qtbase texts installed, remembered in two file-level
 * variables. Asking again for the locale already in force changes nothing. A new locale first
 * removes and deletes the old translator.
 */
#include "gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {
namespace {
QTranslator* installed = nullptr; // owned by the application object
QString installedLocale;
} // namespace

bool use(const QString& locale) {
    if (locale == installedLocale)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
        installedLocale.clear();
    }
    // English, or no locale at all, leaves no translator installed, and this still counts as
    // success.
    if (locale.isEmpty() || QLocale(locale).language() == QLocale::English)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // If the load fails, the previous translator has already been removed, so Qt's texts go back
    // to English.
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    installedLocale = locale;
    return true;
}

QString inUse() {
    return installedLocale;
}

} // namespace QtTranslations
