/*
 * Holds the built-in English messages of the Options section and the helpers its pages use to make
 * labels and edits. message reads every text from one catalog, made on the first call from those
 * defaults.
 */
#include "gui/OptionsParts.h"

#include "gui/InterfaceLanguage.h"

#include <QLabel>
#include <QLineEdit>

namespace OptionsParts {

// Each text with one %s takes one argument in that place, as strForgetDays does with "30" to read
// "30 days".
QStringList messageDefaults() {
    return {
        QStringLiteral("strUnableToWrite=Unable to write to %s"),
        QStringLiteral("strOfflineChecking=Looking for the offline engine…"),
        QStringLiteral("strOfflineInstalled=The offline engine (Apertium, English–Spanish) is installed."),
        QStringLiteral(
            "strOfflineMissing=The offline engine is not installed. Install the packages apertium and "
            "apertium-eng-spa to translate without the Internet."),
        QStringLiteral("strInvalidPort=The proxy port must be a number from 1 to 65535."),
        QStringLiteral(
            "strLibreAnswers=The server answers and translates English to Spanish and Spanish to English."),
        QStringLiteral(
            "strLibreNoPair=The server answers, but does not translate English to Spanish and Spanish "
            "to English."),
        QStringLiteral("strLibreNoAnswer=The server does not answer: %s"),
        QStringLiteral("strLibreNoUrl=Enter the address of the LibreTranslate server first."),
        QStringLiteral("strNoProxyAddress=Enter the address of the proxy server, or choose No Proxy."),
        QStringLiteral("strNoProxyPort=Enter the port of the proxy server, a number from 1 to 65535."),
        QStringLiteral(
            "strLibreBadUrl=%s is not a valid LibreTranslate address. Enter an address that starts "
            "with http:// or https://, such as http://localhost:5000."),
        QStringLiteral("strLibreKeyRefused=The server answers, but refused the API key: %s"),
        QStringLiteral("strNoTray=This desktop has no system tray."),
        QStringLiteral("strShortcutCommand=Bind this command in the desktop's keyboard settings: %s"),
        QStringLiteral("strGnomeShortcutAdded=%s now runs the command (GNOME's keyboard shortcuts)."),
        QStringLiteral("strGnomeShortcutFailed=GNOME's keyboard shortcuts could not be changed: %s"),
        QStringLiteral("strShortcutNone=Choose a shortcut first."),
        QStringLiteral("strForgetNever=never"),
        QStringLiteral("strForgetDays=%s days"),
    };
}

// The catalog is a function-local static, built once on the first call. The language file is asked
// of InterfaceLanguage on every call, so a language picked while the dialog is open changes every
// message asked for after it.
QString message(const char* name, const QStringList& args) {
    static const MessageCatalog messages(QLatin1String(LanguageSection), messageDefaults());
    return messages.text(InterfaceLanguage::file(), QLatin1String(name), args);
}

QLabel* makeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, QLabel* label) {
    auto* edit = new QLineEdit(parent);
    // A minimum of 100 pixels keeps an edit usable when its layout gives it little room.
    edit->setMinimumWidth(100);
    label->setBuddy(edit);
    return edit;
}

} // namespace OptionsParts
