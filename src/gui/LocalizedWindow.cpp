/*
 * Gives every program window its shared look and behaviour and attaches its language components.
 * The constructor sets a fixed 12-pixel font, the application palette and, where the application
 * has none, an icon. showEvent() centres the window on the primary screen the first time it is
 * shown, unless it was already moved. AddFormLangRes() and AddMsgLangRes() create the form and
 * message resources with matching settings against "English.ini"; the message resource is also
 * remembered for MsgLangRes().
 */
#include "gui/LocalizedWindow.h"

#include "gui/SMLFormLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "gui/AppIdentity.h"
#include "platform/ErrorReport.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

LocalizedWindow::LocalizedWindow(const char* languageSection, QWidget* parent)
    : QDialog(parent), m_languageSection(QLatin1String(languageSection)) {
    QFont font(QStringLiteral("Tahoma"));
    // Pixels, not points, so the text height does not follow the screen's resolution.
    font.setPixelSize(12);
    setFont(font);
    setPalette(QApplication::palette());
    // A window without an icon of its own shows the application's; the icon is set here only where
    // the application has none.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(AppIdentity::icon());
}

bool LocalizedWindow::PressFocusedButton(QKeyEvent* event) {
    // Other keys, and Enter held with Ctrl, Alt or Shift, are left to the caller.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier))
        return false;
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    // The key counts as handled even when the focus is on no push button.
    event->accept();
    return true;
}

void LocalizedWindow::showEvent(QShowEvent* event) {
    // A window placed before it is shown (the main window's saved place) stays where it was put.
    if (!m_centred && !testAttribute(Qt::WA_Moved)) {
        m_centred = true;
        QScreen* screen = QApplication::primaryScreen();
        if (screen) {
            const QRect available = screen->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(available.center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

TsmlFormLangRes* LocalizedWindow::AddFormLangRes(const QStringList& stringProperties,
                                          const QStringList& ignoreControls) {
    // The component name starts the resource's keys in the language files.
    auto* resource = AddComponent(new TsmlFormLangRes(this), "smlFormLangRes1");
    resource->setLangFileName(QStringLiteral("English.ini"));
    resource->setAutoCreateMode(false);
    resource->setAddBracket(false);
    // Empty strings are skipped for controls, while the message resource below keeps them.
    resource->setIgnoreEmptyString(true);
    resource->setStringProperties(stringProperties);
    resource->setStringsProperties({QStringLiteral("Tabs")});
    resource->setIgnoreControls(ignoreControls);
    resource->setIgnoreFormCaption(true);
    // Activated last, after every setting is in place.
    resource->setActive(true);
    return resource;
}

TsmlMsgLangRes* LocalizedWindow::AddMsgLangRes(const QStringList& messages) {
    auto* resource = AddComponent(new TsmlMsgLangRes(this), "smlMsgLangRes1");
    resource->setLangFileName(QStringLiteral("English.ini"));
    resource->setAutoCreateMode(false);
    resource->setAddBracket(false);
    resource->setIgnoreEmptyString(false);
    resource->setMsgList(messages);
    resource->setActive(true);
    m_msgLangRes = resource;
    return resource;
}

void LocalizedWindow::RunFormCreate(const std::function<void()>& formCreate) {
    // An exception from the handler is shown, and the constructor that called it carries on.
    ErrorReport::tryOrShow(formCreate);
}

#include "moc_LocalizedWindow.cpp"
