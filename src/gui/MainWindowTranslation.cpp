// The main window's side of a translation: it starts the engine, shows what comes back and keeps
// the window usable while the engine works.
#include "gui/DictionaryPanel.h"
#include "gui/GifResource.h"
#include "settings/TranslationSetup.h"
#include "gui/MainWindow.h"
#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/TranslationPane.h"
#include "settings/Settings.h"
#include "translation/Dictionary.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace {

class UpdateBracket {
public:
    explicit UpdateBracket(TranslationPane* pane) : m_pane(pane) { m_pane->BeginUpdate(); }
    ~UpdateBracket() { m_pane->EndUpdate(); }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    TranslationPane* m_pane;
};

// Marks the result pane's changes the window makes itself, as opposed to the user's.
class ResultChange {
public:
    explicit ResultChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~ResultChange() { --m_depth; }
    ResultChange(const ResultChange&) = delete;
    ResultChange& operator=(const ResultChange&) = delete;

private:
    int& m_depth;
};

} // namespace

void MainWindow::createTranslation() {
    m_session = new TranslationSession(this);
    connect(m_session, &TranslationSession::Progress, this, &MainWindow::translationProgress);
    connect(m_session, &TranslationSession::Finished, this,
            [this](const QString& translation, TranslationSession::Engine engine, bool fallback) {
                translationFinished(translation, int(engine), fallback);
            });
    connect(m_session, &TranslationSession::Failed, this, &MainWindow::translationFailed);
    // A long text's translation shows as it comes; the whole replaces it at the end.
    connect(m_session, &TranslationSession::TextArrived, this, [this](const QString& text) {
        const ResultChange change(m_resultChanges);
        QTextCursor end(e2->document());
        end.movePosition(QTextCursor::End);
        if (!m_streaming)
            e2->SetPlainText(text);
        else
            end.insertText(text);
        m_streaming = true;
    });
    // While the service is asked again or the offline engine takes over, the note says so.
    connect(m_session, &TranslationSession::Retrying, this, [this](int part, int parts) {
        showNote([this, part, parts] {
            return TranslationMessages::Fill(translationText(TranslationMessages::Retrying),
                                             {QString::number(part), QString::number(parts)});
        });
    });
    connect(m_session, &TranslationSession::FallingBack, this,
            [this] { showNote([this] { return translationText(TranslationMessages::FallingBack); }); });

    // Translate as I type: the result follows the source pane after a pause in the typing.
    m_liveTimer = new QTimer(this);
    m_liveTimer->setSingleShot(true);
    connect(m_liveTimer, &QTimer::timeout, this, [this] { translateLive(); });
    connect(E1, &QTextEdit::textChanged, this, [this] { sourceChanged(); });
    // A note describes the result it came with: text the user puts into the result pane (a paste,
    // typing, a Swap) is no longer that result.
    connect(e2, &QTextEdit::textChanged, this, [this] {
        if (m_resultChanges == 0 && !Translating())
            ClearNote();
    });

    // The entries of a word or a short phrase under its translation, until the source changes.
    connect(m_session, &TranslationSession::LookedUp, this, &MainWindow::dictionaryAnswered);
    connect(m_dictionary, &DictionaryPanel::Chosen, this, &MainWindow::ChooseAlternative);
    connect(E1, &QTextEdit::textChanged, this, [this] {
        if (!m_dictionary->Entries().isEmpty() && TrimControls(E1->GetPlainText()) != FSourceText)
            m_dictionary->Clear();
    });
}

void MainWindow::sourceChanged() {
    if (!m_settings.liveTranslate() || m_liveOff)
        return;
    // A new keystroke makes the translation under way stale.
    if (Translating() && m_liveRun) {
        m_liveCancelling = true;
        CancelTranslation();
        m_liveCancelling = false;
    }
    // The offline engine answers in milliseconds; a service is asked only once the typing pauses.
    m_liveTimer->start(m_settings.engine() == EngineChoice::Offline ? LiveOfflineDelayMs : LiveOnlineDelayMs);
}

void MainWindow::translateLive() {
    if (!m_settings.liveTranslate() || m_liveOff)
        return;
    // Never more than one translation in flight: one the user started is waited for.
    if (Translating()) {
        m_liveTimer->start();
        return;
    }
    if (TrimControls(E1->GetPlainText()).isEmpty()) {
        e2->Clear();
        ClearNote();
        return;
    }
    m_liveRun = true;
    Translate();
}

void MainWindow::stopLiveOnLimit(const TranslationError& cause) {
    if ((cause.kind != TranslationError::Kind::RateLimited &&
         cause.kind != TranslationError::Kind::ServerLimited))
        return;
    // A service that limits requests is not asked on every pause for the rest of the run.
    m_liveOff = true;
    m_liveTimer->stop();
    showNote([this] { return GetMsg(QStringLiteral("strLiveOff")); }, true);
}

bool MainWindow::Translating() const {
    return m_session->Busy();
}

void MainWindow::Translate() {
    // While a translation runs the button reads "Cancel".
    if (Translating()) {
        CancelTranslation();
        return;
    }
    FSourceText = TrimControls(E1->GetPlainText());
    if (FSourceText.isEmpty()) {
        e2->SetFocus();
        return;
    }
    // A live run keeps the last result in view until the new one comes; the note of the last
    // result (an error most of all) goes with it either way.
    if (!m_liveRun) {
        const ResultChange change(m_resultChanges);
        e2->SetDocumentHTML(QString());
    }
    ClearNote();
    // A damaged installation: the user is told, and nothing is sent.
    if (const QString error = LoadGifResource(ImgLoad, QStringLiteral("bar")); !error.isEmpty()) {
        m_liveRun = false;
        Dialogs::showMessage(this, AppIdentity::title(), error);
        return;
    }

    m_session->CancelLookUp();
    m_dictionary->Clear();
    m_translateCaption = btnTranslate->text();
    btnTranslate->setText(translationText(TranslationMessages::Cancel));
    m_session->Configure(TranslationOptionsFrom(m_settings));
    const bool fromEnglish = m_settings.direction() == TranslationDirection::EnglishToSpanish;
    // The session trims the text for the online services; the offline engine keeps its blanks.
    m_session->Start(E1->GetPlainText(), fromEnglish ? Language::English : Language::Spanish,
                     fromEnglish ? Language::Spanish : Language::English);
}

void MainWindow::CancelTranslation() {
    m_session->Cancel();
}

QString MainWindow::translationText(const char* name) const {
    return TranslationMessages::Text([this](const QString& key) { return GetMsg(key); }, name);
}

void MainWindow::endTranslation() {
    m_streaming = false;
    // The animation goes with its movie; the button reads "Translate" again.
    QMovie* movie = ImgLoad->movie();
    ClearImage(ImgLoad);
    delete movie;
    btnTranslate->setText(m_translateCaption);
    ClearNote();
}

bool MainWindow::endLiveRun() {
    const bool live = m_liveRun;
    m_liveRun = false;
    return live;
}

void MainWindow::showNote(std::function<QString()> text, bool error) {
    m_noteText = std::move(text);
    m_noteError = error;
    showStatus(m_noteText(), error);
}

void MainWindow::showStatus(const QString& text, bool error) {
    // A longer text in another language is cut with an ellipsis; the whole of it is the tip.
    labStatus->setText(labStatus->fontMetrics().elidedText(text, Qt::ElideRight, labStatus->width()));
    labStatus->setToolTip(text);
    QPalette palette = labStatus->palette();
    if (error)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    else
        palette = QPalette();
    labStatus->setPalette(palette);
}

void MainWindow::ClearNote() {
    m_noteText = nullptr;
    labStatus->clear();
    labStatus->setToolTip(QString());
    labStatus->setPalette(QPalette());
}

void MainWindow::translationProgress(int part, int parts) {
    if (parts > 1) {
        showNote([this, part, parts] {
            return TranslationMessages::Fill(translationText(TranslationMessages::PartOf),
                                             {QString::number(part), QString::number(parts)});
        });
    }
}

void MainWindow::translationFinished(const QString& translation, int engine, bool fallback) {
    const bool live = endLiveRun();
    endTranslation();
    // Which engine made this result, beside the pane rather than in it, so copies never carry it.
    const char* source = fallback ? TranslationMessages::FallbackNote(m_session->FallbackCause())
                         : engine == int(TranslationSession::Engine::Offline)
                             ? TranslationMessages::EngineOffline
                         : engine == int(TranslationSession::Engine::Libre) ? TranslationMessages::EngineLibre
                                                                            : TranslationMessages::EngineWeb;
    ShowResult(translation);
    showNote([this, source] { return translationText(source); });
    if (live && fallback)
        stopLiveOnLimit(m_session->FallbackCause());
    if (m_settings.autoCopy()) {
        FTargetText = translation;
        FCopyBuffer = translation;
        PublishCopy(translation);
    }
    lookUpEntries(engine, fallback);
}

void MainWindow::lookUpEntries(int engine, bool fallback) {
    // A disabled panel asks for nothing.
    if (!m_dictionary->isEnabled() || !Dictionary::IsQuery(FSourceText))
        return;
    // From the dictionary of the engine that made the result.
    m_session->LookUp(FSourceText, m_session->SourceLanguage(), m_session->TargetLanguage(),
                      fallback ? TranslationSession::Engine::Offline : TranslationSession::Engine(engine));
}

void MainWindow::dictionaryAnswered(const DictionaryAnswer& answer) {
    // A source changed meanwhile has entries of its own to come, or none.
    if (answer.text != FSourceText || TrimControls(E1->GetPlainText()) != FSourceText) {
        m_dictionary->Clear();
        return;
    }
    m_dictionary->ShowEntries(answer.entries, [this](const QString& key) { return GetMsg(key); });
}

void MainWindow::ChooseAlternative(const QString& word) {
    // One undo step: Ctrl+Z in the pane brings the translation back.
    const ResultChange change(m_resultChanges);
    QTextCursor cursor(e2->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(word);
    cursor.endEditBlock();
    // As for a translation.
    if (m_settings.autoCopy()) {
        FTargetText = word;
        FCopyBuffer = word;
        PublishCopy(word);
    }
}

void MainWindow::ShowResult(const QString& translation) {
    const ResultChange change(m_resultChanges);
    const UpdateBracket bracket(e2);
    e2->SetFontName(QStringLiteral("Tahoma"));
    // One paragraph per line: the pane lays out the paragraphs in view first and the rest while
    // idle, where one paragraph broken by <br> is laid out whole, in time that grows faster than
    // its length (a megabyte took ~0.4 s against ~0.1 s). The engines decode the escape sequences,
    // which leaves FixEntities next to nothing to find.
    e2->SetPlainText(translation);
    FixEntities();
}

void MainWindow::translationFailed(const TranslationError& error) {
    const bool live = endLiveRun();
    // A keystroke cancelled a live run: nothing to say, the next one is on its way.
    if (live && m_liveCancelling) {
        endTranslation();
        return;
    }
    endTranslation();
    // The parts of a long text done before the failure stay in view.
    if (!error.partial.isEmpty())
        ShowResult(error.partial);
    // Beside the pane in red, never in it: the pane holds only translations, so Copy and Swap
    // never carry a note.
    showNote(
        [this, error] {
            return TranslationMessages::ErrorText(error, [this](const QString& key) { return GetMsg(key); });
        },
        true);
    if (live)
        stopLiveOnLimit(error);
    if (m_settings.autoCopy() && error.kind != TranslationError::Kind::Cancelled) {
        // Nothing of a failure is copied: the copy texts become empty.
        FTargetText.clear();
        FCopyBuffer.clear();
    }
}

void MainWindow::FixEntities() {
    // Inside the bracket the pane does not redraw, and all replacements form one undo step.
    const UpdateBracket bracket(e2);
    for (const EscapeSequence& entity : EscapeSequences) {
        if (!e2->FindText(QString::fromUtf16(entity.sequence), false, false))
            continue;
        do {
            e2->ReplaceSelection(QString::fromUtf16(entity.replacement));
        } while (e2->FindNext());
    }
}

void MainWindow::ApplyProxy() {
    m_session->Configure(TranslationOptionsFrom(m_settings));
}
