#include "translation/OfflineEngine.h"

#include "translation/OfflineText.h"

#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace {

using Kind = TranslationError::Kind;

const QStringList Modes{QStringLiteral("eng-spa"), QStringLiteral("spa-eng")};

// Ends every process of the group; the group's leader is reaped by QProcess.
void killGroup(qint64 group) {
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

} // namespace

OfflineEngine::OfflineEngine(QObject* parent) : TranslationEngine(parent) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(DefaultIdleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        fail({Kind::EngineFailed, 0,
              QStringLiteral("no answer for %1 seconds").arg(m_idle.interval() / 1000.0, 0, 'g', 3)});
    });
}

OfflineEngine::~OfflineEngine() {
    endPipeline();
    if (m_check) {
        m_check->kill();
        m_check->waitForFinished(1000);
    }
}

void OfflineEngine::CheckAvailability() {
    if (m_availability == Availability::Available || m_availability == Availability::Missing) {
        const bool available = m_availability == Availability::Available;
        QMetaObject::invokeMethod(
            this, [this, available] { Q_EMIT AvailabilityKnown(available); }, Qt::QueuedConnection);
        return;
    }
    if (m_availability == Availability::Checking)
        return;
    if (m_program.isEmpty())
        m_program = QStandardPaths::findExecutable(QStringLiteral("apertium"));
    if (m_program.isEmpty()) {
        m_availability = Availability::Missing;
        CheckAvailability();
        return;
    }
    m_availability = Availability::Checking;
    m_check = new QProcess(this);
    m_check->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_check, &QProcess::finished, this, &OfflineEngine::availabilityChecked);
    connect(m_check, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            availabilityChecked();
    });
    m_check->start(m_program, {QStringLiteral("-l")});
}

void OfflineEngine::availabilityChecked() {
    if (!m_check)
        return;
    const QByteArray listing = m_check->readAllStandardOutput();
    const bool ran = m_check->error() != QProcess::FailedToStart &&
                     m_check->exitStatus() == QProcess::NormalExit && m_check->exitCode() == 0;
    m_check->deleteLater();
    m_check = nullptr;
    bool available = ran;
    for (const QString& mode : Modes)
        available = available && OfflineText::ListsMode(listing, mode);
    m_availability = available ? Availability::Available : Availability::Missing;
    Q_EMIT AvailabilityKnown(available);
    if (m_pendingError) {
        // A failed translation waited for this: a missing package is the better explanation.
        const TranslationError error = *m_pendingError;
        m_pendingError.reset();
        fail(available ? error : TranslationError{Kind::EngineUnavailable, 0, QString()});
    } else if (m_busy && !m_run) {
        runPipeline(); // a translation was waiting for the answer
    }
}

void OfflineEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_mode = from == Language::English && to == Language::Spanish ? QStringLiteral("eng-spa")
                                                                  : QStringLiteral("spa-eng");
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = lines.split(u'\n');
    // The translation does not wait for `apertium -l`: the program on PATH is tried at once, and
    // the list of modes is asked for only when it fails, to tell a missing package from a fault.
    if (m_availability == Availability::Unknown && m_program.isEmpty()) {
        m_program = QStandardPaths::findExecutable(QStringLiteral("apertium"));
        if (m_program.isEmpty())
            m_availability = Availability::Missing;
    }
    if (m_availability != Availability::Checking) {
        // Never from inside Start(): the caller sees Start() return first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_busy && !m_run)
                    runPipeline();
            },
            Qt::QueuedConnection);
    }
}

void OfflineEngine::runPipeline() {
    if (m_availability == Availability::Missing) {
        fail({Kind::EngineUnavailable, 0, QString()});
        return;
    }
    const QByteArray input = OfflineText::Input(m_lines);
    if (input.isEmpty()) {
        m_busy = false;
        Q_EMIT Finished(QStringList(m_lines.size(), QString()).join(u'\n'));
        return;
    }
    m_output.clear();
    m_errors.clear();
    m_run = new QProcess(this);
    // A group of its own, so that the whole pipeline can be ended at once.
    m_run->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_run, &QProcess::readyReadStandardOutput, this, [this] {
        m_output += m_run->readAllStandardOutput();
        m_idle.start();
    });
    connect(m_run, &QProcess::readyReadStandardError, this, [this] {
        m_errors += m_run->readAllStandardError();
        m_idle.start();
    });
    connect(m_run, &QProcess::finished, this, &OfflineEngine::pipelineFinished);
    connect(m_run, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_availability = Availability::Missing;
            fail({Kind::EngineUnavailable, 0, m_run ? m_run->errorString() : QString()});
        }
    });
    m_run->start(m_program, {QStringLiteral("-u"), QStringLiteral("-f"), QStringLiteral("html"), m_mode});
    if (!m_run)
        return; // failed to start, already reported
    m_group = m_run->processId();
    m_run->write(input);
    m_run->closeWriteChannel();
    m_idle.start();
}

void OfflineEngine::pipelineFinished(int exitCode, QProcess::ExitStatus status) {
    if (!m_run)
        return;
    m_output += m_run->readAllStandardOutput();
    m_errors += m_run->readAllStandardError();
    const QString errors = QString::fromUtf8(m_errors).trimmed();
    if (status != QProcess::NormalExit) {
        failedRun({Kind::EngineFailed, 0, errors.isEmpty() ? QStringLiteral("the program crashed") : errors});
        return;
    }
    if (exitCode != 0 || !errors.isEmpty()) {
        failedRun({Kind::EngineFailed, exitCode,
                   errors.isEmpty() ? QStringLiteral("exit status %1").arg(exitCode) : errors});
        return;
    }
    QString translation;
    if (!OfflineText::Output(m_output, m_lines, &translation)) {
        failedRun({Kind::EngineFailed, 0, QStringLiteral("the output did not match the lines sent")});
        return;
    }
    endPipeline();
    m_busy = false;
    Q_EMIT Finished(translation);
}

void OfflineEngine::failedRun(const TranslationError& error) {
    endPipeline();
    if (m_availability != Availability::Unknown) {
        fail(error);
        return;
    }
    m_pendingError = error;
    CheckAvailability();
}

void OfflineEngine::Cancel() {
    if (m_busy)
        fail({Kind::Cancelled, 0, QString()});
}

void OfflineEngine::fail(const TranslationError& error) {
    endPipeline();
    m_pendingError.reset();
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT Failed(error);
}

void OfflineEngine::endPipeline() {
    m_idle.stop();
    killGroup(m_group);
    m_group = 0;
    if (!m_run)
        return;
    QProcess* run = m_run;
    m_run = nullptr;
    run->disconnect(this);
    if (run->state() != QProcess::NotRunning) {
        run->kill();
        run->waitForFinished(1000);
    }
    run->deleteLater();
}

#include "moc_OfflineEngine.cpp"
