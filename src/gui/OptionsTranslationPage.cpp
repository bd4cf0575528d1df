/*
 * Builds the Translation page: the engine choice, the LibreTranslate address and key with a Test
 * button, three options, and a label for the offline engine's state. The dialog fills and reads
 * the controls, while the page itself talks to the session's offline engine and to a
 * LibreServerCheck it owns. Test starts a check whose answer comes back through Checked into
 * showLibreTestResult. checkOfflineEngine asks the offline engine, and its answer reaches
 * showOfflineState, which records the state that offlineEngineChosen reads. checkFields gives OK's
 * verdict on the address.
 */
#include "gui/OptionsTranslationPage.h"

#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/WindowLook.h"
#include "settings/TranslationSetup.h"
#include "translation/TranslationSession.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using OptionsParts::makeEdit;
using OptionsParts::makeLabel;
using OptionsParts::message;
using WindowLook::named;

OptionsTranslationPage::OptionsTranslationPage(const Settings& settings, TranslationSession& session,
                                               QWidget* parent)
    : QWidget(parent), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("tsEngine"));
    m_engineBox = named(new QGroupBox(this), "rgEngine");
    m_webEngineButton = named(new QRadioButton(m_engineBox), "rbEngineWeb");
    // Web, offline fallback and direction from the text start checked, so the page shows a full
    // choice before any settings are put into it.
    m_webEngineButton->setChecked(true);
    m_offlineEngineButton = named(new QRadioButton(m_engineBox), "rbEngineOffline");
    m_libreEngineButton = named(new QRadioButton(m_engineBox), "rbEngineLibre");
    m_libreUrlLabel = named(makeLabel(this), "labLibreUrl");
    m_libreUrlEdit = named(makeEdit(this, m_libreUrlLabel), "edtLibreUrl");
    m_libreUrlEdit->setPlaceholderText(QStringLiteral("https://libretranslate.example.org"));
    m_libreTestButton = named(new QPushButton(this), "btnLibreTest");
    m_libreTestButton->setMinimumSize(75, 24);
    m_libreTestButton->setAutoDefault(false);
    connect(m_libreTestButton, &QPushButton::clicked, this, [this] { testLibreServer(); });
    m_libreKeyLabel = named(makeLabel(this), "labLibreKey");
    m_libreKeyEdit = named(makeEdit(this, m_libreKeyLabel), "edtLibreKey");
    // Password echo keeps the key off the screen; Test still sends it exactly as typed.
    m_libreKeyEdit->setEchoMode(QLineEdit::Password);
    // A click of the user only: choosing a missing engine says what to install.
    connect(m_offlineEngineButton, &QRadioButton::clicked, this, [this] { offlineEngineChosen(); });
    m_offlineFallbackBox = named(new QCheckBox(this), "chkOfflineFallback");
    m_offlineFallbackBox->setChecked(true);
    m_liveTranslateBox = named(new QCheckBox(this), "chkLiveTranslate");
    m_recogniseDirectionBox = named(new QCheckBox(this), "chkRecogniseDirection");
    m_recogniseDirectionBox->setChecked(true);
    m_offlineStateLabel = named(makeLabel(this), "labOfflineState");
    m_offlineStateLabel->setWordWrap(true);
    m_offlineStateLabel->setMinimumHeight(24);
    // The check is made with the page as parent. Its Checked signal carries the result and a
    // detail text to showLibreTestResult.
    m_libreCheck = new LibreServerCheck(this);
    connect(m_libreCheck, &LibreServerCheck::Checked, this, &OptionsTranslationPage::showLibreTestResult);

    auto* engines = new QVBoxLayout(m_engineBox);
    engines->setContentsMargins(17, 2, 4, 3);
    engines->setSpacing(4);
    for (QRadioButton* rb : engineButtons())
        engines->addWidget(rb);
    auto* libre = new QGridLayout;
    libre->setContentsMargins(2, 0, 0, 0);
    libre->setHorizontalSpacing(6);
    libre->setVerticalSpacing(4);
    // Column 0 is at least 78 pixels wide for the labels, column 1 stretches so the edits take the
    // spare width, and Test sits beside the address only.
    libre->setColumnMinimumWidth(0, 78);
    libre->setColumnStretch(1, 1);
    libre->addWidget(m_libreUrlLabel, 0, 0, Qt::AlignVCenter);
    libre->addWidget(m_libreUrlEdit, 0, 1);
    libre->addWidget(m_libreTestButton, 0, 2);
    libre->addWidget(m_libreKeyLabel, 1, 0, Qt::AlignVCenter);
    libre->addWidget(m_libreKeyEdit, 1, 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 4, 17, 0);
    page->setSpacing(5);
    page->addWidget(m_engineBox);
    page->addLayout(libre);
    page->addWidget(m_offlineFallbackBox);
    page->addWidget(m_liveTranslateBox);
    page->addWidget(m_recogniseDirectionBox);
    page->addWidget(m_offlineStateLabel);
    page->addStretch(1);
}

void OptionsTranslationPage::retranslate(const WindowTexts& texts) {
    texts.caption(m_engineBox, QStringLiteral("Translation engine"));
    texts.caption(m_webEngineButton, QStringLiteral("Web translation service (needs the Internet)"));
    texts.caption(m_offlineEngineButton,
                  QStringLiteral("Offline on this computer (Apertium: a literal translation)"));
    texts.caption(m_libreEngineButton,
                  QStringLiteral("LibreTranslate server (run by you or your organisation)"));
    texts.caption(m_libreUrlLabel, QStringLiteral("Server :"));
    texts.caption(m_libreTestButton, QStringLiteral("Test"));
    texts.caption(m_libreKeyLabel, QStringLiteral("API key :"));
    texts.caption(m_liveTranslateBox, QStringLiteral("Translate as I type"));
    texts.caption(m_offlineFallbackBox,
                  QStringLiteral("When the web service cannot be reached, translate offline."));
    texts.caption(m_recogniseDirectionBox, QStringLiteral("Choose the direction from the text"));
}

QList<QWidget*> OptionsTranslationPage::focusOrder() const {
    QList<QWidget*> order;
    for (QRadioButton* rb : engineButtons())
        order.append(rb);
    order << m_libreUrlEdit << m_libreTestButton << m_libreKeyEdit << m_offlineFallbackBox
          << m_liveTranslateBox << m_recogniseDirectionBox;
    return order;
}

QList<QRadioButton*> OptionsTranslationPage::engineButtons() const {
    return {m_webEngineButton, m_offlineEngineButton, m_libreEngineButton};
}

void OptionsTranslationPage::checkOfflineEngine() {
    OfflineEngine* offline = m_session.Offline();
    // Without an offline engine nothing is asked, and the label and the stored state stay as they
    // were.
    if (!offline)
        return;
    // The answer comes as AvailabilityKnown(bool), mapped to Available or Missing. Connecting
    // before CheckAvailability keeps an answer given during that call from being missed.
    connect(offline, &OfflineEngine::AvailabilityKnown, this, [this](bool available) {
        showOfflineState(available ? OfflineEngine::Availability::Available
                                   : OfflineEngine::Availability::Missing);
    });
    offline->CheckAvailability();
}

void OptionsTranslationPage::showOfflineState(OfflineEngine::Availability state) {
    m_offlineState = state;
    // Any state but Available or Missing, such as a check still running, shows the looking-for
    // message.
    const char* name = state == OfflineEngine::Availability::Available ? "strOfflineInstalled"
                       : state == OfflineEngine::Availability::Missing ? "strOfflineMissing"
                                                                       : "strOfflineChecking";
    m_offlineStateLabel->setText(message(name));
}

void OptionsTranslationPage::offlineEngineChosen() {
    // Only a state known to be Missing warns. While the check runs, or once the engine is found,
    // the click passes silently, and the button stays checked either way.
    if (m_offlineState == OfflineEngine::Availability::Missing)
        Dialogs::showMessage(window(), AppIdentity::title(), message("strOfflineMissing"),
                             Dialogs::MessageKind::Warning);
}

void OptionsTranslationPage::testLibreServer() {
    // Only blanks around the address are trimmed. An empty address warns and puts focus in the
    // field without asking any server.
    const QString url = m_libreUrlEdit->text().trimmed();
    if (url.isEmpty()) {
        Dialogs::showMessage(window(), AppIdentity::title(), message("strLibreNoUrl"),
                             Dialogs::MessageKind::Warning);
        m_libreUrlEdit->setFocus();
        return;
    }
    m_libreTestButton->setEnabled(false); // until the answer is in
    // Through the proxy in force, as a translation would go.
    TranslationOptionsFrom(m_settings).ApplyProxy(*m_libreCheck->Client());
    m_libreCheck->Start(url, m_libreKeyEdit->text());
}

void OptionsTranslationPage::showLibreTestResult(LibreServerCheck::Result result, const QString& detail) {
    using Result = LibreServerCheck::Result;
    m_libreTestButton->setEnabled(true);
    // Any result but Answers, NoEnglishSpanish and KeyRefused is taken as no answer. detail fills
    // the %s of the texts that have one, and only Answers shows as information rather than a
    // warning.
    const char* name = result == Result::Answers            ? "strLibreAnswers"
                       : result == Result::NoEnglishSpanish ? "strLibreNoPair"
                       : result == Result::KeyRefused       ? "strLibreKeyRefused"
                                                            : "strLibreNoAnswer";
    Dialogs::showMessage(window(), AppIdentity::title(), message(name, {detail}),
                         result == Result::Answers ? Dialogs::MessageKind::Information
                                                   : Dialogs::MessageKind::Warning);
}

OptionsParts::FieldProblem OptionsTranslationPage::checkFields() const {
    // A LibreTranslate address must be one the client can ask: http or https with a host.
    const QString url = m_libreUrlEdit->text().trimmed();
    if (!url.isEmpty() && !LibreTranslate::IsValidServiceUrl(url))
        return {m_libreUrlEdit, "strLibreBadUrl"};
    return {};
}

#include "moc_OptionsTranslationPage.cpp"
