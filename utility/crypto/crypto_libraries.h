// libcrypto and libsodium, opened when a digest, a Base64 text or a sealed block is first
// made rather than with the program. libcrypto alone brought a third of the symbol look-ups
// and most of the relocations of the lobby's start, for five small functions that the
// login panel never calls. The lobby opens both once its login panel is on the screen
// (library_check.h), so that a missing one is reported before anybody signs in; the loads at
// first use serve every other program.
//
// The functions keep the libraries' own signatures; a library, once opened, stays for the
// life of the process. Only this folder calls them.
//
// Any thread.
#pragma once

#include <openssl/md5.h>

#include <cstddef>

#include "utility/crypto/library_check.h"

namespace crypto_libraries {

// MD5_Init/Update/Final are marked deprecated in favour of heap-held EVP objects: the
// pointers are declared plainly so that only md5.cpp, which keeps its context on the stack,
// needs to say it uses them.
struct LibCrypto {
  int (*md5Init)(MD5_CTX*) = nullptr;
  int (*md5Update)(MD5_CTX*, const void*, size_t) = nullptr;
  int (*md5Final)(unsigned char*, MD5_CTX*) = nullptr;
  int (*encodeBlock)(unsigned char*, const unsigned char*, int) = nullptr;
  int (*decodeBlock)(unsigned char*, const unsigned char*, int) = nullptr;
};

// libcrypto for a digest or a Base64 text, opened on the first call. Nothing can be made
// without it (a wrong password digest would look like a wrong password), so when it cannot
// be opened the process ends with kMissingLibraryExitCode, the reason in the log and on
// standard error. The lobby has checked before anything calls it.
const LibCrypto& GetLibCrypto();

struct LibSodium {
  int (*init)() = nullptr;
  void (*memzero)(void*, size_t) = nullptr;
  void (*randomBytes)(void*, size_t) = nullptr;
  int (*secretboxEasy)(unsigned char*, const unsigned char*, unsigned long long,
                       const unsigned char*, const unsigned char*) = nullptr;
  int (*secretboxOpenEasy)(unsigned char*, const unsigned char*, unsigned long long,
                           const unsigned char*, const unsigned char*) = nullptr;
};

// libsodium, opened and initialised on the first call; null when it cannot be (then
// nothing is sealed or opened, and the callers are told it was the library).
const LibSodium* GetLibSodium();

}  // namespace crypto_libraries
