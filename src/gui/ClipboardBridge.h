#pragma once

#include <QObject>
#include <QString>

#include <optional>

class Settings;

// The panes' Copy and Paste and the automatic copy and paste: the program's own copy buffer and,
// with [General] SystemClipboard on, the system clipboard. Paste tells what another program put
// on the clipboard after Parlivo's last copy from Parlivo's own copies.
class ClipboardBridge : public QObject {
    Q_OBJECT
public:
    explicit ClipboardBridge(const Settings& settings, QObject* parent = nullptr);

    // What Copy last took (or the automatic copy last put there).
    QString copyBuffer() const { return m_buffer; }
    // The buffer's text without a copy: nothing goes to the system clipboard.
    void setCopyBuffer(const QString& text) { m_buffer = text; }
    // A copy the user made: into the buffer and, with SystemClipboard on, onto the clipboard.
    void copy(const QString& plainText);
    // A translation (or a word chosen for it) copied automatically: it also stands as the last
    // translation, which the automatic paste never takes back.
    void copyTranslation(const QString& text);
    // A failed translation copies nothing: the buffer and the last translation become empty.
    void forgetTranslation();
    // Text the user pasted into the result pane stands as the last translation.
    void setLastTranslation(const QString& text) { m_lastTranslation = text; }
    QString lastTranslation() const { return m_lastTranslation; }
    // What Paste puts in: the system clipboard's text when another program put it there after
    // Parlivo's last copy, else the buffer.
    QString pasteText() const;
    // What the automatic paste puts into a source pane holding `paneText`, when anything: only
    // text new to the program, once.
    std::optional<QString> autoPasteText(const QString& paneText);

    // With SystemClipboard on, `plainText` goes onto the system clipboard as Parlivo's own copy,
    // which Paste then does not take for another program's.
    void publish(const QString& plainText);

private:
    const Settings& m_settings;
    QString m_buffer;
    QString m_lastTranslation;
    std::optional<QString> m_lastCopy;      // what Parlivo last put on the system clipboard
    std::optional<QString> m_lastAutoPaste; // the text the automatic paste last dealt with
};
