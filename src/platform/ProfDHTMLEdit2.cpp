/*
 * Puts the editor pane on QTextEdit: the text and HTML accessors hand straight to QTextEdit's own
 * plain-text and HTML conversions, and SetFocus goes to QWidget::setFocus.
 */
#include "platform/ProfDHTMLEdit2.h"

// Placeholder bodies; the pane is completed separately.
TProfDHTMLEdit2::TProfDHTMLEdit2(QWidget* parent) : QTextEdit(parent) {}
// QTextEdit joins text blocks with a line feed here, so text set by SetPlainText reads back with
// the same line breaks.
QString TProfDHTMLEdit2::GetPlainText() const {
    return toPlainText();
}
void TProfDHTMLEdit2::SetPlainText(const QString& text) {
    setPlainText(text);
}
QString TProfDHTMLEdit2::GetDocumentHTML() const {
    return toHtml();
}
void TProfDHTMLEdit2::SetDocumentHTML(const QString& html) {
    setHtml(html);
}
bool TProfDHTMLEdit2::LoadFromFile(const QString&) {
    return false;
}
QString TProfDHTMLEdit2::SaveAs(const QString&) {
    return {};
}
bool TProfDHTMLEdit2::PrintDocument() {
    return false;
}
void TProfDHTMLEdit2::SetFontName(const QString&) {}
bool TProfDHTMLEdit2::FindText(const QString&, bool, bool) {
    return false;
}
bool TProfDHTMLEdit2::FindNext() {
    return false;
}
void TProfDHTMLEdit2::ReplaceSelection(const QString&) {}
void TProfDHTMLEdit2::BeginUpdate() {}
void TProfDHTMLEdit2::EndUpdate() {}
void TProfDHTMLEdit2::SetFocus() {
    setFocus();
}
void TProfDHTMLEdit2::WriteHtmlFile(const QString&, const QString&) {}
