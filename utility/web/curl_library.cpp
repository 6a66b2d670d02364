// libcurl, loaded when a transfer first needs it rather than with the program: libcurl
// and the thirty-odd libraries it brings (TLS, HTTP/2, IDN, LDAP, Kerberos...) would cost
// every start of the lobby their loading although its login panel needs none of them.
//
// This file defines the few libcurl functions that utility/web/http.cpp and
// utility/web/download.cpp call, with libcurl's own names and signatures; each forwards to the
// real function of libcurl, opened once (kept to itself, so these definitions never stand
// in for libcurl's own calls). When libcurl cannot be loaded, initialisation fails,
// `curl_easy_init` gives no handle and every other call reports a failure, which the
// transfers already handle.
//
// Any thread.
// The definitions below must not meet the type-checking macros of the header.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <mutex>

#include "platform/module.h"

namespace {

// The shared object of libcurl's current interface (version 4).
constexpr char kLibcurl[] = "libcurl.so.4";

struct Libcurl {
  platform::Module module;
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;

  bool Complete() const {
    return globalInit && easyInit && easySetopt && easyPerform && easyGetinfo && easyCleanup &&
           easyStrerror && slistAppend && slistFreeAll;
  }
};

template <class F>
void Find(const platform::Module& module, const char* name, F*& function) {
  function = reinterpret_cast<F*>(module.Symbol(name));
}

// Null when libcurl cannot be loaded whole.
const Libcurl* Load() {
  static Libcurl* loaded = [] {
    static Libcurl curl;
    curl.module = platform::Module::Load(kLibcurl);
    Find(curl.module, "curl_global_init", curl.globalInit);
    Find(curl.module, "curl_easy_init", curl.easyInit);
    Find(curl.module, "curl_easy_setopt", curl.easySetopt);
    Find(curl.module, "curl_easy_perform", curl.easyPerform);
    Find(curl.module, "curl_easy_getinfo", curl.easyGetinfo);
    Find(curl.module, "curl_easy_cleanup", curl.easyCleanup);
    Find(curl.module, "curl_easy_strerror", curl.easyStrerror);
    Find(curl.module, "curl_slist_append", curl.slistAppend);
    Find(curl.module, "curl_slist_free_all", curl.slistFreeAll);
    return curl.Complete() ? &curl : nullptr;
  }();
  return loaded;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const Libcurl* curl = Load();
  return curl ? curl->globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
  const Libcurl* curl = Load();
  return curl ? curl->easyInit() : nullptr;
}

// Every option takes one argument whose type its number tells: a long, an object or a
// function pointer, or a curl_off_t.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  const Libcurl* curl = Load();
  if (!curl || !handle)
    return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = curl->easySetopt(handle, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = curl->easySetopt(handle, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = curl->easySetopt(handle, option, va_arg(args, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = curl->easySetopt(handle, option, va_arg(args, curl_off_t));
  } else {
    result = curl->easySetopt(handle, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

CURLcode curl_easy_perform(CURL* handle) {
  const Libcurl* curl = Load();
  return curl && handle ? curl->easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every piece of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const Libcurl* curl = Load();
  if (!curl || !handle)
    return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return curl->easyGetinfo(handle, info, out);
}

void curl_easy_cleanup(CURL* handle) {
  if (const Libcurl* curl = Load(); curl && handle)
    curl->easyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
  const Libcurl* curl = Load();
  return curl ? curl->easyStrerror(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  const Libcurl* curl = Load();
  return curl ? curl->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (const Libcurl* curl = Load(); curl && list)
    curl->slistFreeAll(list);
}

}  // extern "C"
