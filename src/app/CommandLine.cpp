/*
 * Runs Parlivo from the command line with no window. It parses and cross-checks the options, loads
 * the saved settings for the default direction and engine, and configures one TranslationSession.
 * Then it does one of three things: a dictionary lookup, a line-by-line translation of standard
 * input, or one translation of the joined arguments or of all standard input. Each waits for the
 * session's signals in an event loop that runs only while the session is still busy.
 * FirstNonTextByte keeps bytes that are not UTF-8 text from reaching the engine.
 */
#include "app/CommandLine.h"
#include "app/CommandLineHistory.h"

#include "BuildConfig.h"
#include "gui/MainWindow.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/LanguageFile.h"
#include "settings/Settings.h"
#include "settings/TranslationSetup.h"
#include "translation/Dictionary.h"
#include "translation/LanguageRecognition.h"
#include "translation/PartOfSpeechNames.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

// Each text is flushed as soon as it is written, so `--lines` output and streamed pieces appear at
// once and stay in order with the notes on standard error.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// If standard input cannot be opened, this gives empty bytes, and the caller then reports the
// input as empty and exits with 0.
QByteArray readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

// Messages in the interface language the settings name, read straight from its file.
TranslationMessages::Lookup messagesOf(const Settings& settings) {
    // With no interface language in the settings this falls back to English; the file is looked up
    // under "./Languages/", relative to the working directory.
    const QString name =
        settings.displayLanguage().isEmpty() ? QStringLiteral("English") : settings.displayLanguage();
    const LanguageFile file =
        LanguageFile::read(QStringLiteral("./Languages/") + name + QStringLiteral(".lng"));
    // The lambda holds its own LanguageFile, so the lookup stays usable after this function
    // returns; every key is read from MainWindow::LanguageSection.
    return [file](const QString& key) { return file.text(QLatin1String(MainWindow::LanguageSection), key); };
}

// Where a piece of input is not UTF-8 text, the message naming the byte; empty when it is text.
QString notTextMessage(const QByteArray& bytes, const QString& where) {
    // For example, bytes "ab\xFF" give offset 2 and "(byte 0xff at offset 2)": the byte as two
    // lower-case hex digits, zero-padded.
    const qsizetype offset = FirstNonTextByte(bytes);
    if (offset < 0)
        return QString();
    return QStringLiteral("parlivo: %1 is not UTF-8 text (byte 0x%2 at offset %3); nothing was translated.\n")
        .arg(where)
        .arg(uint(quint8(bytes[offset])), 2, 16, QChar(u'0'))
        .arg(offset);
}

// `--from auto`: the language recognised from `text`; `from` and `to` where it is unclear (short or
// mixed).
LanguagePair languagesFor(const QString& text, Language from, Language to, bool recognise) {
    // A recognised language decides both ends: English text goes to Spanish, and any other
    // recognised language goes to English.
    if (recognise) {
        if (const std::optional<Language> language =
                LanguageRecognition::LanguageOf(LanguageRecognition::Recognise(text))) {
            return {*language, *language == Language::English ? Language::Spanish : Language::English};
        }
    }
    // This is the case when recognition is off or gives no language.
    return {from, to};
}

// `--lines`: each line of standard input translated and printed as soon as it is read, one output
// line per input line (blank lines stay blank; a line that fails is blank, with its error on
// standard error). 1 when any line failed.
int translateLines(TranslationSession& session, Language from, Language to,
                   const TranslationMessages::Lookup& messages, bool recognise, CommandLineHistory* history) {
    // If standard input cannot be opened, this returns 1 with nothing printed.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    // One nested loop serves every line; the handlers write into these locals by reference, and
    // the loop as context object ends both connections when it is destroyed on return.
    QEventLoop loop;
    std::optional<QString> translation;
    std::optional<TranslationError> error;
    TranslationSession::Engine madeBy = TranslationSession::Engine::Web;
    bool fellBack = false;
    QObject::connect(&session, &TranslationSession::Finished, &loop,
                     [&](const QString& text, TranslationSession::Engine engine, bool fallback) {
                         madeBy = engine;
                         fellBack = fallback;
                         if (fallback)
                             print(stderr,
                                   TranslationMessages::Text(
                                       messages, TranslationMessages::FallbackNote(session.FallbackCause())) +
                                       u'\n');
                         translation = text;
                         loop.quit();
                     });
    QObject::connect(&session, &TranslationSession::Failed, &loop, [&](const TranslationError& e) {
        error = e;
        loop.quit();
    });
    int status = 0;
    // Numbering starts at 1, so the messages name lines as a user counts them.
    for (qint64 number = 1;; ++number) {
        QByteArray line = in.readLine();
        // A blank line still carries its "\n", so an empty result can only mean the end of the
        // input.
        if (line.isEmpty())
            break; // the end of the input
        // This strips any run of trailing CR and LF, which covers both "\r\n" and a lone "\r".
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A line that is not text still gets its empty output line, so output line N always
        // answers input line N.
        if (const QString message = notTextMessage(line, QStringLiteral("line %1").arg(number));
            !message.isEmpty()) {
            print(stderr, message);
            print(stdout, QStringLiteral("\n"));
            status = 1;
            continue;
        }
        // The line's own blanks go with it: the offline engine keeps them.
        const QString text = QString::fromUtf8(line);
        // A line holding only blanks or controls is echoed as a blank line without a request, and
        // it does not count as a failure.
        if (TrimControls(text).isEmpty()) {
            print(stdout, QStringLiteral("\n"));
            continue;
        }
        // Both results are cleared so that a previous line's answer is never taken for this one's.
        translation.reset();
        error.reset();
        const LanguagePair languages = languagesFor(text, from, to, recognise);
        session.Start(text, languages.from, languages.to);
        // Busy is false when Start already emitted Finished or Failed. The loop's quit() then came
        // before exec, so exec would wait for a signal that has already been sent.
        if (session.Busy())
            loop.exec();
        if (translation) {
            // One output line for the input line, whatever breaks the engine gave it.
            print(stdout, QString(*translation).replace(u'\n', u' ') + u'\n');
            if (history)
                history->keep(text, *translation, languages.from, madeBy, fellBack);
        } else {
            // If neither signal came, the default TranslationError is reported, so a failed line
            // always prints something on standard error.
            print(stderr,
                  TranslationMessages::ErrorText(error.value_or(TranslationError()), messages) + u'\n');
            print(stdout, QStringLiteral("\n"));
            status = 1;
        }
    }
    return status;
}

// `--lookup`: the dictionary entries of a word or a short phrase, one line per part of speech
// ("noun: casa, cámara"); 1 when there are none or the dictionary failed (its message on standard
// error).
int lookUp(TranslationSession& session, const QString& text, Language from, Language to,
           TranslationSession::Engine engine, const TranslationMessages::Lookup& messages) {
    if (!Dictionary::IsQuery(text)) {
        print(stderr, QStringLiteral("parlivo: --lookup takes one word or a short phrase (up to three "
                                     "words on one line); nothing was looked up.\n"));
        return 1;
    }
    // The status stays 1 unless entries are printed; an error or an empty answer leaves it at 1.
    int status = 1;
    bool answered = false;
    QEventLoop loop;
    // The answer may arrive inside LookUp itself; `answered` records that, so the loop below is
    // started only when it is still needed.
    QObject::connect(&session, &TranslationSession::LookedUp, &loop, [&](const DictionaryAnswer& answer) {
        if (answer.error) {
            print(stderr, TranslationMessages::ErrorText(*answer.error, messages) + u'\n');
        } else if (answer.entries.isEmpty()) {
            print(stderr, QStringLiteral("parlivo: no dictionary entries for \"%1\".\n").arg(text));
        } else {
            // As a translation says it was made offline, so do entries from Apertium's dictionary
            // that the user did not choose.
            if (const std::optional<TranslationError>& cause = session.LookUpFallbackCause())
                print(stderr,
                      TranslationMessages::Text(messages, TranslationMessages::LookUpFallbackNote(*cause)) +
                          u'\n');
            else if (engine == TranslationSession::Engine::Libre)
                print(stderr, TranslationMessages::Text(messages, TranslationMessages::LookUpLibre) + u'\n');
            print(stdout, PartOfSpeechNames::Lines(answer.entries, messages));
            status = 0;
        }
        answered = true;
        loop.quit();
    });
    session.LookUp(text, from, to, engine);
    if (!answered)
        loop.exec();
    return status;
}

} // namespace

// Gives the offset of the first byte that does not begin a valid UTF-8 sequence, or of the first
// NUL byte, and -1 when every byte is text. Trace: "h\xC3\xA9" gives -1; "\xC0\xAF" gives 0,
// because 0xC0 opens no sequence (overlong); "\xE0\x80\x80" gives 0, because after 0xE0 the second
// byte must lie in 0xA0..0xBF.
qsizetype FirstNonTextByte(const QByteArray& input) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());
    const qsizetype size = input.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = bytes[i];
        // A NUL byte counts as not text even though it is valid UTF-8.
        if (b == 0)
            return i;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in (which rules out
        // overlong forms, surrogates and code points above U+10FFFF).
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // The bounds per lead byte: 0xE0 needs 0xA0 or more (no overlong three-byte forms),
            // 0xED at most 0x9F (no surrogates), 0xF0 at least 0x90, and 0xF4 at most 0x8F
            // (nothing above U+10FFFF).
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (int k = 1; k < length; ++k) {
            // A sequence cut off by the end of the input is reported at its lead byte.
            if (i + k >= size)
                return i;
            const unsigned char c = bytes[i + k];
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return i;
        }
        i += length;
    }
    return -1;
}

// Exit statuses: 0 for a translation, for help, version or empty input, and for a lookup with
// entries; 1 for a failure or non-text input; 2 for bad usage, always with the help text.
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
                                  QStringLiteral("The language of the text: en, es, or auto to recognise it. "
                                                 "Default: the direction saved in Parlivo.ini."),
                                  QStringLiteral("language"));
    const QCommandLineOption engine(
        QStringLiteral("engine"),
        QStringLiteral(
            "web, libre (the LibreTranslate server of the settings) or offline. Default: the engine "
            "saved in Parlivo.ini."),
        QStringLiteral("engine"));
    const QCommandLineOption lines(
        QStringLiteral("lines"),
        QStringLiteral(
            "With --translate: translate standard input line by line, printing each translation as soon "
            "as its line is read."));
    const QCommandLineOption lookup(
        QStringLiteral("lookup"),
        QStringLiteral(
            "Print the dictionary entries of TEXT (one word or a short phrase of up to three words), "
            "one line per part of speech, such as \"noun: casa, cámara\"."));
    const QCommandLineOption selection(
        QStringLiteral("selection"),
        QStringLiteral(
            "Translate the selected text in the running Parlivo window (starting Parlivo if needed)."));
    const QCommandLineOption clipboard(
        QStringLiteral("clipboard"),
        QStringLiteral(
            "Translate the text on the clipboard in the running Parlivo window (starting it if needed)."));
    const QCommandLineOption show(
        QStringLiteral("show"),
        QStringLiteral("Bring the running Parlivo window to the front (starting it if needed)."));
    const QCommandLineOption writeLanguage(
        QStringLiteral("write-language-file"),
        QStringLiteral("Write every text of the interface, in the language in force, to a new language file "
                       "(the start of a translation). Goes alone."),
        QStringLiteral("file"));
    const QCommandLineOption keepHistory(
        QStringLiteral("history"),
        QStringLiteral("With --translate: keep the translations in the history, as the window does (not when "
                       "Options turned the history off)."));
    parser.addOptions(
        {translate, lookup, from, engine, lines, keepHistory, selection, clipboard, show, writeLanguage});
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to translate or look up."),
                                 QStringLiteral("[TEXT...]"));

    // Every usage error ends the same way: "parlivo: " and the message, then the full help, on
    // standard error, with status 2.
    auto usageError = [&parser](const QString& message) {
        print(stderr, QStringLiteral("parlivo: ") + message + u'\n' + parser.helpText());
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // This function does not write language files, so the option is refused here.
    if (parser.isSet(writeLanguage))
        return usageError(QStringLiteral("--write-language-file takes a file name and goes alone."));
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("parlivo ") + QLatin1String(BuildConfig::Version) + u'\n');
        return 0;
    }
    // These options are for a running window, so on this path they are usage errors.
    if (parser.isSet(selection) || parser.isSet(clipboard) || parser.isSet(show))
        return usageError(QStringLiteral(
            "--selection, --clipboard and --show go with no other option, and one at a time."));
    if (parser.isSet(lookup) && (parser.isSet(translate) || parser.isSet(lines)))
        return usageError(QStringLiteral("--lookup goes with neither --translate nor --lines."));
    if (parser.isSet(keepHistory) && !parser.isSet(translate))
        return usageError(QStringLiteral("--history goes with --translate."));
    if (parser.isSet(lookup) && parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("--lookup takes the word to look up."));
    if (!parser.isSet(translate) && !parser.isSet(lookup)) {
        const QStringList words = parser.positionalArguments();
        // Words alone would be meant for a window, which takes none.
        const bool forTranslate =
            words.isEmpty() || parser.isSet(from) || parser.isSet(engine) || parser.isSet(lines);
        return usageError(forTranslate ? QStringLiteral("--translate is missing.")
                                       : QStringLiteral("unexpected argument '%1'.").arg(words.first()));
    }

    Settings settings;
    settings.load();
    // The saved direction gives the default source; with "auto" it stays as the choice for texts
    // whose language is unclear.
    Language source = LanguagesOf(settings.direction()).from;
    // "auto": recognised from each text, the saved direction where that is unclear.
    bool recognise = false;
    if (parser.isSet(from)) {
        const QString code = parser.value(from);
        if (code != u"en" && code != u"es" && code != u"auto")
            return usageError(QStringLiteral("--from takes en, es or auto."));
        recognise = code == u"auto";
        if (!recognise)
            source = code == u"en" ? Language::English : Language::Spanish;
    }
    // The target is always the other of the two languages; for example, `--from es` gives English.
    const Language target = source == Language::English ? Language::Spanish : Language::English;
    const TranslationMessages::Lookup messages = messagesOf(settings);
    TranslationOptions options = TranslationOptionsFrom(settings);
    if (parser.isSet(engine)) {
        const QString name = parser.value(engine);
        if (name != u"web" && name != u"offline" && name != u"libre")
            return usageError(QStringLiteral("--engine takes web, libre or offline."));
        options.engine = name == u"offline" ? TranslationOptions::Engine::Offline
                         : name == u"libre" ? TranslationOptions::Engine::Libre
                                            : TranslationOptions::Engine::Web;
    }
    TranslationSession session;
    session.Configure(options);

    // Unreadable settings are reported with the interface's pattern when a message lookup exists,
    // but they do not stop the run.
    for (const QString& entry : std::as_const(settings.unreadable())) {
        const QString pattern = messages ? messages(QStringLiteral("strUnreadableSetting")) : QString();
        print(stderr, settings.unreadableMessage(pattern, entry) + u'\n');
    }
    std::optional<CommandLineHistory> history;
    if (parser.isSet(keepHistory))
        history.emplace(settings, messages);
    const QStringList words = parser.positionalArguments();
    if (parser.isSet(lookup)) {
        // The words of a lookup are joined with single spaces and trimmed of controls before
        // IsQuery judges them in lookUp.
        const QString word = TrimControls(words.join(u' '));
        const LanguagePair languages = languagesFor(word, source, target, recognise);
        return lookUp(session, word, languages.from, languages.to, options.engine, messages);
    }
    if (parser.isSet(lines)) {
        if (!words.isEmpty())
            return usageError(QStringLiteral("--lines reads standard input and takes no TEXT."));
        // The history is passed as a pointer so that translateLines can tell "keep nothing" apart
        // by nullptr.
        return translateLines(session, source, target, messages, recognise, history ? &*history : nullptr);
    }
    QString input = words.join(u' ');
    if (words.isEmpty()) {
        const QByteArray bytes = readStandardInput();
        // Bytes that are not text would come out as replacement characters or not at all.
        if (const QString message = notTextMessage(bytes, QStringLiteral("the input")); !message.isEmpty()) {
            print(stderr, message);
            return 1;
        }
        input = QString::fromUtf8(bytes);
    }
    // The input's blanks go with it (the offline engine keeps them), but for the line break that
    // ends it.
    QString text = input;
    // Only one final line break is removed: "hola\r\n" becomes "hola", while "hola\n\n" keeps one
    // "\n".
    if (text.endsWith(u'\n'))
        text.chop(text.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    // Empty input is not treated as a failure, so the status is 0.
    if (TrimControls(text).isEmpty()) {
        print(stderr, QStringLiteral("parlivo: the input is empty; nothing was translated.\n"));
        return 0;
    }

    // Only the Finished handler sets this to 0.
    int status = 1;
    // A long text is printed as it is translated.
    bool streamed = false;
    // Once pieces have been streamed, Finished prints only the closing "\n" rather than the whole
    // translation a second time.
    QObject::connect(&session, &TranslationSession::TextArrived, &app, [&streamed](const QString& piece) {
        print(stdout, piece);
        streamed = true;
    });
    const LanguagePair languages = languagesFor(text, source, target, recognise);
    // Locals are captured by reference; this holds because the application loop runs and ends
    // within this function.
    QObject::connect(&session, &TranslationSession::Finished, &app,
                     [&status, &messages, &session, &streamed, &history, &text, from = languages.from](
                         const QString& translation, TranslationSession::Engine madeBy, bool fallback) {
                         if (fallback)
                             print(stderr,
                                   TranslationMessages::Text(
                                       messages, TranslationMessages::FallbackNote(session.FallbackCause())) +
                                       u'\n');
                         print(stdout, streamed ? QStringLiteral("\n") : translation + u'\n');
                         if (history)
                             history->keep(text, translation, from, madeBy, fallback);
                         status = 0;
                         QCoreApplication::quit();
                     });
    QObject::connect(&session, &TranslationSession::Failed, &app,
                     [&messages, &streamed](const TranslationError& error) {
                         // What was translated before the failure is kept.
                         if (streamed)
                             print(stdout, QStringLiteral("\n"));
                         else if (!error.partial.isEmpty())
                             print(stdout, error.partial + u'\n');
                         print(stderr, TranslationMessages::ErrorText(error, messages) + u'\n');
                         QCoreApplication::quit();
                     });
    session.Start(text, languages.from, languages.to);
    // An engine that fails at once (no server address, say) has answered before the loop would
    // start, and quit() does nothing then.
    if (session.Busy())
        QCoreApplication::exec();
    // If the session failed during Start itself, Failed has already printed its message and the
    // status is still 1.
    return status;
}
