/*
 * Carries out one pane's file and clipboard commands through the Dialogs helpers and the pane's
 * own load, write and replace methods. The instances of both panes hold the same Shared record, so
 * a folder chosen in Open or Save becomes the starting folder of the next dialog in either pane.
 * Every dialog hands the focus back to the source pane when it closes. Paste and autoPaste go
 * through the ClipboardBridge, and on the result pane pasted text is also recorded as the last
 * translation.
 */
#include "gui/PaneActions.h"

#include "gui/AppIdentity.h"
#include "gui/ClipboardBridge.h"
#include "gui/Dialogs.h"
#include "gui/MainMessages.h"
#include "gui/TranslationPane.h"
#include "platform/ControlCharacters.h"
#include "platform/ErrorReport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PaneActions::Shared::Shared(ClipboardBridge& bridge, QWidget* parentWindow, TranslationPane* source)
    : clipboard(bridge), window(parentWindow), sourcePane(source),
      folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
    // Falls back to the home folder when the platform gives no documents folder, or gives one that
    // is not an existing directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
}

PaneActions::PaneActions(TranslationPane* pane, Role role, Shared& shared)
    : QObject(pane), m_pane(pane), m_role(role), m_shared(shared) {}

void PaneActions::open() {
    using MainMessages::text;
    Dialogs::FileRequest request;
    request.parent = m_shared.window;
    request.title = text(QStringLiteral("strOpenTitle"));
    request.folder = m_shared.folder;
    request.filter = text(QStringLiteral("strTextFiles")) + QStringLiteral("|*.txt|") +
                     text(QStringLiteral("strHtmlFiles")) + QStringLiteral("|*.html;*.htm|") +
                     text(QStringLiteral("strAllFiles")) + QStringLiteral("|*");
    request.defaultSuffix = QStringLiteral("txt");
    const QString fileName = Dialogs::getFileName(request);
    // The focus comes back before the cancel check, so the source pane gets it whether or not a
    // file was picked.
    m_shared.sourcePane->setFocus();
    if (fileName.isEmpty())
        return;
    m_shared.folder = QFileInfo(fileName).absolutePath();
    std::optional<QString> content = TranslationPane::readFileText(fileName);
    // When the file cannot be read as text, Open stops here and the pane keeps its old text.
    if (!content)
        return;
    // A program file or one with NUL bytes is not what the user meant to open; when it is, its
    // control characters are shown as such rather than silently dropped.
    if (const qsizetype at = ControlCharacters::first(*content); at >= 0) {
        // The first control character as a four-digit upper-case code: a character 0x1 at offset 7
        // gives "U+0001", and the question shows it with the file name and the offset 7.
        const QString code =
            QStringLiteral("U+%1").arg(uint(content->at(at).unicode()), 4, 16, QChar(u'0')).toUpper();
        const QString question = text(QStringLiteral("strBinaryFile"),
                                      {QDir::toNativeSeparators(fileName), code, QString::number(at)});
        const bool load = Dialogs::ask(m_shared.window, AppIdentity::title(), question);
        m_shared.sourcePane->setFocus();
        if (!load)
            return;
        *content = ControlCharacters::shown(*content);
    }
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    m_pane->loadText(*content, suffix == u"htm" || suffix == u"html");
    // The pane shows its document again, with the ContentTypeMeta line appended to the HTML it now
    // holds.
    m_pane->showHtml(m_pane->documentHtml() + ContentTypeMeta);
}

void PaneActions::save() {
    // An empty pane does not open the dialog at all.
    if (m_pane->toPlainText().isEmpty())
        return;
    using MainMessages::text;
    Dialogs::FileRequest request;
    request.save = true;
    request.parent = m_shared.window;
    request.title = text(QStringLiteral("strSaveTitle"));
    request.folder = m_shared.folder;
    request.filter = text(QStringLiteral("strHtmlFiles")) + QStringLiteral("|*.html;*.htm|") +
                     text(QStringLiteral("strTextFiles")) + QStringLiteral("|*.txt");
    request.defaultSuffix = QStringLiteral("html");
    // The dialog writes the index of the file type the user picked here; index 0 is the HTML
    // entry, listed first in the filter above.
    int filter = 0;
    request.chosenFilter = &filter;
    const QString fileName = Dialogs::getFileName(request);
    m_shared.sourcePane->setFocus();
    if (fileName.isEmpty())
        return;
    m_shared.folder = QFileInfo(fileName).absolutePath();
    // A refused write is shown here; nothing is thrown out of the click.
    ErrorReport::tryOrShow([&] {
        if (savesAsHtml(fileName, filter))
            TranslationPane::writeHtmlFile(fileName, m_pane->documentHtml());
        else
            TranslationPane::writeTextFile(fileName, m_pane->toPlainText());
    });
}

// The name's suffix wins over the picked type: "notes.txt" saves text even with the HTML type
// picked, and "notes.md" saves HTML only when type 0 was picked.
bool PaneActions::savesAsHtml(const QString& fileName, int chosenFilter) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return true;
    if (suffix == u"txt")
        return false;
    return chosenFilter == 0;
}

void PaneActions::clear() {
    m_pane->replaceText(QString());
}

void PaneActions::copy() {
    m_shared.clipboard.copy(m_pane->exactText());
}

void PaneActions::paste() {
    const QString text = m_shared.clipboard.pasteText();
    if (m_role == Role::Result) {
        // Nothing to paste leaves the result as it is; pasted text stands as the translation.
        if (text.isEmpty())
            return;
        m_shared.clipboard.setLastTranslation(text);
    }
    m_pane->replaceText(text);
}

void PaneActions::autoPaste() {
    // autoPaste is given the pane's current text and returns replacement text only when it has
    // something new; when it returns none, the pane is left untouched.
    if (const std::optional<QString> text = m_shared.clipboard.autoPasteText(m_pane->exactText()))
        m_pane->replaceText(*text);
}

void PaneActions::print() {
    m_pane->printDocument();
}
