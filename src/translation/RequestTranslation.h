#pragma once

#include <QByteArray>
#include <QString>

class THttpClient;

inline constexpr const char* TranslationRequestPath = "/translate_a/t";
inline constexpr const char* FallbackRequestPath = "/translate_a/single";

// The absolute URL of the request for `sourceText` (UTF-8, form-encoded) between two language codes.
QByteArray TranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                          const QString& targetLanguage);

// The same for the fallback endpoint, whose "dj=1" answer has the same "sentences" shape.
QByteArray FallbackTranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                                  const QString& targetLanguage);

// The body of an answer decoded from UTF-8, whatever character set it declares; empty when it is
// not valid UTF-8 (also when it breaks off inside a sequence).
QString DecodeAnswer(const QByteArray& body);

// Sends the request with the headers prepared before and returns the body decoded from UTF-8,
// whatever character set the answer declares (empty when it is not valid UTF-8), or the message
// of the failure. Never raises for a failed request.
QString RequestTranslation(THttpClient* client, const QString& sourceText, const QString& sourceLanguage,
                           const QString& targetLanguage);
