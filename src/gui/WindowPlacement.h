#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QSplitter;
class QWidget;

// Where the main window opens and what of its place is kept: its place and size when not
// maximized, whether it is maximized, and the split between the panes ([General] WindowGeometry,
// WindowMaximized, PaneHeights). Only what the user changed is written, on close.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // `settingsFile` is read when the window is placed and written when it closes.
    WindowPlacement(QWidget* window, QSplitter* panes, QString settingsFile);

    // The size the window opens at without a saved one.
    static constexpr QSize DefaultSize{528, 545};

    // Places the window before it is first shown, fitted into the available area of a screen.
    void restore();
    // Notes the place the window is shown at, so that only changes are written.
    void shown();
    // Writes what changed since the window was shown (on close). A refused write is shown.
    void save();
    // `frame` moved and if need be shrunk so that it lies inside `available`, its top first.
    static QRect fitWithin(QRect frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString placementText(QSize* panes, bool* maximized) const;
    QWidget* m_window;
    QSplitter* m_panes;
    QString m_file;
    bool m_shown = false;
    QString m_shownGeometry;
    QSize m_shownPanes;
    bool m_shownMaximized = false;
    QRect m_normalGeometry; // the place and size when last neither maximized nor full screen
    QBasicTimer m_normalPlaceTimer;
    static constexpr int NormalPlaceSettleMs = 300;
    static constexpr int TitleBarAllowance = 30; // kept free above the window for its title bar
};
