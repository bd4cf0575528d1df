#pragma once

#include "gui/OptionsParts.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Settings;
class TranslationSession;
class WindowTexts;

// The Translation page of the Options dialog: the engine (the web service, Apertium on this
// computer, a LibreTranslate server with its address and key), the offline fallback, translating
// as the user types, choosing the direction from the text, and whether the offline engine is
// installed. Test asks the LibreTranslate
// server typed in.
class OptionsTranslationPage : public QWidget {
    Q_OBJECT
public:
    // `settings` and `session` outlive the page: Test goes through the proxy `settings` hold, and
    // the session's offline engine tells whether it is installed.
    OptionsTranslationPage(const Settings& settings, TranslationSession& session, QWidget* parent = nullptr);

    // Captions only; showOfflineState() puts the state in the language in force.
    void retranslate(const WindowTexts& texts);
    // The focusable controls in the order Tab visits them.
    QList<QWidget*> focusOrder() const;

    // The engine buttons in the order of the file's values (0, 1, 2).
    QList<QRadioButton*> engineButtons() const;
    QLineEdit* libreUrlEdit() const { return m_libreUrlEdit; }
    QLineEdit* libreKeyEdit() const { return m_libreKeyEdit; }
    QCheckBox* offlineFallbackBox() const { return m_offlineFallbackBox; }
    QCheckBox* liveTranslateBox() const { return m_liveTranslateBox; }
    QCheckBox* recogniseDirectionBox() const { return m_recogniseDirectionBox; }

    // Asks the session's offline engine, in the background, whether it is installed.
    void checkOfflineEngine();
    void showOfflineState(OfflineEngine::Availability state);
    OfflineEngine::Availability offlineState() const { return m_offlineState; }
    void testLibreServer();
    void showLibreTestResult(LibreServerCheck::Result result, const QString& detail);
    // OK's check: a LibreTranslate address, where one is typed, must be one a server can be asked at.
    OptionsParts::FieldProblem checkFields() const;

private:
    void offlineEngineChosen();

    QGroupBox* m_engineBox = nullptr;
    QRadioButton* m_webEngineButton = nullptr;
    QRadioButton* m_offlineEngineButton = nullptr;
    QRadioButton* m_libreEngineButton = nullptr;
    QLabel* m_libreUrlLabel = nullptr;
    QLineEdit* m_libreUrlEdit = nullptr;
    QPushButton* m_libreTestButton = nullptr;
    QLabel* m_libreKeyLabel = nullptr;
    QLineEdit* m_libreKeyEdit = nullptr;
    QCheckBox* m_offlineFallbackBox = nullptr;
    QCheckBox* m_liveTranslateBox = nullptr;
    QCheckBox* m_recogniseDirectionBox = nullptr;
    QLabel* m_offlineStateLabel = nullptr;

    const Settings& m_settings;
    TranslationSession& m_session;
    LibreServerCheck* m_libreCheck = nullptr;
    OfflineEngine::Availability m_offlineState = OfflineEngine::Availability::Checking;
};
