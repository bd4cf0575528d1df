#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class WindowTexts;

// The history's part of the Options dialog's General page, two rows under the other options: "Keep a
// history", "Forget entries older than" (never, 30, 90 or 365 days) and "Clear history now", which
// clearRequested() reports: asking and clearing are the business of whoever listens.
class OptionsHistoryBox : public QWidget {
    Q_OBJECT
public:
    explicit OptionsHistoryBox(QWidget* parent = nullptr);

    void retranslate(const WindowTexts& texts);
    QList<QWidget*> focusOrder() const;

    QCheckBox* keepBox() const { return m_keepBox; }
    QComboBox* forgetList() const { return m_forgetList; }
    QPushButton* clearButton() const { return m_clearButton; }

    // The days of the entry chosen (0: never), and choosing the entry of `days`; a number the
    // list does not offer (one written into the file by hand) gets an entry of its own.
    int days() const;
    void showDays(int days);

Q_SIGNALS:
    void clearRequested();

private:
    QCheckBox* m_keepBox = nullptr;
    QLabel* m_forgetLabel = nullptr;
    QComboBox* m_forgetList = nullptr;
    QPushButton* m_clearButton = nullptr;
};
