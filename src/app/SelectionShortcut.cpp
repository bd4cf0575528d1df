/*
 * Holds the global "translate selection" shortcut through the back-end chosen for the platform,
 * and registers itself as the current ShortcutHost while it lives. apply releases or replaces the
 * shortcut and signals stateChanged. The portal answers later through its own signals. Errors are
 * kept as a message name with its arguments, so problem() renders them in whatever interface
 * language is in force when asked. addToDesktop writes a GNOME custom keybinding through
 * gsettings, as a separate path.
 */
#include "app/SelectionShortcut.h"

#include "desktop/DesktopMessages.h"
#include "desktop/KeyChord.h"
#include "desktop/PortalShortcut.h"
#include "gui/MainMessages.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

// How long one gsettings call may take before it is given up (and ended).
constexpr int GsettingsTimeoutMs = 10000;

// Runs `arguments` (a program and its arguments, never a shell line); its standard output, or
// what went wrong.
std::optional<QString> runTool(const QStringList& arguments, QString* output = nullptr) {
    // `arguments` must hold at least the program name. Returns nullopt on success.
    QProcess process;
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));
    process.start();
    // Starting and finishing each get their own 10-second wait.
    if (!process.waitForStarted(GsettingsTimeoutMs))
        return process.errorString();
    if (!process.waitForFinished(GsettingsTimeoutMs)) {
        // A process that overruns is killed and waited for once more before its error is returned.
        process.kill();
        process.waitForFinished(GsettingsTimeoutMs);
        return process.errorString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // For example, a silent failure gives "gsettings exited with status 1".
        return error.isEmpty()
                   ? QStringLiteral("%1 exited with status %2").arg(arguments.first()).arg(process.exitCode())
                   : error;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return std::nullopt;
}

} // namespace

SelectionShortcut::Backend SelectionShortcut::backendFor(const QString& platformName) {
    if (platformName == QLatin1String("xcb"))
        return Backend::X11;
    // Both "wayland" and variants such as "wayland-egl" map to Portal; "offscreen" maps to None.
    if (platformName.startsWith(QLatin1String("wayland")))
        return Backend::Portal;
    return Backend::None;
}

SelectionShortcut::SelectionShortcut(Backend backend, const QString& display, const QDBusConnection& bus,
                                     QObject* parent)
    : QObject(parent), m_backend(backend), m_display(display), m_bus(bus) {
    ShortcutHost::setCurrent(this);
}

SelectionShortcut::~SelectionShortcut() {
    // It unregisters only if it is still the current host, so a host registered later is not
    // cleared.
    if (ShortcutHost::current() == this)
        ShortcutHost::setCurrent(nullptr);
}

QStringList SelectionShortcut::command() {
    if (AppPaths::layout() == AppPaths::Layout::Installed)
        return SelectionCommand();
    // Outside an installed layout, the program's own path is paired with the last word of
    // SelectionCommand().
    return {QCoreApplication::applicationFilePath(), SelectionCommand().constLast()};
}

void SelectionShortcut::fail(const char* messageName, const QStringList& args) {
    // Any failure leaves the shortcut not held.
    m_held = false;
    m_error = ShortcutError{messageName, args};
    Q_EMIT stateChanged();
}

void SelectionShortcut::apply(const QString& sequence) {
    // The previous error and hold are dropped before the new sequence is tried.
    m_sequence = sequence.trimmed();
    m_error.reset();
    m_held = false;
    switch (m_backend) {
    case Backend::None:
        break;
    case Backend::X11:
        if (!m_x11) {
            // The X11 object is made once and kept for later calls.
            m_x11 = std::make_unique<X11Shortcut>();
            connect(m_x11.get(), &X11Shortcut::activated, this, &SelectionShortcut::activated);
        }
        if (m_sequence.isEmpty()) {
            m_x11->Clear();
        } else if (std::optional<ShortcutError> error = m_x11->Set(m_sequence, m_display)) {
            // fail emits stateChanged itself, so returning here skips the second emit at the end.
            return fail(error->messageName, error->args);
        } else {
            m_held = true;
        }
        break;
    case Backend::Portal:
        // A new session for each shortcut; the old one is closed with its object.
        m_portal.reset();
        if (m_sequence.isEmpty())
            break;
        m_portal = std::make_unique<PortalShortcut>(m_bus);
        connect(m_portal.get(), &PortalShortcut::activated, this, &SelectionShortcut::activated);
        // These answers arrive after apply has returned, so `m_held` becomes true, or the error
        // appears, only then, each with its own stateChanged.
        connect(m_portal.get(), &PortalShortcut::bound, this, [this] {
            m_held = true;
            m_portalMissing = false;
            m_error.reset();
            Q_EMIT stateChanged();
        });
        connect(m_portal.get(), &PortalShortcut::refused, this,
                [this] { fail(DesktopMessages::ShortcutRefused, {m_sequence}); });
        connect(m_portal.get(), &PortalShortcut::unavailable, this, [this](const QString& reason) {
            // Only this path sets `m_portalMissing`, which is what makes manualCommand offer the
            // command; a later bind clears it.
            m_portalMissing = true;
            fail(DesktopMessages::ShortcutNoPortal, {reason});
        });
        m_portal->Bind(m_sequence, MainMessages::text(QStringLiteral("strTrayTranslateSelection")));
        break;
    }
    Q_EMIT stateChanged();
}

QString SelectionShortcut::problem() const {
    if (!m_error)
        return QString();
    // The text is built when asked, not when the error was stored.
    return DesktopMessages::Text(MainMessages::lookup(), m_error->messageName, m_error->args);
}

QString SelectionShortcut::manualCommand() const {
    return m_portalMissing ? CommandLineText(command()) : QString();
}

bool SelectionShortcut::canAddToDesktop() const {
    // The check is a case-insensitive substring test, so "ubuntu:GNOME" counts.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

std::optional<QString> SelectionShortcut::addToDesktop(const QString& sequence) {
    const std::optional<KeyChord> chord = ParseKeyChord(sequence);
    // A sequence that cannot be parsed is refused before any tool runs.
    if (!chord)
        return DesktopMessages::Text(MainMessages::lookup(), DesktopMessages::ShortcutInvalid, {sequence});
    const QString schema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
    QString existing;
    // The existing list is read first so that GnomeKeybindingCommands can add to it rather than
    // replace it.
    if (std::optional<QString> error = runTool({QStringLiteral("gsettings"), QStringLiteral("get"), schema,
                                                QStringLiteral("custom-keybindings")},
                                               &existing))
        return error;
    const QList<QStringList> calls = GnomeKeybindingCommands(
        existing,
        MainMessages::text(QStringLiteral("strTrayTranslateSelection")) + QStringLiteral(" (Parlivo)"),
        command(), GnomeAccelerator(*chord));
    // Calls run in order; the first failure stops the rest, and the calls already made stay in
    // effect.
    for (const QStringList& call : calls) {
        if (std::optional<QString> error = runTool(call))
            return error;
    }
    return std::nullopt;
}

#include "moc_SelectionShortcut.cpp"
