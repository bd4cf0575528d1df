#pragma once

#include "gui/OptionsParts.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class WindowTexts;

// The Connection page of the Options dialog: a direct connection or a manual proxy with its
// address, port, user name and password. The proxy fields are read-only unless a manual proxy is
// chosen, whichever way the choice is made.
class OptionsConnectionPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsConnectionPage(QWidget* parent = nullptr);

    void retranslate(const WindowTexts& texts);
    // The focusable controls in the order Tab visits them.
    QList<QWidget*> focusOrder() const;

    QRadioButton* noProxyButton() const { return m_noProxyButton; }
    QRadioButton* manualProxyButton() const { return m_manualProxyButton; }
    QLineEdit* addressEdit() const { return m_addressEdit; }
    QLineEdit* portEdit() const { return m_portEdit; }
    QLineEdit* userNameEdit() const { return m_userNameEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }

    // Makes the proxy fields read-only or editable as the checked button says.
    void followProxyChoice();
    void clearProxyFields();
    // OK's check of a manual proxy: an address, and a port from 1 to 65535.
    OptionsParts::FieldProblem checkFields() const;
    // A proxy port as the page takes it: a decimal number from 1 to 65535, blanks around it
    // allowed.
    static bool isProxyPort(const QString& text);

private:
    QList<QLineEdit*> proxyFields() const;
    void setProxyFieldsReadOnly(bool readOnly);

    QGroupBox* m_proxyBox = nullptr;
    QRadioButton* m_noProxyButton = nullptr;
    QRadioButton* m_manualProxyButton = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
};
