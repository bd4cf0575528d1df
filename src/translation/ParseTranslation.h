#pragma once

#include <QString>

inline constexpr const char* ErrInternetConnectionClosed = "Internet Connection Closed.";
inline constexpr const char* ErrFailedToParse = "ERROR: Failed to parse translation results.";

// The classic form leaves escape sequences ("\u0026lt;") in its text, which need decoding; the
// JSON forms' texts are already decoded, so a sequence there is one the user typed.
enum class ServiceEscapes { Decode, Keep };

// Turns the answer of a translation request into the translated text: the "trans" texts of the
// "sentences" array joined in order, as plain text: "\n" where the answer has a line break, and
// with ServiceEscapes::Decode the escape sequences the service leaves in its text decoded. Returns
// the error text, empty on success; `translation` is then empty. Never raises.
QString ParseTranslation(const QString& answer, QString& translation,
                         ServiceEscapes escapes = ServiceEscapes::Decode);

// The same for the answer of the third form: a JSON array with one entry per text asked, each a
// string (`["texto"]`) or, when the service named the source language, an array of the text and
// that language (`[["texto","en"]]`). Anything else is unreadable. Its text is taken as it is.
QString ParseArrayTranslation(const QString& answer, QString& translation);
