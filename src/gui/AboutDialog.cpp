#include "gui/AboutDialog.h"

#include "gui/AppIdentity.h"
#include "gui/InterfaceLanguage.h"
#include "gui/WindowLook.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* makeInfoLabel(QWidget* parent, const char* name, int boldPixels = 0) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (boldPixels > 0) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(boldPixels);
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

QStringList AboutDialog::messageDefaults() {
    return {QStringLiteral("strCopyright=Copyright (C) %1 %2. All rights reserved.")};
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    WindowLook::apply(this);

    m_infoBox = new QGroupBox(this);
    m_infoBox->setObjectName(QStringLiteral("GroupBox1"));
    m_productLabel = makeInfoLabel(m_infoBox, "labProduct", 16);
    m_productLabel->setText(QStringLiteral("FREE Parlivo"));
    m_productLabel->setMinimumHeight(21);
    m_versionLabel = makeInfoLabel(m_infoBox, "labVer", 12);
    m_versionLabel->setText(QStringLiteral("Ver 2.0.0"));
    m_copyrightLabel = makeInfoLabel(m_infoBox, "labCopy");
    // A copyright line longer than the box breaks into lines; the box grows to hold them.
    m_copyrightLabel->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("btnOk"));
    m_okButton->setFixedSize(75, 25);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* info = new QVBoxLayout(m_infoBox);
    info->setContentsMargins(4, 17, 6, 15);
    info->setSpacing(0);
    info->addWidget(m_productLabel);
    info->addSpacing(18);
    info->addWidget(m_versionLabel);
    info->addStretch(1);
    info->addWidget(m_copyrightLabel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 2, 1);
    root->setSpacing(11);
    root->addWidget(m_infoBox, 1);
    root->addWidget(buttons);
    // Not resizable: as large as its texts need, and never smaller than its design size.
    root->setSizeConstraint(QLayout::SetFixedSize);
    m_infoBox->setMinimumSize(352, 145);
    setTabOrder(m_okButton, m_infoBox);
    retranslate();
}

void AboutDialog::retranslate() {
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    texts.caption(this, QStringLiteral("About"));
    texts.hint(this);
    texts.caption(m_okButton, QStringLiteral("OK"));
    texts.hint(m_okButton);
    texts.caption(m_infoBox, QString());
    texts.hint(m_infoBox);
    const MessageCatalog messages(QLatin1String(LanguageSection), messageDefaults());
    m_copyrightLabel->setText(
        AppIdentity::copyrightLine(messages.text(InterfaceLanguage::file(), QStringLiteral("strCopyright"))));
}

bool AboutDialog::event(QEvent* event) {
    // After the controls have taken the event: the button box puts Qt's own texts on its buttons
    // at every language change (Qt's translations bring one of their own), which the language
    // file's texts then replace.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return handled;
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    // Esc closes the box as OK does.
    if (event->matches(QKeySequence::Cancel)) {
        m_okButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
