/*
 * Runs the popup's cycle: popUp or popUpFor records the pointer and hands the text to take, which
 * cuts and checks it and calls start. start may turn the direction by recognition and runs the
 * popup's own TranslationSession, whose Finished, Failed and LookedUp signals fill the result, the
 * note and the dictionary. A run asked for while another is busy waits in m_pending until the
 * cancelled run reports back. The note is kept as a function and rebuilt by showNote, which also
 * refreshes the direction label and the buttons; place sizes and positions the window after
 * changes of content. Closing cancels the session, any waiting run and reading aloud.
 */
#include "gui/SelectionPopup.h"

#include "gui/DictionaryPanel.h"
#include "gui/InterfaceLanguage.h"
#include "gui/ListenControl.h"
#include "gui/MainMessages.h"
#include "gui/PopupPlacement.h"
#include "gui/RecognisedDirection.h"
#include "gui/WindowLook.h"
#include "settings/TranslationSetup.h"
#include "translation/Dictionary.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using WindowLook::named;

namespace {

constexpr int PopupWidth = 420;      // logical pixels; never wider than the screen
constexpr int ResultMaxHeight = 220; // a longer translation scrolls
constexpr int ResultMinHeight = 36;

// The catalog is built once, from the popup's section and its built-in defaults; each call looks
// the name up in the current interface language file, so texts follow a language change.
QString popupText(const QString& name, const QStringList& args = {}) {
    static const MessageCatalog messages(QLatin1String(SelectionPopup::LanguageSection),
                                         SelectionPopup::messageDefaults());
    return messages.text(InterfaceLanguage::file(), name, args);
}

// Texts about engines and errors come from the main window's messages, not from the popup's
// section.
QString translationNote(const char* name) {
    return TranslationMessages::Text(MainMessages::lookup(), name);
}

// Whether a selection is something other than text: a NUL, another control character but
// the blanks and line breaks text holds, or bytes that were not UTF-8 (decoded as U+FFFD).
bool looksBinary(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f') || u == 0x7f || u == 0xfffd)
            return true;
    }
    return false;
}

// The first `length` characters of `text`, never half of a surrogate pair.
QString firstCharacters(const QString& text, qsizetype length) {
    if (text.size() <= length)
        return text;
    // Example: with length 5000 and a high surrogate at index 4999, 4999 characters are kept so
    // the pair is not split.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString firstLine(const QString& text) {
    // The first line holding more than blanks, trimmed; empty when every line is blank, so a
    // selection starting with empty lines still shows its text.
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            return line.trimmed().toString();
    }
    return QString();
}

} // namespace

// strSelectionCut is given MaxLength and strDirection the two language names as arguments by
// popupText's callers.
QStringList SelectionPopup::messageDefaults() {
    return {
        QStringLiteral("strNothingSelected=Nothing selected"),
        QStringLiteral("strNotText=The selection is not text; nothing was translated."),
        QStringLiteral("strSelectionCut=Only the first %s characters of the selection were translated."),
        QStringLiteral("strTranslating=Translating…"),
        QStringLiteral("strDirection=%s → %s"),
    };
}

SelectionPopup::SelectionPopup(const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_settings(settings) {
    // The object name is what the style rule "#frmPopup" in createControls matches.
    setObjectName(QStringLiteral("frmPopup"));
    WindowLook::apply(this);
    createControls();
    m_session = new TranslationSession(this);
    connect(m_session, &TranslationSession::Finished, this, &SelectionPopup::translationFinished);
    connect(m_session, &TranslationSession::Failed, this, &SelectionPopup::translationFailed);
    connect(m_session, &TranslationSession::LookedUp, this, &SelectionPopup::dictionaryAnswered);
    // Started only by showMessageAndClose; closing the popup stops it.
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(NothingSelectedMs);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    // Runs last because it needs every control and the ListenControl that createControls made.
    retranslate();
}

SelectionPopup::~SelectionPopup() = default;

void SelectionPopup::createControls() {
    m_directionLabel = named(new QLabel(this), "labDirection");
    m_directionLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_directionLabel->font();
    bold.setBold(true);
    m_directionLabel->setFont(bold);
    m_sourceLabel = named(new QLabel(this), "labSource");
    m_sourceLabel->setTextFormat(Qt::PlainText);
    m_sourceLabel->setForegroundRole(QPalette::PlaceholderText);
    m_resultView = named(new QTextEdit(this), "memResult");
    m_resultView->setReadOnly(true);
    m_resultView->setAcceptRichText(false);
    m_resultView->setFrameShape(QFrame::NoFrame);
    QFont resultFont;
    resultFont.setFamilies({QStringLiteral("Tahoma")});
    m_resultView->setFont(resultFont);
    m_dictionary = named(new DictionaryPanel(this), "panDictionary");
    m_noteLabel = named(new QLabel(this), "labNote");
    m_noteLabel->setWordWrap(true);
    // Links only: the note's recognition link arrives through linkActivated, which keeps the
    // direction the recognition turned away from.
    m_noteLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_noteLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String(RecognisedDirection::KeepLink))
            keepDirection();
    });
    // A word chosen in the dictionary replaces the shown translation, and with it what Copy and
    // Listen use.
    connect(m_dictionary, &DictionaryPanel::chosen, this, [this](const QString& word) { showResult(word); });

    const auto button = [this](const char* name, const char* theme, const char* fallback) {
        auto* b = named(new QToolButton(this), name);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(WindowLook::picture(theme, fallback));
        return b;
    };
    m_copyButton = button("btnCopy", "edit-copy", "copy");
    m_listenButton = button("btnListen", "audio-volume-high", "listen");
    m_listenButton->setCheckable(true);
    // The hidden button takes pane 0 so the ListenControl's pane indexes match: 0 the source, 1
    // the translation.
    m_listenSourceButton = new QToolButton(this);
    m_listenSourceButton->hide();
    m_swapButton = button("btnSwap", "object-flip-vertical", "swap");
    m_openButton = button("btnOpen", "go-next", "translate");
    connect(m_copyButton, &QToolButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_translation, QClipboard::Clipboard); });
    connect(m_swapButton, &QToolButton::clicked, this, &SelectionPopup::swapDirection);
    // The fields are copied, then the popup closes (its closeEvent cancels the session and stops
    // reading) before the request is emitted with the copies.
    connect(m_openButton, &QToolButton::clicked, this, [this] {
        const QString source = m_source;
        const QString translation = m_translation;
        const TranslationDirection direction = m_direction;
        close();
        Q_EMIT openRequested(source, translation, direction);
    });
    m_listen =
        new ListenControl({{m_listenSourceButton, m_listenButton},
                           [this](int pane) { return pane == 0 ? m_source : m_translation; },
                           [this](int pane) {
                               // The voice's locale follows the pane's language in the current
                               // direction: English for English, Spanish otherwise.
                               const LanguagePair languages = LanguagesOf(m_direction);
                               return (pane == 0 ? languages.from : languages.to) == Language::English
                                          ? QLocale::English
                                          : QLocale::Spanish;
                           },
                           [](const QString& key) { return MainMessages::text(key); },
                           [](const QWidget* control) { return control ? control->toolTip() : QString(); }},
                          this);
    // Listen toggles reading of pane 1, the translation.
    connect(m_listenButton, &QToolButton::clicked, this, [this] { m_listen->toggle(1); });
    // A problem reported by the ListenControl replaces the note and is shown as an error.
    connect(m_listen, &ListenControl::problem, this, [this](const QString& text) {
        m_note = [text] { return text; };
        m_noteError = true;
        showNote();
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QToolButton* b : {m_copyButton, m_listenButton, m_swapButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_openButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 6);
    column->setSpacing(4);
    column->addWidget(m_directionLabel);
    column->addWidget(m_sourceLabel);
    column->addWidget(m_resultView);
    column->addWidget(m_dictionary);
    column->addWidget(m_noteLabel);
    column->addLayout(buttons);
    // The width is fixed here; place widens it when the layout needs more, capped by the screen.
    setFixedWidth(PopupWidth);
    // A frame around the popup, which has no window frame of its own.
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on the popup itself, off its child widgets.
    setStyleSheet(QStringLiteral("#frmPopup { border: 1px solid palette(mid); }"));
}

void SelectionPopup::retranslate() {
    // The generation recorded here lets the LanguageChange handler skip a retranslation already
    // done.
    m_language = InterfaceLanguage::generation();
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    texts.caption(m_copyButton, QStringLiteral("Copy"));
    texts.hint(m_copyButton, QStringLiteral("Copy the translation to the clipboard"));
    texts.caption(m_listenButton, QStringLiteral("Listen"));
    texts.hint(m_listenButton, QStringLiteral("Read the translation aloud"));
    texts.caption(m_swapButton, QStringLiteral("Swap direction"));
    texts.hint(m_swapButton, QStringLiteral("Translate the text the other way round"));
    texts.caption(m_openButton, QStringLiteral("Open in the main window"));
    texts.hint(m_openButton, QStringLiteral("Put the text and its translation into the main window"));
    for (QToolButton* b : {m_copyButton, m_listenButton, m_swapButton, m_openButton})
        b->setAccessibleName(b->text().remove(u'&'));
    m_dictionary->setAccessibleName(MainMessages::text(QStringLiteral("strDictionary")));
    // Dictionary entries already shown are shown again so their labels follow the new language.
    if (!m_dictionary->entries().isEmpty())
        m_dictionary->showEntries(m_dictionary->entries(), MainMessages::lookup());
    m_listen->refresh();
    // The direction label and the note are rebuilt; m_note is a function, so it yields its text in
    // the new language.
    showDirection();
    showNote();
}

QClipboard::Mode SelectionPopup::selectionMode() {
    // Where the system has no primary selection, the clipboard is read instead.
    return QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection : QClipboard::Clipboard;
}

bool SelectionPopup::placedByPointer() {
    // Platform names beginning with "wayland" mean the popup cannot be put by the pointer.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool SelectionPopup::isTranslating() const {
    return m_session->Busy();
}

void SelectionPopup::popUpFor(QClipboard::Mode mode) {
    // A compositor gives the selection to the window with the focus only.
    if (!placedByPointer() && mode == QClipboard::Selection && !isActiveWindow()) {
        // The mode is kept until WindowActivate; popUp with an empty text shows the popup with the
        // translating note and starts nothing.
        m_waitingForFocus = mode;
        popUp(QString());
        return;
    }
    popUp(QGuiApplication::clipboard()->text(mode));
}

void SelectionPopup::popUp(const QString& text) {
    m_closeTimer->stop();
    // The pointer at the moment of showing decides the screen and position for this and every
    // later place call.
    m_pointer = QCursor::pos();
    take(text);
    place();
    show();
    raise();
    activateWindow();
}

void SelectionPopup::showTranslation(const QString& source, const QString& translation) {
    m_closeTimer->stop();
    if (m_session->Busy())
        m_session->Cancel();
    m_pointer = QCursor::pos();
    // Nothing is marked as cut or recognised, so the note holds neither; the source is still cut
    // to MaxLength.
    m_cut = false;
    m_turnedFrom.reset();
    m_source = TrimControls(firstCharacters(source, MaxLength));
    m_direction = m_settings.direction();
    m_dictionary->clearEntries();
    m_sourceLabel->setText(
        m_sourceLabel->fontMetrics().elidedText(firstLine(m_source), Qt::ElideRight, PopupWidth - 24));
    // With no note function showNote adds only the optional lines, here none.
    m_note = nullptr;
    showResult(translation);
    showNote();
    show();
    raise();
    activateWindow();
}

void SelectionPopup::take(const QString& text) {
    // 20 MB of selection is cut before anything looks at it.
    m_cut = text.size() > MaxLength;
    // m_cut is judged on the full length: a 6,000-character selection sets it and keeps 5,000
    // characters, while exactly 5,000 does not.
    const QString kept = firstCharacters(text, MaxLength);
    // TrimControls removes control characters at the ends only, so looksBinary still sees any
    // inside.
    m_source = TrimControls(kept);
    m_translation.clear();
    m_turnedFrom.reset();
    m_dictionary->clearEntries();
    m_resultView->clear();
    m_sourceLabel->setText(
        m_sourceLabel->fontMetrics().elidedText(firstLine(m_source), Qt::ElideRight, PopupWidth - 24));
    // The text given here is empty and is not checked; take runs again with the selection from the
    // WindowActivate handler.
    if (m_waitingForFocus) {
        m_note = [] { return popupText(QStringLiteral("strTranslating")); };
        m_noteError = false;
        showNote();
        return;
    }
    // An empty selection ends here with a message, and the popup closes after NothingSelectedMs.
    if (m_source.isEmpty())
        return showMessageAndClose("strNothingSelected");
    if (looksBinary(m_source)) {
        // Clearing the source disables Swap and Open in showDirection and keeps the cut note out
        // of showNote.
        m_source.clear();
        m_sourceLabel->clear();
        return showMessageAndClose("strNotText");
    }
    // The saved direction is the starting point; recognition may turn it.
    start(m_settings.direction(), true);
}

void SelectionPopup::showMessageAndClose(const char* name) {
    if (m_session->Busy())
        m_session->Cancel();
    // Dropping the waiting run keeps the cancelled run's report from starting it.
    m_pending.reset();
    // Both callers pass string literals, so the captured pointer outlives the closure.
    m_note = [name] { return popupText(QLatin1String(name)); };
    m_noteError = false;
    showNote();
    showDirection();
    m_closeTimer->start();
}

void SelectionPopup::start(TranslationDirection direction, bool recognise) {
    m_direction = direction;
    m_turnedFrom.reset();
    // Recognition applies only to a fresh text from take, not to Swap, Keep or a waiting run, and
    // only when the settings allow it.
    if (recognise && m_settings.recogniseDirection()) {
        if (const std::optional<TranslationDirection> turned =
                RecognisedDirection::turnedFor(m_source, direction)) {
            m_turnedFrom = direction;
            m_direction = *turned;
        }
    }
    m_translation.clear();
    m_resultView->clear();
    m_dictionary->clearEntries();
    // A lookup still running for the previous text or direction could otherwise fill the panel
    // with entries that no longer match.
    m_session->CancelLookUp();
    m_note = [] { return popupText(QStringLiteral("strTranslating")); };
    m_noteError = false;
    showDirection();
    showNote();
    // A run under way ends first (its answer is dropped); this one starts when it has.
    if (m_session->Busy()) {
        // Only the latest request waits: a second one while the first is still cancelling
        // overwrites m_pending.
        m_pending = m_direction;
        m_session->Cancel();
        return;
    }
    m_pending.reset();
    // Options are read from the settings at each start, so a change of engine takes effect with
    // the next run.
    m_session->Configure(TranslationOptionsFrom(m_settings));
    const LanguagePair languages = LanguagesOf(m_direction);
    m_session->Start(m_source, languages.from, languages.to);
}

// A translation asked for while another ran starts once that one has ended; the direction it was
// turned from stays. False when none waits.
bool SelectionPopup::startPending() {
    if (!m_pending)
        return false;
    const TranslationDirection direction = *m_pending;
    m_pending.reset();
    // start resets m_turnedFrom, so it is saved and put back: a run turned by recognition and then
    // delayed still shows the keep link.
    const std::optional<TranslationDirection> turnedFrom = m_turnedFrom;
    // recognise is false because the waiting direction is already the recognised one.
    start(direction, false);
    m_turnedFrom = turnedFrom;
    return true;
}

void SelectionPopup::translationFinished(const QString& translation, Engine engine, bool fallback) {
    // The finished run may be one cancelled for a waiting request; its translation is dropped and
    // the waiting run starts.
    if (startPending())
        return;
    showResult(translation);
    // After a fallback the note names why the offline engine stepped in; otherwise it names the
    // engine used.
    const char* source = fallback ? TranslationMessages::FallbackNote(m_session->FallbackCause())
                         : engine == Engine::Offline ? TranslationMessages::EngineOffline
                         : engine == Engine::Libre   ? TranslationMessages::EngineLibre
                                                     : TranslationMessages::EngineWeb;
    m_note = [source] { return translationNote(source); };
    m_noteError = false;
    showNote();
    // Only a text Dictionary::IsQuery accepts is looked up; after a fallback the lookup goes to
    // the offline engine too.
    if (Dictionary::IsQuery(m_source)) {
        const LanguagePair languages = LanguagesOf(m_direction);
        m_session->LookUp(m_source, languages.from, languages.to, fallback ? Engine::Offline : engine);
    }
    // The source language is that of the direction shown, which may be the recognised one.
    Q_EMIT translated(m_source, translation, LanguagesOf(m_direction).from, engine, fallback);
    Q_EMIT resultShown();
}

void SelectionPopup::translationFailed(const TranslationError& error) {
    if (startPending())
        return;
    if (error.kind == TranslationError::Kind::Cancelled)
        return;
    // Text translated before the failure is still shown.
    if (!error.partial.isEmpty())
        showResult(error.partial);
    m_note = [error] { return TranslationMessages::ErrorText(error, MainMessages::lookup()); };
    m_noteError = true;
    // Without the turned direction showNote shows the error; with a partial result it would
    // otherwise show the recognition link instead.
    m_turnedFrom.reset();
    showNote();
    Q_EMIT resultShown();
}

void SelectionPopup::dictionaryAnswered(const DictionaryAnswer& answer) {
    // An answer for a text no longer shown is ignored.
    if (answer.text != m_source)
        return;
    m_dictionary->showEntries(answer.entries, MainMessages::lookup());
    // The panel changes the popup's height, so it is placed again.
    place();
}

void SelectionPopup::showResult(const QString& text) {
    m_translation = text;
    m_resultView->setPlainText(text);
    // As tall as the translation, up to a limit past which it scrolls.
    m_resultView->document()->setTextWidth(m_resultView->viewport()->width());
    // Example: with the frameless view a 100-pixel document gives 102; a 10-pixel one gives the
    // minimum 36, a 500-pixel one the maximum 220.
    const int height = int(m_resultView->document()->size().height()) + 2 * m_resultView->frameWidth() + 2;
    m_resultView->setFixedHeight(qBound(ResultMinHeight, height, ResultMaxHeight));
    place();
}

void SelectionPopup::showDirection() {
    const LanguagePair languages = LanguagesOf(m_direction);
    // Any language but English is named Spanish.
    const auto name = [](Language language) {
        return MainMessages::text(language == Language::English ? QStringLiteral("strEnglish")
                                                                : QStringLiteral("strSpanish"));
    };
    m_directionLabel->setText(
        popupText(QStringLiteral("strDirection"), {name(languages.from), name(languages.to)}));
    m_listen->refresh();
    // Copy and Listen need a translation; Open and Swap need only a source.
    const bool translated = !m_translation.isEmpty();
    m_copyButton->setEnabled(translated);
    m_listenButton->setEnabled(translated);
    m_openButton->setEnabled(!m_source.isEmpty());
    m_swapButton->setEnabled(!m_source.isEmpty());
}

void SelectionPopup::showNote() {
    QStringList lines;
    // The cut note shows only while a source is kept, so a binary selection that was cleared gets
    // none.
    if (m_cut && !m_source.isEmpty())
        lines
            << popupText(QStringLiteral("strSelectionCut"), {QLocale().toString(MaxLength)}).toHtmlEscaped();
    // Once a translation is shown the recognition link takes the place of m_note; before that the
    // translating note shows.
    if (m_turnedFrom && !m_translation.isEmpty()) {
        // The label wraps its lines: nothing is cut.
        lines << RecognisedDirection::linkText(RecognisedDirection::note(m_direction),
                                               RecognisedDirection::keepCaption(*m_turnedFrom),
                                               m_noteLabel->fontMetrics(), QWIDGETSIZE_MAX);
    } else if (m_note) {
        // Message texts are escaped because the lines are joined with "<br>" and shown as rich
        // text, which the link needs.
        lines << m_note().toHtmlEscaped();
    }
    m_noteLabel->setText(lines.join(QStringLiteral("<br>")));
    // A fresh default palette each time, so an earlier error colour does not stay on a normal
    // note.
    QPalette palette;
    if (m_noteError)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    m_noteLabel->setPalette(palette);
    // The buttons' states follow the current translation and source.
    showDirection();
}

void SelectionPopup::swapDirection() {
    if (m_source.isEmpty())
        return;
    // No recognition, so Swap keeps the opposite direction even for text that would be recognised
    // back.
    start(RecognisedDirection::opposite(m_direction), false);
}

void SelectionPopup::keepDirection() {
    if (!m_turnedFrom)
        return;
    // Goes back to the direction chosen before recognition; the link then goes, as start clears
    // m_turnedFrom.
    start(*m_turnedFrom, false);
}

void SelectionPopup::place() {
    // Where the pointer cannot place the popup its position does not choose the screen; the
    // primary screen is used.
    QScreen* screen = placedByPointer() ? QGuiApplication::screenAt(m_pointer) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a box of the popup's width and the result's maximum height serves as the
    // area.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, PopupWidth, ResultMaxHeight);
    // As wide as its buttons' captions need, never wider or taller than the screen (a large scale
    // factor on a small screen).
    const int wanted = qMax(PopupWidth, layout() ? layout()->sizeHint().width() : 0);
    // Example: a layout hint of 500 on an 800-pixel-wide area gives 500; on a 400-pixel-wide area,
    // 400.
    setFixedWidth(qMin(wanted, area.width()));
    setMaximumHeight(area.height());
    if (QLayout* column = layout())
        column->activate();
    adjustSize();
    // The last argument is true where the pointer cannot place the popup; a rectangle of another
    // size is applied before the move.
    const QRect rect = PopupPlacement::place(size(), m_pointer, area, !placedByPointer());
    if (rect.size() != size())
        resize(rect.size());
    move(rect.topLeft());
}

bool SelectionPopup::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // A deactivation closes the popup only once this is set, so losing the focus before ever
        // having it does not close it.
        m_activated = true;
        if (m_waitingForFocus) {
            const QClipboard::Mode mode = *m_waitingForFocus;
            m_waitingForFocus.reset();
            // The selection is read on the next turn of the event loop, after the activation has
            // been handled.
            QTimer::singleShot(0, this, [this, mode] { take(QGuiApplication::clipboard()->text(mode)); });
        }
        break;
    case QEvent::WindowDeactivate:
        // A click elsewhere: the popup goes.
        if (m_activated && isVisible())
            QTimer::singleShot(0, this, [this] {
                // Checked one turn later: if the focus came back to the popup in between, it stays
                // open.
                if (!isActiveWindow())
                    close();
            });
        break;
    case QEvent::LanguageChange:
        // A LanguageChange for a language retranslate has already applied is skipped.
        if (m_language != InterfaceLanguage::generation())
            retranslate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SelectionPopup::keyPressEvent(QKeyEvent* event) {
    // Esc with any modifier is passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectionPopup::closeEvent(QCloseEvent* event) {
    m_closeTimer->stop();
    // Clearing m_activated makes the next showing wait for a new activation before a deactivation
    // can close it.
    m_waitingForFocus.reset();
    m_activated = false;
    if (m_session->Busy())
        m_session->Cancel();
    // With no waiting run, the cancelled run's failure report starts nothing.
    m_pending.reset();
    m_session->CancelLookUp();
    // reading() is the pane being read, below zero when none; toggling that pane stops it.
    if (m_listen->reading() >= 0)
        m_listen->toggle(m_listen->reading());
    QWidget::closeEvent(event);
}

#include "moc_SelectionPopup.cpp"
