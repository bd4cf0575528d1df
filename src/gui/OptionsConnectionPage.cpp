/*
 * Builds the Options dialog's Connection page and keeps its four proxy edits in step with the two
 * radio buttons. The constructor lays out a group box with the buttons and a two-by-two grid of
 * labelled edits. Whichever button becomes checked calls followProxyChoice, which makes the edits
 * read-only and button-coloured for no proxy, or editable for a manual proxy. checkFields reports
 * the first problem with a manual proxy, and the dialog uses focusOrder and clearProxyFields when
 * it builds its tab chain and shows its settings.
 */
#include "gui/OptionsConnectionPage.h"

#include "gui/InterfaceLanguage.h"
#include "gui/WindowLook.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using OptionsParts::makeEdit;
using OptionsParts::makeLabel;
using WindowLook::named;

OptionsConnectionPage::OptionsConnectionPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsConnection"));
    m_proxyBox = named(new QGroupBox(this), "rgProxySettings");
    m_noProxyButton = named(new QRadioButton(m_proxyBox), "rbNoProxy");
    // The handlers are not connected yet, so checking this button triggers nothing; the edits stay
    // editable until the first later call to followProxyChoice.
    m_noProxyButton->setChecked(true);
    m_manualProxyButton = named(new QRadioButton(m_proxyBox), "rbManuallyProxy");
    // The handler runs whenever the checked button changes, from a click or from code.
    for (QRadioButton* rb : {m_noProxyButton, m_manualProxyButton}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                followProxyChoice();
        });
    }
    m_addressLabel = named(makeLabel(m_proxyBox), "labAddress");
    m_addressEdit = named(makeEdit(m_proxyBox, m_addressLabel), "edtAddress");
    m_portLabel = named(makeLabel(m_proxyBox), "labPort");
    m_portEdit = named(makeEdit(m_proxyBox, m_portLabel), "edtPort");
    m_userNameLabel = named(makeLabel(m_proxyBox), "labUserName");
    m_userNameEdit = named(makeEdit(m_proxyBox, m_userNameLabel), "edtUserName");
    m_passwordLabel = named(makeLabel(m_proxyBox), "labPassword");
    m_passwordEdit = named(makeEdit(m_proxyBox, m_passwordLabel), "edtPassword");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"

    // Each label sits right before its edit, whatever the length of its caption.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(14);
    fields->setColumnMinimumWidth(0, 66);
    fields->setColumnMinimumWidth(2, 59);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Row by row: each label goes in column 0 or 2 and its edit in the next column. For example,
    // the port label sits at row 0, column 2 and its edit at column 3. Columns 1 and 3 stretch, so
    // the edits take the spare width.
    QLabel* labels[2][2] = {{m_addressLabel, m_portLabel}, {m_userNameLabel, m_passwordLabel}};
    QLineEdit* edits[2][2] = {{m_addressEdit, m_portEdit}, {m_userNameEdit, m_passwordEdit}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            labels[row][column]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fields->addWidget(labels[row][column], row, 2 * column, Qt::AlignRight | Qt::AlignVCenter);
            fields->addWidget(edits[row][column], row, 2 * column + 1);
        }
    }
    auto* proxy = new QVBoxLayout(m_proxyBox);
    proxy->setContentsMargins(10, 14, 9, 18);
    proxy->setSpacing(19);
    for (QRadioButton* rb : {m_noProxyButton, m_manualProxyButton}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(16);
        rb->setMinimumWidth(218);
        indented->addWidget(rb, 0, Qt::AlignLeft);
        proxy->addLayout(indented);
    }
    proxy->addSpacing(-4);
    proxy->addLayout(fields);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 7, 17, 6);
    page->addWidget(m_proxyBox);
    page->addStretch(1);
}

void OptionsConnectionPage::retranslate(const WindowTexts& texts) {
    texts.caption(m_proxyBox, QStringLiteral("Proxy Settings"));
    texts.caption(m_noProxyButton, QStringLiteral("No Proxy (direct connection)"));
    texts.caption(m_manualProxyButton, QStringLiteral("Manually enter proxy settings"));
    texts.caption(m_addressLabel, QStringLiteral("Address :"));
    texts.caption(m_portLabel, QStringLiteral("Port :"));
    texts.caption(m_userNameLabel, QStringLiteral("User name :"));
    texts.caption(m_passwordLabel, QStringLiteral("Password :"));
}

// The dialog chains these in this order after the General page's controls.
QList<QWidget*> OptionsConnectionPage::focusOrder() const {
    return {m_noProxyButton, m_manualProxyButton, m_addressEdit, m_portEdit, m_userNameEdit, m_passwordEdit};
}

QList<QLineEdit*> OptionsConnectionPage::proxyFields() const {
    return {m_addressEdit, m_portEdit, m_userNameEdit, m_passwordEdit};
}

void OptionsConnectionPage::followProxyChoice() {
    // Two separate tests: if neither button is checked, the fields keep their state.
    if (m_noProxyButton->isChecked())
        setProxyFieldsReadOnly(true);
    if (m_manualProxyButton->isChecked())
        setProxyFieldsReadOnly(false);
}

void OptionsConnectionPage::setProxyFieldsReadOnly(bool readOnly) {
    // A read-only field takes the colour of a button, so it looks unavailable.
    const QColor background = QApplication::palette().color(readOnly ? QPalette::Button : QPalette::Base);
    for (QLineEdit* edit : proxyFields()) {
        edit->setReadOnly(readOnly);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, background);
        edit->setPalette(palette);
    }
}

// The dialog calls this when no proxy is set, so a later save writes these values empty.
void OptionsConnectionPage::clearProxyFields() {
    for (QLineEdit* edit : proxyFields())
        edit->clear();
}

OptionsParts::FieldProblem OptionsConnectionPage::checkFields() const {
    // Without a manual proxy, an empty FieldProblem is returned, which validate takes as no
    // problem.
    if (!m_manualProxyButton->isChecked())
        return {};
    // A manual proxy needs an address and a port the HTTP client can use.
    if (m_addressEdit->text().isEmpty())
        return {m_addressEdit, "strNoProxyAddress"};
    // This test does not trim, so a port of only blanks passes here and is reported at the next
    // step as strInvalidPort rather than strNoProxyPort.
    if (m_portEdit->text().isEmpty())
        return {m_portEdit, "strNoProxyPort"};
    if (!isProxyPort(m_portEdit->text()))
        return {m_portEdit, "strInvalidPort"};
    return {};
}

bool OptionsConnectionPage::isProxyPort(const QString& text) {
    const QString digits = text.trimmed();
    // Five characters at most, so "0000080" is refused even though its value is 80.
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    // Only plain digits: toInt would accept "+80", which this loop refuses first.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int port = digits.toInt();
    // For example, " 8080 " trims to "8080" and passes, while "65536" has only digits but is over
    // the limit, and "0" is under it.
    return port >= 1 && port <= 65535;
}

#include "moc_OptionsConnectionPage.cpp"
