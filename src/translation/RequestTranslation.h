#pragma once

#include <QByteArray>
#include <QString>

inline constexpr const char* TranslationRequestPath = "/translate_a/t";
inline constexpr const char* FallbackRequestPath = "/translate_a/single";

// The absolute URL of the request for `sourceText` (UTF-8, form-encoded) between two language codes.
QByteArray TranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                          const QString& targetLanguage);

// The same for the fallback endpoint, whose "dj=1" answer has the same "sentences" shape.
// `withDictionary` also asks for the dictionary entries ("dt=bd": the answer's "dict").
QByteArray FallbackTranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                                  const QString& targetLanguage, bool withDictionary = false);

// The same for the third form (client=dict-chrome-ex), whose answer is a JSON array.
QByteArray DictTranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                              const QString& targetLanguage);

// The body of an answer decoded from UTF-8, whatever character set it declares; empty when it is
// not valid UTF-8 (also when it breaks off inside a sequence).
QString DecodeAnswer(const QByteArray& body);
