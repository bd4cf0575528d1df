// Reading a pane aloud: the voice for the pane's language, the speaker buttons against a stand-in
// speech engine, and the system's engine when it has nothing to speak with.
#include "gui/ListenControl.h"
#include "gui/Speech.h"
#include "gui/SpeechService.h"
#include "gui/SystemSpeech.h"
#include "gui/MainWindow.h"
#include "gui/TranslationPane.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "support/ScopedEnv.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <csignal>

namespace {

using State = SpeechBackend::State;

// Qt looks for its speech plug-ins once a process and keeps what it found: the test without them
// and those with them cannot share a process (ctest runs each test alone).
enum class PluginLookup { None, WithPlugins, WithoutPlugins };
PluginLookup pluginLookup = PluginLookup::None;

SpeechVoice voice(const char* name, const char* locale) {
    return {QLatin1String(name), QLocale(QLatin1String(locale))};
}

// Voices as espeak-ng gives them through speech-dispatcher, in its order.
const QList<SpeechVoice> EspeakVoices{
    voice("English (Caribbean)", "en_US"),      voice("English (Caribbean)+Adam", "en_US"),
    voice("English (America)", "en_US"),        voice("English (America)+Adam", "en_US"),
    voice("English (Scotland)", "en_GB"),       voice("English (Great Britain)", "en_GB"),
    voice("Spanish (Latin America)", "es_419"), voice("Spanish (Spain)+Max", "es_ES"),
    voice("Spanish (Spain)", "es_ES"),
};

TEST(VoiceChoice, ByTheLocaleThenTheLanguage) {
    const struct {
        const char* wanted;
        QList<SpeechVoice> voices;
        const char* chosen; // nullptr: none
    } rows[] = {
        {"en_US", EspeakVoices, "English (America)"}, // the exact locale, by name, not the engine's first
        {"en_GB", EspeakVoices, "English (Great Britain)"},
        {"es_ES", EspeakVoices, "Spanish (Spain)"}, // a plain voice before a variant of it
        {"es_419", EspeakVoices, "Spanish (Latin America)"},
        {"en_AU", EspeakVoices, "English (America)"},       // no Australian voice: any English one
        {"es_MX", EspeakVoices, "Spanish (Latin America)"}, // no Mexican voice: any Spanish one
        {"es_ES", {voice("Spanish (Spain)+Max", "es_ES")}, "Spanish (Spain)+Max"}, // only a variant
        {"es_ES", {voice("English (America)", "en_US")}, nullptr},                 // no voice of the language
        {"fr_FR", EspeakVoices, nullptr},
        {"en_US", {}, nullptr}, // an engine without voices
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.wanted);
        const std::optional<SpeechVoice> chosen = chooseVoice(row.voices, QLocale(QLatin1String(row.wanted)));
        ASSERT_EQ(chosen.has_value(), row.chosen != nullptr);
        if (chosen) {
            EXPECT_EQ(chosen->name, QLatin1String(row.chosen));
        }
    }
}

TEST(VoiceChoice, ReadingLocaleIsTheUsersCountryForTheirLanguage) {
    const struct {
        QLocale::Language language;
        const char* system;
        const char* reading;
    } rows[] = {
        {QLocale::English, "en_GB", "en_GB"}, {QLocale::English, "es_ES", "en_US"},
        {QLocale::Spanish, "es_MX", "es_MX"}, {QLocale::Spanish, "en_GB", "es_ES"},
        {QLocale::Spanish, "C", "es_ES"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.system);
        EXPECT_EQ(readingLocale(row.language, QLocale(QLatin1String(row.system))).name(),
                  QLatin1String(row.reading));
    }
}

// A speech engine the test drives: start() leaves it starting until the test says how it ends.
class FakeSpeech : public SpeechBackend {
public:
    QList<SpeechVoice> offered = EspeakVoices; // the voices the engine has once up
    int starts = 0;
    int stops = 0;
    QStringList said;
    QList<SpeechVoice> saidWith;
    QString problemDetail; // what detail() reports

    State state() const override { return m_state; }
    void start() override {
        ++starts;
        set(State::Starting);
    }
    QList<SpeechVoice> voices(QLocale::Language language) const override {
        if (m_state != State::Ready && m_state != State::Speaking)
            return {};
        QList<SpeechVoice> of;
        for (const SpeechVoice& v : offered)
            if (v.locale.language() == language)
                of.append(v);
        return of;
    }
    void say(const QString& text, const SpeechVoice& with) override {
        said.append(text);
        saidWith.append(with);
    }
    void stop() override { ++stops; }
    QString detail() const override { return problemDetail; }
    void set(State state) {
        m_state = state;
        Q_EMIT stateChanged(state);
    }

private:
    State m_state = State::Idle;
};

class Listen : public MainWindowFixture {
protected:
    MainWindow& start(const QByteArray& settingsText = "[General]\nDisplayLanguage=English\n") {
        dir.write(QStringLiteral("Parlivo.ini"), settingsText);
        MainWindow& w = createAndShow();
        w.listening()->setBackendFactory([this] {
            auto made = std::make_unique<FakeSpeech>();
            fake = made.get();
            return made;
        });
        w.sourcePane()->showPlainText(QStringLiteral("Good morning"));
        w.resultPane()->showPlainText(QStringLiteral("Buenos días"));
        return w;
    }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The button shows that a press stops the reading.
    static bool showsStop(QToolButton* button) {
        return button->isChecked() && MainWindow::toolTipText(button).startsWith(QStringLiteral("Stop"));
    }
    FakeSpeech* fake = nullptr;
};

TEST_F(Listen, TheEngineIsMadeByTheFirstPressNotWithTheWindow) {
    MainWindow& w = start();
    EXPECT_EQ(w.listening()->backend(), nullptr);
    w.sourcePane()->showPlainText(QStringLiteral("  \n"));
    click(child<QToolButton>(w, "btnListen"));
    EXPECT_EQ(w.listening()->backend(), nullptr) << "nothing to read";
    EXPECT_FALSE(child<QToolButton>(w, "btnListen")->isChecked());
    w.sourcePane()->showPlainText(QStringLiteral("Good morning"));
    click(child<QToolButton>(w, "btnListen"));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->starts, 1);
}

// Each pane is read in a voice of its language, which the direction gives.
TEST_F(Listen, EachPaneIsReadInAVoiceOfItsLanguage) {
    const struct {
        const char* direction; // [General] Direction
        int pane;
        const char* text;
        QLocale::Language language;
    } rows[] = {
        {"0", 0, "Good morning", QLocale::English},
        {"0", 1, "Buenos días", QLocale::Spanish},
        {"1", 0, "Good morning", QLocale::Spanish},
        {"1", 1, "Buenos días", QLocale::English},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.direction) + " " + std::to_string(row.pane));
        MainWindow& w = start(QStringLiteral("[General]\nDisplayLanguage=English\nDirection=%1\n")
                                .arg(QLatin1String(row.direction))
                                .toUtf8());
        QToolButton* button = row.pane == 0 ? child<QToolButton>(w, "btnListen") : child<QToolButton>(w, "btnListen2");
        click(button);
        ASSERT_NE(fake, nullptr);
        EXPECT_EQ(fake->state(), State::Starting);
        EXPECT_TRUE(showsStop(button)) << "a press while the engine starts cancels";
        EXPECT_TRUE(fake->said.isEmpty());
        fake->set(State::Ready);
        ASSERT_EQ(fake->said, QStringList{QString::fromUtf8(row.text)});
        EXPECT_EQ(fake->saidWith[0].locale.language(), row.language);
        EXPECT_TRUE(showsStop(button));
        fake->set(State::Speaking);
        fake->set(State::Ready);
        EXPECT_FALSE(button->isChecked()) << "read to the end";
        EXPECT_EQ(w.listening()->reading(), -1);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        window.reset();
        fake = nullptr;
    }
}

TEST_F(Listen, ASecondPressStops) {
    MainWindow& w = start();
    click(child<QToolButton>(w, "btnListen"));
    fake->set(State::Ready);
    fake->set(State::Speaking);
    EXPECT_TRUE(showsStop(child<QToolButton>(w, "btnListen")));
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen")), QStringLiteral("Stop reading aloud (Ctrl+Shift+L)"));
    EXPECT_EQ(child<QToolButton>(w, "btnListen")->accessibleName(), QStringLiteral("Listen")) << "named by what it does";
    click(child<QToolButton>(w, "btnListen"));
    EXPECT_EQ(fake->stops, 1);
    EXPECT_FALSE(child<QToolButton>(w, "btnListen")->isChecked());
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen")), QStringLiteral("Listen (Ctrl+Shift+L)"));
    fake->set(State::Ready);
    EXPECT_EQ(fake->said.size(), 1);

    // Stopped while the engine starts: nothing is read when it comes up.
    MainWindow& w2 = start();
    click(child<QToolButton>(w2, "btnListen2"));
    click(child<QToolButton>(w2, "btnListen2"));
    fake->set(State::Ready);
    EXPECT_TRUE(fake->said.isEmpty());
    EXPECT_FALSE(child<QToolButton>(w2, "btnListen2")->isChecked());
}

TEST_F(Listen, TheOtherPanesButtonReadsThatPaneInstead) {
    MainWindow& w = start();
    click(child<QToolButton>(w, "btnListen"));
    fake->set(State::Ready);
    fake->set(State::Speaking);
    click(child<QToolButton>(w, "btnListen2"));
    EXPECT_EQ(fake->said, (QStringList{QStringLiteral("Good morning"), QStringLiteral("Buenos días")}));
    EXPECT_FALSE(child<QToolButton>(w, "btnListen")->isChecked());
    EXPECT_TRUE(showsStop(child<QToolButton>(w, "btnListen2")));
    // The end of the first reading comes after the second was asked for; it does not end the second.
    fake->set(State::Ready);
    EXPECT_TRUE(showsStop(child<QToolButton>(w, "btnListen2")));
    fake->set(State::Speaking);
    fake->set(State::Ready);
    EXPECT_FALSE(child<QToolButton>(w, "btnListen2")->isChecked());
}

TEST_F(Listen, CtrlShiftLReadsTheSourceAndCtrlAltLTheResult) {
    MainWindow& w = start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.sourcePane()->setFocus();
    // A button's key clicks it as a mouse press would, after a short animation.
    QTest::keyClick(w.sourcePane(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake != nullptr; }, 2000));
    fake->set(State::Ready);
    QTest::keyClick(w.sourcePane(), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->said.size() == 2; }, 2000));
    EXPECT_EQ(fake->said, (QStringList{QStringLiteral("Good morning"), QStringLiteral("Buenos días")}));
    EXPECT_EQ(w.sourcePane()->toPlainText(), QStringLiteral("Good morning")) << "the keys do not clear or type";
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen2")), QStringLiteral("Stop reading aloud (Ctrl+Alt+L)"));
}

// What keeps the text from being read is said in the note beside the result, in the interface
// language, as soon as the engine knows it, and never in a message box; the tips say why the
// buttons cannot read.
TEST_F(Listen, WhatKeepsTheTextFromBeingReadIsInTheNote) {
    const struct {
        const char* language; // [General] DisplayLanguage
        State state;
        bool duringReading; // the engine fails after it began reading, not at its start
        bool spanishVoices;
        const char* note; // the pane's language, the package or the place filled in
        const char* tip;  // the result pane's tip, before its key
    } rows[] = {
        {"English", State::NoPlugin, false, true,
         "No speech engine is available to read the text aloud. Install the package "
         "qt6-speech-speechd-plugin, then start Parlivo again.",
         "Listen: no speech engine is installed"},
        {"English", State::NoService, false, true,
         "No speech engine is available to read the text aloud. Install the package speech-dispatcher, then "
         "start Parlivo again.",
         "Listen: no speech engine is installed"},
        {"English", State::NoAnswer, false, true,
         "The speech service (speech-dispatcher) does not answer, so the text cannot be read aloud now. Try "
         "again in a moment.",
         "Listen: the speech service does not answer"},
        {"English", State::CannotStart, false, true,
         "The speech service (speech-dispatcher) cannot start: it cannot write to /home/ann, where its "
         "socket "
         "and log go. Make that folder writable (or set XDG_RUNTIME_DIR to one that is), then start Parlivo "
         "again.",
         "Listen: the speech service cannot start"},
        {"English", State::NoAudio, true, true,
         "No sound output was found (no sound device or sound server), so the text cannot be read aloud. "
         "Connect a sound device or start the sound server, then start Parlivo again.",
         "Listen: no sound output"},
        {"English", State::NotPlayed, true, true,
         "The speech service (speech-dispatcher) did not play the text. Check that the sound output works, "
         "then start Parlivo again.",
         "Listen: no sound output"},
        {"English", State::Ready, false, false,
         "No Spanish voice is installed to read the text aloud. Install the package "
         "speech-dispatcher-espeak-ng, then start Parlivo again.",
         "Listen: no Spanish voice is installed"},
        {"Spanish", State::Ready, false, false,
         "No hay instalada ninguna voz en «Español» para leer el texto en voz alta. Instale el paquete "
         "speech-dispatcher-espeak-ng y vuelva a abrir Parlivo.",
         "Escuchar: no hay instalada ninguna voz en «Español»"},
        {"Spanish", State::NoService, false, true,
         "No hay ningún motor de voz para leer el texto en voz alta. Instale el paquete speech-dispatcher y "
         "vuelva a abrir Parlivo.",
         "Escuchar: no hay ningún motor de voz instalado"},
        {"Spanish", State::CannotStart, false, true,
         "El servicio de voz (speech-dispatcher) no puede iniciarse: no puede escribir en /home/ann, donde "
         "van "
         "su socket y su registro. Haga que esa carpeta admita escritura (o defina XDG_RUNTIME_DIR con una "
         "que "
         "la admita) y vuelva a abrir Parlivo.",
         "Escuchar: el servicio de voz no puede iniciarse"},
        {"Spanish", State::NoAudio, true, true,
         "No se ha encontrado ninguna salida de sonido (ningún dispositivo ni servidor de sonido), así que "
         "el "
         "texto no se puede leer en voz alta. Conecte un dispositivo de sonido o inicie el servidor de "
         "sonido y "
         "vuelva a abrir Parlivo.",
         "Escuchar: no hay salida de sonido"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(int(row.state)));
        MainWindow& w = start(
            QStringLiteral("[General]\nDisplayLanguage=%1\n").arg(QLatin1String(row.language)).toUtf8());
        messages.clear();
        click(child<QToolButton>(w, "btnListen2"));
        ASSERT_NE(fake, nullptr);
        fake->problemDetail = QStringLiteral("/home/ann");
        if (!row.spanishVoices)
            fake->offered.removeIf(
                [](const SpeechVoice& v) { return v.locale.language() == QLocale::Spanish; });
        if (row.duringReading) {
            fake->set(State::Ready);
            fake->set(State::Speaking);
            ASSERT_TRUE(child<QToolButton>(w, "btnListen2")->isChecked());
            EXPECT_TRUE(child<QLabel>(w, "labStatus")->toolTip().isEmpty());
        }
        fake->set(row.state);
        EXPECT_EQ(child<QLabel>(w, "labStatus")->toolTip().toStdString(), row.note);
        EXPECT_EQ(child<QLabel>(w, "labStatus")->palette().color(QPalette::WindowText), QColor(0xc0, 0x00, 0x00)) << "an error";
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMessageBox*>(top) && top->isVisible()) << "a message box is up";
        EXPECT_FALSE(child<QToolButton>(w, "btnListen2")->isChecked());
        EXPECT_EQ(w.listening()->reading(), -1);
        // The key as Qt names it in the interface language ("Control" in Spanish).
        const std::string tip =
            row.tip +
            (" (" + child<QToolButton>(w, "btnListen2")->shortcut().toString(QKeySequence::NativeText) + u')').toStdString();
        EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen2")).toStdString(), tip);
        EXPECT_EQ(child<QToolButton>(w, "btnListen2")->accessibleDescription().toStdString(), tip);
        // The source pane is English, which has voices: its tip says so only when nothing can read.
        EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen")).contains(u':'), row.state != State::Ready);
        // Pressed again, the note comes again at once, without a second start.
        w.translation()->clearNote();
        click(child<QToolButton>(w, "btnListen2"));
        EXPECT_EQ(child<QLabel>(w, "labStatus")->toolTip().toStdString(), row.note);
        EXPECT_FALSE(child<QToolButton>(w, "btnListen2")->isChecked());
        EXPECT_EQ(fake->starts, 1);
        EXPECT_EQ(fake->said.size(), row.duringReading ? 1 : 0);
        EXPECT_TRUE(messages.isEmpty());
        window.reset();
        fake = nullptr;
    }
}

TEST_F(Listen, TheTipsFollowTheDirection) {
    MainWindow& w = start();
    click(child<QToolButton>(w, "btnListen"));
    fake->offered.removeIf([](const SpeechVoice& v) { return v.locale.language() == QLocale::Spanish; });
    fake->set(State::Ready);
    fake->set(State::Speaking);
    fake->set(State::Ready);
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen")), QStringLiteral("Listen (Ctrl+Shift+L)"));
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen2")),
              QStringLiteral("Listen: no Spanish voice is installed (Ctrl+Alt+L)"));
    child<QRadioButton>(w, "rbChnToEng")->setChecked(true);
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen")),
              QStringLiteral("Listen: no Spanish voice is installed (Ctrl+Shift+L)"));
    EXPECT_EQ(MainWindow::toolTipText(child<QToolButton>(w, "btnListen2")), QStringLiteral("Listen (Ctrl+Alt+L)"));
}

// The system's engine, made to find nothing to speak with: it says so instead of waiting.
class SystemSpeechWithout : public ::testing::Test {
protected:
    static State startAndWait(SystemSpeech& speech) {
        speech.start();
        EXPECT_EQ(speech.state(), State::Starting);
        EXPECT_TRUE(QTest::qWaitFor([&] { return speech.state() != State::Starting; }, 60000));
        return speech.state();
    }
    QTemporaryDir tmp;
};

QList<qint64> processesWith(const QByteArray& marker);

TEST_F(SystemSpeechWithout, TheQtPlugin) {
    if (pluginLookup == PluginLookup::WithPlugins)
        GTEST_SKIP() << "an earlier test in this process found the speech plug-ins";
    pluginLookup = PluginLookup::WithoutPlugins;
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({tmp.path()});
    {
        SystemSpeech speech;
        EXPECT_EQ(startAndWait(speech), State::NoPlugin);
        EXPECT_TRUE(speech.voices(QLocale::English).isEmpty());
    }
    QCoreApplication::setLibraryPaths(paths);
}

TEST_F(SystemSpeechWithout, TheSpeechService) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    // No service at the address, and the one the library would start in its place is missing.
    ScopedEnv address("SPEECHD_ADDRESS",
                      "unix_socket:" + QFile::encodeName(tmp.filePath(QStringLiteral("none.sock"))));
    ScopedEnv command("SPEECHD_CMD", QFile::encodeName(tmp.filePath(QStringLiteral("no-speech-dispatcher"))));
    SystemSpeech speech;
    EXPECT_EQ(startAndWait(speech), State::NoService);
    speech.stop();
    speech.say(QStringLiteral("nothing"), {});
}

TEST_F(SystemSpeechWithout, AnAnswerFromTheService) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    // A service that takes the connection and never answers holds the engine's thread, not the
    // program: the engine counts as not answering after its time-out, and ends without waiting.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(tmp.filePath(QStringLiteral("silent.sock"))));
    ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(silent.fullServerName()));
    ScopedEnv command("SPEECHD_CMD", QFile::encodeName(tmp.filePath(QStringLiteral("no-speech-dispatcher"))));
    {
        SystemSpeech speech(200);
        EXPECT_EQ(startAndWait(speech), State::NoAnswer);
    }
    silent.close(); // the held thread now fails and ends by itself
}

// A stand-in for the service libspeechd starts (SPEECHD_CMD), in a runtime folder of the test's
// own: a bash script that starts `daemon` (a perl program, given the service's folder) in the
// background as the real one is started (named speech-dispatcher, with --spawn), then runs `then`.
class StandInService {
public:
    StandInService(const QTemporaryDir& tmp, const QByteArray& daemon, const QByteArray& then)
        : m_run(tmp.filePath(QStringLiteral("run"))) {
        QDir(tmp.path()).mkpath(QStringLiteral("run/speech-dispatcher/pid"));
        QFile::setPermissions(m_run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString spawner = tmp.filePath(QStringLiteral("speech-dispatcher"));
        QFile script(spawner);
        if (script.open(QIODevice::WriteOnly)) {
            // As the real service, one runs at a time: a second start (the library may try twice)
            // leaves at once.
            const QByteArray once = "open(my $l, \">\", \"$ARGV[0]/pid/lock\") or die; flock($l, 6) or exit 0; ";
            script.write("#!/bin/bash\ndir=\"$XDG_RUNTIME_DIR/speech-dispatcher\"\n"
                         "(exec -a speech-dispatcher perl -MIO::Socket::UNIX -e '" +
                         once + daemon + "' \"$dir\" --spawn) </dev/null >/dev/null 2>&1 &\n" + then + "\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        m_runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(m_run));
        m_command.emplace("SPEECHD_CMD", QFile::encodeName(spawner));
    }
    // What the environment of the stand-in's processes holds.
    QByteArray marker() const { return "XDG_RUNTIME_DIR=" + QFile::encodeName(m_run); }

private:
    QString m_run;
    ScopedEnv m_address{"SPEECHD_ADDRESS"};
    std::optional<ScopedEnv> m_runtime;
    std::optional<ScopedEnv> m_command;
};

// No process with `marker` in its environment remains within `seconds`; any that does is killed.
void expectNoneLeft(const QByteArray& marker, int seconds) {
    const bool gone = QTest::qWaitFor([&] { return processesWith(marker).isEmpty(); }, seconds * 1000);
    const QList<qint64> left = processesWith(marker);
    for (qint64 pid : left)
        ::kill(pid_t(pid), SIGKILL); // only what this test started
    EXPECT_TRUE(gone) << left.size() << " process(es) left";
}

// The service the library starts comes up only after the connection gave up on it (a slow
// machine): it is ended when it does, not left running unused.
TEST_F(SystemSpeechWithout, AServiceThatComesUpTooLate) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    if (QStandardPaths::findExecutable(QStringLiteral("perl")).isEmpty())
        GTEST_SKIP() << "perl is not installed";
    // No socket for the library, which gives up; the daemon writes its pid file a second later.
    const StandInService service(tmp,
                                 "sleep 1; open(my $f, \">\", \"$ARGV[0]/pid/speech-dispatcher.pid\") or die; "
                                 "print $f \"$$\\n\"; close($f); sleep 120",
                                 "exit 1");
    {
        SystemSpeech speech;
        EXPECT_EQ(startAndWait(speech), State::NoAnswer);
        EXPECT_EQ(speech.spawned().pid, 0) << "not up when the connection gave up";
    }
    expectNoneLeft(service.marker(), 20);
}

// The service the library starts takes the connection and never answers, so the engine's start
// holds its thread: when the engine goes, the service its start started is ended, and the held
// thread with it.
TEST_F(SystemSpeechWithout, AServiceThatHoldsTheConnection) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    if (QStandardPaths::findExecutable(QStringLiteral("perl")).isEmpty())
        GTEST_SKIP() << "perl is not installed";
    // The daemon listens at the socket, takes connections and never answers.
    const StandInService service(
        tmp,
        "my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => \"$ARGV[0]/speechd.sock\", "
        "Listen => 5) or die; open(my $f, \">\", \"$ARGV[0]/pid/speech-dispatcher.pid\") or die; "
        "print $f \"$$\\n\"; close($f); my @held; while (my $c = $s->accept) { push @held, $c }",
        "while [ ! -e \"$dir/pid/speech-dispatcher.pid\" ]; do sleep 0.05; done");
    {
        SystemSpeech speech(500);
        EXPECT_EQ(startAndWait(speech), State::NoAnswer);
        EXPECT_EQ(processesWith(service.marker()).size(), 1) << "the stand-in runs, holding the connection";
    }
    expectNoneLeft(service.marker(), 20);
}

// An unwritable home (a file, which no one, not even root, can make a folder in) or runtime folder:
// the service is installed but cannot make its socket's folder, and that place is named.
TEST_F(SystemSpeechWithout, AFolderTheServiceCanWrite) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    if (!SpeechService::installed(SpeechService::program(QProcessEnvironment::systemEnvironment())))
        GTEST_SKIP() << "speech-dispatcher is not installed";
    const QString file = tmp.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("run")));
    ASSERT_TRUE(QFile(tmp.filePath(QStringLiteral("run/speech-dispatcher"))).open(QIODevice::WriteOnly));
    const struct {
        const char* runtime; // XDG_RUNTIME_DIR under the temporary folder, nullptr: not set
        const char* home;
        const char* blocked; // the place named
    } rows[] = {
        {nullptr, "file", "file"},
        {"file", "home", "file"},
        {"run", "home", "run/speech-dispatcher"},
    };
    ScopedEnv noAddress("SPEECHD_ADDRESS");
    ScopedEnv noCommand("SPEECHD_CMD");
    ScopedEnv noCache("XDG_CACHE_HOME");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blocked);
        std::optional<ScopedEnv> runtime;
        if (row.runtime)
            runtime.emplace("XDG_RUNTIME_DIR", QFile::encodeName(tmp.filePath(QLatin1String(row.runtime))));
        else
            runtime.emplace("XDG_RUNTIME_DIR");
        ScopedEnv home("HOME", QFile::encodeName(tmp.filePath(QLatin1String(row.home))));
        SystemSpeech speech;
        EXPECT_EQ(startAndWait(speech), State::CannotStart);
        EXPECT_EQ(speech.detail(), tmp.filePath(QLatin1String(row.blocked)));
    }
}

// The live processes (not this one) whose environment holds `marker`: what a test's private speech
// service and its voice modules run with.
QList<qint64> processesWith(const QByteArray& marker) {
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(marker) ||
            !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        const QByteArray state = fields.mid(fields.lastIndexOf(')') + 2, 1);
        if (state != "Z" && state != "X")
            found.append(pid);
    }
    return found;
}

// The system's engine where no sound output is found (this machine has no sound device): the press
// comes back to rest within seconds with the reason in the note, and the service it started, which
// would hang on its way out, does not outlive the window.
TEST_F(Listen, WithoutSoundTheSystemsEngineSaysSoAndLeavesNoService) {
    if (pluginLookup == PluginLookup::WithoutPlugins)
        GTEST_SKIP() << "an earlier test in this process hid the speech plug-ins";
    pluginLookup = PluginLookup::WithPlugins;
    QTemporaryDir tmp;
    const QString run = tmp.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("run")) &&
                QDir(tmp.path()).mkpath(QStringLiteral("home")));
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A service of the test's own, away from any other.
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(run));
    ScopedEnv home("HOME", QFile::encodeName(tmp.filePath(QStringLiteral("home"))));
    ScopedEnv noAddress("SPEECHD_ADDRESS");
    ScopedEnv noCommand("SPEECHD_CMD");
    ScopedEnv noCache("XDG_CACHE_HOME");
    ScopedEnv noPulse("PULSE_SERVER");
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!SpeechService::installed(SpeechService::program(env)))
        GTEST_SKIP() << "speech-dispatcher is not installed";
    if (SpeechService::audioOutputFound(env))
        GTEST_SKIP() << "this machine has a sound output";
    const QByteArray marker = "XDG_RUNTIME_DIR=" + QFile::encodeName(run);
    ASSERT_TRUE(processesWith(marker).isEmpty());

    MainWindow& w = start();
    // The real engine, given all the time a loaded machine takes to start the service.
    w.listening()->setBackendFactory([] { return std::make_unique<SystemSpeech>(180000); });
    click(child<QToolButton>(w, "btnListen"));
    EXPECT_TRUE(showsStop(child<QToolButton>(w, "btnListen")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !child<QLabel>(w, "labStatus")->toolTip().isEmpty(); }, 240000));
    EXPECT_EQ(
        child<QLabel>(w, "labStatus")->toolTip(),
        QStringLiteral("No sound output was found (no sound device or sound server), so the text cannot "
                       "be read aloud. Connect a sound device or start the sound server, then start "
                       "Parlivo again."));
    EXPECT_FALSE(child<QToolButton>(w, "btnListen")->isChecked());
    EXPECT_EQ(w.listening()->reading(), -1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const auto* speech = qobject_cast<SystemSpeech*>(w.listening()->backend());
    ASSERT_NE(speech, nullptr);
    EXPECT_NE(speech->spawned().pid, 0) << "the press started the service";

    window.reset();
    expectNoneLeft(marker, 30);
}

} // namespace
