#include "settings/TranslationSetup.h"

#include "platform/IniFile.h"
#include "settings/Settings.h"

TranslationOptions TranslationOptionsFrom(const Settings& settings) {
    TranslationOptions options;
    options.engine = settings.Engine == EngineChoice::Offline ? TranslationOptions::Engine::Offline
                     : settings.Engine == EngineChoice::Libre ? TranslationOptions::Engine::Libre
                                                              : TranslationOptions::Engine::Web;
    options.offlineFallback = settings.OfflineFallback;
    if (!settings.NoProxy) {
        options.proxyAddress = settings.Address;
        options.proxyPort = IniFile::parseInteger(settings.Port, 0);
        options.proxyUser = settings.UserName;
        options.proxyPassword = settings.Password;
    }
    options.libreUrl = settings.LibreUrl;
    options.libreKey = settings.LibreApiKey;
    return options;
}
