#pragma once

#include "settings/Settings.h"

#include <QClipboard>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DictionaryPanel;
class ListenControl;
class QLabel;
class QTextEdit;
class QTimer;
class QToolButton;
struct DictionaryAnswer;
struct TranslationError;
class TranslationSession;

// The popup by the cursor: a small frameless window near the mouse pointer (centred on the screen
// on Wayland, where a program cannot place its windows) that translates a text picked up
// elsewhere, most often the selection. It shows the direction, the source's first line, the
// translation, the dictionary entries of one word and a note (the engine, the direction
// recognised from the text with a link that keeps the chosen one, a selection cut to its first
// 5,000 characters), with Copy, Listen, Swap direction and Open in the main window. Esc, or a
// click elsewhere (the popup losing the focus), closes it. It translates with a session of its
// own, so the main window's panes and translation are never touched.
class SelectionPopup : public QWidget {
    Q_OBJECT
public:
    // The popup's section in the language files.
    static constexpr char LanguageSection[] = "TfrmPopup";
    // Longer selections are cut to their first MaxLength characters, with a note.
    static constexpr qsizetype MaxLength = 5000;
    // "Nothing selected" closes the popup after this long.
    static constexpr int NothingSelectedMs = 2000;
    // The built-in English messages of the section, "name=text".
    static QStringList messageDefaults();

    // `settings` outlives the popup: the engine, the saved direction and whether to recognise it.
    explicit SelectionPopup(const Settings& settings, QWidget* parent = nullptr);
    ~SelectionPopup() override;

    // The text of the primary selection where the system has one, else of the clipboard.
    static QClipboard::Mode selectionMode();
    // Whether the popup can be placed by the pointer (not on Wayland).
    static bool placedByPointer();

    // Shows the popup by the pointer and translates `text`.
    void popUp(const QString& text);
    // Shows the popup and translates the text of `mode` (selectionMode() for the selection). On
    // Wayland the selection is given to the focused window only: it is read once the popup has
    // the focus.
    void popUpFor(QClipboard::Mode mode);
    // Shows the popup by the pointer with a translation made before, in the saved direction,
    // translating nothing.
    void showTranslation(const QString& source, const QString& translation);

    void retranslate();
    TranslationSession* session() const { return m_session; }
    ListenControl* listening() const { return m_listen; }
    // The text translated (the selection cut to MaxLength, without control characters at its
    // ends) and its translation, in the direction shown.
    const QString& sourceText() const { return m_source; }
    const QString& translation() const { return m_translation; }
    TranslationDirection direction() const { return m_direction; }
    bool isTranslating() const;

Q_SIGNALS:
    // Open in the main window: the source and the result go into its panes.
    void openRequested(const QString& source, const QString& translation, TranslationDirection direction);
    // A translation (or a failure) is shown; the next paint shows it.
    void resultShown();
    // A translation finished: `engine` the one chosen, `fallback` when the offline engine stepped in.
    void translated(const QString& source, const QString& translation, Language from, Engine engine,
                    bool fallback);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void take(const QString& text);
    void start(TranslationDirection direction, bool recognise);
    bool startPending();
    void translationFinished(const QString& translation, Engine engine, bool fallback);
    void translationFailed(const TranslationError& error);
    void dictionaryAnswered(const DictionaryAnswer& answer);
    void showResult(const QString& text);
    void showDirection();
    void showNote();
    void showMessageAndClose(const char* name);
    void swapDirection();
    void keepDirection();
    void place();

    const Settings& m_settings;
    QLabel* m_directionLabel = nullptr;
    QLabel* m_sourceLabel = nullptr; // the source's first line
    QTextEdit* m_resultView = nullptr;
    DictionaryPanel* m_dictionary = nullptr;
    QLabel* m_noteLabel = nullptr;
    QToolButton* m_copyButton = nullptr;
    QToolButton* m_listenButton = nullptr;
    QToolButton* m_listenSourceButton = nullptr; // never shown: the popup reads the translation only
    QToolButton* m_swapButton = nullptr;
    QToolButton* m_openButton = nullptr;
    QTimer* m_closeTimer = nullptr;
    ListenControl* m_listen = nullptr;
    TranslationSession* m_session = nullptr;

    QString m_source;
    QString m_translation;
    TranslationDirection m_direction = TranslationDirection::EnglishToSpanish;
    std::optional<TranslationDirection> m_turnedFrom; // the direction a recognition turned away from
    std::optional<TranslationDirection> m_pending;    // started once the cancelled run has ended
    bool m_cut = false;                               // the selection was longer than MaxLength
    // The note's message, a function so that it follows the interface language.
    std::function<QString()> m_note;
    bool m_noteError = false;
    std::optional<QClipboard::Mode> m_waitingForFocus; // the selection to read once focused
    QPoint m_pointer;
    bool m_activated = false; // has had the focus since it was shown
    int m_language = -1;      // the language its texts are in (InterfaceLanguage::generation)
};
