#include "app/DesktopWiring.h"

#include "app/SelectionShortcut.h"
#include "desktop/ParlivoService.h"
#include "gui/HistoryController.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainWindow.h"
#include "gui/SelectionPopup.h"
#include "gui/TranslationController.h"
#include "settings/Settings.h"
#include "settings/TranslationSetup.h"
#include "translation/LanguageRecognition.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

DesktopWiring::DesktopWiring(MainWindow& window, QObject* parent)
    : QObject(parent), m_window(window), m_session(std::make_unique<TranslationSession>()) {
    // Errors on the bus in the interface language in force, read from its file when one is made.
    auto messages = [](const QString& name) {
        return InterfaceLanguage::file().text(QLatin1String(MainWindow::LanguageSection), name);
    };
    // Each call takes the settings in force then: the window reads them after it is shown, and
    // Options changes them while the program runs.
    m_service = std::make_unique<ParlivoService>(
        keptInHistory(
            SessionBackend(*m_session, [&window] { return TranslationOptionsFrom(window.settings()); })),
        messages);
    // An empty or "auto" language of a call is recognised when the option is on, and is the saved
    // direction's source when it is off.
    m_service->SetAutoLanguage([&window](const QString& text) -> std::optional<Language> {
        if (window.settings().recogniseDirection())
            return LanguageRecognition::LanguageOf(LanguageRecognition::Recognise(text));
        return LanguagesOf(window.settings().direction()).from;
    });
    connect(m_service.get(), &ParlivoService::showRequested, this, [this] { Perform(SingleInstance::Verb::Show); });
    connect(m_service.get(), &ParlivoService::selectionRequested, this,
            [this] { Perform(SingleInstance::Verb::Selection); });
    connect(m_service.get(), &ParlivoService::clipboardRequested, this,
            [this] { Perform(SingleInstance::Verb::Clipboard); });
}

DesktopWiring::~DesktopWiring() = default;

ServiceBackend DesktopWiring::keptInHistory(ServiceBackend backend) {
    // Each Translate call is answered from the window's history when the same text, direction
    // and engine is there, as the window answers; otherwise the engine's answer is kept, with the
    // engine that made it and whether the offline engine stepped in, which only the session's
    // Finished() tells.
    auto ask = [this, translate = std::move(backend.translate)](
                   const QString& text, Language from, Language to, ServiceBackend::Translated done) {
        struct Made {
            TranslationSession::Engine engine = TranslationSession::Engine::Web;
            bool fallback = false;
            QMetaObject::Connection connection;
        };
        auto made = std::make_shared<Made>();
        made->connection = connect(m_session.get(), &TranslationSession::Finished, this,
                                   [made](const QString&, TranslationSession::Engine engine, bool fallback) {
                                       made->engine = engine;
                                       made->fallback = fallback;
                                   });
        translate(text, from, to,
                  [this, text, from, made, done = std::move(done)](
                      const QString& translation, const std::optional<TranslationError>& error) {
                      disconnect(made->connection);
                      if (!error)
                          m_window.history()->keep(TrimControls(text), translation, from, made->engine,
                                                   made->fallback);
                      done(translation, error);
                  });
    };
    backend.translate = [this, ask](const QString& text, Language from, Language to,
                                    ServiceBackend::Translated done) {
        HistoryController* history = m_window.history();
        if (!history->answers()) {
            ask(text, from, to, std::move(done));
            return;
        }
        const Engine engine = TranslationOptionsFrom(m_window.settings()).engine;
        history->lookup(TrimControls(text), from, engine, this,
                        [ask, text, from, to, done = std::move(done)](const std::optional<HistoryHit>& hit) {
                            if (hit)
                                done(hit->result, std::nullopt);
                            else
                                ask(text, from, to, done);
                        });
    };
    return backend;
}

bool DesktopWiring::Start(SingleInstance::Verb verb) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const std::optional<QString> error = m_service->Register(bus);
    // Off the start-up path: the window is shown first.
    QTimer::singleShot(0, this, [this] {
        if (!m_shortcut)
            StartShortcut();
    });
    if (!error)
        return true;
    // Another instance claimed the name since this one looked: it takes the verb.
    if (bus.isConnected() && SingleInstance::HandOver(bus, verb).handedOver())
        return false;
    std::fprintf(stderr, "parlivo: the D-Bus service is not available: %s\n", qPrintable(*error));
    return true;
}

void DesktopWiring::Perform(SingleInstance::Verb verb) {
    switch (verb) {
    case SingleInstance::Verb::Show:
        bringToFront();
        break;
    case SingleInstance::Verb::Selection:
        popup()->popUpFor(SelectionPopup::selectionMode());
        break;
    case SingleInstance::Verb::Clipboard:
        popup()->popUpFor(QClipboard::Clipboard);
        break;
    }
}

void DesktopWiring::StartShortcut(std::unique_ptr<SelectionShortcut> shortcut) {
    m_shortcut = shortcut ? std::move(shortcut)
                          : std::make_unique<SelectionShortcut>(
                                SelectionShortcut::backendFor(QGuiApplication::platformName()));
    connect(m_shortcut.get(), &SelectionShortcut::activated, this,
            [this] { Perform(SingleInstance::Verb::Selection); });
    connect(m_shortcut.get(), &SelectionShortcut::stateChanged, this, &DesktopWiring::showShortcutProblem);
    // The problem is said again in the language the user picks.
    m_window.installEventFilter(this);
    m_shortcut->apply(m_window.settings().selectionShortcut());
}

void DesktopWiring::showShortcutProblem() {
    const QString problem = m_shortcut->problem();
    if (problem.isEmpty())
        m_window.statusBar()->clearMessage();
    else
        m_window.statusBar()->showMessage(problem);
    m_problemShown = problem;
}

bool DesktopWiring::eventFilter(QObject* watched, QEvent* event) {
    // Only while the status line still shows it: a later message has taken its place otherwise.
    if (event->type() == QEvent::LanguageChange && m_shortcut && !m_problemShown.isEmpty() &&
        m_window.statusBar()->currentMessage() == m_problemShown)
        showShortcutProblem();
    return QObject::eventFilter(watched, event);
}

SelectionPopup* DesktopWiring::popup() {
    if (!m_popup) {
        m_popup = std::make_unique<SelectionPopup>(m_window.settings());
        // Open in the main window: the popup's texts go into the panes, in its direction.
        connect(m_popup.get(), &SelectionPopup::openRequested, this,
                [this](const QString& source, const QString& translation, TranslationDirection direction) {
                    bringToFront();
                    m_window.translation()->showTranslation(source, translation, direction);
                });
        // The popup's translations are kept in the history as the window's are.
        connect(m_popup.get(), &SelectionPopup::translated, this,
                [this](const QString& source, const QString& translation, Language from, Engine engine,
                       bool fallback) {
                    if (HistoryController* history = m_window.history())
                        history->keep(source, translation, from, engine, fallback);
                });
    }
    return m_popup.get();
}

void DesktopWiring::bringToFront() {
    m_window.show();
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.raise();
    m_window.activateWindow();
}

#include "moc_DesktopWiring.cpp"
