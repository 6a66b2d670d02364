// Md5Hasher: the MD5 digest of a whole file as 32 lower-case hexadecimal digits, the form in
// which update lists give the sums of files, zips and packages. Holds no state between
// calls; safe to use from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "utility/crypto/md5.h"

class Md5Hasher {
 public:
  Md5Hasher() = default;
  virtual ~Md5Hasher() = default;

  // The digest of the file's content, or "" when the file cannot be opened (an empty text
  // never matches an expected sum). A read that fails part-way ends the input there.
  std::string MD5File(std::string_view path) const;
};

// The same digest taken of bytes as they pass (a download or an unpacked file hashed while
// it is written, instead of read back afterwards). One object per stream; one thread.
class Md5Stream {
 public:
  Md5Stream() { MD5Init(&context_); }
  void Update(const void* data, size_t length) { MD5Update(&context_, data, length); }
  // The digest of everything given so far, as MD5File gives it; the stream starts over.
  std::string Finish();

 private:
  MD5Context context_;
};

// Whether the content with the `computed` digest is the one a list names with `listed`.
// Letter case is ignored: a sum written in upper case names the same content. (Whether an
// installed file or a zip already lying there is current is decided by the exact text.)
bool DigestMatches(std::string_view computed, std::string_view listed);
