// The answer parsers (the "sentences" object and the third form's array) on arbitrary bytes as
// they would arrive from the service: they never fail, answer with one of their own error texts,
// and leave no partial translation behind an error. The same bytes, cut into sentences at each
// record separator and written as a well-formed answer of either shape, give back the joined
// sentences as plain text ("\n" for each CR LF or CR).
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

using Parser = QString (*)(const QString&, QString&);

void checkArbitrary(const QString& answer, Parser parse) {
    QString translation = QStringLiteral("left over");
    const QString error = parse(answer, translation);
    const bool known = error.isEmpty() || error == QLatin1String(ErrInternetConnectionClosed) ||
                       error == QLatin1String(ErrFailedToParse);
    const bool closed = error == QLatin1String(ErrInternetConnectionClosed);
    if (!known || closed != (answer == HttpClient::ConnectionClosedGracefully) ||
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

// Sentences without backslashes: the escape sequences the service leaves begin with one, and
// decoding them is not what this check is about.
void checkWellFormed(const QByteArray& bytes) {
    QString sentences;
    QString array;
    sentences.reserve(8 * bytes.size() + 64);
    sentences += QLatin1String("{\"sentences\":[");
    array += u'[';
    QString expected;
    const QList<QByteArray> pieces = bytes.split('\x1e');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString text = QString::fromUtf8(pieces[i]);
        text.remove(u'\\');
        const QString quoted = jsonString(text);
        sentences += QLatin1String(i ? ",{\"trans\":" : "{\"trans\":");
        sentences += quoted;
        sentences += QLatin1String(",\"orig\":");
        sentences += quoted;
        sentences += u'}';
        // Both array shapes, in turn.
        array += QLatin1String(i ? "," : "");
        array += i % 2 ? u'[' + quoted + QLatin1String(",\"en\"]") : quoted;
        expected += text;
    }
    // Line breaks are read in the joined text: a CR ending one sentence and an LF starting the
    // next are one break.
    expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    sentences += QLatin1String("],\"src\":\"en\"}");
    array += u']';
    QString translation;
    QString error = ParseTranslation(sentences, translation);
    if (!error.isEmpty() || translation != expected)
        fail("well-formed answer", sentences, error, translation);
    error = ParseArrayTranslation(array, translation);
    if (!error.isEmpty() || translation != expected)
        fail("well-formed array answer", array, error, translation);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The classic form's answer with its escape sequences decoded, and the JSON forms' as it is.
    checkArbitrary(QString::fromUtf8(bytes), [](const QString& answer, QString& translation) {
        return ParseTranslation(answer, translation, ServiceEscapes::Decode);
    });
    checkArbitrary(QString::fromUtf8(bytes), [](const QString& answer, QString& translation) {
        return ParseTranslation(answer, translation, ServiceEscapes::Keep);
    });
    checkArbitrary(QString::fromUtf8(bytes), ParseArrayTranslation);
    checkWellFormed(bytes);
    return 0;
}
