/*
 * Loads the speech module at most once per process: dlopen, a lookup of the entry function, and a
 * check of the table's version. The table is cached in a global guarded by a mutex.
 */
#include "app/SpeechSupport.h"

#include <QFile>

#include <mutex>

#include <dlfcn.h>

namespace {
std::mutex loading;
const SpeechSupport* loaded = nullptr;

const SpeechSupport* openModule(const QString& path, QString* reason) {
    // RTLD_NOW resolves every symbol at load, so a missing Qt TextToSpeech fails here rather than
    // at the first call.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *reason = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<ParlivoSpeechSupportEntry>(::dlsym(handle, "parlivo_speech_support"));
    const SpeechSupport* functions = entry ? entry() : nullptr;
    if (!functions || functions->version != SpeechSupport::Version) {
        *reason = path + QStringLiteral(": not this program's speech module");
        ::dlclose(handle);
        return nullptr;
    }
    // On success the handle is never closed, so the table stays valid for the life of the process.
    return functions;
}
} // namespace

const SpeechSupport* SpeechSupport::load(const QString& path, QString* error) {
    const std::lock_guard lock(loading);
    QString reason;
    // A failure is not cached, so the next call tries to load again.
    if (!loaded)
        loaded = openModule(path, &reason);
    if (!loaded && error)
        *error = reason;
    return loaded;
}

QString SpeechSupport::moduleName() {
    return QStringLiteral("modules/parlivo-speech.so");
}
