#include "gui/WindowPlacement.h"

#include "platform/ErrorReport.h"
#include "settings/SettingKeys.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace {

QList<int> numbers(const QString& text, qsizetype count) {
    QList<int> values;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        values.append(part.trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return values.size() == count ? values : QList<int>();
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window, QSplitter* panes, QString settingsFile)
    : QObject(window), m_window(window), m_panes(panes), m_file(std::move(settingsFile)) {
    window->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // A window manager may report the new size of a maximized window before its new state, so a
    // place is taken as the normal one once it has held for a moment in the normal state.
    if (watched == m_window) {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_window->isVisible())
            m_normalPlaceTimer.start(NormalPlaceSettleMs, this);
        if (event->type() == QEvent::WindowStateChange)
            m_normalPlaceTimer.stop();
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_normalPlaceTimer.timerId())
        return QObject::timerEvent(event);
    m_normalPlaceTimer.stop();
    if (!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        m_normalGeometry = m_window->geometry();
}

QRect WindowPlacement::fitWithin(QRect frame, const QRect& available) {
    // Never larger than the room, never with its top (the title bar) off it.
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

QString WindowPlacement::placementText(QSize* panes, bool* maximized) const {
    // The place the window has when it is not maximized: Qt's normalGeometry() knows it only
    // when the program maximized the window, not when the window manager did.
    const bool away = m_window->isMaximized() || m_window->isFullScreen() || m_window->isMinimized();
    const QRect client = away ? m_normalGeometry : m_window->geometry();
    const QList<int> sizes = m_panes->sizes();
    *panes = sizes.size() == 2 ? QSize(sizes[0], sizes[1]) : QSize();
    *maximized = m_window->isMaximized();
    return QStringLiteral("%1,%2,%3,%4").arg(client.left()).arg(client.top()).arg(client.width()).arg(client.height());
}

void WindowPlacement::restore() {
    // The size, place and pane split the user left it at, on a screen it is on, else the default
    // size in the middle of the primary screen; fitted into the screen's available area in both
    // cases (a scale factor of 2 on a small screen, a screen that is gone), title bar included.
    const QList<int> g = numbers(SettingKeys::readText(m_file, SettingKeys::WindowGeometry), 4);
    QRect saved = g.isEmpty() ? QRect() : QRect(g[0], g[1], g[2], g[3]);
    // A size far below what the window needs (a damaged value: a window manager keeps a window at
    // its minimum size) is no size to restore.
    const QSize least = m_window->minimumSizeHint() / 2;
    if (saved.width() < least.width() || saved.height() < least.height())
        saved = QRect();
    QScreen* screen = saved.isValid() ? QGuiApplication::screenAt(saved.center()) : nullptr;
    const bool onScreen = screen != nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame(0, TitleBarAllowance, 0, 0);
    // A place off every screen (a screen that is gone) keeps its size and comes to the middle.
    QRect outer = (saved.isValid() ? saved : QRect(QPoint(), DefaultSize)).marginsAdded(frame);
    if (!onScreen)
        outer.moveCenter(available.center());
    m_window->setGeometry(fitWithin(outer, available).marginsRemoved(frame));
    m_normalGeometry = m_window->geometry();
    if (const QList<int> panes = numbers(SettingKeys::readText(m_file, SettingKeys::PaneHeights), 2);
        !panes.isEmpty() && panes[0] > 0 && panes[1] > 0)
        m_panes->setSizes(panes);
    if (SettingKeys::readBool(m_file, SettingKeys::WindowMaximized))
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::shown() {
    m_shown = true;
    m_shownGeometry = placementText(&m_shownPanes, &m_shownMaximized);
}

void WindowPlacement::save() {
    // Only what the user changed since the window was shown, so that a settings file nobody
    // asked to change is never written.
    if (!m_shown)
        return;
    QSize panes;
    bool maximized = false;
    const QString geometryText = placementText(&panes, &maximized);
    ErrorReport::tryOrShow([&] {
        if (geometryText != m_shownGeometry)
            SettingKeys::writeText(m_file, SettingKeys::WindowGeometry, geometryText);
        if (panes != m_shownPanes && panes.isValid())
            SettingKeys::writeText(m_file, SettingKeys::PaneHeights,
                                   QStringLiteral("%1,%2").arg(panes.width()).arg(panes.height()));
        if (maximized != m_shownMaximized)
            SettingKeys::writeBool(m_file, SettingKeys::WindowMaximized, maximized);
    });
    m_shownGeometry = geometryText;
    m_shownPanes = panes;
    m_shownMaximized = maximized;
}
