#pragma once

#include "platform/ComponentList.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QKeyEvent;
class TsmlFormLangRes;
class TsmlMsgLangRes;

// The base of every window of the program. Besides the design values every window shares (font,
// colour, centring, hints, the icon) it keeps the list of components the window owns, in creation
// order, the way the language files see a window (TComponentOwner): each entry carries its Name
// (objectName) and its class as the language files know it (the dynamic property "vclClass").
class TfrmRoot : public QDialog, public TComponentOwner {
    Q_OBJECT
public:
    explicit TfrmRoot(QWidget* parent = nullptr);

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
    // Panels with a colour of their own paint it themselves; the dialogs run this first.
    void FixPanelBackgrounds();
    void showEvent(QShowEvent* event) override;
    // Enter and the keypad's Enter press the push button that has the focus, and only that one
    // (the dialogs have no default button). True when `event` was such a key.
    bool PressFocusedButton(QKeyEvent* event);

private:
    TsmlMsgLangRes* m_msgLangRes = nullptr;
    bool m_centred = false;
};
