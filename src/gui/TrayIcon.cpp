/*
 * Builds the tray menu once, in the constructor, forwarding each action's triggered signal
 * straight to a TrayIcon signal, and makes the QSystemTrayIcon only on the first show() where the
 * desktop has a tray. available() answers from the file-level override when one is set, while
 * show() always asks the desktop. The constructor ends with retranslate(), so the captions exist
 * before any icon does.
 */
#include "gui/TrayIcon.h"

#include "gui/AppIdentity.h"
#include "gui/MainMessages.h"
#include "gui/WindowLook.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// Shared by all instances; empty until setAvailableForTesting() sets it, and reset to empty by
// passing nullopt.
std::optional<bool> availableOverride;
} // namespace

// The menu has no parent widget, so the unique_ptr owns it and it is deleted with the TrayIcon.
TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    m_menu->setObjectName(QStringLiteral("pmTray"));
    // Items start without a caption; retranslate() fills them in by key.
    const auto addItem = [this](const char* name) {
        return WindowLook::named(m_menu->addAction(QString()), name);
    };
    m_selectionAction = addItem("miTraySelection");
    m_clipboardAction = addItem("miTrayClipboard");
    m_menu->addSeparator();
    m_showAction = addItem("miTrayShow");
    m_optionsAction = addItem("miTrayOptions");
    m_menu->addSeparator();
    m_quitAction = addItem("miTrayQuit");
    connect(m_selectionAction, &QAction::triggered, this, &TrayIcon::translateSelectionRequested);
    connect(m_clipboardAction, &QAction::triggered, this, &TrayIcon::translateClipboardRequested);
    connect(m_showAction, &QAction::triggered, this, &TrayIcon::showRequested);
    connect(m_optionsAction, &QAction::triggered, this, &TrayIcon::optionsRequested);
    connect(m_quitAction, &QAction::triggered, this, &TrayIcon::quitRequested);
    retranslate();
}

// Defined here, where QMenu is a complete type, so the unique_ptr can delete it.
TrayIcon::~TrayIcon() = default;

bool TrayIcon::available() {
    return availableOverride ? *availableOverride : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setAvailableForTesting(std::optional<bool> available) {
    availableOverride = available;
}

void TrayIcon::show() {
    // Only a tray the desktop really has takes an icon; a stand-in answer shows none.
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Parented to this TrayIcon, so it is deleted with it; the m_icon check above keeps it to one
    // icon.
    m_icon = new QSystemTrayIcon(AppIdentity::icon(), this);
    m_icon->setToolTip(AppIdentity::title());
    m_icon->setContextMenu(m_menu.get());
    // A click (not the context menu) brings the window.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT showRequested();
    });
    m_icon->show();
}

bool TrayIcon::isShown() const {
    return m_icon && m_icon->isVisible();
}

void TrayIcon::retranslate() {
    const struct {
        QAction* action;
        const char* key;
    } items[] = {
        {m_selectionAction, "strTrayTranslateSelection"},
        {m_clipboardAction, "strTrayTranslateClipboard"},
        {m_showAction, "strTrayShow"},
        {m_optionsAction, "strTrayOptions"},
        {m_quitAction, "strTrayQuit"},
    };
    for (const auto& item : items)
        item.action->setText(MainMessages::text(QLatin1String(item.key)));
}

#include "moc_TrayIcon.cpp"
