#pragma once

#include "gui/ComponentList.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QKeyEvent;
class TsmlFormLangRes;
class TsmlMsgLangRes;

// The base of every window of the program. Besides the design values every window shares (font,
// colour, centring, hints, the icon) it keeps the list of components the window owns, in creation
// order, the way the language files see a window (ComponentOwner): each by its Name
// (objectName), which starts its keys.
class LocalizedWindow : public QDialog, public ComponentOwner {
    Q_OBJECT
public:
    // `languageSection` names the window's section in the language files ("TfrmMain"). Each
    // window states it, so renaming a class leaves the files working.
    explicit LocalizedWindow(const char* languageSection, QWidget* parent = nullptr);

    QString LanguageSectionName() const { return m_languageSection; }

    // The window's message resource, once it has one.
    TsmlMsgLangRes* MsgLangRes() const { return m_msgLangRes; }

protected:
    // Runs the window's creation handler. An error there is shown and the window still opens: a
    // read-only program folder must not stop the program.
    void RunFormCreate(const std::function<void()>& formCreate);
    // The language components every window carries, set up alike: they apply once while the
    // window is built, against "English.ini" beside the program, and later through ApplyLanguage.
    TsmlFormLangRes* AddFormLangRes(const QStringList& stringProperties,
                                    const QStringList& ignoreControls = {});
    TsmlMsgLangRes* AddMsgLangRes(const QStringList& messages);
    void showEvent(QShowEvent* event) override;
    // Enter and the keypad's Enter press the push button that has the focus, and only that one
    // (the dialogs have no default button). True when `event` was such a key.
    bool PressFocusedButton(QKeyEvent* event);

private:
    QString m_languageSection;
    TsmlMsgLangRes* m_msgLangRes = nullptr;
    bool m_centred = false;
};
