#pragma once

// Only libcurl's types and constants are used from its header; its functions are reached through
// CurlLibrary. The type-checking macros would stand in the way of calls through pointers.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <QString>

// libcurl, loaded when the first request is made instead of with the program. libcurl and the
// thirty-odd libraries it pulls in (TLS, Kerberos, LDAP, SSH, IDN) cost a third of the time before
// the window could show and 8 MB of memory at every start, for a service that is asked only when
// the user translates.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_strerror) multi_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // The library, loaded and initialised on the first call (from any thread); nullptr when it
    // cannot be loaded, with the loader's reason in `error`. It stays loaded to the end.
    static const CurlLibrary* load(QString* error = nullptr);
    // Whether the library has been loaded in this process (for the start-up test).
    static bool isLoaded();
};
