/*
 * Looks up the libcrypto and libsodium functions by name at run time and hands them out as tables
 * of pointers. Both loads go through platform::LoadLibraryOnce with a function that fills the
 * table and tells whether it is complete. On failure GetLibCrypto ends the process, while
 * GetLibSodium returns null and leaves the choice to its caller. MissingLibrary uses the same
 * loads but never ends the process.
 */
#include "utility/crypto/crypto_libraries.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <type_traits>

#include "base/log_thread.h"
#include "platform/lazy_library.h"
#include "platform/process.h"
#include "utility/crypto/crypto_libraries_testing.h"
#include "utility/crypto/library_check.h"

namespace crypto_libraries {
namespace {

// The shared objects of the interfaces the headers describe (OpenSSL 3, libsodium 23).
std::atomic<const char*> g_cryptoName{"libcrypto.so.3"};
std::atomic<const char*> g_sodiumName{"libsodium.so.23"};

// The table's pointers have the libraries' own signatures (libsodium's carry attributes that
// a type comparison cannot see through).
static_assert(std::is_same_v<decltype(LibCrypto::encodeBlock), decltype(&EVP_EncodeBlock)>);
static_assert(std::is_same_v<decltype(LibCrypto::decodeBlock), decltype(&EVP_DecodeBlock)>);

bool FindCrypto(LibCrypto& c) {
  const platform::SharedLibrary crypto(g_cryptoName.load());
  return crypto.Find("MD5_Init", c.md5Init) && crypto.Find("MD5_Update", c.md5Update) &&
         crypto.Find("MD5_Final", c.md5Final) && crypto.Find("EVP_EncodeBlock", c.encodeBlock) &&
         crypto.Find("EVP_DecodeBlock", c.decodeBlock);
}

bool FindSodium(LibSodium& s) {
  const platform::SharedLibrary sodium(g_sodiumName.load());
  // sodium_init is called last, through the pointer the chain looked up first. It returns 0 the
  // first time, 1 when already initialised and -1 on failure, so both successes pass.
  return sodium.Find("sodium_init", s.init) && sodium.Find("sodium_memzero", s.memzero) &&
         sodium.Find("randombytes_buf", s.randomBytes) &&
         sodium.Find("crypto_secretbox_easy", s.secretboxEasy) &&
         sodium.Find("crypto_secretbox_open_easy", s.secretboxOpenEasy) && s.init() >= 0;
}

const LibCrypto* LoadCrypto() {
  return platform::LoadLibraryOnce<LibCrypto, FindCrypto>();
}

}  // namespace

// Stores the pointers, not copies of the text, so both strings must outlive every later read of
// the names.
void SetLibraryNamesForTesting(const char* crypto, const char* sodium) {
  if (crypto)
    g_cryptoName = crypto;
  if (sodium)
    g_sodiumName = sodium;
}

const LibCrypto& GetLibCrypto() {
  if (const LibCrypto* crypto = LoadCrypto())
    return *crypto;
  std::string line = std::string(g_cryptoName.load()) + " cannot be opened: no digest can be made";
  Base::CLogThread::Write(Base::CLogThread::kError, line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
  // No return follows, so this call must not come back.
  platform::ExitProcessNow(kMissingLibraryExitCode);
}

const LibSodium* GetLibSodium() {
  return platform::LoadLibraryOnce<LibSodium, FindSodium>();
}

std::string MissingLibrary() {
  // Asks LoadCrypto, since GetLibCrypto would end the process instead of letting the name be
  // reported.
  if (!LoadCrypto())
    return g_cryptoName.load();
  if (!GetLibSodium())
    return g_sodiumName.load();
  return std::string();
}

const char* PackageOf(const std::string& library) {
  return library == g_cryptoName.load() ? "libssl3" : "libsodium23";
}

}  // namespace crypto_libraries
