/*
 * Builds the Help menu's four items and names them for the language files. Options and About are
 * forwarded as signals, while Visit Home and Contact Us open a URL here. Icons are set lazily: the
 * constructor records each action with its theme and fallback picture names in a shared list. The
 * first aboutToShow sets the icons and empties the list, so later openings do no work. Opening a
 * URL first checks that the desktop has a handler; if not, it shows the address in a warning the
 * user can copy.
 */
#include "gui/HelpMenu.h"

#include "BuildConfig.h"
#include "gui/AppIdentity.h"
#include "gui/DesktopServices.h"
#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainMessages.h"
#include "gui/WindowLook.h"

#include <QDesktopServices>
#include <QScreen>
#include <QUrlQuery>

#include <memory>

HelpMenu::HelpMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("pmHelp"));
    // The pictures are read when the menu first opens, not while the window is made.
    struct Picture {
        QAction* action;
        const char* theme;
        const char* fallback;
    };
    // Held by a shared pointer so that the list outlives the constructor inside the aboutToShow
    // lambda.
    auto pictures = std::make_shared<QList<Picture>>();
    const auto addItem = [this, pictures](const char* name, const char* theme, const char* fallback) {
        QAction* action = WindowLook::named(addAction(QString()), name);
        pictures->append({action, theme, fallback});
        return action;
    };
    m_optionsAction = addItem("miOptions", "preferences-system", "options");
    addSeparator();
    m_homePageAction = addItem("miWebSite", "go-home", "website");
    m_contactAction = addItem("miContactUs", "mail-message-new", "contact");
    addSeparator();
    m_aboutAction = addItem("miAbout", "help-about", "about");
    connect(this, &QMenu::aboutToShow, this, [pictures] {
        for (const Picture& picture : std::as_const(*pictures))
            picture.action->setIcon(WindowLook::picture(picture.theme, picture.fallback));
        // Emptied so that later openings of the menu skip the loop.
        pictures->clear();
    });
    connect(m_optionsAction, &QAction::triggered, this, &HelpMenu::optionsRequested);
    connect(m_homePageAction, &QAction::triggered, this, &HelpMenu::openHomePage);
    connect(m_contactAction, &QAction::triggered, this, &HelpMenu::writeToSupport);
    connect(m_aboutAction, &QAction::triggered, this, &HelpMenu::aboutRequested);
}

void HelpMenu::retranslate(const WindowTexts& texts) {
    texts.caption(m_optionsAction, QStringLiteral("Options"));
    texts.caption(m_homePageAction, QStringLiteral("Visit Home"));
    texts.caption(m_contactAction, QStringLiteral("Contact Us"));
    texts.caption(m_aboutAction, QStringLiteral("About"));
}

QPoint HelpMenu::positionFor(const QWidget* button) const {
    // Below the button; above it when the screen has no room below (a window that fills the
    // screen's height at a large scale factor).
    const QPoint below = button->mapToGlobal(QPoint(0, button->height() + 2));
    const QScreen* screen = button->screen();
    const int height = sizeHint().height();
    // bottom() is the last usable row, so bottom()+1 is the first row past it. Example: bottom
    // 1079, menu top 900 and height 200 give 1100 > 1080, so the menu opens 2 px above the button.
    if (screen && below.y() + height > screen->availableGeometry().bottom() + 1)
        return button->mapToGlobal(QPoint(0, -2 - height));
    return below;
}

void HelpMenu::popUpAt(const QWidget* button) {
    popup(positionFor(button));
    // Set after popup, so the highlight lands on Options once the menu is open.
    setActiveAction(m_optionsAction);
}

void HelpMenu::openExternally(const QUrl& url) {
    // Without a browser or mail program the click would do nothing visible; the message shows
    // the address so that it can be copied.
    if (DesktopServices::canOpen(url) && QDesktopServices::openUrl(url))
        return;
    // For a mail link only the address is shown, without the scheme or the subject query.
    const QString address = url.scheme() == u"mailto" ? url.path() : url.toString();
    Dialogs::showMessage(parentWidget(), AppIdentity::title(),
                         MainMessages::text(QStringLiteral("strNoProgramToOpen"), {address}),
                         Dialogs::MessageKind::Warning);
}

void HelpMenu::openHomePage() {
    openExternally(QUrl(QLatin1String(BuildConfig::HomePageUrl)));
}

QUrl HelpMenu::contactUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(BuildConfig::SupportMail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Question for Parlivo"));
    url.setQuery(query);
    return url;
}

void HelpMenu::writeToSupport() {
    openExternally(contactUrl());
}
