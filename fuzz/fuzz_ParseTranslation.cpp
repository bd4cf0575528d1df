// The answer parser on arbitrary bytes as they would arrive from the service: it never fails,
// answers with one of its own error texts, and leaves no partial translation behind an error.
// The same bytes, cut into sentences at each record separator and written as a well-formed
// answer, give back the joined sentences as plain text, a line break pair or a lone CR as "\n".
#include "platform/HttpClient.h"
#include "translation/ParseTranslation.h"

#include <QByteArray>
#include <QList>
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

// A JSON string as the service writes one: quotes and control characters escaped, a carriage
// return and a line feed as \r and \n, everything else as it stands.
QString jsonString(const QString& text) {
    QString out;
    out.reserve(6 * text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"')
            out += QLatin1String("\\\"");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Sentences without backslashes: a backslash of the text itself next to an escaped line break
// would form the four-character pattern the parser replaces before decoding, which is the
// parser's documented reading of the raw answer and not what this check is about.
void checkWellFormed(const QByteArray& bytes) {
    QString answer;
    answer.reserve(8 * bytes.size() + 64);
    answer += QLatin1String("{\"sentences\":[");
    QString expected;
    const QList<QByteArray> pieces = bytes.split('\x1e');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString text = QString::fromUtf8(pieces[i]);
        text.remove(u'\\');
        const QString quoted = jsonString(text);
        answer += QLatin1String(i ? ",{\"trans\":" : "{\"trans\":");
        answer += quoted;
        answer += QLatin1String(",\"orig\":");
        answer += quoted;
        answer += u'}';
        expected += text;
    }
    // The sentences joined, then their line breaks as "\n" (a CR ending one and an LF starting the
    // next make one line break).
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    answer += QLatin1String("],\"src\":\"en\"}");
    QString translation;
    const QString error = ParseTranslation(answer, translation);
    if (!error.isEmpty() || translation != expected)
        fail("well-formed answer", answer, error, translation);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkArbitrary(QString::fromUtf8(bytes));
    checkWellFormed(bytes);
    return 0;
}
