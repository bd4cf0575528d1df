#pragma once

#include <QLocale>
#include <QString>

// One voice of a speech engine, as the engine names it, and the locale it speaks.
struct SpeechVoice {
    QString name;
    QLocale locale;
    friend bool operator==(const SpeechVoice& a, const SpeechVoice& b) {
        return a.name == b.name && a.locale == b.locale;
    }
};
