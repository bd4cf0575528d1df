#include "gui/AboutDialog.h"

#include "gui/SMLFormLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "gui/AppIdentity.h"
#include "settings/Settings.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* makeInfoLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

void setBoldTahoma(QLabel* label, int pixelHeight) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelHeight);
    font.setBold(true);
    label->setFont(font);
}

} // namespace

AboutDialog::AboutDialog(const Settings& settings, QWidget* parent)
    : LocalizedWindow(LanguageSection, parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About"));
    createControls();
    createLanguageResources();
    RunFormCreate([this] { FormCreate(); });
}

void AboutDialog::createControls() {
    btnOk = AddComponent(new QPushButton(QStringLiteral("OK"), this), "btnOk");
    btnOk->setFixedSize(75, 25);
    // The cancel button, not a default one: Esc presses it (keyPressEvent), Enter only when it
    // has the focus.
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    GroupBox1 = AddComponent(new QGroupBox(this), "GroupBox1");
    labProduct = AddComponent(makeInfoLabel(GroupBox1), "labProduct");
    setBoldTahoma(labProduct, 16);
    labVer = AddComponent(makeInfoLabel(GroupBox1), "labVer");
    setBoldTahoma(labVer, 12);
    labCopy = AddComponent(makeInfoLabel(GroupBox1), "labCopy");
    // A copyright line longer than the box breaks into lines; the box grows to hold them.
    labCopy->setWordWrap(true);

    auto* info = new QVBoxLayout(GroupBox1);
    info->setContentsMargins(4, 17, 6, 15);
    labProduct->setMinimumHeight(21);
    info->setSpacing(0);
    info->addWidget(labProduct);
    info->addSpacing(18);
    info->addWidget(labVer);
    info->addStretch(1);
    info->addWidget(labCopy);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 2, 1);
    root->setSpacing(11);
    root->addWidget(GroupBox1, 1);
    root->addWidget(btnOk, 0, Qt::AlignHCenter);
    // Not resizable: as large as its texts need, and never smaller than its design size.
    root->setSizeConstraint(QLayout::SetFixedSize);
    GroupBox1->setMinimumSize(352, 145);

    setTabOrder(btnOk, GroupBox1);
}

void AboutDialog::createLanguageResources() {
    // The three information labels read the same in every language.
    smlFormLangRes1 =
        AddFormLangRes({QStringLiteral("Caption"), QStringLiteral("Hint")},
                       {QStringLiteral("labProduct"), QStringLiteral("labVer"), QStringLiteral("labCopy")});
    smlFormLangRes1->setIgnoreFormCaption(false); // the title follows the interface language
    smlMsgLangRes1 =
        AddMsgLangRes({QStringLiteral("strInfomation=Information"),
                       QStringLiteral("strCopyright=Copyright (C) %1 %2. All rights reserved.")});
}

void AboutDialog::FormCreate() {
    ApplyLanguage();
    labProduct->setText(QStringLiteral("FREE Parlivo"));
    labVer->setText(QStringLiteral("Ver 2.0.0"));
    labCopy->setText(AppIdentity::copyrightLine(smlMsgLangRes1->GetMsg(QStringLiteral("strCopyright"))));
}

void AboutDialog::ApplyLanguage() {
    smlFormLangRes1->setLangFileName(m_settings.languageFile());
    smlMsgLangRes1->setLangFileName(m_settings.languageFile());
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        btnOk->click();
        event->accept();
        return;
    }
    if (PressFocusedButton(event))
        return;
    LocalizedWindow::keyPressEvent(event);
}

#include "moc_AboutDialog.cpp"
