#include "app/CommandLine.h"

#include "BuildConfig.h"
#include "platform/AppPaths.h"
#include "platform/HttpClient.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"
#include "translation/WebEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <cstring>

namespace {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    return QStringDecoder(QStringConverter::Utf8).decode(in.readAll());
}

// Messages in the interface language the settings name, read straight from its file.
TranslationMessages::Lookup messagesOf(const Settings& settings) {
    const QString name =
        settings.DisplayLanguage.isEmpty() ? QStringLiteral("English") : settings.DisplayLanguage;
    const QString file =
        AppPaths::resolveDataFile(QStringLiteral("./Languages/") + name + QStringLiteral(".lng"));
    if (!QFileInfo::exists(file))
        return {};
    return [file](const QString& key) {
        return IniFile::readString(file, QStringLiteral("TfrmMain"), key, QString());
    };
}

// The proxy of the settings; false with a message when the port is not a number.
bool applyProxy(const Settings& settings, THttpClient& http, QString* error) {
    if (settings.NoProxy)
        return true;
    bool ok = false;
    const int port = IniFile::parseInteger(settings.Port, 0, &ok);
    if (!ok) {
        *error = QStringLiteral("'%1' is not a valid integer value").arg(settings.Port);
        return false;
    }
    http.SetProxyServer(settings.Address);
    http.SetProxyPort(port);
    http.SetProxyUsername(settings.UserName);
    http.SetProxyPassword(settings.Password);
    return true;
}

const char* const OwnOptions[] = {"--translate", "--from", "--engine", "--help", "--help-all",
                                  "--version",   "-h",     "-?",       "-v"};

} // namespace

bool IsCommandLineRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        for (const char* option : OwnOptions) {
            const size_t length = std::strlen(option);
            if (std::strncmp(arg, option, length) == 0 && (arg[length] == '\0' || arg[length] == '='))
                return true;
        }
    }
    return false;
}

int RunCommandLine(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlivo"));
    QCoreApplication::setApplicationVersion(QLatin1String(BuildConfig::Version));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Parlivo translates between English and Spanish."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption translate(
        QStringLiteral("translate"),
        QStringLiteral(
            "Translate TEXT (or standard input when no TEXT is given) and print the translation."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("The language of the text: en or es. Default: the direction "
                                                 "saved in Parlivo.ini."),
                                  QStringLiteral("language"));
    const QCommandLineOption engine(
        QStringLiteral("engine"), QStringLiteral("web or offline. Default: the engine saved in Parlivo.ini."),
        QStringLiteral("engine"));
    parser.addOptions({translate, from, engine});
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to translate."),
                                 QStringLiteral("[TEXT...]"));

    auto usageError = [&parser](const QString& message) {
        print(stderr, QStringLiteral("parlivo: ") + message + u'\n' + parser.helpText());
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("parlivo ") + QLatin1String(BuildConfig::Version) + u'\n');
        return 0;
    }
    if (!parser.isSet(translate))
        return usageError(QStringLiteral("--translate is missing."));

    Settings settings;
    settings.Load();
    Language source =
        settings.Direction == TranslationDirection::EnglishToSpanish ? Language::English : Language::Spanish;
    if (parser.isSet(from)) {
        const QString code = parser.value(from);
        if (code != u"en" && code != u"es")
            return usageError(QStringLiteral("--from takes en or es."));
        source = code == u"en" ? Language::English : Language::Spanish;
    }
    const Language target = source == Language::English ? Language::Spanish : Language::English;
    const TranslationMessages::Lookup messages = messagesOf(settings);
    TranslationSession session;
    session.SetEngine(settings.Engine == EngineChoice::Offline ? TranslationSession::Engine::Offline
                                                               : TranslationSession::Engine::Web);
    session.SetOfflineFallback(settings.OfflineFallback);
    if (parser.isSet(engine)) {
        const QString name = parser.value(engine);
        if (name != u"web" && name != u"offline")
            return usageError(QStringLiteral("--engine takes web or offline."));
        session.SetEngine(name == u"offline" ? TranslationSession::Engine::Offline
                                             : TranslationSession::Engine::Web);
    }

    const QStringList words = parser.positionalArguments();
    const QString text = TrimControls(words.isEmpty() ? readStandardInput() : words.join(u' '));
    if (text.isEmpty()) {
        print(stdout, QStringLiteral("\n"));
        return 0;
    }

    QString proxyError;
    if (!applyProxy(settings, *session.Web()->Client(), &proxyError)) {
        print(stderr, proxyError + u'\n');
        return 1;
    }
    int status = 1;
    QObject::connect(
        &session, &TranslationSession::Finished, &app,
        [&status, &messages](const QString& translation, TranslationSession::Engine, bool fallback) {
            if (fallback)
                print(stderr,
                      TranslationMessages::Text(messages, TranslationMessages::EngineFallback) + u'\n');
            print(stdout, TranslationToPlainText(translation) + u'\n');
            status = 0;
            QCoreApplication::quit();
        });
    QObject::connect(&session, &TranslationSession::Failed, &app, [&messages](const TranslationError& error) {
        print(stderr, TranslationMessages::ErrorText(error, messages) + u'\n');
        QCoreApplication::quit();
    });
    session.Start(text, source, target);
    QCoreApplication::exec();
    return status;
}
