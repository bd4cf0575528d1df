/*
 * Loads the print module with dlopen on demand and keeps its function table in a file-level
 * pointer, so later calls return the same table; a failed load leaves the pointer null and the
 * next call tries again.
 */
#include "platform/PrintSupport.h"

#include "platform/AppPaths.h"

#include <QFile>

#include <dlfcn.h>

namespace {
const PrintSupport* loaded = nullptr;

const PrintSupport* open(QString* reason) {
    const QString path = AppPaths::pluginDirectory() + PrintSupport::moduleName();
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *reason = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<ParlivoPrintSupportEntry>(::dlsym(handle, "parlivo_print_support"));
    const PrintSupport* functions = entry ? entry() : nullptr;
    // A module without the entry point, or whose table carries another Version, is closed again,
    // so no call goes through a table of another layout.
    if (!functions || functions->version != PrintSupport::Version) {
        *reason = path + QStringLiteral(": not this program's print module");
        ::dlclose(handle);
        return nullptr;
    }
    return functions;
}
} // namespace

const PrintSupport* PrintSupport::load(QString* error) {
    QString reason;
    if (!loaded)
        loaded = open(&reason);
    if (!loaded && error)
        *error = reason;
    return loaded;
}

bool PrintSupport::isLoaded() {
    return loaded != nullptr;
}

QString PrintSupport::moduleName() {
    return QStringLiteral("modules/parlivo-print.so");
}
