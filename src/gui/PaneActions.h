#pragma once

#include <QObject>
#include <QString>

class ClipboardBridge;
class QWidget;
class TranslationPane;

// The commands of one pane: open a file (the source pane), save, clear, copy, paste, print. The
// file dialogs start in the folder Open or Save last used, shared by both panes.
class PaneActions : public QObject {
    Q_OBJECT
public:
    enum class Role { Source, Result };
    // What both panes' commands share.
    struct Shared {
        explicit Shared(ClipboardBridge& bridge, QWidget* parentWindow, TranslationPane* source);
        ClipboardBridge& clipboard;
        QWidget* window;              // parents the dialogs
        TranslationPane* sourcePane;  // has the focus again when a dialog closes
        QString folder;               // where the file dialogs start: the documents folder at first
    };

    PaneActions(TranslationPane* pane, Role role, Shared& shared);

    TranslationPane* pane() const { return m_pane; }

    // Reads a text or HTML file into the pane; a file with control characters is opened only
    // when the user says so, with the characters shown as symbols.
    void open();
    // Writes the pane as HTML or plain UTF-8 text (savesAsHtml); an empty pane has nothing to save.
    void save();
    void clear();
    void copy();
    void paste();
    void print();
    // The automatic paste: text new to the program replaces the pane's.
    void autoPaste();

    // Save writes HTML for .htm and .html, plain UTF-8 text for .txt, and for any other name what
    // the file type picked in the dialog says (0 HTML, 1 text).
    static bool savesAsHtml(const QString& fileName, int chosenFilter);

private:
    TranslationPane* m_pane;
    Role m_role;
    Shared& m_shared;
};

// The line the program writes at the head of every document it opens into a pane.
inline const QString ContentTypeMeta =
    QStringLiteral("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\" />");
