#include "gui/OptionsHistoryBox.h"

#include "gui/InterfaceLanguage.h"
#include "gui/OptionsParts.h"
#include "gui/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using WindowLook::named;

namespace {
const int OfferedDays[] = {0, 30, 90, 365};
} // namespace

OptionsHistoryBox::OptionsHistoryBox(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("rgHistory"));
    m_keepBox = named(new QCheckBox(this), "chkKeepHistory");
    m_forgetLabel = named(OptionsParts::makeLabel(this), "labForgetHistory");
    m_forgetList = named(new QComboBox(this), "cmbForgetHistory");
    m_forgetList->setEditable(false);
    for (const int days : OfferedDays)
        m_forgetList->addItem(QString(), days);
    m_forgetLabel->setBuddy(m_forgetList);
    m_clearButton = named(new QPushButton(this), "btnClearHistory");
    m_clearButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, this, &OptionsHistoryBox::clearRequested);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(9, 4, 18, 8);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_keepBox, 0, 0, 1, 2);
    grid->addWidget(m_clearButton, 0, 2, Qt::AlignRight);
    grid->addWidget(m_forgetLabel, 1, 0);
    grid->addWidget(m_forgetList, 1, 1, 1, 2);
    grid->setColumnStretch(0, 1);
}

void OptionsHistoryBox::retranslate(const WindowTexts& texts) {
    texts.caption(this, QStringLiteral("History"));
    texts.caption(m_keepBox, QStringLiteral("Keep a history of translations"));
    texts.caption(m_forgetLabel, QStringLiteral("Forget entries older than :"));
    texts.caption(m_clearButton, QStringLiteral("Clear history now"));
    for (int i = 0; i < m_forgetList->count(); ++i) {
        const int days = m_forgetList->itemData(i).toInt();
        m_forgetList->setItemText(i, days == 0 ? OptionsParts::message("strForgetNever")
                                               : OptionsParts::message("strForgetDays", {QString::number(days)}));
    }
}

QList<QWidget*> OptionsHistoryBox::focusOrder() const {
    return {m_keepBox, m_clearButton, m_forgetList};
}

int OptionsHistoryBox::days() const {
    return m_forgetList->currentData().toInt();
}

void OptionsHistoryBox::showDays(int days) {
    int index = m_forgetList->findData(days);
    if (index < 0) {
        m_forgetList->addItem(OptionsParts::message("strForgetDays", {QString::number(days)}), days);
        index = m_forgetList->count() - 1;
    }
    m_forgetList->setCurrentIndex(index);
}

#include "moc_OptionsHistoryBox.cpp"
