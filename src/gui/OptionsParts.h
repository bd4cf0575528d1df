#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

// What the Options dialog and its pages share: the language-file section their texts are read
// from, the section's messages, and the way a labelled edit is made.
namespace OptionsParts {

inline constexpr char LanguageSection[] = "TfrmOptions";
// The built-in English messages of the section, as "name=text".
QStringList messageDefaults();
// A message of the section in the interface language in force, its "%s" marks filled by `args`.
QString message(const char* name, const QStringList& args = {});

// A label whose caption is shown as text, never as markup: captions come from language files.
QLabel* makeLabel(QWidget* parent);
// An edit named by `label`, for screen readers and the label's mnemonic.
QLineEdit* makeEdit(QWidget* parent, QLabel* label);

// A field that OK refuses, and the message that says why; no field when the page is fine.
struct FieldProblem {
    QLineEdit* field = nullptr;
    const char* message = nullptr;
};

} // namespace OptionsParts
