/*
 * Gathers the main window's messages into one catalog for the TfrmMain section. defaults() lists
 * the built-in English "key=text" entries and appends the translation, reading-aloud,
 * part-of-speech, recognised-direction and history lists, so all of them are looked up in this one
 * section. text() resolves a key through a catalog built on first use against the interface
 * language in force. lookup() returns a function that reads the same section of that file
 * directly, without passing these defaults.
 */
#include "gui/MainMessages.h"

#include "gui/InterfaceLanguage.h"
#include "gui/ListenControl.h"
#include "gui/RecognisedDirection.h"
#include "history/HistoryMessages.h"
#include "translation/PartOfSpeechNames.h"

namespace MainMessages {
namespace {

const char* const Section = "TfrmMain";

const MessageCatalog& catalog() {
    // Built on the first call, so defaults() is assembled once.
    static const MessageCatalog messages(QLatin1String(Section), defaults());
    return messages;
}

} // namespace

QStringList defaults() {
    // strLocale is not shown to the user: it names the locale that Qt's own texts follow once the
    // language is put in force. strCopyright uses numbered marks, the others %s.
    return QStringList{
               QStringLiteral("strEnglish=English"),
               QStringLiteral("strSpanish=Spanish"),
               QStringLiteral("strUnableToWrite=Unable to write to %s"),
               QStringLiteral("strLocale=en"),
               QStringLiteral("strCopyright=Copyright (C) %1 %2. All rights reserved."),
               QStringLiteral("strOpenTitle=Open"),
               QStringLiteral("strSaveTitle=Save As"),
               QStringLiteral("strTextFiles=Text documents"),
               QStringLiteral("strHtmlFiles=HTML files"),
               QStringLiteral("strAllFiles=All files"),
               QStringLiteral("strUnreadableSetting=The value of %s in section [%s] of %s cannot be read; its "
                              "default is used."),
               QStringLiteral("strUnreadableSettings=These values in %s cannot be read; their defaults are used:"),
               QStringLiteral("strBinaryFile=%s does not look like a text file: it holds the control character %s "
                              "at character %s. Open it anyway? Control characters are shown as symbols such as "
                              "\u2400."),
               QStringLiteral("strNoProgramToOpen=No program is set up to open %s. Copy the address and open it "
                              "yourself."),
               QStringLiteral("strLiveOff=The service is limiting requests: translating as you type is off until "
                              "Parlivo starts again."),
               QStringLiteral("strTrayTranslateSelection=Translate selection"),
               QStringLiteral("strTrayTranslateClipboard=Translate clipboard"),
               QStringLiteral("strTrayShow=Show Parlivo"),
               QStringLiteral("strTrayOptions=Options"),
               QStringLiteral("strTrayQuit=Quit"),
               QStringLiteral("strClearHistoryAsk=Delete every entry of the history, favourites too? This cannot "
                              "be undone."),
               QStringLiteral("strAddToWordList=Add to word list (%s)"),
               QStringLiteral("strPrivateOn=Private mode: nothing is kept"),
           } +
           TranslationMessages::Defaults() + ListenControl::messageDefaults() + PartOfSpeechNames::Defaults() +
           RecognisedDirection::messageDefaults() + HistoryMessages::Defaults();
}

QString text(const QString& name, const QStringList& args) {
    // The language file is fetched on every call, so a language put in force later is seen at
    // once.
    return catalog().text(InterfaceLanguage::file(), name, args);
}

TranslationMessages::Lookup lookup() {
    // The lambda captures nothing and fetches InterfaceLanguage::file() on each call, so it keeps
    // up with later language changes.
    return [](const QString& name) { return InterfaceLanguage::file().text(QLatin1String(Section), name); };
}

} // namespace MainMessages
