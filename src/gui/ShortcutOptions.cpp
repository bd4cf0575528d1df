/*
 * Edits the single-chord global shortcut that translates the selection, and shows what the current
 * ShortcutHost reports about it. One file-scope pointer holds that host: setCurrent stores it, and
 * showState and addToDesktop read it through current(). With no host, only the editor is shown;
 * the state label and desktop button stay hidden. retranslate refreshes the captions and then
 * calls showState. The desktop button runs addToDesktop, which stores its outcome in m_result so
 * that showState lists it under the host's problem and command.
 */
#include "gui/ShortcutOptions.h"

#include "gui/InterfaceLanguage.h"
#include "gui/OptionsParts.h"
#include "gui/WindowLook.h"

#include <QGridLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>

using WindowLook::named;

namespace {
// The host every ShortcutOptions reads; null until setCurrent is called, and setCurrent(nullptr)
// clears it again. It is not owned or deleted here.
ShortcutHost* currentShortcutHost = nullptr;
} // namespace

ShortcutHost* ShortcutHost::current() {
    return currentShortcutHost;
}

void ShortcutHost::setCurrent(ShortcutHost* host) {
    currentShortcutHost = host;
}

ShortcutOptions::ShortcutOptions(QWidget* parent) : QWidget(parent) {
    m_label = named(OptionsParts::makeLabel(this), "labSelectionShortcut");
    m_editor = named(new QKeySequenceEdit(this), "kseSelectionShortcut");
    m_editor->setClearButtonEnabled(true);
    m_label->setBuddy(m_editor);
    // One chord: what follows the first is dropped.
    connect(m_editor, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        // If setting the shortened sequence raises keySequenceChanged again, the count is then 1
        // and this branch is skipped, so it cannot loop.
        if (keys.count() > 1)
            m_editor->setKeySequence(QKeySequence(keys[0]));
    });
    m_stateLabel = named(OptionsParts::makeLabel(this), "labShortcutState");
    m_stateLabel->setWordWrap(true);
    // The command can be selected and copied into the desktop's settings.
    m_stateLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_desktopButton = named(new QPushButton(this), "btnGnomeShortcut");
    m_desktopButton->setAutoDefault(false);
    connect(m_desktopButton, &QPushButton::clicked, this, &ShortcutOptions::addToDesktop);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_label, 0, 0, Qt::AlignVCenter);
    grid->addWidget(m_editor, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_stateLabel, 1, 0, 1, 2);
    grid->addWidget(m_desktopButton, 2, 0, 1, 2, Qt::AlignLeft);
}

void ShortcutOptions::retranslate(const WindowTexts& texts) {
    texts.caption(m_label, QStringLiteral("Translate the selection with :"));
    texts.caption(m_desktopButton, QStringLiteral("Add to GNOME's keyboard shortcuts"));
    // Taken from the caption just set, with mnemonic ampersands removed: "&Translate…" gives
    // "Translate…".
    m_editor->setAccessibleName(m_label->text().remove(u'&'));
    // The problem, command and result texts are in the interface language, so they are rebuilt
    // too.
    showState();
}

QList<QWidget*> ShortcutOptions::focusOrder() const {
    // Only the controls that take focus; both labels are left out.
    return {m_editor, m_desktopButton};
}

QString ShortcutOptions::sequence() const {
    const QKeySequence keys = m_editor->keySequence();
    // Only the first chord is returned, in portable text, so the settings file does not depend on
    // the locale: Ctrl+Alt+T gives "Ctrl+Alt+T".
    return keys.isEmpty() ? QString() : QKeySequence(keys[0]).toString(QKeySequence::PortableText);
}

void ShortcutOptions::setSequence(const QString& sequence) {
    // An empty string clears the editor, which sequence() then reports as no shortcut.
    m_editor->setKeySequence(QKeySequence::fromString(sequence, QKeySequence::PortableText));
}

void ShortcutOptions::showState() {
    const ShortcutHost* host = ShortcutHost::current();
    QStringList lines;
    QString command;
    if (host) {
        // Lines come in a fixed order: the host's problem, the command to bind, then the last
        // button result.
        if (const QString problem = host->problem(); !problem.isEmpty())
            lines << problem;
        command = host->manualCommand();
        if (!command.isEmpty())
            lines << OptionsParts::message("strShortcutCommand", {command});
    }
    if (!m_result.isEmpty())
        lines << m_result;
    m_stateLabel->setText(lines.join(u'\n'));
    // Hidden when there is nothing to say, so no empty row is left.
    m_stateLabel->setVisible(!lines.isEmpty());
    // The button needs a command to add and a host able to add it; command is still empty when
    // there is no host.
    m_desktopButton->setVisible(host && !command.isEmpty() && host->canAddToDesktop());
}

void ShortcutOptions::addToDesktop() {
    ShortcutHost* host = ShortcutHost::current();
    // With no host, m_result and the display are left as they were.
    if (!host)
        return;
    if (sequence().isEmpty()) {
        m_result = OptionsParts::message("strShortcutNone");
    } else {
        // An error string means the desktop refused; nullopt means the shortcut was added.
        const std::optional<QString> error = host->addToDesktop(sequence());
        m_result = error ? OptionsParts::message("strGnomeShortcutFailed", {*error})
                         : OptionsParts::message("strGnomeShortcutAdded", {sequence()});
    }
    showState();
}

#include "moc_ShortcutOptions.cpp"
