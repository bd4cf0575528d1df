/*
 * Drives the two speaker buttons through a speech backend that the first press makes and that
 * lives as long as this object. `m_reading` holds the pane being read or waited for. `m_waiting`
 * is set while the engine starts: Toggle calls Start, and stateChanged reads the pane once the
 * state leaves Starting. `m_heard` makes a Ready count as the end only after this reading was
 * heard Speaking. Refresh redraws every button from these fields and the backend's state, and each
 * path ends by calling it.
 */
#include "app/ListenControl.h"

#include "app/SystemSpeech.h"
#include "app/frm_Main.h"
#include "platform/AppIdentity.h"
#include "platform/Dialogs.h"
#include "platform/ProfDHTMLEdit2.h"
#include "settings/Settings.h"
#include "translation/TranslationMessages.h"

#include <QToolButton>

namespace {
// The packages that bring what is missing, named in the messages.
constexpr const char* LibraryPackage = "libqt6texttospeech6";
constexpr const char* PluginPackage = "qt6-speech-speechd-plugin";
constexpr const char* ServicePackage = "speech-dispatcher";
constexpr const char* VoicePackage = "speech-dispatcher-espeak-ng";
} // namespace

QStringList ListenControl::MessageDefaults() {
    return {QStringLiteral("strListenStop=Stop reading aloud"),
            QStringLiteral("strListenNoEngine=No speech engine is available to read the text aloud. Install "
                           "the package %s, then start Parlivo again."),
            QStringLiteral("strListenNoVoice=No %s voice is installed to read the text aloud. Install the "
                           "package %s, then start Parlivo again."),
            QStringLiteral("strListenNoAnswer=The speech service (speech-dispatcher) does not answer, so the "
                           "text cannot be read aloud now. Try again in a moment."),
            QStringLiteral("strListenNoEngineTip=%s: no speech engine is installed"),
            QStringLiteral("strListenNoVoiceTip=%s: no %s voice is installed"),
            QStringLiteral("strListenNoAnswerTip=%s: the speech service does not answer")};
}

// As a child of the window, this object is destroyed with it, so `m_window` stays valid for its
// whole life.
ListenControl::ListenControl(TfrmMain& window) : QObject(&window), m_window(window) {}

// The engine ends with the members; what it reports while it ends (the reading stopping) reaches
// no one.
ListenControl::~ListenControl() {
    // The members, and with them the backend, are destroyed after this body runs; disconnecting
    // first keeps the backend's last signals from reaching stateChanged on an object that is going
    // away.
    if (m_backend)
        m_backend->disconnect(this);
}

QToolButton* ListenControl::button(int pane) const {
    // Pane 0 is the source button; any other value gives the result button.
    return pane == 0 ? m_window.btnListen : m_window.btnListen2;
}

QLocale::Language ListenControl::language(int pane) const {
    const bool fromEnglish = m_window.AppSettings().Direction == TranslationDirection::EnglishToSpanish;
    // For example, with EnglishToSpanish, pane 0 gives (true == true), so English, and pane 1
    // gives Spanish; in the other direction the two are swapped.
    return (pane == 0) == fromEnglish ? QLocale::English : QLocale::Spanish;
}

QString ListenControl::languageName(int pane) const {
    return m_window.GetMsg(language(pane) == QLocale::English ? QStringLiteral("strEnglish")
                                                              : QStringLiteral("strSpanish"));
}

std::optional<SpeechVoice> ListenControl::voice(int pane) const {
    const QLocale::Language wanted = language(pane);
    // This needs `m_backend`: read runs only after Toggle has made it, and Refresh calls this only
    // in Ready or Speaking, which require a backend.
    return ChooseVoice(m_backend->Voices(wanted), ReadingLocale(wanted));
}

void ListenControl::Toggle(int pane) {
    using State = SpeechBackend::State;
    // Any other pane number is ignored.
    if (pane != 0 && pane != 1)
        return;
    if (m_reading == pane) {
        // The second press stops, also while the engine is still starting.
        m_reading = -1;
        m_waiting = false;
        if (m_backend)
            m_backend->Stop();
        Refresh();
        return;
    }
    // The button does not stay pressed when nothing is read.
    if (m_backend && SpeechBackend::Unavailable(m_backend->state())) {
        Refresh();
        reportUnavailable(pane);
        return;
    }
    TProfDHTMLEdit2* text = pane == 0 ? m_window.E1 : m_window.e2;
    // A pane that is empty or only whitespace starts nothing, and does not make the engine either.
    if (text->GetPlainText().trimmed().isEmpty()) {
        Refresh();
        return;
    }
    if (!m_backend) {
        // The backend is made and connected once; later presses reuse it.
        m_backend = m_factory ? m_factory() : std::make_unique<SystemSpeech>();
        connect(m_backend.get(), &SpeechBackend::StateChanged, this, &ListenControl::stateChanged);
    }
    // Pressing the other pane's button while one is being read simply moves `m_reading` to the new
    // pane.
    m_reading = pane;
    switch (m_backend->state()) {
    case State::Idle:
        m_waiting = true;
        Refresh();
        m_backend->Start();
        break;
    case State::Starting:
        m_waiting = true;
        Refresh();
        break;
    // The unusable states were handled above, so here the engine is up and the pane is read at
    // once.
    default:
        read(pane);
    }
}

void ListenControl::read(int pane) {
    const std::optional<SpeechVoice> chosen = voice(pane);
    // The text is fetched again because the pane may have changed while the engine was starting.
    const QString text = (pane == 0 ? m_window.E1 : m_window.e2)->GetPlainText();
    if (!chosen || text.trimmed().isEmpty()) {
        m_reading = -1;
        Refresh();
        if (!chosen)
            reportUnavailable(pane);
        return;
    }
    m_reading = pane;
    // For example: pane 0 is Speaking, and pane 1 is pressed. `m_heard` is cleared, so the Ready
    // from pane 0's stop leaves `m_reading` at 1. The following Speaking sets `m_heard`, and the
    // next Ready ends pane 1's reading.
    m_heard = false;
    m_backend->Say(text, *chosen);
    Refresh();
}

void ListenControl::stateChanged(SpeechBackend::State state) {
    using State = SpeechBackend::State;
    // Only the first state after Starting settles a waiting press: a failure clears the reading
    // and explains why.
    if (m_waiting && state != State::Starting) {
        // The engine the press was waiting for is up, or cannot be.
        m_waiting = false;
        const int pane = m_reading;
        if (state == State::Ready || state == State::Speaking) {
            read(pane);
        } else {
            m_reading = -1;
            Refresh();
            reportUnavailable(pane);
        }
        return;
    }
    if (state == State::Speaking && m_reading >= 0)
        m_heard = true;
    // The end of the reading; a stop of an earlier one, which may come after the new one was
    // asked for, comes before the engine is heard reading the new one.
    if (state == State::Ready && m_reading >= 0 && m_heard)
        m_reading = -1;
    Refresh();
}

void ListenControl::reportUnavailable(int pane) {
    using State = SpeechBackend::State;
    // With no backend, the state is taken as Idle, which falls through to the no-voice message.
    const State state = m_backend ? m_backend->state() : State::Idle;
    QString text;
    if (state == State::NoLibrary || state == State::NoPlugin || state == State::NoService) {
        // Each missing layer names its own package: library, plug-in, or service.
        const char* package = state == State::NoLibrary  ? LibraryPackage
                              : state == State::NoPlugin ? PluginPackage
                                                         : ServicePackage;
        text = TranslationMessages::Fill(m_window.GetMsg(QStringLiteral("strListenNoEngine")),
                                         {QLatin1String(package)});
    } else if (state == State::NoAnswer) {
        text = m_window.GetMsg(QStringLiteral("strListenNoAnswer"));
    } else {
        text = TranslationMessages::Fill(m_window.GetMsg(QStringLiteral("strListenNoVoice")),
                                         {languageName(pane), QLatin1String(VoicePackage)});
    }
    Dialogs::showMessage(&m_window, AppIdentity::title(), text);
}

void ListenControl::Refresh() {
    using State = SpeechBackend::State;
    const State state = m_backend ? m_backend->state() : State::Idle;
    for (int pane : {0, 1}) {
        QToolButton* b = button(pane);
        if (!b)
            continue;
        const bool reading = m_reading == pane;
        // The listen icon is captured from the first button found, before any button's icon has
        // been replaced, and then serves both buttons.
        if (m_listenIcon.isNull())
            m_listenIcon = b->icon();
        // The stop icon is made only when a reading is first shown, from the theme with the
        // program's own picture as the fallback.
        if (reading && m_stopIcon.isNull())
            m_stopIcon =
                QIcon::fromTheme(QStringLiteral("media-playback-stop"), AppIdentity::picture("listen-stop"));
        b->setIcon(reading ? m_stopIcon : m_listenIcon);
        b->setChecked(reading);
        // The tip says what a press does now, or why it cannot read; the hint itself stays the
        // language file's, and so does the accessible name.
        QString note;
        if (reading) {
            note = m_window.GetMsg(QStringLiteral("strListenStop"));
        } else if (state == State::NoLibrary || state == State::NoPlugin || state == State::NoService) {
            note = TranslationMessages::Fill(m_window.GetMsg(QStringLiteral("strListenNoEngineTip")),
                                             {b->toolTip()});
        } else if (state == State::NoAnswer) {
            note = TranslationMessages::Fill(m_window.GetMsg(QStringLiteral("strListenNoAnswerTip")),
                                             {b->toolTip()});
        } else if ((state == State::Ready || state == State::Speaking) && !voice(pane)) {
            note = TranslationMessages::Fill(m_window.GetMsg(QStringLiteral("strListenNoVoiceTip")),
                                             {b->toolTip(), languageName(pane)});
        }
        // Only the hint property and the accessible description are set; the button's own tooltip
        // text is passed into the messages as `%s`.
        b->setProperty("stateHint", note);
        b->setAccessibleDescription(TfrmMain::ToolTipText(b));
    }
}

#include "moc_ListenControl.cpp"
