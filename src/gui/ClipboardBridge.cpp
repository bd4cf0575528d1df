#include "gui/ClipboardBridge.h"

#include "settings/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// The system clipboard's text when it holds text; nothing when it holds none (or a picture).
std::optional<QString> clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
} // namespace

ClipboardBridge::ClipboardBridge(const Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

void ClipboardBridge::copy(const QString& plainText) {
    m_buffer = plainText;
    publish(plainText);
}

void ClipboardBridge::copyTranslation(const QString& text) {
    m_lastTranslation = text;
    copy(text);
}

void ClipboardBridge::forgetTranslation() {
    m_lastTranslation.clear();
    m_buffer.clear();
}

void ClipboardBridge::publish(const QString& plainText) {
    if (!m_settings.systemClipboard())
        return;
    m_lastCopy = plainText;
    QGuiApplication::clipboard()->setText(plainText);
}

QString ClipboardBridge::pasteText() const {
    if (m_settings.systemClipboard()) {
        if (const std::optional<QString> text = clipboardText(); text && text != m_lastCopy)
            return *text;
    }
    return m_buffer;
}

std::optional<QString> ClipboardBridge::autoPasteText(const QString& paneText) {
    QString text = pasteText();
    // Text copied inside Parlivo (Ctrl+C in a pane) is not new to it.
    if (text != m_buffer && QGuiApplication::clipboard()->ownsClipboard())
        text = m_buffer;
    // Only new text goes in, once: not the last translation, not what the automatic paste has
    // already dealt with, not what the pane already holds.
    if (text.isEmpty() || text == m_lastAutoPaste)
        return std::nullopt;
    m_lastAutoPaste = text;
    if (text == m_lastTranslation || text == paneText)
        return std::nullopt;
    return text;
}
