/*
 * Gives each test the list of keys a window's section of the language files must hold, and for the
 * dialogs the design text of each key too. fontKeys and the name loops build the main window's
 * keys from control names plus _Caption or _Hint. desktopServiceKeys and historyMessageKeys add
 * keys that live in the same [TfrmMain] section but belong to other parts of the program. The
 * dialogs return key and text pairs, from which keysOf takes the keys alone. Everything is inline,
 * so each test file can include the header.
 */
#pragma once

// The keys each of the program's windows reads from a language file, with its design texts:
// the main window's from its controls, the dialogs' from their control tables. English.lng
// carries exactly these texts, except where it corrects a misspelt design text.

#include "desktop/DesktopMessages.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace FormKeys {

using Texts = QList<QPair<QString, QString>>; // key, design text ("" for none)

// Keeps the order and any duplicates of the pairs.
inline QStringList keysOf(const Texts& texts) {
    QStringList keys;
    for (const auto& kv : texts)
        keys.append(kv.first);
    return keys;
}

// "frmMain" yields frmMain_FontName, frmMain_FontSize and frmMain_FontCharset.
inline QStringList fontKeys(const QString& form) {
    return {form + QStringLiteral("_FontName"), form + QStringLiteral("_FontSize"),
            form + QStringLiteral("_FontCharset")};
}

// [TfrmMain]: the font keys, frmMain_Hint, Caption and Hint of the labels, buttons and the
// direction group, the Hint only of the busy image, the status bar and the panes, three
// messages (the translation's among them) and four menu captions.
// Messages of the desktop services (D-Bus errors, global shortcuts, a hung instance): in the main
// window's section of the language files, read from the file by the services, not by the window.
inline QStringList desktopServiceKeys() {
    // Each default is a "key=text" line, and the key is what comes before the first '='. "X=a=b"
    // gives "X", and a line without '=' counts whole as a key.
    QStringList keys;
    for (const QString& line : DesktopMessages::Defaults())
        keys.append(line.section(u'=', 0, 0));
    return keys;
}

// The keys follow a fixed order: the three font keys, the form hint, a _Caption and _Hint pair for
// each of the 20 control names (40 keys), then hint-only keys and bare message keys.
inline QStringList mainWindowKeys() {
    QStringList keys = fontKeys(QStringLiteral("frmMain"));
    keys.append(QStringLiteral("frmMain_Hint"));
    for (const char* name :
         {"labFromLang", "labToLang", "labFrom",      "labTo",       "btnPaste",   "btnCopy",   "btnSwap",
          "btnClear",    "btnClear2", "btnPrint",     "btnOpen",     "btnCopy2",   "btnPaste2", "btnSave2",
          "btnSave",     "btnHelp",   "btnTranslate", "rgDirection", "rbEngToChn", "rbChnToEng"}) {
        // "btnSwap" gives btnSwap_Caption followed by btnSwap_Hint.
        keys.append(QLatin1String(name) + QStringLiteral("_Caption"));
        keys.append(QLatin1String(name) + QStringLiteral("_Hint"));
    }
    // These four controls have a hint key but no caption key.
    for (const char* name : {"ImgLoad", "Bar", "E1", "e2"})
        keys.append(QLatin1String(name) + QStringLiteral("_Hint"));
    keys << QStringLiteral("strInfomation") << QStringLiteral("strEnglish") << QStringLiteral("strSpanish");
    // Message keys are used as written, with no suffix added.
    for (const char* name : {"strErrUnreachable",
                             "strErrProxyUnreachable",
                             "strErrProxyAuth",
                             "strErrTimedOut",
                             "strErrRateLimited",
                             "strErrService",
                             "strErrParse",
                             "strErrClosed",
                             "strErrCancelled",
                             "strErrEngineMissing",
                             "strErrEngineFailed",
                             "strCancel",
                             "strPartOf",
                             "strRetrying",
                             "strFallingBack",
                             "strEngineWeb",
                             "strEngineOffline",
                             "strEngineFallback",
                             "strUnableToWrite",
                             "strLocale",
                             "strCopyright",
                             "strOpenTitle",
                             "strSaveTitle",
                             "strTextFiles",
                             "strHtmlFiles",
                             "strAllFiles",
                             "strUnreadableSetting",
                             "strNoProgramToOpen",
                             "strErrServerRefused",
                             "strErrKeyRefused",
                             "strErrServerLimited",
                             "strErrNoServer",
                             "strEngineLibre",
                             "strFallbackLimited",
                             "strFallbackTimedOut",
                             "strFallbackProxy",
                             "strFallbackClosed",
                             "strLiveOff",
                             "strTrayTranslateSelection",
                             "strTrayTranslateClipboard",
                             "strTrayShow",
                             "strTrayOptions",
                             "strTrayQuit",
                             "strUnreadableSettings",
                             "strBinaryFile"})
        keys.append(QLatin1String(name));
    // The dictionary panel: the parts of speech and its accessible name.
    for (const char* name :
         {"strPosNoun", "strPosVerb", "strPosAdjective", "strPosAdverb", "strPosPronoun", "strPosPreposition",
          "strPosConjunction", "strPosInterjection", "strPosArticle", "strPosDeterminer", "strPosNumeral",
          "strPosProperNoun", "strPosAbbreviation", "strPosPhrase", "strDictionary"})
        keys.append(QLatin1String(name));
    // Menu items carry only a caption key.
    for (const char* name : {"miOptions", "miWebSite", "miContactUs", "miAbout"})
        keys.append(QLatin1String(name) + QStringLiteral("_Caption"));
    // Reading aloud: the speaker buttons and their messages.
    for (const char* name : {"btnListen", "btnListen2"}) {
        // Caption and Hint pairs, as for the controls above.
        keys.append(QLatin1String(name) + QStringLiteral("_Caption"));
        keys.append(QLatin1String(name) + QStringLiteral("_Hint"));
    }
    for (const char* name :
         {"strListenStop", "strListenNoEngine", "strListenNoVoice", "strListenNoAnswer",
          "strListenNoEngineTip", "strListenNoVoiceTip", "strListenNoAnswerTip", "strListenCannotStart",
          "strListenNoAudio", "strListenNotPlayed", "strListenCannotStartTip", "strListenNoSoundTip"})
        keys.append(QLatin1String(name));
    // The direction recognised from the text.
    for (const char* name :
         {"strRecognisedSpanish", "strRecognisedEnglish", "strKeepEnglish", "strKeepSpanish"})
        keys.append(QLatin1String(name));
    // Further server and lookup messages, again as bare keys.
    for (const char* name :
         {"strErrBadServer", "strErrServerError", "strLookupFallback", "strLookupFallbackLimited",
          "strLookupFallbackTimedOut", "strLookupFallbackProxy", "strLookupLibre"})
        keys.append(QLatin1String(name));
    return keys;
}

// The history in the main window: the History button and its menu, Translate again, the star,
// and the history's messages (src/history/HistoryMessages.h), in [TfrmMain] of every file.
inline QStringList historyMessageKeys() {
    // The ten button, menu and prompt keys come first, converted from the char literals to
    // QString. The history's own messages are appended after them.
    QStringList keys{
        "btnHistory_Caption", "btnHistory_Hint",       "btnTranslateAgain_Caption", "btnTranslateAgain_Hint",
        "btnFavourite_Hint",  "miHistoryShow_Caption", "miPrivateMode_Caption",     "strClearHistoryAsk",
        "strAddToWordList",   "strPrivateOn"};
    for (const char* name : {"strFromHistory", "strHistoryTooLong", "strHistoryBroken", "strHistoryNewer",
                             "strHistoryUnavailable", "strHistoryWriteFailed", "strHistoryImportUnreadable",
                             "strHistoryExportFailed"})
        keys.append(QLatin1String(name));
    return keys;
}

// [TfrmOptions]: Caption only (its StringProperties), the form's own too, no form hint.
inline Texts optionsTexts() {
    // Several keys here also occur in other sections with their own text. strInfomation and
    // strUnableToWrite appear in the main window's keys as well, and btnClearHistory_Caption is
    // "Clear history now" here but "C&lear history" in the history window. Each text belongs to
    // its own section. The %s markers and the '&' in captions are part of the design texts as
    // written.
    return {
        {"frmOptions_Caption", "Options"},
        {"tsGeneral_Caption", "General"},
        {"tsConnection_Caption", "Connection"},
        {"chkAutoPaste_Caption", "Auto paste from clipboard in source language."},
        {"chkAutoCopy_Caption", "Auto copy to clipboard in target language."},
        {"chkSystemClipboard_Caption", "Copy and paste through the system clipboard."},
        {"rgLang_Caption", "Interface language setting"},
        {"labLang_Caption", "Please select a default Language :"},
        {"chkKeepInTray_Caption", "Keep running in the tray when the window is closed"},
        {"rgProxySettings_Caption", "Proxy Settings"},
        {"labAddress_Caption", "Address :"},
        {"labPort_Caption", "Port :"},
        {"labUserName_Caption", "User name :"},
        {"labPassword_Caption", "Password :"},
        {"rbNoProxy_Caption", "No Proxy (direct connection)"},
        {"rbManuallyProxy_Caption", "Manually enter proxy settings"},
        {"tsEngine_Caption", "Translation"},
        {"rgEngine_Caption", "Translation engine"},
        {"rbEngineWeb_Caption", "Web translation service (needs the Internet)"},
        {"rbEngineOffline_Caption", "Offline on this computer (Apertium: a literal translation)"},
        {"rbEngineLibre_Caption", "LibreTranslate server (run by you or your organisation)"},
        {"labLibreUrl_Caption", "Server :"},
        {"btnLibreTest_Caption", "Test"},
        {"labLibreKey_Caption", "API key :"},
        {"chkLiveTranslate_Caption", "Translate as I type"},
        {"chkOfflineFallback_Caption", "When the web service cannot be reached, translate offline."},
        {"chkRecogniseDirection_Caption", "Choose the direction from the text"},
        {"labSelectionShortcut_Caption", "Translate the selection with :"},
        {"btnGnomeShortcut_Caption", "Add to GNOME's keyboard shortcuts"},
        {"btnOk_Caption", "&OK"},
        {"btnDefault_Caption", "Default"},
        {"btnCancel_Caption", "Cancel"},
        {"strInfomation", "Information"},
        {"strUnableToWrite", "Unable to write to %s"},
        {"strOfflineChecking", "Looking for the offline engine…"},
        {"strOfflineInstalled", "The offline engine (Apertium, English–Spanish) is installed."},
        {"strOfflineMissing", "The offline engine is not installed. Install the packages apertium and "
                              "apertium-eng-spa to translate without the Internet."},
        {"strInvalidPort", "The proxy port must be a number from 1 to 65535."},
        {"strLibreAnswers", "The server answers and translates English to Spanish and Spanish to English."},
        {"strLibreNoPair",
         "The server answers, but does not translate English to Spanish and Spanish to English."},
        {"strLibreNoAnswer", "The server does not answer: %s"},
        {"strLibreNoUrl", "Enter the address of the LibreTranslate server first."},
        {"strNoProxyAddress", "Enter the address of the proxy server, or choose No Proxy."},
        {"strNoProxyPort", "Enter the port of the proxy server, a number from 1 to 65535."},
        {"strLibreKeyRefused", "The server answers, but refused the API key: %s"},
        {"strNoTray", "This desktop has no system tray."},
        {"strShortcutCommand", "Bind this command in the desktop's keyboard settings: %s"},
        {"strGnomeShortcutAdded", "%s now runs the command (GNOME's keyboard shortcuts)."},
        {"strGnomeShortcutFailed", "GNOME's keyboard shortcuts could not be changed: %s"},
        {"strShortcutNone", "Choose a shortcut first."},
        {"strLibreBadUrl", "%s is not a valid LibreTranslate address. Enter an address that starts with "
                           "http:// or https://, such as http://localhost:5000."},
        {"chkKeepHistory_Caption", "Keep a history of translations"},
        {"labForgetHistory_Caption", "Forget entries older than :"},
        {"btnClearHistory_Caption", "Clear history now"},
        {"strForgetNever", "never"},
        {"strForgetDays", "%s days"},
    };
}

// [TfrmAbout]: Caption and Hint; the three information labels are exempt.
inline Texts aboutTexts() {
    // Keys with an empty design text are still listed, so the section must hold them. Only
    // strCopyright uses numbered %1 and %2 markers where the other dialogs use %s.
    return {
        {"frmAbout_Caption", "About"},    {"frmAbout_Hint", ""},
        {"btnOk_Caption", "OK"},          {"btnOk_Hint", ""},
        {"GroupBox1_Caption", ""},        {"GroupBox1_Hint", ""},
        {"strInfomation", "Information"}, {"strCopyright", "Copyright (C) %1 %2. All rights reserved."},
    };
}

// [TfrmPopup]: the popup by the cursor, Caption and Hint of its buttons and its messages.
inline Texts popupTexts() {
    // The literals hold non-ASCII characters such as → and …, which QString reads from the char
    // literals as UTF-8. strDirection takes two values.
    return {
        {"btnCopy_Caption", "Copy"},
        {"btnCopy_Hint", "Copy the translation to the clipboard"},
        {"btnListen_Caption", "Listen"},
        {"btnListen_Hint", "Read the translation aloud"},
        {"btnSwap_Caption", "Swap direction"},
        {"btnSwap_Hint", "Translate the text the other way round"},
        {"btnOpen_Caption", "Open in the main window"},
        {"btnOpen_Hint", "Put the text and its translation into the main window"},
        {"strNothingSelected", "Nothing selected"},
        {"strNotText", "The selection is not text; nothing was translated."},
        {"strSelectionCut", "Only the first %s characters of the selection were translated."},
        {"strTranslating", "Translating…"},
        {"strDirection", "%s → %s"},
    };
}

// [TfrmHistory]: the history window's captions, its search field's hint and its messages.
inline Texts historyTexts() {
    // The engine names reuse the main window's strEngine keys, but in this section with the
    // history table's own texts. strColFavourite's design text is a single star character.
    return {
        {"frmHistory_Caption", "History"},
        {"labSearch_Caption", "&Search:"},
        {"edtSearch_Hint", "Words or their beginnings, in the source or the translation"},
        {"chkFavourites_Caption", "&Favourites only"},
        {"btnOpenEntry_Caption", "&Open"},
        {"btnDelete_Caption", "&Delete"},
        {"btnUndo_Caption", "&Undo"},
        {"btnClearHistory_Caption", "C&lear history"},
        {"btnExport_Caption", "&Export…"},
        {"btnImport_Caption", "&Import…"},
        {"btnClose_Caption", "Close"},
        {"strAllDirections", "Both directions"},
        {"strEnglishToSpanish", "English → Spanish"},
        {"strSpanishToEnglish", "Spanish → English"},
        {"strColTime", "Time"},
        {"strColDirection", "Direction"},
        {"strColEngine", "Engine"},
        {"strColSource", "Source"},
        {"strColTranslation", "Translation"},
        {"strColFavourite", "★"},
        {"strEngineWeb", "Web service"},
        {"strEngineOffline", "Offline"},
        {"strEngineLibre", "LibreTranslate"},
        {"strEngineFallback", "Offline (service unreachable)"},
        {"strCount", "%s entries"},
        {"strExportTitle", "Export history"},
        {"strImportTitle", "Import into the history"},
        {"strCsvFiles", "CSV files"},
        {"strAnkiFiles", "Text for Anki (tab-separated)"},
        {"strExported", "Written to %s."},
        {"strImported", "%s new entries from %s."},
        {"strNotKept", "No history is kept now: nothing was imported."},
    };
}

} // namespace FormKeys
