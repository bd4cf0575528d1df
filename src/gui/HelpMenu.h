#pragma once

#include <QMenu>
#include <QPoint>
#include <QUrl>

class WindowTexts;

// The Help menu: Options, Visit Home, Contact Us, About. Visit Home and Contact Us open the home
// page and a mail to support; without a program to open them the address is shown to copy.
class HelpMenu : public QMenu {
    Q_OBJECT
public:
    explicit HelpMenu(QWidget* parent);

    void retranslate(const WindowTexts& texts);
    // Pops up below `button`, or above it when the screen has no room below, the first item
    // highlighted, so Enter runs it straight away (Alt+H, Enter).
    void popUpAt(const QWidget* button);
    QPoint positionFor(const QWidget* button) const;
    static QUrl contactUrl();
    void openHomePage();
    void writeToSupport();

Q_SIGNALS:
    void optionsRequested();
    void aboutRequested();

private:
    void openExternally(const QUrl& url);
    QAction* m_optionsAction = nullptr;
    QAction* m_homePageAction = nullptr;
    QAction* m_contactAction = nullptr;
    QAction* m_aboutAction = nullptr;
};
