/*
 * Drives the two speaker buttons through a speech backend made on the first press that has text to
 * read. toggle() decides what each press does: stop, refuse with a reason, make and start the
 * engine, or read at once. While the engine starts, m_waiting holds the press, and stateChanged()
 * calls read() once the engine reports Ready or Speaking. m_reading names the pane being read or
 * awaited, and m_heard keeps a late Ready from an earlier reading from ending the new one. Every
 * change ends in refresh(), which redraws the buttons, and failures leave through problem() with a
 * text from problemText().
 */
#include "gui/ListenControl.h"
#include "platform/LanguageText.h"

#include "gui/SystemSpeech.h"
#include "gui/AppIdentity.h"
#include "translation/TranslationMessages.h"

#include <QToolButton>

namespace {
// The packages that bring what is missing, named in the messages.
constexpr const char* PluginPackage = "qt6-speech-speechd-plugin";
constexpr const char* ServicePackage = "speech-dispatcher";
constexpr const char* VoicePackage = "speech-dispatcher-espeak-ng";
} // namespace

// Each entry is "key=text"; MessageText::fill fills the %s marks in order, so strListenNoVoiceTip
// takes the button's tip first and the language name second, as refresh() passes them.
QStringList ListenControl::messageDefaults() {
    return {
        QStringLiteral("strListenStop=Stop reading aloud"),
        QStringLiteral("strListenNoEngine=No speech engine is available to read the text aloud. Install "
                       "the package %s, then start Parlivo again."),
        QStringLiteral("strListenNoVoice=No %s voice is installed to read the text aloud. Install the "
                       "package %s, then start Parlivo again."),
        QStringLiteral("strListenNoAnswer=The speech service (speech-dispatcher) does not answer, so the "
                       "text cannot be read aloud now. Try again in a moment."),
        QStringLiteral("strListenNoEngineTip=%s: no speech engine is installed"),
        QStringLiteral("strListenNoVoiceTip=%s: no %s voice is installed"),
        QStringLiteral("strListenNoAnswerTip=%s: the speech service does not answer"),
        QStringLiteral("strListenCannotStart=The speech service (speech-dispatcher) cannot start: it cannot "
                       "write to %s, where its socket and log go. Make that folder writable (or set "
                       "XDG_RUNTIME_DIR to one that is), then start Parlivo again."),
        QStringLiteral("strListenNoAudio=No sound output was found (no sound device or sound server), so "
                       "the text cannot be read aloud. Connect a sound device or start the sound server, "
                       "then start Parlivo again."),
        QStringLiteral("strListenNotPlayed=The speech service (speech-dispatcher) did not play the text. "
                       "Check that the sound output works, then start Parlivo again."),
        QStringLiteral("strListenCannotStartTip=%s: the speech service cannot start"),
        QStringLiteral("strListenNoSoundTip=%s: no sound output")};
}

// Picks the message by state alone; every state not named in the switch falls to the missing-voice
// message.
QString ListenControl::problemText(SpeechBackend::State state, const QString& languageName,
                                   const QString& detail,
                                   const std::function<QString(const QString& key)>& message) {
    using State = SpeechBackend::State;
    switch (state) {
    // Both missing-engine states share one message and differ only in the package filled in:
    // NoPlugin names PluginPackage, NoService names ServicePackage.
    case State::NoPlugin:
    case State::NoService:
        return MessageText::fill(
            message(QStringLiteral("strListenNoEngine")),
            {QLatin1String(state == State::NoPlugin ? PluginPackage : ServicePackage)});
    case State::NoAnswer:
        return message(QStringLiteral("strListenNoAnswer"));
    case State::CannotStart:
        // The engine's detail fills the one %s, the folder the message says cannot be written.
        return MessageText::fill(message(QStringLiteral("strListenCannotStart")), {detail});
    case State::NoAudio:
        return message(QStringLiteral("strListenNoAudio"));
    case State::NotPlayed:
        return message(QStringLiteral("strListenNotPlayed"));
    // Two marks, filled in order: the pane's language name, then VoicePackage.
    default:
        return MessageText::fill(message(QStringLiteral("strListenNoVoice")),
                                         {languageName, QLatin1String(VoicePackage)});
    }
}

// No engine is made here, so opening the window starts no speech service.
ListenControl::ListenControl(ListenPanes panes, QObject* parent)
    : QObject(parent), m_panes(std::move(panes)) {}

// The engine ends with the members; what it reports while it ends (the reading stopping) reaches
// no one.
ListenControl::~ListenControl() {
    // m_backend is destroyed after the icons declared below it, so a stateChanged call during its
    // destruction would make refresh() touch members already gone.
    if (m_backend)
        m_backend->disconnect(this);
}

// Any language but English gets the strSpanish name.
QString ListenControl::languageName(int pane) const {
    return m_panes.message(m_panes.language(pane) == QLocale::English ? QStringLiteral("strEnglish")
                                                                      : QStringLiteral("strSpanish"));
}

// m_backend must exist: read() runs only after toggle() made it, and refresh() asks only in Ready
// or Speaking, which an absent engine never reports.
std::optional<SpeechVoice> ListenControl::voice(int pane) const {
    const QLocale::Language wanted = m_panes.language(pane);
    return chooseVoice(m_backend->voices(wanted), readingLocale(wanted));
}

void ListenControl::toggle(int pane) {
    using State = SpeechBackend::State;
    // Any other index is ignored, so m_panes.buttons is only ever indexed with 0 or 1.
    if (pane != 0 && pane != 1)
        return;
    if (m_reading == pane) {
        // The second press stops, also while the engine is still starting.
        m_reading = -1;
        // Clearing m_waiting makes a later Ready from the starting engine read nothing.
        m_waiting = false;
        if (m_backend)
            m_backend->stop();
        refresh();
        return;
    }
    // The button does not stay pressed when nothing is read.
    if (m_backend && SpeechBackend::unavailable(m_backend->state())) {
        refresh();
        reportUnavailable(pane);
        return;
    }
    // An empty pane makes no engine at all.
    if (m_panes.text(pane).trimmed().isEmpty()) {
        refresh();
        return;
    }
    if (!m_backend) {
        // The factory, when set, decides what engine is made; the connection is made once, with
        // the engine.
        m_backend = m_factory ? m_factory() : std::make_unique<SystemSpeech>();
        connect(m_backend.get(), &SpeechBackend::stateChanged, this, &ListenControl::stateChanged);
    }
    // Set before the switch so refresh() already shows this pane as the one being read while the
    // engine starts.
    m_reading = pane;
    switch (m_backend->state()) {
    case State::Idle:
        // m_waiting is set before start(), so a state change reported from within start() finds
        // the press waiting.
        m_waiting = true;
        refresh();
        m_backend->start();
        break;
    // A start already under way is not repeated; the new pane simply takes over the wait.
    case State::Starting:
        m_waiting = true;
        refresh();
        break;
    default:
        // A running engine reads at once; while the other pane is being read, read() hands the
        // engine the new text.
        read(pane);
    }
}

void ListenControl::read(int pane) {
    const std::optional<SpeechVoice> chosen = voice(pane);
    const QString text = m_panes.text(pane);
    // The text may have emptied while the engine started. Either way the button is released, but
    // only a missing voice is reported.
    if (!chosen || text.trimmed().isEmpty()) {
        m_reading = -1;
        refresh();
        if (!chosen)
            reportUnavailable(pane);
        return;
    }
    // Set again because read() is also reached from stateChanged().
    m_reading = pane;
    // The reading may end only after Speaking has been seen for this text.
    m_heard = false;
    m_backend->say(text, *chosen);
    refresh();
}

void ListenControl::stateChanged(SpeechBackend::State state) {
    using State = SpeechBackend::State;
    // Starting itself keeps the wait going.
    if (m_waiting && state != State::Starting) {
        // The engine the press was waiting for is up, or cannot be.
        m_waiting = false;
        // Any other end of the wait falls through to the failure check below.
        if (state == State::Ready || state == State::Speaking) {
            read(m_reading);
            return;
        }
    }
    if (SpeechBackend::unavailable(state)) {
        // The start, or the reading, failed: the button comes back to rest and the press hears why.
        const int pane = m_reading;
        m_reading = -1;
        refresh();
        if (pane >= 0)
            reportUnavailable(pane);
        return;
    }
    // Example: pane 0 is being read and pane 1 is pressed; read(1) clears m_heard, so the Ready
    // from pane 0's stop leaves m_reading at 1, Speaking sets m_heard, and the next Ready sets
    // m_reading to -1.
    if (state == State::Speaking && m_reading >= 0)
        m_heard = true;
    // The end of the reading; a stop of an earlier one, which may come after the new one was
    // asked for, comes before the engine is heard reading the new one.
    if (state == State::Ready && m_reading >= 0 && m_heard)
        m_reading = -1;
    refresh();
}

void ListenControl::reportUnavailable(int pane) {
    // Without an engine the state counts as Idle, which problemText() turns into the missing-voice
    // message.
    const SpeechBackend::State state = m_backend ? m_backend->state() : SpeechBackend::State::Idle;
    Q_EMIT problem(
        problemText(state, languageName(pane), m_backend ? m_backend->detail() : QString(), m_panes.message));
}

void ListenControl::refresh() {
    using State = SpeechBackend::State;
    // Without an engine both buttons are drawn as in Idle: at rest, with no note.
    const State state = m_backend ? m_backend->state() : State::Idle;
    for (int pane : {0, 1}) {
        QToolButton* b = m_panes.buttons[size_t(pane)];
        if (!b)
            continue;
        const bool reading = m_reading == pane;
        // The first button's picture, read before any setIcon call, becomes the resting picture of
        // both buttons.
        if (m_listenIcon.isNull())
            m_listenIcon = b->icon();
        // The theme's stop icon, with the application's own picture as fallback, is made once, the
        // first time a button shows a reading.
        if (reading && m_stopIcon.isNull())
            m_stopIcon =
                QIcon::fromTheme(QStringLiteral("media-playback-stop"), AppIdentity::picture("listen-stop"));
        b->setIcon(reading ? m_stopIcon : m_listenIcon);
        b->setChecked(reading);
        // The tip says what a press does now, or why it cannot read; the hint itself stays the
        // language file's, and so does the accessible name.
        const auto tip = [&](const char* key, QStringList values) {
            // The button's current tool tip fills the first %s, ahead of the values each tip
            // message adds.
            values.prepend(b->toolTip());
            return MessageText::fill(m_panes.message(QLatin1String(key)), values);
        };
        // Checks run in order, so a reading button always shows the stop text; the note stays
        // empty when a press would simply read.
        QString note;
        if (reading)
            note = m_panes.message(QStringLiteral("strListenStop"));
        else if (state == State::NoPlugin || state == State::NoService)
            note = tip("strListenNoEngineTip", {});
        else if (state == State::NoAnswer)
            note = tip("strListenNoAnswerTip", {});
        else if (state == State::CannotStart)
            note = tip("strListenCannotStartTip", {});
        else if (state == State::NoAudio || state == State::NotPlayed)
            note = tip("strListenNoSoundTip", {});
        else if ((state == State::Ready || state == State::Speaking) && !voice(pane))
            note = tip("strListenNoVoiceTip", {languageName(pane)});
        // The note goes into the "stateHint" property; the tool tip itself is left as it is.
        b->setProperty("stateHint", note);
        // The tip callback is optional; when given, the accessible description follows the tip
        // shown.
        if (m_panes.tip)
            b->setAccessibleDescription(m_panes.tip(b));
    }
}

#include "moc_ListenControl.cpp"
