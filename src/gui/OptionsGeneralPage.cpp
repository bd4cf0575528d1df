/*
 * Builds the General page once in the constructor and leaves the values to the dialog, which sets
 * and reads them through the accessors, selectLanguage and chosenLanguage. The language list is
 * filled from the files on disk when the page is made, so a file added later appears only in a
 * page made afterwards. retranslate sets the captions in the language in force and passes the call
 * on to the shortcut and history parts. focusOrder puts this page's controls first, then the focus
 * orders of those two parts.
 */
#include "gui/OptionsGeneralPage.h"

#include "gui/InterfaceLanguage.h"
#include "gui/OptionsHistoryBox.h"
#include "gui/OptionsParts.h"
#include "gui/ShortcutOptions.h"
#include "gui/TrayIcon.h"
#include "gui/WindowLook.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using WindowLook::named;

OptionsGeneralPage::OptionsGeneralPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsGeneral"));
    m_autoPasteBox = named(new QCheckBox(this), "chkAutoPaste");
    m_autoCopyBox = named(new QCheckBox(this), "chkAutoCopy");
    m_systemClipboardBox = named(new QCheckBox(this), "chkSystemClipboard");
    m_languageBox = named(new QGroupBox(this), "rgLang");
    m_languageLabel = named(OptionsParts::makeLabel(m_languageBox), "labLang");
    // A drop-down list: the user picks an entry and cannot type; entries keep their order.
    m_languageList = named(new QComboBox(m_languageBox), "cmbLang");
    m_languageList->setEditable(false);
    m_languageList->setMinimumWidth(136);
    m_languageLabel->setBuddy(m_languageList);
    m_languageList->addItems(listLanguages());
    // A list box that gets its first entries selects one by itself; nothing is chosen yet.
    m_languageList->setCurrentIndex(-1);
    // Only a pick by the user is a change; selecting from code writes nothing.
    connect(m_languageList, &QComboBox::activated, this,
            [this] { Q_EMIT languagePicked(m_languageList->currentText()); });
    m_keepInTrayBox = named(new QCheckBox(this), "chkKeepInTray");
    // Without a tray, closing the window can only quit: the box still shows the saved choice.
    m_keepInTrayBox->setEnabled(TrayIcon::available());
    m_shortcut = named(new ShortcutOptions(this), "panSelectionShortcut");
    m_historyBox = new OptionsHistoryBox(this);

    // Label and list share one row: the label is at least 187 pixels wide, and the stretch pushes
    // the list to the right of the group.
    auto* language = new QHBoxLayout(m_languageBox);
    language->setContentsMargins(9, 4, 18, 8);
    m_languageLabel->setMinimumWidth(187);
    language->addWidget(m_languageLabel, 0, Qt::AlignVCenter);
    language->addStretch(1);
    language->addSpacing(6);
    language->addWidget(m_languageList);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 12, 17, 6);
    page->setSpacing(5);
    page->addWidget(m_autoPasteBox);
    page->addWidget(m_autoCopyBox);
    page->addWidget(m_systemClipboardBox);
    page->addSpacing(9);
    page->addWidget(m_languageBox);
    page->addSpacing(4);
    page->addWidget(m_keepInTrayBox);
    page->addSpacing(4);
    page->addWidget(m_shortcut);
    page->addWidget(m_historyBox);
    page->addStretch(1);
}

void OptionsGeneralPage::retranslate(const WindowTexts& texts) {
    texts.caption(m_autoPasteBox, QStringLiteral("Auto paste from clipboard in source language."));
    texts.caption(m_autoCopyBox, QStringLiteral("Auto copy to clipboard in target language."));
    texts.caption(m_systemClipboardBox, QStringLiteral("Copy and paste through the system clipboard."));
    texts.caption(m_languageBox, QStringLiteral("Interface language setting"));
    texts.caption(m_languageLabel, QStringLiteral("Please select a default Language :"));
    texts.caption(m_keepInTrayBox, QStringLiteral("Keep running in the tray when the window is closed"));
    // The tip is set here, not in the constructor, so it follows the language. The enabled state
    // was fixed when the page was made, and where a tray exists the tip is empty.
    m_keepInTrayBox->setToolTip(m_keepInTrayBox->isEnabled() ? QString()
                                                             : OptionsParts::message("strNoTray"));
    m_shortcut->retranslate(texts);
    m_historyBox->retranslate(texts);
}

QList<QWidget*> OptionsGeneralPage::focusOrder() const {
    return QList<QWidget*>{m_autoPasteBox, m_autoCopyBox, m_systemClipboardBox, m_languageList,
                           m_keepInTrayBox} +
           m_shortcut->focusOrder() + m_historyBox->focusOrder();
}

// The first entry equal to name, whatever its case, wins, so "english" selects "English". With no
// match the index stays -1, which clears any earlier selection. A selection made here does not
// emit activated, so no languagePicked follows.
void OptionsGeneralPage::selectLanguage(const QString& name) {
    int index = -1;
    for (int i = 0; i < m_languageList->count() && index < 0; ++i) {
        if (m_languageList->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    }
    m_languageList->setCurrentIndex(index);
}

// The text is the entry's own, so its case comes from the file name, not from the name given to
// selectLanguage.
std::optional<QString> OptionsGeneralPage::chosenLanguage() const {
    if (m_languageList->currentIndex() < 0)
        return std::nullopt;
    return m_languageList->currentText();
}

// Each name is the file name before its last dot: "Deutsch.lng" gives "Deutsch" and "pt.BR.lng"
// gives "pt.BR". The duplicate check is case-sensitive, so "English.lng" and "english.lng" each
// get an entry.
QStringList OptionsGeneralPage::listLanguages() {
    QStringList names;
    // Any kind of entry counts, hidden ones too. A name in more than one folder is listed once.
    for (const QString& folder : AppPaths::languageFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.lng")},
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QString fileName = it.fileName();
            const qsizetype dot = fileName.lastIndexOf(u'.');
            const QString name = dot < 0 ? fileName : fileName.first(dot);
            if (!names.contains(name))
                names.append(name);
        }
    }
    // Listed by name, as a person looks for one.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

#include "moc_OptionsGeneralPage.cpp"
