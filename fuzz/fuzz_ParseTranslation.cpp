// The answer parser on arbitrary bytes as they would arrive from the service: it never fails,
// answers with one of its own error texts, and leaves no partial translation behind an error.
// Bytes holding a record separator, cut there into sentences and written as a well-formed
// answer, give back the joined sentences with "<br>" for each line break pair.
#include "platform/HttpClient.h"
#include "translation/ParseTranslation.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& answer, const QString& error,
                       const QString& translation) {
    fprintf(stderr, "%s\nanswer=%s\nerror=%s\ntranslation=%s\n", what, qPrintable(answer), qPrintable(error),
            qPrintable(translation));
    abort();
}

void checkArbitrary(const QString& answer) {
    QString translation = QStringLiteral("left over");
    const QString error = ParseTranslation(answer, translation);
    const bool known = error.isEmpty() || error == QLatin1String(ErrInternetConnectionClosed) ||
                       error == QLatin1String(ErrFailedToParse);
    const bool closed = error == QLatin1String(ErrInternetConnectionClosed);
    if (!known || closed != (answer == THttpClient::ConnectionClosedGracefully) ||
        (!error.isEmpty() && !translation.isEmpty()))
        fail("arbitrary answer", answer, error, translation);
}

// Sentences without backslashes: a backslash of the text itself next to an escaped line break
// would form the four-character pattern the parser replaces before decoding, which is the
// parser's documented reading of the raw answer and not what this check is about.
void checkWellFormed(const QByteArray& bytes) {
    QJsonArray sentences;
    QString expected;
    for (const QByteArray& piece : bytes.split('\x1e')) {
        QString text = QString::fromUtf8(piece);
        text.remove(u'\\');
        sentences.append(QJsonObject{{QStringLiteral("trans"), text}, {QStringLiteral("orig"), text}});
        expected += QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    }
    const QJsonObject root{{QStringLiteral("sentences"), sentences},
                           {QStringLiteral("src"), QStringLiteral("en")}};
    const QString answer = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
    QString translation;
    const QString error = ParseTranslation(answer, translation);
    if (!error.isEmpty() || translation != expected)
        fail("well-formed answer", answer, error, translation);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkArbitrary(QString::fromUtf8(bytes));
    // Building an answer costs ten times a plain parse, so only inputs that ask for it by holding
    // a separator take that path.
    if (bytes.contains('\x1e'))
        checkWellFormed(bytes);
    return 0;
}
