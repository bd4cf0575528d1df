#pragma once

#include "translation/ApertiumPipeline.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// What the offline benchmarks share: the median of a run, a process's memory, and what they set
// the program's Apertium processes against: the same stages as plain child
// processes in null-flush mode, joined by pipes and fed and read with blocking calls.
class BarePipeline {
public:
    explicit BarePipeline(const QList<PipelineStage>& stages) {
        int first[2];
        if (::pipe2(first, O_CLOEXEC) != 0)
            return;
        m_in = first[1];
        int input = first[0];
        for (const PipelineStage& stage : stages) {
            int next[2];
            if (::pipe2(next, O_CLOEXEC) != 0)
                return;
            std::vector<QByteArray> words{QFile::encodeName(stage.program)};
            for (const QString& argument : stage.arguments)
                words.push_back(argument.toLocal8Bit());
            std::vector<char*> argv;
            for (QByteArray& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::dup2(input, 0);
                ::dup2(next[1], 1);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            m_pids.push_back(pid);
            ::close(input);
            ::close(next[1]);
            input = next[0];
        }
        m_out = input;
    }
    ~BarePipeline() {
        ::close(m_in);
        ::close(m_out);
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    BarePipeline(const BarePipeline&) = delete;
    BarePipeline& operator=(const BarePipeline&) = delete;

    // Writes `piece` and a NUL, reads up to the NUL of its answer; the answer without its NUL (empty
    // when a stage is gone).
    QByteArray translate(const QByteArray& piece) {
        const QByteArray frame = piece + '\0';
        if (::write(m_in, frame.constData(), size_t(frame.size())) != frame.size())
            return QByteArray();
        QByteArray answer;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return QByteArray();
            answer.append(buffer, n);
            if (answer.endsWith('\0'))
                return answer.chopped(1);
        }
    }

private:
    int m_in = -1;
    int m_out = -1;
    std::vector<pid_t> m_pids;
};

// Apertium's stages as they answer a text the way `apertium -u` does: a tagger that has read no
// other text (it carries context from one text into the next), started ahead by startTagger(), the
// other stages kept warm, all fed and read by a minimal harness with blocking calls. The floor for
// an offline answer that reads as Apertium's own run.
class FreshTaggerPipeline {
public:
    explicit FreshTaggerPipeline(const QList<PipelineStage>& stages) {
        for (qsizetype i = 0; i < stages.size(); ++i) {
            if (ApertiumMode::KeepsState(stages[i])) {
                m_head = std::make_unique<BarePipeline>(stages.mid(0, i));
                m_tagger = stages[i];
                m_tail = std::make_unique<BarePipeline>(stages.mid(i + 1));
                return;
            }
        }
    }

    bool valid() const { return m_head && m_tail; }

    // A new tagger process for the next text, in place of the one before.
    void startTagger() { m_fresh = std::make_unique<BarePipeline>(QList<PipelineStage>{m_tagger}); }

    // `piece` through the stages and the tagger startTagger() started; empty when a stage is gone.
    QByteArray translate(const QByteArray& piece) {
        if (!valid() || !m_fresh)
            return QByteArray();
        const QByteArray analysis = m_head->translate(piece);
        const QByteArray tagged = analysis.isEmpty() ? QByteArray() : m_fresh->translate(analysis);
        return tagged.isEmpty() ? QByteArray() : m_tail->translate(tagged);
    }

private:
    std::unique_ptr<BarePipeline> m_head;
    std::unique_ptr<BarePipeline> m_tail;
    std::unique_ptr<BarePipeline> m_fresh;
    PipelineStage m_tagger;
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// KiB of a memory field of /proc/<pid>/<file> ("VmRSS:" in status, "Pss:" in smaps_rollup).
inline double kibibytes(qint64 pid, const char* file, const QByteArray& field) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}
