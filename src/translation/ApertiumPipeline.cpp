#include "translation/ApertiumPipeline.h"

#include "translation/OfflineText.h"
#include "translation/PipelineFraming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

class PrewarmEvent : public QEvent {
public:
    PrewarmEvent() : QEvent(type()) {}
    static Type type() {
        static const Type registered = Type(registerEventType());
        return registered;
    }
};

// A short sentence a prewarmed pipeline translates first, so that its stages have their data in
// memory before the user's first text.
QByteArray warmUpPiece(const QString& mode) {
    return OfflineText::Deformat(mode.startsWith(QLatin1String("eng"))
                                     ? QStringLiteral("Is the house big?")
                                     : QStringLiteral("\u00bfEs grande la casa?"))
        .toUtf8();
}

// Stages write warnings now and then; the end of it is enough to say why one failed.
constexpr qsizetype MaxErrorBytes = 2000;

// Far more than the answers of a piece and of one abandoned before it: output that grows past this
// without its marker is not the answer of anything sent.
constexpr qsizetype MaxAnswerBytes = 1 << 20;

// Marks every descriptor above the standard streams close-on-exec, in a child between fork and
// exec (async-signal-safe calls only). A library may hold one without the flag, such as
// libspeechd's connection to the speech service, and a stage that runs for hours would keep it
// open after the program has closed it.
void closeOnExec(int openMax) {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3; fd < openMax; ++fd) { // kernels before 5.11
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

void killGroup(qint64 group) {
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

} // namespace

namespace ApertiumMode {

std::optional<QList<PipelineStage>> Parse(const QByteArray& modeFile, QString* error) {
    const QString text = QString::fromUtf8(modeFile);
    QList<QStringList> commands{{}};
    QString word;
    bool inWord = false;
    bool quoted = false; // part of the word was quoted: "$1" in quotes is not the parameter
    const auto endWord = [&] {
        if (!inWord)
            return;
        if (!quoted && word == QLatin1String("$1"))
            commands.last().append(QString::fromLatin1(GeneratorOption));
        else if (quoted || word != QLatin1String("$2"))
            commands.last().append(word);
        word.clear();
        inWord = false;
        quoted = false;
    };
    const auto refuse = [&](QChar c) {
        if (error)
            *error = c == u'\n' ? QStringLiteral("the mode file has more than one line")
                                : QStringLiteral("the mode file uses '%1', which is not read here").arg(c);
        return std::nullopt;
    };
    bool lineEnded = false; // a second line would be a second command
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            endWord();
            lineEnded = true;
            ++i;
        } else if (c == u' ' || c == u'\t') {
            endWord();
            ++i;
        } else if (lineEnded) {
            return refuse(QLatin1Char('\n'));
        } else if (c == u'|') {
            endWord();
            commands.append(QStringList());
            ++i;
        } else if (c == u'\'') {
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return refuse(c);
            word += QStringView(text).mid(i + 1, close - i - 1);
            inWord = quoted = true;
            i = close + 1;
        } else if (c == u'"') {
            ++i;
            while (i < text.size() && text[i] != u'"') {
                if (text[i] == u'$' || text[i] == u'`')
                    return refuse(text[i]);
                if (text[i] == u'\\' && i + 1 < text.size() && QStringView(u"\"\\$`").contains(text[i + 1]))
                    ++i;
                word += text[i++];
            }
            if (i >= text.size())
                return refuse(c);
            inWord = quoted = true;
            ++i;
        } else if (c == u'\\' && i + 1 < text.size()) {
            word += text[i + 1];
            inWord = quoted = true;
            i += 2;
        } else if (c == u'$') {
            if (inWord || i + 1 >= text.size() || (text[i + 1] != u'1' && text[i + 1] != u'2') ||
                (i + 2 < text.size() && !text[i + 2].isSpace() && text[i + 2] != u'|'))
                return refuse(c);
            word = text.mid(i, 2);
            inWord = true;
            i += 2;
        } else if (QStringView(u";&<>()`*?[]{}").contains(c) || (!inWord && (c == u'#' || c == u'~'))) {
            return refuse(c);
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    endWord();
    QList<PipelineStage> stages;
    for (QStringList& command : commands) {
        if (command.isEmpty()) {
            if (error)
                *error = QStringLiteral("the mode file has an empty stage");
            return std::nullopt;
        }
        PipelineStage stage{command.takeFirst(), command};
        if (!stage.arguments.contains(QLatin1String("-z")))
            stage.arguments.prepend(QStringLiteral("-z"));
        stages.append(stage);
    }
    return stages;
}

bool KeepsState(const PipelineStage& stage) {
    return QFileInfo(stage.program).fileName() == QLatin1String("apertium-tagger");
}

QString FindFile(const QString& mode) {
    QStringList folders;
    const QString dataDir = qEnvironmentVariable("APERTIUM_DATADIR");
    if (!dataDir.isEmpty())
        folders << dataDir;
    else
        folders << QStringLiteral("/usr/local/share/apertium") << QStringLiteral("/usr/share/apertium");
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/modes/") + mode + QStringLiteral(".mode");
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

Found Load(const QString& mode, QList<PipelineStage>* stages, QString* why) {
    const QString path = FindFile(mode);
    if (path.isEmpty()) {
        *why = QStringLiteral("no mode %1").arg(mode);
        return Found::Missing;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return Found::Unusable;
    }
    std::optional<QList<PipelineStage>> parsed = Parse(file.readAll(), why);
    if (!parsed) {
        *why = path + QStringLiteral(": ") + *why;
        return Found::Unusable;
    }
    for (PipelineStage& stage : *parsed) {
        const QString program = stage.program.contains(u'/')
                                    ? (QFileInfo(stage.program).isExecutable() ? stage.program : QString())
                                    : QStandardPaths::findExecutable(stage.program);
        if (program.isEmpty()) {
            *why = QStringLiteral("%1 is not installed").arg(stage.program);
            return Found::Missing;
        }
        stage.program = program;
    }
    *stages = *parsed;
    return Found::Ready;
}

} // namespace ApertiumMode

ApertiumPipeline::ApertiumPipeline(QString mode, QObject* parent) : QObject(parent), m_mode(std::move(mode)) {
    m_answerTimer.setSingleShot(true);
    m_idleTimer.setSingleShot(true);
    m_endTimer.setSingleShot(true);
    m_endTimer.setInterval(100);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no answer for %1 seconds").arg(m_answerTimer.interval() / 1000.0, 0, 'g', 3));
    });
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (m_flights.isEmpty())
            Stop();
    });
    connect(&m_endTimer, &QTimer::timeout, this, &ApertiumPipeline::ended);
}

ApertiumPipeline::~ApertiumPipeline() {
    Stop();
}

void ApertiumPipeline::PostPrewarm() {
    QCoreApplication::postEvent(this, new PrewarmEvent, Qt::LowEventPriority);
}

bool ApertiumPipeline::event(QEvent* event) {
    if (event->type() != PrewarmEvent::type())
        return QObject::event(event);
    if (running()) {
        if (m_flights.isEmpty())
            m_idleTimer.start(); // kept warm a while longer
        return true;
    }
    QList<PipelineStage> stages;
    QString why;
    if (ApertiumMode::Load(m_mode, &stages, &why) != ApertiumMode::Found::Ready || !start(stages, &why))
        return true; // a translation that needs the pipeline says why
    // The warm-up goes through at once; its answer is not wanted.
    send(warmUpPiece(m_mode), 0, false);
    return true;
}

void ApertiumPipeline::Translate(quint64 request, const QList<PipelineStage>& stages, const QByteArray& piece,
                                 bool newText) {
    QString why;
    if (!running() && !start(stages, &why)) {
        Q_EMIT Failed(request, why);
        return;
    }
    bool startSpare = false;
    if (m_split >= 0 && newText && m_fresh.last()->used) {
        // Texts that follow each other closely (lines of a file) have the next one's process
        // start as this one goes in, so that it is ready when the next comes; a text after a
        // pause has it start once its answers are through (see received()).
        startSpare = !m_spare || m_spareAge.elapsed() < FreshLoadingMs;
        // The text before keeps its process until its last answer is through.
        Fresh* next = m_spare ? m_spare : startFresh(&why);
        if (!next) {
            Stop();
            Q_EMIT Failed(request, why);
            return;
        }
        m_spare = nullptr;
        m_fresh.append(next);
    }
    send(piece, request, true);
    if (startSpare)
        startSpareFresh();
    retireAnswered();
}

void ApertiumPipeline::Abandon() {
    for (Flight& flight : m_flights)
        flight.wanted = false;
}

void ApertiumPipeline::launch(QProcess* process, const PipelineStage& stage) {
    // In the child, before the program runs: the first stage leads a new process group and the
    // others join it; each is killed when the thread that started it ends; and it keeps nothing of
    // this program's but its standard streams.
    const pid_t group = pid_t(m_group.load());
    const pid_t parent = ::getpid();
    const int openMax = int(std::min<long>(::sysconf(_SC_OPEN_MAX), 1 << 16));
    process->setChildProcessModifier([group, parent, openMax] {
        if (::setpgid(0, group) != 0)
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // this process ended before the line above
            ::_exit(127);
        closeOnExec(openMax);
    });
    process->start(stage.program, stage.arguments);
}

ApertiumPipeline::Fresh* ApertiumPipeline::startFresh(QString* why) {
    auto* fresh = new Fresh;
    fresh->process = new QProcess(this);
    QProcess* process = fresh->process;
    launch(process, m_freshStage);
    if (process->processId() <= 0 || process->state() == QProcess::NotRunning) {
        *why = QStringLiteral("%1 could not be started: %2")
                   .arg(QFileInfo(m_freshStage.program).fileName(), process->errorString());
        dropFresh(fresh);
        return nullptr;
    }
    connect(process, &QProcess::readyReadStandardOutput, this, [this, fresh] { freshOutput(fresh); });
    connect(process, &QProcess::readyReadStandardError, this, [fresh] {
        fresh->errors += fresh->process->readAllStandardError();
        if (fresh->errors.size() > MaxErrorBytes)
            fresh->errors.remove(0, fresh->errors.size() - MaxErrorBytes);
    });
    connect(process, &QProcess::finished, this, [this, fresh] { freshEnded(fresh); });
    return fresh;
}

void ApertiumPipeline::startSpareFresh() {
    QString ignored; // a spare that fails is started again when needed, and says so then
    m_spare = startFresh(&ignored);
    m_spareAge.start();
}

void ApertiumPipeline::dropFresh(Fresh* fresh) {
    if (!fresh)
        return;
    fresh->process->disconnect(this);
    fresh->process->kill();
    fresh->process->waitForFinished(1000);
    fresh->process->deleteLater();
    delete fresh;
}

bool ApertiumPipeline::start(const QList<PipelineStage>& stages, QString* why) {
    Stop();
    if (stages.isEmpty()) {
        *why = QStringLiteral("the mode has no stages");
        return false;
    }
    QList<PipelineStage> chain = stages;
    for (qsizetype i = 1; i + 1 < chain.size(); ++i) {
        // Only a stage in the middle is fed and read here.
        if (ApertiumMode::KeepsState(chain[i])) {
            m_freshStage = chain.takeAt(i);
            m_split = i;
            break;
        }
    }
    for (qsizetype i = 0; i < chain.size(); ++i) {
        auto* stage = new QProcess(this);
        m_stages.append(stage);
        m_names.append(QFileInfo(chain[i].program).fileName());
        m_errors.append(QByteArray());
        const int index = int(i);
        connect(stage, &QProcess::finished, this, [this, index] { stageEnded(index); });
        connect(stage, &QProcess::errorOccurred, this, [this, index](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                stageEnded(index);
        });
        connect(stage, &QProcess::readyReadStandardError, this, [this, stage, index] {
            QByteArray& errors = m_errors[index];
            errors += stage->readAllStandardError();
            if (errors.size() > MaxErrorBytes)
                errors.remove(0, errors.size() - MaxErrorBytes);
        });
    }
    // Each stage reads the one before, except where the fresh stage goes between them.
    for (qsizetype i = 0; i + 1 < m_stages.size(); ++i) {
        if (i + 1 != m_split)
            m_stages[i]->setStandardOutputProcess(m_stages[i + 1]);
    }
    if (m_split > 0)
        connect(m_stages[m_split - 1], &QProcess::readyReadStandardOutput, this,
                &ApertiumPipeline::headOutput);
    connect(m_stages.last(), &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::received);
    for (qsizetype i = 0; i < m_stages.size(); ++i) {
        QProcess* stage = m_stages[i];
        m_starting = true;
        m_startFailed = false;
        launch(stage, chain[i]);
        m_starting = false;
        if (i == 0)
            m_group = stage->processId();
        if (m_group.load() <= 0 || m_startFailed) {
            *why = QStringLiteral("%1 could not be started: %2").arg(m_names[i], stage->errorString());
            Stop();
            return false;
        }
    }
    if (m_split > 0) {
        Fresh* first = startFresh(why);
        if (!first) {
            Stop();
            return false;
        }
        m_fresh.append(first);
        startSpareFresh();
    }
    m_idleTimer.start();
    return true;
}

void ApertiumPipeline::send(const QByteArray& piece, quint64 request, bool wanted) {
    const Flight flight{request, PipelineFraming::NewNonce(), wanted};
    m_idleTimer.stop();
    if (m_flights.isEmpty())
        m_answerTimer.start();
    if (m_split > 0) {
        Fresh* current = m_fresh.last();
        current->used = true;
        // The frame's two NULs end two segments, both the current text's.
        if (!m_route.isEmpty() && m_route.last().first == current)
            m_route.last().second += 2;
        else
            m_route.append({current, 2});
    }
    m_stages.first()->write(PipelineFraming::Frame(piece, flight.nonce));
    m_flights.append(flight);
}

void ApertiumPipeline::headOutput() {
    if (!running() || !m_ended.isEmpty())
        return;
    const QByteArray data = m_stages[m_split - 1]->readAllStandardOutput();
    qsizetype at = 0;
    // Anything past the last segment sent is not the answer of anything: dropped.
    while (at < data.size() && !m_route.isEmpty()) {
        Fresh* to = m_route.first().first;
        const qsizetype nul = data.indexOf('\0', at);
        const qsizetype end = nul < 0 ? data.size() : nul + 1;
        to->process->write(data.constData() + at, end - at);
        if (nul >= 0) {
            ++to->nulsIn;
            if (--m_route.first().second == 0)
                m_route.removeFirst();
        }
        at = end;
    }
}

void ApertiumPipeline::freshOutput(Fresh* fresh) {
    if (!running() || !m_ended.isEmpty())
        return;
    const QByteArray data = fresh->process->readAllStandardOutput();
    fresh->nulsOut += data.count('\0');
    if (fresh == m_fresh.first())
        m_stages[m_split]->write(data);
    else
        fresh->held += data;
    retireAnswered();
}

void ApertiumPipeline::retireAnswered() {
    // An older text's process goes once all its segments are through; the next one's output, held
    // meanwhile, follows.
    while (m_fresh.size() > 1) {
        Fresh* oldest = m_fresh.first();
        if (oldest->nulsOut < oldest->nulsIn ||
            std::any_of(m_route.begin(), m_route.end(),
                        [oldest](const auto& run) { return run.first == oldest; }))
            return;
        m_fresh.removeFirst();
        dropFresh(oldest);
        Fresh* next = m_fresh.first();
        if (!next->held.isEmpty()) {
            m_stages[m_split]->write(next->held);
            next->held.clear();
        }
    }
}

void ApertiumPipeline::freshEnded(Fresh* fresh) {
    if (!running())
        return;
    fresh->errors += fresh->process->readAllStandardError();
    const QString name = QFileInfo(m_freshStage.program).fileName();
    const QString words = QString::fromUtf8(fresh->errors).trimmed();
    if (!words.isEmpty())
        fail(words.right(500));
    else if (fresh->process->exitStatus() == QProcess::CrashExit)
        fail(QStringLiteral("%1 was ended by a signal").arg(name));
    else
        fail(QStringLiteral("%1 ended (exit status %2)").arg(name).arg(fresh->process->exitCode()));
}

void ApertiumPipeline::received() {
    if (!running() || !m_ended.isEmpty())
        return;
    m_received += m_stages.last()->readAllStandardOutput();
    if (m_flights.isEmpty()) {
        m_received.clear(); // nothing is expected: the NULs of a stage's end, say
        return;
    }
    if (m_received.size() > MaxAnswerBytes) {
        fail(QStringLiteral("an answer came back out of frame"));
        return;
    }
    m_answerTimer.start(); // the stages are working
    while (!m_flights.isEmpty()) {
        QByteArray answer;
        switch (PipelineFraming::TakeAnswer(m_received, m_flights.first().nonce, &answer)) {
        case PipelineFraming::Status::Waiting:
            return;
        case PipelineFraming::Status::Broken:
            fail(QStringLiteral("an answer came back out of frame"));
            return;
        case PipelineFraming::Status::Answered:
            break;
        }
        const Flight flight = m_flights.takeFirst();
        if (m_flights.isEmpty()) {
            m_answerTimer.stop();
            m_idleTimer.start();
        }
        if (flight.wanted)
            Q_EMIT Answered(flight.request, answer);
        // The next text's process starts once this one's answers are through. Started while they
        // were on their way, its start and its loading (a few milliseconds of a processor) held
        // them up by half their time.
        if (m_flights.isEmpty() && m_split >= 0 && !m_spare)
            startSpareFresh();
    }
}

void ApertiumPipeline::stageEnded(int stage) {
    if (stage >= m_stages.size() || m_ended.contains(stage))
        return;
    if (m_starting) {
        m_startFailed = true; // start() stops the rest and says so
        return;
    }
    m_ended.append(stage);
    // The stages next to one that ended follow it (end of input, a broken pipe) and its words on
    // standard error may still be on their way: what to say is decided once all have ended, or
    // after a moment.
    if (m_ended.size() == 1) {
        m_answerTimer.stop();
        m_endTimer.start();
    }
    if (m_ended.size() == m_stages.size())
        ended();
}

void ApertiumPipeline::ended() {
    m_endTimer.stop();
    for (qsizetype i = 0; i < m_stages.size(); ++i)
        m_errors[i] += m_stages[i]->readAllStandardError();
    // A stage's own words say most.
    for (const QByteArray& errors : std::as_const(m_errors)) {
        const QString words = QString::fromUtf8(errors).trimmed();
        if (!words.isEmpty()) {
            fail(words.right(500));
            return;
        }
    }
    // Else the first stage that failed, or the first that ended.
    int stage = m_ended.value(0);
    for (const int i : std::as_const(m_ended)) {
        const QProcess* process = m_stages[i];
        if (process->error() == QProcess::FailedToStart || process->exitStatus() == QProcess::CrashExit ||
            process->exitCode() != 0) {
            stage = i;
            break;
        }
    }
    const QProcess* process = m_stages[stage];
    const QString& name = m_names[stage];
    if (process->error() == QProcess::FailedToStart)
        fail(QStringLiteral("%1 could not be started: %2").arg(name, process->errorString()));
    else if (process->exitStatus() == QProcess::CrashExit)
        fail(QStringLiteral("%1 was ended by a signal").arg(name));
    else
        fail(QStringLiteral("%1 ended (exit status %2)").arg(name).arg(process->exitCode()));
}

void ApertiumPipeline::fail(const QString& detail) {
    const auto wanted =
        std::find_if(m_flights.begin(), m_flights.end(), [](const Flight& f) { return f.wanted; });
    const quint64 request = wanted != m_flights.end() ? wanted->request : 0;
    Stop();
    Q_EMIT Failed(request, detail);
}

void ApertiumPipeline::Stop() {
    m_answerTimer.stop();
    m_idleTimer.stop();
    m_endTimer.stop();
    m_ended.clear();
    killGroup(m_group.load());
    m_group = 0;
    const QList<QProcess*> stages = m_stages;
    m_stages.clear();
    m_names.clear();
    m_errors.clear();
    m_received.clear();
    m_flights.clear();
    m_route.clear();
    m_split = -1;
    const QList<Fresh*> fresh = m_fresh;
    m_fresh.clear();
    for (Fresh* process : fresh)
        dropFresh(process);
    dropFresh(m_spare);
    m_spare = nullptr;
    for (QProcess* stage : stages) {
        stage->disconnect(this);
        // Killed with its group (a stage that failed to join it is killed by itself) and reaped
        // here; the object goes once control is back in the event loop, as this may run in one of
        // its signals.
        stage->kill();
        stage->waitForFinished(1000);
        stage->deleteLater();
    }
}

#include "moc_ApertiumPipeline.cpp"
