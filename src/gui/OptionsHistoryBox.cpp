/*
 * Builds the history rows: a keep box, a list of retention periods whose entries carry their
 * number of days as item data, and a Clear button whose click is passed on as clearRequested. The
 * entries are blank until retranslate gives them texts. days and showDays go by the item data,
 * never by the text.
 */
#include "gui/OptionsHistoryBox.h"

#include "gui/InterfaceLanguage.h"
#include "gui/OptionsParts.h"
#include "gui/WindowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using WindowLook::named;

namespace {
// The list's entries, in this order; the first, 0, shows as never.
const int OfferedDays[] = {0, 30, 90, 365};
} // namespace

OptionsHistoryBox::OptionsHistoryBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panHistory"));
    m_keepBox = named(new QCheckBox(this), "chkKeepHistory");
    m_forgetLabel = named(OptionsParts::makeLabel(this), "labForgetHistory");
    m_forgetList = named(new QComboBox(this), "cmbForgetHistory");
    m_forgetList->setEditable(false);
    for (const int days : OfferedDays)
        m_forgetList->addItem(QString(), days);
    m_forgetLabel->setBuddy(m_forgetList);
    m_clearButton = named(new QPushButton(this), "btnClearHistory");
    // Not auto-default, so Clear never becomes the button that Enter presses while it has focus.
    m_clearButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, this, &OptionsHistoryBox::clearRequested);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(m_keepBox);
    auto* forget = new QHBoxLayout;
    forget->setSpacing(6);
    forget->addWidget(m_forgetLabel);
    forget->addWidget(m_forgetList);
    forget->addStretch(1);
    forget->addWidget(m_clearButton);
    rows->addLayout(forget);
}

void OptionsHistoryBox::retranslate(const WindowTexts& texts) {
    texts.caption(m_keepBox, QStringLiteral("Keep a history of translations"));
    texts.caption(m_forgetLabel, QStringLiteral("Forget entries older than :"));
    texts.caption(m_clearButton, QStringLiteral("Clear history now"));
    // Texts come from each entry's data, so an entry added by showDays is rewritten in the new
    // language too. For example, 30 gives strForgetDays with "30" in place of %s.
    for (int i = 0; i < m_forgetList->count(); ++i) {
        const int days = m_forgetList->itemData(i).toInt();
        m_forgetList->setItemText(i, days == 0
                                         ? OptionsParts::message("strForgetNever")
                                         : OptionsParts::message("strForgetDays", {QString::number(days)}));
    }
}

QList<QWidget*> OptionsHistoryBox::focusOrder() const {
    return {m_keepBox, m_forgetList, m_clearButton};
}

int OptionsHistoryBox::days() const {
    return m_forgetList->currentData().toInt();
}

// A value the list lacks, say 7, is appended after 365 as "7 days" and kept, so a later
// showDays(7) selects it instead of adding another entry.
void OptionsHistoryBox::showDays(int days) {
    int index = m_forgetList->findData(days);
    if (index < 0) {
        m_forgetList->addItem(OptionsParts::message("strForgetDays", {QString::number(days)}), days);
        index = m_forgetList->count() - 1;
    }
    m_forgetList->setCurrentIndex(index);
}

#include "moc_OptionsHistoryBox.cpp"
