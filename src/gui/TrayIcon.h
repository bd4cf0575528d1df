#pragma once

#include <QObject>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The icon in the desktop's system tray, where the desktop has one, with its menu: Translate
// selection, Translate clipboard, Show Parlivo, Options, Quit. Each item, and a click on the
// icon (Show), is reported by a signal; doing it is the business of whoever listens.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a system tray; setAvailableForTesting() stands in for the desktop.
    static bool available();
    // nullopt: ask the desktop again.
    static void setAvailableForTesting(std::optional<bool> available);

    // Puts the icon in the tray when the desktop has one; without a tray nothing is shown.
    void show();
    // The icon is in the tray.
    bool isShown() const;
    // The menu's captions in the interface language in force; read also without a tray, so the
    // language files carry them.
    void retranslate();
    QMenu* menu() const { return m_menu.get(); }

Q_SIGNALS:
    void translateSelectionRequested();
    void translateClipboardRequested();
    void showRequested();
    void optionsRequested();
    void quitRequested();

private:
    std::unique_ptr<QMenu> m_menu; // a menu of its own: it has no window to belong to
    QAction* m_selectionAction = nullptr;
    QAction* m_clipboardAction = nullptr;
    QAction* m_showAction = nullptr;
    QAction* m_optionsAction = nullptr;
    QAction* m_quitAction = nullptr;
    QSystemTrayIcon* m_icon = nullptr; // made by show() where the desktop has a tray
};
