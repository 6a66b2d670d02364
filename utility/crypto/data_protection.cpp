#include "utility/crypto/data_protection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sodium.h>

#include "utility/crypto/crypto_libraries.h"

namespace {

constexpr char kMagic[4] = {'D', 'P', 'B', '1'};
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr size_t kHeaderSize = sizeof kMagic + kNonceSize;

std::mutex g_pathLock;
std::string g_keyPath;  // empty: the default

// Wipes the key from memory when it goes out of scope (without libsodium, GetKey never
// fills one).
struct Key {
  std::array<unsigned char, kKeySize> bytes{};
  ~Key() {
    if (const crypto_libraries::LibSodium* sodium = crypto_libraries::GetLibSodium())
      sodium->memzero(bytes.data(), bytes.size());
  }
};

std::string DefaultKeyPath() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return std::string();
  }
  return base + "/dromu/data_protection.key";
}

// Creates every missing folder above `path` with mode 0700.
bool MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Calls `step(done)` (a read or write of the bytes from `done` on) until `size` bytes have
// gone through; false on an error or when the file ends first.
template <typename Step>
bool TransferAll(size_t size, Step step) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = step(done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, unsigned char* data, size_t size) {
  return TransferAll(size, [&](size_t done) { return ::read(fd, data + done, size - done); });
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  return TransferAll(size, [&](size_t done) { return ::write(fd, data + done, size - done); });
}

enum class ReadResult { kRead, kMissing, kRefused };

// Reads the key file, refusing one that anybody but its owner could have read or changed.
ReadResult ReadKey(const std::string& path, Key* key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT ? ReadResult::kMissing : ReadResult::kRefused;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(kKeySize);
  ok = ok && ReadAll(fd, key->bytes.data(), key->bytes.size());
  ::close(fd);
  return ok ? ReadResult::kRead : ReadResult::kRefused;
}

// Makes a new key file. Another thread or process may be doing the same: the key is written
// to a private temporary file and linked into place, so the first one to arrive wins and
// everybody reads that one.
bool CreateKey(const std::string& path, Key* key) {
  if (!MakeParentFolders(path))
    return false;
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());  // mode 0600
  if (fd < 0)
    return false;
  Key fresh;
  crypto_libraries::GetLibSodium()->randomBytes(fresh.bytes.data(), fresh.bytes.size());
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.bytes.data(), fresh.bytes.size()) &&
            ::fsync(fd) == 0;
  ::close(fd);
  if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
    ok = false;
  ::unlink(temp.c_str());
  return ok && ReadKey(path, key) == ReadResult::kRead;
}

// libsodium is open.
bool GetKey(bool create, Key* key) {
  const std::string path = DataProtectionKeyPath();
  if (path.empty())
    return false;
  switch (ReadKey(path, key)) {
    case ReadResult::kRead:
      return true;
    case ReadResult::kMissing:
      return create && CreateKey(path, key);
    case ReadResult::kRefused:
      return false;
  }
  return false;
}

}  // namespace

std::string DataProtectionKeyPath() {
  std::lock_guard<std::mutex> lock(g_pathLock);
  return g_keyPath.empty() ? DefaultKeyPath() : g_keyPath;
}

void SetDataProtectionKeyPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathLock);
  g_keyPath = path;
}

Protection ProtectData(std::string_view plain, std::string* sealed) {
  if (!crypto_libraries::GetLibSodium())
    return Protection::kNoLibrary;
  Key key;
  if (!GetKey(true, &key))
    return Protection::kFailed;
  std::string out(kHeaderSize + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(bytes, kMagic, sizeof kMagic);
  unsigned char* nonce = bytes + sizeof kMagic;
  const crypto_libraries::LibSodium& sodium = *crypto_libraries::GetLibSodium();
  sodium.randomBytes(nonce, kNonceSize);
  sodium.secretboxEasy(bytes + kHeaderSize, reinterpret_cast<const unsigned char*>(plain.data()),
                       plain.size(), nonce, key.bytes.data());
  *sealed = std::move(out);
  return Protection::kDone;
}

Protection UnprotectData(std::string_view sealed, std::string* plain) {
  if (!crypto_libraries::GetLibSodium())
    return Protection::kNoLibrary;
  if (sealed.size() < kHeaderSize + crypto_secretbox_MACBYTES ||
      std::memcmp(sealed.data(), kMagic, sizeof kMagic) != 0)
    return Protection::kFailed;
  Key key;
  if (!GetKey(false, &key))
    return Protection::kFailed;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
  const size_t boxSize = sealed.size() - kHeaderSize;
  std::string out(boxSize - crypto_secretbox_MACBYTES, '\0');
  if (crypto_libraries::GetLibSodium()->secretboxOpenEasy(
          reinterpret_cast<unsigned char*>(out.data()), bytes + kHeaderSize, boxSize,
          bytes + sizeof kMagic, key.bytes.data()) != 0)
    return Protection::kFailed;
  *plain = std::move(out);
  return Protection::kDone;
}
