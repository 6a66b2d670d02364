#include "utility/crypto/crypto_libraries.h"

#include <cstdio>
#include <cstdlib>

#include "platform/module.h"

namespace crypto_libraries {
namespace {

// The shared objects of the interfaces the headers describe (OpenSSL 3, libsodium 23).
constexpr char kLibCrypto[] = "libcrypto.so.3";
constexpr char kLibSodium[] = "libsodium.so.23";

bool FindAll(const platform::Module& crypto, LibCrypto& c) {
  using platform::FindFunction;
  return FindFunction(crypto, "MD5_Init", c.md5Init) &&
         FindFunction(crypto, "MD5_Update", c.md5Update) &&
         FindFunction(crypto, "MD5_Final", c.md5Final) &&
         FindFunction(crypto, "EVP_EncodeBlock", c.encodeBlock) &&
         FindFunction(crypto, "EVP_DecodeBlock", c.decodeBlock);
}

bool FindAll(const platform::Module& sodium, LibSodium& s) {
  using platform::FindFunction;
  return FindFunction(sodium, "sodium_init", s.init) &&
         FindFunction(sodium, "sodium_memzero", s.memzero) &&
         FindFunction(sodium, "randombytes_buf", s.randomBytes) &&
         FindFunction(sodium, "crypto_secretbox_easy", s.secretboxEasy) &&
         FindFunction(sodium, "crypto_secretbox_open_easy", s.secretboxOpenEasy);
}

}  // namespace

const LibCrypto& GetLibCrypto() {
  // Loaded once, under the static's own guard, and never unloaded: digests are made on any
  // thread until the process ends.
  static const LibCrypto& loaded = []() -> const LibCrypto& {
    static const platform::Module* const crypto =
        new platform::Module(platform::Module::Load(kLibCrypto));
    static LibCrypto library;
    if (!FindAll(*crypto, library)) {
      std::fprintf(stderr, "%s cannot be loaded: no digests can be made\n", kLibCrypto);
      std::abort();
    }
    return library;
  }();
  return loaded;
}

const LibSodium* GetLibSodium() {
  static const LibSodium* loaded = []() -> const LibSodium* {
    static const platform::Module* const sodium =
        new platform::Module(platform::Module::Load(kLibSodium));
    static LibSodium library;
    if (!FindAll(*sodium, library) || library.init() < 0)
      return nullptr;
    return &library;
  }();
  return loaded;
}

}  // namespace crypto_libraries
