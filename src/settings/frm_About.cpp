#include "settings/frm_About.h"

#include "localization/SMLFormLangRes.h"
#include "localization/SMLMsgLangRes.h"
#include "platform/AppIdentity.h"
#include "settings/Settings.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Centred horizontally and pinned to the top, so text that wraps into more lines grows downwards
// inside its geometry.
QLabel* makeInfoLabel(QWidget* parent, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// A pixel size, not a point size, so the label's height in pixels matches the fixed geometry it is
// given.
void setBoldTahoma(QLabel* label, int pixelHeight) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    label->setFont(font);
}

} // namespace

// The dialog keeps a reference to `settings`, not a copy; ApplyLanguage reads its LanguageFile
// later.
TfrmAbout::TfrmAbout(const Settings& settings, QWidget* parent) : TfrmRoot(parent), m_settings(settings) {
    SetUpFixedDialog(QStringLiteral("frmAbout"), QStringLiteral("About"), QSize(362, 190));
    createControls();
    createLanguageResources();
    // FormCreate runs after the controls and language resources exist, since it uses both.
    RunFormCreate([this] { FormCreate(); });
}

void TfrmAbout::createControls() {
    btnOk = AddComponent(new QPushButton(QStringLiteral("OK"), this), "btnOk", "TButton");
    btnOk->setGeometry(146, 164, 75, 25);
    // The cancel button, not a default one: Esc presses it (keyPressEvent), Enter only when it
    // has the focus.
    btnOk->setAutoDefault(false);
    // Ends the dialog with the accepted result; Esc reaches this too, through btnOk->click() in
    // keyPressEvent.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    GroupBox1 = AddComponent(new QGroupBox(this), "GroupBox1", "TGroupBox");
    GroupBox1->setGeometry(8, 8, 352, 145);
    labProduct = AddComponent(makeInfoLabel(GroupBox1, QRect(7, 25, 336, 21)), "labProduct", "TLabel");
    setBoldTahoma(labProduct, 16);
    labVer = AddComponent(makeInfoLabel(GroupBox1, QRect(11, 64, 332, 14)), "labVer", "TLabel");
    setBoldTahoma(labVer, 12);
    labCopy = AddComponent(makeInfoLabel(GroupBox1, QRect(11, 116, 332, 14)), "labCopy", "TLabel");

    // Focus moves from OK to the group box with Tab.
    setTabOrder(btnOk, GroupBox1);
}

void TfrmAbout::createLanguageResources() {
    // The three information labels read the same in every language.
    smlFormLangRes1 =
        AddFormLangRes({QStringLiteral("Caption"), QStringLiteral("Hint")},
                       {QStringLiteral("labProduct"), QStringLiteral("labVer"), QStringLiteral("labCopy")});
    smlFormLangRes1->setIgnoreFormCaption(false); // the title follows the interface language
    smlMsgLangRes1 =
        AddMsgLangRes({QStringLiteral("strInfomation=Information"),
                       QStringLiteral("strCopyright=Copyright (C) %1 %2. All rights reserved.")});
}

void TfrmAbout::FormCreate() {
    FixPanelBackgrounds();
    ApplyLanguage();
    labProduct->setText(QStringLiteral("FREE Parlivo"));
    labVer->setText(QStringLiteral("Ver 2.0.0"));
    labCopy->setText(AppIdentity::copyrightLine(smlMsgLangRes1->GetMsg(QStringLiteral("strCopyright"))));
    fitCopyright();
}

void TfrmAbout::fitCopyright() {
    // A line longer than the label breaks into lines that grow upwards, into the free space
    // above it, so the group box still holds it and nothing is cut.
    if (labCopy->sizeHint().width() <= labCopy->width())
        return;
    labCopy->setWordWrap(true);
    QRect bounds = labCopy->geometry();
    // Example: the label spans 116 to 129; if the wrapped text needs 28 pixels at width 332, the
    // top becomes 129 + 1 - 28 = 102 and the bottom edge stays at 129.
    bounds.setTop(bounds.bottom() + 1 - labCopy->heightForWidth(bounds.width()));
    labCopy->setGeometry(bounds);
}

void TfrmAbout::ApplyLanguage() {
    smlFormLangRes1->setLangFileName(m_settings.LanguageFile);
    smlMsgLangRes1->setLangFileName(m_settings.LanguageFile);
}

// Esc clicks OK instead of rejecting, so the About box always closes as accepted.
void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        btnOk->click();
        event->accept();
        return;
    }
    // A key that PressFocusedButton reports as handled never reaches the base class.
    if (PressFocusedButton(event))
        return;
    TfrmRoot::keyPressEvent(event);
}

#include "moc_frm_About.cpp"
