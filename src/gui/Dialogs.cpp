/*
 * Routes every modal wait through a replaceable hook. Each entry point calls its hook if one is
 * set; otherwise, on the offscreen platform, it returns the cancelled answer at once; only then
 * does it run a real Qt dialog. The hooks are function-local statics, created on first use and
 * shared by the getters and the setters. The file dialog also converts the program's
 * pipe-separated filters into Qt's form and keeps the default suffix in step with the filter the
 * user picks.
 */
#include "gui/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStringList>

namespace Dialogs {
namespace {
FileHook& fileHook() {
    static FileHook hook;
    return hook;
}
PrintHook& printHook() {
    static PrintHook hook;
    return hook;
}
MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}
MessageKindHook& messageKindHook() {
    static MessageKindHook hook;
    return hook;
}
QuestionHook& questionHook() {
    static QuestionHook hook;
    return hook;
}
ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}
// The offscreen platform has nobody to answer a modal dialog, so a real one would wait forever:
// there a message goes to the error stream and every question counts as cancelled.
bool nobodyToAsk() {
    return QGuiApplication::platformName() == u"offscreen";
}
} // namespace

// Reads the parts as description and pattern pairs, and a trailing description with no patterns is
// dropped. Example: "Text|*.txt;*.md|All|*" gives "Text (*.txt *.md);;All (*)".
QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        const QString description = parts[i].trimmed();
        // A description such as "Text (*.txt)" already carries its patterns, so they are not
        // appended a second time.
        if (description.endsWith(u'(' + patterns + u')'))
            filters << description;
        else
            filters << description + QStringLiteral(" (") + patterns + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QString getFileName(const FileRequest& request) {
    if (fileHook())
        return fileHook()(request);
    if (nobodyToAsk())
        return {};
    QFileDialog dialog(request.parent, request.title, request.folder, toQtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog accepts a typed name of a file that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The same converted list, kept to turn the filter the user picked back into an index. It
    // gives -1 if that filter is not in the list.
    const QStringList filters = toQtFilter(request.filter).split(QStringLiteral(";;"));
    // A name typed without a suffix gets the one of the file type shown ("note" saved as a text
    // document is note.txt).
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // Takes the first suffix after the opening bracket, so "Text (*.txt *.md)" gives "txt".
        // "All (*)" does not match and keeps the previous suffix.
        static const QRegularExpression firstSuffix(QStringLiteral("\\(\\*\\.(\\w+)"));
        const QRegularExpressionMatch match = firstSuffix.match(filter);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    // Cancelling, or accepting with no file selected, returns empty and leaves chosenFilter
    // untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (request.chosenFilter)
        *request.chosenFilter = int(filters.indexOf(dialog.selectedNameFilter()));
    return dialog.selectedFiles().constFirst();
}

bool print(QWidget* parent, QPrinter& printer) {
    if (printHook())
        return printHook()(parent, printer);
    if (nobodyToAsk())
        return false;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void showMessage(QWidget* parent, const QString& caption, const QString& text, MessageKind kind) {
    // The kind hook runs before and independently of the message hook, so a test can check the
    // icon while the text still goes to a hook or a real box.
    if (messageKindHook())
        messageKindHook()(kind);
    if (messageHook()) {
        messageHook()(caption, text);
        return;
    }
    if (nobodyToAsk()) {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
        return;
    }
    // The text can be selected and copied (an address to open by hand, an error to pass on).
    const QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                                   : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                                    : QMessageBox::Critical;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

bool ask(QWidget* parent, const QString& caption, const QString& text) {
    if (questionHook())
        return questionHook()(caption, text);
    if (nobodyToAsk())
        return false;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so Enter alone never confirms.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int execModal(QDialog& dialog) {
    if (modalHook())
        return modalHook()(dialog);
    // Returns what a user closing the dialog would give.
    if (nobodyToAsk())
        return QDialog::Rejected;
    return dialog.exec();
}

void setFileHook(FileHook hook) {
    fileHook() = std::move(hook);
}
void setPrintHook(PrintHook hook) {
    printHook() = std::move(hook);
}
void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}
void setMessageKindHook(MessageKindHook hook) {
    messageKindHook() = std::move(hook);
}
void setQuestionHook(QuestionHook hook) {
    questionHook() = std::move(hook);
}
void setModalHook(ModalHook hook) {
    modalHook() = std::move(hook);
}

} // namespace Dialogs
