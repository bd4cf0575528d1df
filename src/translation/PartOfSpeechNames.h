#pragma once

#include "translation/Dictionary.h"
#include "translation/TranslationMessages.h"

#include <QStringList>

// The parts of speech by name in the interface language: messages of the main window's section
// of the language files ("strPosNoun" and so on), with the English names built in.
namespace PartOfSpeechNames {

// "name=English name" lines, the built-in texts of the messages; also the accessible name of
// the dictionary panel ("strDictionary").
QStringList Defaults();

// The name of `entry`'s part of speech through `lookup` (English where it gives none); the
// service's own name for one this program does not know.
QString Name(const DictionaryEntry& entry, const TranslationMessages::Lookup& lookup);

// The entries as lines of text, one per part of speech: "noun: casa, cámara".
QString Lines(const QList<DictionaryEntry>& entries, const TranslationMessages::Lookup& lookup);

inline constexpr const char* PanelName = "strDictionary";

} // namespace PartOfSpeechNames
