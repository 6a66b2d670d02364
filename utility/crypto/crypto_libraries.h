// libcrypto and libsodium, loaded when a digest, a Base64 text or a sealed block is first
// made rather than with the program. libcrypto alone brought a third of the symbol look-ups
// and most of the relocations of the lobby's start, for five small functions that the
// login panel never calls; libsodium seals only saved passwords.
//
// The functions keep the libraries' own types and signatures; a library, once loaded,
// stays for the life of the process. Only this folder uses them.
//
// Any thread.
#pragma once

// MD5_Init/Update/Final, the digest calls on a caller's context, are marked deprecated in
// favour of heap-held EVP objects; md5.cpp keeps its context on the stack and needs them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <sodium.h>

namespace crypto_libraries {

struct LibCrypto {
  decltype(&MD5_Init) md5Init = nullptr;
  decltype(&MD5_Update) md5Update = nullptr;
  decltype(&MD5_Final) md5Final = nullptr;
  decltype(&EVP_EncodeBlock) encodeBlock = nullptr;
  decltype(&EVP_DecodeBlock) decodeBlock = nullptr;
};

// libcrypto, loaded on the first call. The program cannot go on without its digests (a
// wrong password digest would look like a wrong password), so a libcrypto that cannot be
// loaded ends the process with a message, as the dynamic loader did when it was linked.
const LibCrypto& GetLibCrypto();

struct LibSodium {
  decltype(&sodium_init) init = nullptr;
  decltype(&sodium_memzero) memzero = nullptr;
  decltype(&randombytes_buf) randomBytes = nullptr;
  decltype(&crypto_secretbox_easy) secretboxEasy = nullptr;
  decltype(&crypto_secretbox_open_easy) secretboxOpenEasy = nullptr;
};

// libsodium, loaded and initialised on the first call; null when it cannot be (then
// nothing is sealed or opened, as with a missing key).
const LibSodium* GetLibSodium();

}  // namespace crypto_libraries
