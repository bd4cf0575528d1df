#pragma once

#include "translation/TranslationSession.h"

class Settings;

// The translation options the settings give: the engine, the fallback, the proxy (a port that is
// not a number is 0, the proxy's own) and the LibreTranslate server. The one place the window and
// the command line take them from.
TranslationOptions TranslationOptionsFrom(const Settings& settings);
