/*
 * Feeds a file through Md5Stream block by block and spells the sixteen digest bytes out high
 * nibble first, so 0xA7 becomes "a7".
 */
#include "updater/md5_hasher.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "utility/text/gbk_text.h"

std::string Md5Hasher::MD5File(std::string_view path) const {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file)
    return std::string();
  Md5Stream stream;
  // Streamed, never held whole; the block size does not show in the digest.
  std::vector<unsigned char> block(64 * 1024);
  size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
    stream.Update(block.data(), got);
  std::fclose(file);
  return stream.Finish();
}

std::string Md5Stream::Finish() {
  uint8_t digest[16];
  MD5Final(digest, &context_);
  // Readies the context for a new stream, so Update may follow Finish on the same object.
  MD5Init(&context_);
  static const char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[size_t(2 * i)] = kDigits[digest[i] >> 4];
    text[size_t(2 * i + 1)] = kDigits[digest[i] & 0x0f];
  }
  return text;
}

bool DigestMatches(std::string_view computed, std::string_view listed) {
  // The empty test comes first, so an unopened file does not match even an empty listed sum.
  return !computed.empty() && Utility::GbkEqualsNoCase(computed, listed);
}
