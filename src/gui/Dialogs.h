#pragma once

#include <QString>

#include <functional>

class QDialog;
class QPrinter;
class QWidget;

// The program's modal waits: file dialogs, the print dialog, message boxes and modal forms.
// Each goes through a hook that tests can replace, so no test ever waits on a real modal loop.
namespace Dialogs {

struct FileRequest {
    bool save = false;
    QWidget* parent = nullptr;
    QString title; // empty: the dialog's own
    QString folder;
    QString filter;              // as "Description|*.a;*.b|Description|*.c"
    QString defaultSuffix;       // follows the filter the user picks (its first pattern's suffix)
    int* chosenFilter = nullptr; // where to put the index of the filter the user picked
};

// Converts "Text documents|*.txt|All files|*" into Qt's "Text documents (*.txt);;All files (*)".
// A description that already ends with its patterns in brackets keeps them once.
QString toQtFilter(const QString& filter);

// The chosen file name, or an empty string when the user cancelled.
QString getFileName(const FileRequest& request);
bool print(QWidget* parent, QPrinter& printer); // false when cancelled
// What a message box says by its icon.
enum class MessageKind { Information, Warning, Error };
void showMessage(QWidget* parent, const QString& caption, const QString& text,
                 MessageKind kind = MessageKind::Error);
// A yes/no question; true for Yes. Nobody to ask (offscreen, no hook) counts as No.
bool ask(QWidget* parent, const QString& caption, const QString& text);
int execModal(QDialog& dialog);

using FileHook = std::function<QString(const FileRequest&)>;
using PrintHook = std::function<bool(QWidget* parent, QPrinter&)>;
using MessageHook = std::function<void(const QString& caption, const QString& text)>;
using MessageKindHook = std::function<void(MessageKind kind)>;
using QuestionHook = std::function<bool(const QString& caption, const QString& text)>;
using ModalHook = std::function<int(QDialog&)>;
// An empty function restores the real dialog.
void setFileHook(FileHook hook);
void setPrintHook(PrintHook hook);
void setMessageHook(MessageHook hook);
// Told the kind of each message besides the message hook (tests that check the icon).
void setMessageKindHook(MessageKindHook hook);
void setQuestionHook(QuestionHook hook);
void setModalHook(ModalHook hook);

} // namespace Dialogs
