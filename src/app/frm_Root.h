#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

// The base of every window of the program. Besides the design values every window shares (font,
// colour, centring, hints) it keeps the list of components the window owns, in creation order,
// the way the language files see a window: each entry carries its Name (objectName) and its
// class as the language files know it (the dynamic property "vclClass").
class TfrmRoot : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRoot(QWidget* parent = nullptr);

    // The class name that names this window's section in a language file.
    QString ClassName() const;
    QString Name() const { return objectName(); }
    // The components the window owns, however deeply nested, in the order they were made.
    // Destroyed components drop out.
    QList<QObject*> Components() const;

    template <class T> T* AddComponent(T* component, const char* name, const char* vclClass) {
        registerComponent(component, name, vclClass);
        return component;
    }

protected:
    // Panels with a colour of their own paint it themselves; the dialogs run this first.
    void FixPanelBackgrounds();
    void showEvent(QShowEvent* event) override;

private:
    void registerComponent(QObject* component, const char* name, const char* vclClass);
    QList<QPointer<QObject>> m_components;
    bool m_centred = false;
};
