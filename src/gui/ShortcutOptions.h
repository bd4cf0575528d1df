#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QKeySequenceEdit;
class QLabel;
class QPushButton;
class WindowTexts;

// What the Options page knows of the global shortcut that translates the selection. The
// application provides it (the desktop services hold the shortcut); without one the page shows
// the editor alone.
class ShortcutHost {
public:
    virtual ~ShortcutHost() = default;
    // Takes `sequence` ("Ctrl+Alt+T"; empty: none) in place of the shortcut held.
    virtual void apply(const QString& sequence) = 0;
    // Why the shortcut does not work, in the interface language; empty when it does or none is set.
    virtual QString problem() const = 0;
    // Where Parlivo cannot hold a global shortcut itself, the command to bind in the desktop's own
    // keyboard settings ("parlivo --selection"); empty where it can.
    virtual QString manualCommand() const = 0;
    // Whether the page can add that command to the desktop's keyboard settings (GNOME).
    virtual bool canAddToDesktop() const = 0;
    // Adds it on `sequence`; what went wrong, as the tools said it, or nothing.
    virtual std::optional<QString> addToDesktop(const QString& sequence) = 0;

    // The application's host, while there is one.
    static ShortcutHost* current();
    static void setCurrent(ShortcutHost* host);
};

// The global shortcut on the General page of Options: "Translate the selection with", a key
// sequence editor (one chord; empty: no shortcut), what is wrong with the shortcut, and where
// Parlivo cannot hold one, the command to bind and a button that adds it on GNOME.
class ShortcutOptions : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutOptions(QWidget* parent = nullptr);

    void retranslate(const WindowTexts& texts);
    QList<QWidget*> focusOrder() const;

    // As the settings file holds it: "Ctrl+Alt+T", empty for none.
    QString sequence() const;
    void setSequence(const QString& sequence);
    QKeySequenceEdit* editor() const { return m_editor; }
    // Shows the host's state again (after a change of the shortcut or of the language).
    void showState();

private:
    void addToDesktop();

    QLabel* m_label = nullptr;
    QKeySequenceEdit* m_editor = nullptr;
    QLabel* m_stateLabel = nullptr;
    QPushButton* m_desktopButton = nullptr;
    QString m_result; // what the last press of the desktop button gave, shown under the state
};
