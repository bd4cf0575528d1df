/*
 * Turns a translation service's JSON answer into plain text, in two shapes: an object whose
 * "sentences" array holds "trans" strings, and a top-level array of strings or [text, language]
 * pairs. Both functions clear `translation` first and return an error text for a closed connection
 * or an unreadable answer. They fill `translation` only on success, so on any error it stays
 * empty.
 */
#include "translation/ParseTranslation.h"

#include "platform/HttpClient.h"
#include "translation/TranslationText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

QString ParseTranslation(const QString& answer, QString& translation, ServiceEscapes escapes) {
    translation.clear();
    // The closed-connection marker is checked before parsing, so it gets its own error rather than
    // the parse error.
    if (answer == HttpClient::ConnectionClosedGracefully)
        return QString::fromLatin1(ErrInternetConnectionClosed);

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QString::fromLatin1(ErrFailedToParse);
    const QJsonValue sentences = document.object().value(QStringLiteral("sentences"));
    if (!sentences.isArray())
        return QString::fromLatin1(ErrFailedToParse);

    QString accumulator;
    const QJsonArray items = sentences.toArray();
    for (const QJsonValue& item : items) {
        // An element without a string "trans" adds nothing.
        const QJsonValue trans = item.toObject().value(QStringLiteral("trans"));
        if (trans.isString())
            accumulator += trans.toString();
    }
    // With Decode the joined text goes through ServiceTextToPlainText. With Keep it goes through
    // ServiceLinesToPlainText, the same conversion the array form uses.
    translation = escapes == ServiceEscapes::Decode ? ServiceTextToPlainText(accumulator)
                                                    : ServiceLinesToPlainText(accumulator);
    return QString();
}

QString ParseArrayTranslation(const QString& answer, QString& translation) {
    translation.clear();
    if (answer == HttpClient::ConnectionClosedGracefully)
        return QString::fromLatin1(ErrInternetConnectionClosed);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &parseError);
    // An empty array is an error: "[]" fails, while `["hola"]` gives "hola".
    if (parseError.error != QJsonParseError::NoError || !document.isArray() || document.array().isEmpty())
        return QString::fromLatin1(ErrFailedToParse);
    QString accumulator;
    const QJsonArray entries = document.array();
    for (const QJsonValue& entry : entries) {
        if (entry.isString()) {
            accumulator += entry.toString();
        } else if (entry.isArray() && !entry.toArray().isEmpty() && entry.toArray().first().isString()) {
            accumulator += entry.toArray().first().toString();
        } else {
            // One unreadable entry fails the whole answer, so `[["a","en"], 5]` yields the parse
            // error and no partial text.
            return QString::fromLatin1(ErrFailedToParse);
        }
    }
    translation = ServiceLinesToPlainText(accumulator);
    return QString();
}
