// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks), used to put binary tokens
// into web links. Pure functions; safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string Base64Encode(const void* data, size_t length);
inline std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(bytes.data(), bytes.size());
}

// Decodes up to the first "=", the first character outside the alphabet, or the end; what
// follows that character is ignored. A trailing group of 2 or 3 characters gives 1 or 2
// bytes; a single leftover character gives nothing. The result may hold zero bytes.
std::string Base64Decode(std::string_view text);
