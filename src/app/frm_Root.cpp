/*
 * Base dialog that gives each window the shared Tahoma 12 px font and the application palette. It
 * keeps a guarded list of registered components tagged with a name and a vclClass, can make
 * coloured TPanel frames fill their background, and centres itself on the primary screen the first
 * time it is shown.
 */
#include "app/frm_Root.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

TfrmRoot::TfrmRoot(QWidget* parent) : QDialog(parent) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    setPalette(QApplication::palette());
    setProperty("vclClass", QStringLiteral("TForm"));
}

// metaObject() reports the most derived class with Q_OBJECT, so a subclass gets its own name.
QString TfrmRoot::ClassName() const {
    return QString::fromLatin1(metaObject()->className());
}

QList<QObject*> TfrmRoot::Components() const {
    QList<QObject*> result;
    result.reserve(m_components.size());
    // A QPointer becomes null when its object is destroyed, so those entries are skipped.
    for (const QPointer<QObject>& component : m_components) {
        if (component)
            result.append(component.data());
    }
    return result;
}

void TfrmRoot::registerComponent(QObject* component, const char* name, const char* vclClass) {
    component->setObjectName(QLatin1String(name));
    component->setProperty("vclClass", QLatin1String(vclClass));
    m_components.append(component);
}

void TfrmRoot::FixPanelBackgrounds() {
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (QObject* component : Components()) {
        auto* panel = qobject_cast<QFrame*>(component);
        // Only QFrames tagged TPanel whose window colour differs from the palette's button colour
        // fill their background.
        if (panel && component->property("vclClass").toString() == u"TPanel" &&
            panel->palette().color(QPalette::Window) != buttonFace)
            panel->setAutoFillBackground(true);
    }
}

void TfrmRoot::showEvent(QShowEvent* event) {
    // Centring happens only once; later shows do not re-centre the window.
    if (!m_centred) {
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
