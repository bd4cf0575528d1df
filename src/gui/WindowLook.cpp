#include "gui/WindowLook.h"

#include "gui/AppIdentity.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace WindowLook {

QFont baseFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    return font;
}

void apply(QWidget* window) {
    window->setFont(baseFont());
    window->setPalette(QApplication::palette());
    // A window without an icon of its own shows the application's; the icon is set here only
    // where the application has none.
    if (QApplication::windowIcon().isNull())
        window->setWindowIcon(AppIdentity::icon());
}

namespace {

// Watches a window for its first paint and runs the work once the event loop is back, or when
// the latest time has come.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::function<void()> work, int latestMs)
        : QObject(window), m_work(std::move(work)) {
        window->installEventFilter(this);
        m_latest.setSingleShot(true);
        connect(&m_latest, &QTimer::timeout, this, &FirstPaintWatch::run);
        m_latest.start(latestMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            m_latest.stop();
            QTimer::singleShot(0, this, &FirstPaintWatch::run);
        }
        return false;
    }

private:
    void run() {
        if (!m_work)
            return;
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> m_work;
    QTimer m_latest{this};
};

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> work, int latestMs) {
    new FirstPaintWatch(window, std::move(work), latestMs);
}

void centre(QWidget* window) {
    if (window->testAttribute(Qt::WA_Moved))
        return;
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

bool pressFocusedButton(QDialog* dialog, QKeyEvent* event) {
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier))
        return false;
    auto* button = qobject_cast<QPushButton*>(dialog->focusWidget());
    if (!button)
        return false;
    button->click();
    event->accept();
    return true;
}

// The desktop theme's picture where it has one, else the program's own. Without a desktop icon
// theme Qt names "hicolor", the theme every other one falls back on, which holds application icons
// only: looking an action up there reads its index and tries each of its folders to find nothing
// (on an X server without a desktop, two thirds of the instructions that make the main window).
QIcon picture(const char* themeName, const char* fallback) {
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QIcon::fallbackThemeName())
        return AppIdentity::picture(fallback);
    return QIcon::fromTheme(QLatin1String(themeName), AppIdentity::picture(fallback));
}

QLabel* captionLabel(QWidget* parent, const char* name) {
    auto* label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    // A font of its own, the window's base font in bold: a language's window font leaves it.
    QFont font = baseFont();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    label->setPalette(palette);
    return label;
}

QToolButton* paneButton(QWidget* parent, const char* name, const char* theme, const char* fallback,
                        const QKeySequence& shortcut) {
    auto* button = named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setShortcut(shortcut);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(picture(theme, fallback));
    return button;
}

} // namespace WindowLook
