#include "BenchSupport.h"
#include "app/ParlivoApplication.h"
#include "gui/MainWindow.h"
#include "gui/TranslationController.h"
#include "platform/HttpClient.h"
#include "gui/TranslationPane.h"
#include "translation/FormEncode.h"
#include "translation/LibreTranslate.h"
#include "translation/ParseTranslation.h"
#include "translation/PrepareRequestHeaders.h"
#include "translation/ServiceAddress.h"
#include "translation/TextSplitter.h"
#include "translation/TranslationText.h"
#include "translation/WebEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTextEdit>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr qsizetype OneMegabyte = 1 << 20;

// About 1 MB of source text: words, blanks, punctuation, line breaks and accented letters.
QByteArray sourceText() {
    const QByteArray piece = "The year (año) was long: it's 50% done & \"more\" = ~fine!\r\n";
    QByteArray text;
    while (text.size() < OneMegabyte)
        text += piece;
    text.truncate(OneMegabyte);
    return text;
}

// About 1 MB of answer in the service's form.
QString answerText() {
    QString answer = QStringLiteral("{\"sentences\":[");
    int i = 0;
    while (answer.size() < OneMegabyte) {
        answer +=
            QStringLiteral(
                "{\"trans\":\"El año %1 fue largo \\u0026lt;b\\u0026gt;.\\r\\n\",\"orig\":\"The year %1 "
                "was long.\",\"backend\":1},")
                .arg(i++);
    }
    answer += QStringLiteral("{\"trans\":\"fin\"}],\"src\":\"en\"}");
    return answer;
}

void BM_FormEncode(benchmark::State& state) {
    const QByteArray text = sourceText();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormEncode(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_FormEncode)->Unit(benchmark::kMillisecond);

void BM_ParseTranslation(benchmark::State& state) {
    const QString answer = answerText();
    QString translation;
    for (auto _ : state) {
        const QString error = ParseTranslation(answer, translation);
        benchmark::DoNotOptimize(error);
    }
    if (translation.isEmpty())
        state.SkipWithError("nothing parsed");
    state.SetBytesProcessed(state.iterations() * answer.size());
}
BENCHMARK(BM_ParseTranslation)->Unit(benchmark::kMillisecond);

// A minimal service on 127.0.0.1: every request gets the same complete answer, then the
// connection is closed (the client asks for "Connection: close").
class FixedAnswerServer {
public:
    explicit FixedAnswerServer(QByteArray body) {
        m_reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 128);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { serve(); });
    }
    ~FixedAnswerServer() {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_listen);
        ::close(m_stop);
    }
    FixedAnswerServer(const FixedAnswerServer&) = delete;
    FixedAnswerServer& operator=(const FixedAnswerServer&) = delete;

    QByteArray url() const {
        return "http://127.0.0.1:" + QByteArray::number(m_port) +
               "/translate_a/t?client=o&text=Hello+world&sl=en&tl=es";
    }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(m_port); }

private:
    void serve() {
        char buffer[8192];
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Keep-alive clients (curl given several URLs) may send more than one request.
            QByteArray pending;
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                pending.append(buffer, n);
                qsizetype end;
                while ((end = pending.indexOf("\r\n\r\n")) >= 0) {
                    pending.remove(0, end + 4);
                    ::send(fd, m_reply.constData(), static_cast<size_t>(m_reply.size()), MSG_NOSIGNAL);
                }
                if (pending.isEmpty())
                    ::shutdown(fd, SHUT_WR); // Connection: close
            }
            ::close(fd);
        }
    }

    QByteArray m_reply;
    int m_listen = -1;
    int m_stop = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

const QByteArray SmallAnswer =
    R"({"sentences":[{"trans":"Hola ","orig":"Hello "},{"trans":"mundo","orig":"world"}]})";

// "Hello world" through `engine` once an iteration, as the window runs it: started, answered
// through the event loop, parsed.
void translateEachIteration(benchmark::State& state, TranslationEngine& engine) {
    QEventLoop loop;
    QString translation;
    QObject::connect(&engine, &TranslationEngine::Finished, &loop, [&](const QString& t) {
        translation = t;
        loop.quit();
    });
    QObject::connect(&engine, &TranslationEngine::Failed, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        engine.Start(QStringLiteral("Hello world"), Language::English, Language::Spanish);
        loop.exec();
    }
    if (translation != QStringLiteral("Hola mundo"))
        state.SkipWithError("no translation");
}

// The same request through the web engine as the window uses it.
void BM_WebEngine(benchmark::State& state) {
    FixedAnswerServer server(SmallAnswer);
    qputenv(ServiceAddress::EnvironmentVariable, server.base());
    WebEngine engine;
    translateEachIteration(state, engine);
    qunsetenv(ServiceAddress::EnvironmentVariable);
}
BENCHMARK(BM_WebEngine)->Unit(benchmark::kMicrosecond);

// One translation through the LibreTranslate engine from a local server: a JSON POST, answered
// through the event loop, parsed (the server's limit is asked once, before the first).
void BM_LibreEngine(benchmark::State& state) {
    FixedAnswerServer server(R"({"translatedText":"Hola mundo"})");
    LibreTranslateEngine engine;
    engine.SetServer(QString::fromLatin1(server.base()), QString());
    translateEachIteration(state, engine);
}
BENCHMARK(BM_LibreEngine)->Unit(benchmark::kMicrosecond);

// Cutting 200 KB of text into parts, against the requests it makes.
void BM_SplitForRequests(benchmark::State& state) {
    QString text;
    while (text.size() < 200 * 1024)
        text +=
            QStringLiteral("The quick brown fox jumps over the lazy dog, again and again. Then it rests.\n");
    qsizetype parts = 0;
    for (auto _ : state)
        parts = SplitForRequests(text).size();
    state.counters["parts"] = double(parts);
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_SplitForRequests)->Unit(benchmark::kMicrosecond);

// Runs curl with `arguments` (`perProcess` requests) once an iteration; per_request_us is the
// figure the ratios compare.
void runCurl(benchmark::State& state, const QStringList& arguments, int perProcess) {
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * perProcess);
    state.counters["per_request_us"] =
        elapsed.nsecsElapsed() / 1000.0 /
        static_cast<double>(std::max<qint64>(1, state.iterations() * perProcess));
}

// The curl program fetching the same URL from the same kind of server with the same headers;
// `range(0)` URLs per process, so the process start can be told apart from the request.
void BM_CurlProgram(benchmark::State& state) {
    FixedAnswerServer server(SmallAnswer);
    const int perProcess = static_cast<int>(state.range(0));
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-H"), QStringLiteral("Connection: close")};
    for (int i = 0; i < perProcess; ++i)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << QString::fromLatin1(server.url());
    runCurl(state, arguments, perProcess);
}
BENCHMARK(BM_CurlProgram)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// curl posting the same JSON request as the LibreTranslate engine, `range(0)` per process.
void BM_CurlPost(benchmark::State& state) {
    FixedAnswerServer server(R"({"translatedText":"Hola mundo"})");
    const int perProcess = static_cast<int>(state.range(0));
    QStringList arguments{QStringLiteral("-s")};
    for (int i = 0; i < perProcess; ++i) {
        if (i > 0)
            arguments << QStringLiteral("--next");
        arguments << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
                  << QStringLiteral("-d")
                  << QStringLiteral(R"({"q":"Hello world","source":"en","target":"es","format":"text"})")
                  << QStringLiteral("-o") << QStringLiteral("/dev/null")
                  << QString::fromLatin1(server.base()) + QStringLiteral("/translate");
    }
    runCurl(state, arguments, perProcess);
}
BENCHMARK(BM_CurlPost)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The translation of a 1.1 MB answer as the classic form gives it, its 20,000 escape sequences
// decoded: 100 sentences of 100 pieces, one a line.
QString bigTranslation() {
    const QString piece = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing elit "
                                         "\\u0026lt;b\\u0026gt; sed do eiusmod tempor ut labore. ");
    QString text;
    for (int sentence = 0; sentence < 100; ++sentence)
        text += piece.repeated(100) + QStringLiteral("\r\n");
    return ServiceTextToPlainText(text);
}

// Everything of a pane's document laid out, not only the part in view: the pane lays out the rest
// while idle, and that time counts too.
void layOutWhole(QTextEdit* pane) {
    pane->document()->documentLayout()->documentSize();
}

// Showing that translation in the target pane, as the window does when it arrives.
void BM_ShowResult(benchmark::State& state) {
    {
        ThrowAwayMainWindow window;
        MainWindow& form = *window;
        form.show();
        QCoreApplication::processEvents();
        const QString translation = bigTranslation();
        for (auto _ : state) {
            form.resultPane()->showPlainText(translation); // what the controller does with a result
            QCoreApplication::processEvents(); // the one redraw
            layOutWhole(form.resultPane());
        }
        if (form.resultPane()->toPlainText() != translation)
            state.SkipWithError("not the result");
        state.counters["characters"] = double(translation.size());
    }
}
BENCHMARK(BM_ShowResult)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole translate command for that answer, from the click to the result shown and laid out:
// the request to a local service, the answer read, parsed and decoded, the result written.
// The process's CPU time, the service's thread included (it only sends the answer).
void BM_TranslateBigAnswer(benchmark::State& state) {
    QByteArray answer = "{\"sentences\":[";
    const QByteArray piece = "lorem ipsum dolor sit amet, consectetur adipiscing elit "
                             "\\\\u0026lt;b\\\\u0026gt; sed do eiusmod tempor ut labore. ";
    for (int sentence = 0; sentence < 100; ++sentence)
        answer += (sentence ? ",{\"trans\":\"" : "{\"trans\":\"") + piece.repeated(100) + "\\r\\n\"}";
    answer += "],\"src\":\"en\"}";
    FixedAnswerServer server(answer);
    qputenv(ServiceAddress::EnvironmentVariable, server.base());
    {
        ThrowAwayMainWindow window;
        MainWindow& form = *window;
        form.show();
        form.sourcePane()->showPlainText(QStringLiteral("Hello world"));
        QCoreApplication::processEvents();
        for (auto _ : state) {
            form.translation()->translate();
            while (form.translation()->isRunning())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents(); // the one redraw
            layOutWhole(form.resultPane());
        }
        const QString shown = form.resultPane()->toPlainText();
        if (shown.contains(QStringLiteral("\\u00")) || !shown.contains(QStringLiteral("<b>")))
            state.SkipWithError("not the decoded translation");
        state.counters["answer_bytes"] = double(answer.size());
    }
    qunsetenv(ServiceAddress::EnvironmentVariable);
}
BENCHMARK(BM_TranslateBigAnswer)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The floor: a bare QTextEdit given the same final document (range(0) 0). With range(0) 1 it is
// given the same text as one paragraph broken by <br>, as the result was once written.
void BM_BareSetHtml(benchmark::State& state) {
    QString html;
    {
        ThrowAwayMainWindow form;
        form->resultPane()->showPlainText(bigTranslation());
        html = form->resultPane()->toHtml();
        if (state.range(0) != 0) {
            html = QStringLiteral("<div>") +
                   form->resultPane()->toPlainText().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                   QStringLiteral("</div>");
        }
    }
    QTextEdit edit;
    edit.resize(478, 180);
    edit.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        edit.setHtml(html);
        QCoreApplication::processEvents();
        layOutWhole(&edit);
    }
}
BENCHMARK(BM_BareSetHtml)
    ->ArgName("oneParagraph")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Console output plus the ratio of our request to curl's in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.benchmark_name();
            if (name.rfind("BM_CurlProgram", 0) == 0 || name.rfind("BM_CurlPost", 0) == 0) {
                const auto it = run.counters.find("per_request_us");
                if (it != run.counters.end())
                    m_microseconds[name] = it->second.value;
            } else if (name.rfind("BM_WebEngine", 0) == 0 || name.rfind("BM_LibreEngine", 0) == 0) {
                m_microseconds[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Each engine against curl making the same kind of request: GET for the web service, a
        // JSON POST for LibreTranslate.
        for (const auto& [own, curl] :
             {std::pair{"BM_WebEngine", "BM_CurlProgram"}, std::pair{"BM_LibreEngine", "BM_CurlPost"}}) {
            const auto ours = m_microseconds.find(own);
            if (ours == m_microseconds.end())
                continue;
            for (const auto& [name, microseconds] : m_microseconds) {
                if (name.rfind(curl, 0) == 0 && microseconds > 0) {
                    std::printf("%s %.1f us / %s %.1f us per request = %.2f\n", own + 3, ours->second,
                                name.c_str(), microseconds, ours->second / microseconds);
                }
            }
        }
    }

private:
    std::map<std::string, double> m_microseconds;
};

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunBenchmarks<ParlivoApplication>(argc, argv, &reporter);
}
