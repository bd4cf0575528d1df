#include "translation/TranslationMessages.h"

namespace {

struct Message {
    const char* name;
    const char* english;
};

constexpr Message Messages[] = {
    {"strErrUnreachable",
     "Cannot reach the translation service. Check that this computer is connected to the network."},
    {"strErrProxyUnreachable",
     "Cannot reach the translation service through the proxy server. Check the proxy settings in Options."},
    {"strErrProxyAuth", "The proxy server asks for a user name and password, or did not accept the ones "
                        "given. Check the proxy settings in Options."},
    {"strErrTimedOut", "The translation service did not answer in time. Please try again."},
    {"strErrRateLimited", "The translation service is limiting requests from this computer. Wait a few "
                          "minutes and try again, or use the offline engine."},
    {"strErrService", "The translation service answered with an error (%s)."},
    {"strErrParse", "ERROR: Failed to parse translation results."},
    {"strErrClosed", "Internet Connection Closed."},
    {"strErrCancelled", "Translation cancelled."},
    {"strErrEngineMissing", "The offline engine is not installed. Install the packages apertium and "
                            "apertium-eng-spa, then try again."},
    {"strErrEngineFailed", "The offline engine failed: %s"},
    {"strCancel", "Cancel"},
    {"strPartOf", "Part %s of %s"},
    {"strEngineWeb", "Web service"},
    {"strEngineOffline", "Offline (Apertium): a literal translation"},
    {"strEngineFallback", "Service unreachable: translated offline"},
};

const char* nameOf(TranslationError::Kind kind) {
    using Kind = TranslationError::Kind;
    switch (kind) {
    case Kind::Unreachable:
        return "strErrUnreachable";
    case Kind::ProxyUnreachable:
        return "strErrProxyUnreachable";
    case Kind::ProxyAuth:
        return "strErrProxyAuth";
    case Kind::TimedOut:
        return "strErrTimedOut";
    case Kind::RateLimited:
        return "strErrRateLimited";
    case Kind::ServiceError:
        return "strErrService";
    case Kind::Unreadable:
        return "strErrParse";
    case Kind::ConnectionClosed:
        return "strErrClosed";
    case Kind::Cancelled:
        return "strErrCancelled";
    case Kind::EngineUnavailable:
        return "strErrEngineMissing";
    case Kind::EngineFailed:
        return "strErrEngineFailed";
    }
    return "strErrParse";
}

} // namespace

namespace TranslationMessages {

QStringList Defaults() {
    QStringList lines;
    for (const Message& m : Messages)
        lines.append(QLatin1String(m.name) + u'=' + QLatin1String(m.english));
    return lines;
}

QString Text(const Lookup& lookup, const char* name) {
    const QString text = lookup ? lookup(QLatin1String(name)) : QString();
    if (!text.isEmpty())
        return text;
    for (const Message& m : Messages) {
        if (qstrcmp(m.name, name) == 0)
            return QLatin1String(m.english);
    }
    return QString();
}

QString Fill(QString text, const QStringList& args) {
    qsizetype from = 0;
    for (const QString& arg : args) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    return text;
}

QString ErrorText(const TranslationError& error, const Lookup& lookup) {
    const QString text = Text(lookup, nameOf(error.kind));
    switch (error.kind) {
    case TranslationError::Kind::ServiceError:
        return Fill(text, {QStringLiteral("HTTP %1").arg(error.status)});
    case TranslationError::Kind::EngineFailed:
        return Fill(text, {error.detail.trimmed()});
    default:
        return text;
    }
}

} // namespace TranslationMessages
