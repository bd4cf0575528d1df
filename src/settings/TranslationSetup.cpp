/*
 * Builds the translation options from the settings: the engine and the fallback always, the proxy
 * address, port and credentials only when a proxy is chosen, and the LibreTranslate server address
 * and key.
 */
#include "settings/TranslationSetup.h"

#include "platform/IniFile.h"
#include "settings/Settings.h"

TranslationOptions TranslationOptionsFrom(const Settings& settings) {
    TranslationOptions options;
    options.engine = settings.engine();
    options.offlineFallback = settings.offlineFallback();
    if (!settings.noProxy()) {
        options.proxyAddress = settings.proxyAddress();
        options.proxyPort = IniFile::parseInteger(settings.proxyPort(), 0);
        options.proxyUser = settings.proxyUserName();
        options.proxyPassword = settings.proxyPassword();
    }
    options.libreUrl = settings.libreUrl();
    options.libreKey = settings.libreApiKey();
    return options;
}
