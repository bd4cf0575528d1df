#pragma once

#include "app/SpeechVoice.h"

#include <QList>
#include <QString>

// Qt TextToSpeech through the program's speech module (modules/parlivo-speech.so beside the
// program, or in lib/parlivo when installed), loaded when the user first asks for a text to be read.
// Linked to the program, QtTextToSpeech cost every start-up about 0.6 ms for a button few press.
// The functions run on the thread that opened the engine, which its events belong to.
struct SpeechSupport {
    // Changes whenever the table below does, so that a module of another build is refused
    // instead of called through the wrong table.
    static constexpr int Version = 1;
    int version;

    enum class Opened { Ready, NoPlugin, NoService };
    // Called when the engine starts (true) or stops (false) reading, on the engine's thread.
    using SpeakingCallback = void (*)(void* context, bool speaking);
    // Makes an engine and lists its English and Spanish voices; nullptr, with the reason in
    // `result`, when there is no engine to speak with. Connecting may start the speech service.
    void* (*open)(Opened* result, QList<SpeechVoice>* voices, SpeakingCallback speaking, void* context);
    // Reads `text` with `voice`, stopping what the engine was reading.
    void (*say)(void* engine, const QString& text, const SpeechVoice& voice);
    void (*stop)(void* engine);
    // Stops the reading and ends the engine.
    void (*close)(void* engine);

    // The module at `path`, loaded on the first call; nullptr when it cannot be loaded (Qt
    // TextToSpeech missing, or a damaged installation), with the reason in `error`. Once loaded it
    // stays. Callable from any thread.
    static const SpeechSupport* load(const QString& path, QString* error = nullptr);
    // The module's file, from the folder of the program's plug-ins.
    static QString moduleName();
};

// What the module exports: its functions, as one table.
using ParlivoSpeechSupportEntry = const SpeechSupport* (*)();
