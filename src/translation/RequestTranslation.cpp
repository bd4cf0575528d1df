/*
 * Builds the three request URLs from a base address, a path and a query string, and decodes an
 * answer body as UTF-8. Language codes are appended as Latin-1 without escaping; only the text is
 * form-encoded, after it is turned into UTF-8.
 */
#include "translation/RequestTranslation.h"

#include "translation/FormEncode.h"
#include "translation/ServiceAddress.h"

#include <QStringDecoder>

QByteArray DictTranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                              const QString& targetLanguage) {
    // Here the text is the last parameter, while TranslationUrl puts it first; the base is read
    // afresh from ServiceAddress on each call.
    return ServiceAddress::DictBaseUrl() + TranslationRequestPath +
           "?client=dict-chrome-ex&sl=" + sourceLanguage.toLatin1() + "&tl=" + targetLanguage.toLatin1() +
           "&q=" + FormEncode(sourceText.toUtf8());
}

QString DecodeAnswer(const QByteArray& body) {
    // Stateless: a body that breaks off inside a sequence is an error too.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    // Any decoding error gives an empty string, never text with replacement characters in it.
    return decoder.hasError() ? QString() : text;
}

QByteArray TranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                          const QString& targetLanguage) {
    return ServiceAddress::BaseUrl() + TranslationRequestPath +
           "?client=o&text=" + FormEncode(sourceText.toUtf8()) + "&sl=" + sourceLanguage.toLatin1() +
           "&tl=" + targetLanguage.toLatin1();
}

QByteArray FallbackTranslationUrl(const QString& sourceText, const QString& sourceLanguage,
                                  const QString& targetLanguage, bool withDictionary) {
    return ServiceAddress::FallbackBaseUrl() + FallbackRequestPath +
           "?client=gtx&sl=" + sourceLanguage.toLatin1() + "&tl=" + targetLanguage.toLatin1() +
           (withDictionary ? "&dt=t&dt=bd" : "&dt=t") + "&dj=1&q=" + FormEncode(sourceText.toUtf8());
}
