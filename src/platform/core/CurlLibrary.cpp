/*
 * Opens libcurl with dlopen on the first load call, copies its functions into one static
 * CurlLibrary and runs curl_global_init once. std::call_once makes concurrent first callers wait
 * for that one attempt. Its outcome, success or failure with its message, is what every later call
 * gets. The process-wide flag records success for isLoaded.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {
// The soname the program was built against; dpkg's package lists it among its dependencies.
constexpr const char* LibraryName = "libcurl.so.4";

// Set only after global initialisation succeeds, so a partly resolved library never counts as
// loaded.
std::atomic<bool> loaded{false};

template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary* loadOnce(QString& error) {
    // RTLD_NOW binds every symbol at open; RTLD_LOCAL keeps libcurl's symbols out of the lookup
    // for libraries opened later.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    // Static so the returned pointer stays valid for the life of the process; the failure paths
    // return before handing it out.
    static CurlLibrary curl;
    decltype(&curl_global_init) globalInit = nullptr;
    // The && chain stops at the first symbol not found, so dlerror in the message below names that
    // one.
    const bool complete = resolve(library, "curl_global_init", globalInit) &&
                          resolve(library, "curl_easy_init", curl.easy_init) &&
                          resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                          resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                          resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                          resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
                          resolve(library, "curl_multi_init", curl.multi_init) &&
                          resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
                          resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                          resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                          resolve(library, "curl_multi_perform", curl.multi_perform) &&
                          resolve(library, "curl_multi_poll", curl.multi_poll) &&
                          resolve(library, "curl_multi_wakeup", curl.multi_wakeup) &&
                          resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
                          resolve(library, "curl_multi_strerror", curl.multi_strerror) &&
                          resolve(library, "curl_slist_append", curl.slist_append) &&
                          resolve(library, "curl_slist_free_all", curl.slist_free_all);
    if (!complete) {
        // A libcurl older than the one the program was built against (curl_multi_wakeup and
        // curl_multi_poll came in 7.68).
        error = QStringLiteral("%1 lacks a function the program needs: %2")
                    .arg(QLatin1String(LibraryName), QString::fromLocal8Bit(dlerror()));
        dlclose(library);
        return nullptr;
    }
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        error = QString::fromUtf8(curl.easy_strerror(code));
        return nullptr;
    }
    loaded.store(true);
    return &curl;
}
} // namespace

const CurlLibrary* CurlLibrary::load(QString* error) {
    static std::once_flag once;
    static const CurlLibrary* library = nullptr;
    static QString loadError;
    // A failure is kept too: later calls return nullptr with the first reason rather than trying
    // again.
    std::call_once(once, [] { library = loadOnce(loadError); });
    if (!library && error)
        *error = loadError;
    return library;
}

bool CurlLibrary::isLoaded() {
    return loaded.load();
}
