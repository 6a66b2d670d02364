// Md5Hasher: the MD5 digest of a whole file as 32 lower-case hexadecimal digits, the form in
// which update lists give the sums of files, zips and packages. Holds no state between
// calls; safe to use from any thread.
#pragma once

#include <string>
#include <string_view>

class Md5Hasher {
 public:
  Md5Hasher() = default;
  virtual ~Md5Hasher() = default;

  // The digest of the file's content, or "" when the file cannot be opened (an empty text
  // never matches an expected sum). A read that fails part-way ends the input there.
  std::string MD5File(std::string_view path) const;
};

// Whether the content with the `computed` digest is the one a list names with `listed`.
// Letter case is ignored: a sum written in upper case names the same content. (Whether an
// installed file or a zip already lying there is current is decided by the exact text.)
bool DigestMatches(std::string_view computed, std::string_view listed);
