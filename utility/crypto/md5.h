// MD5 message digest (RFC 1321) and the upper-case hex form in which the lobby stores and
// sends password digests. Pure functions; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct MD5Context {
  uint32_t state[4];
  uint32_t countLow;   // message length in bits, low word
  uint32_t countHigh;  // message length in bits, high word
  uint8_t buffer[64];
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const void* data, size_t length);
// Writes the 16-byte digest and clears the first state word.
void MD5Final(uint8_t digest[16], MD5Context* context);

// Two upper-case hex digits per byte, high nibble first, no terminator written.
void HexEncode(const void* data, size_t count, char* output);

// Hashes the NUL-terminated text in `buffer` and overwrites it with the 32 upper-case hex
// digits of the digest and a terminator. `size` is the size of the buffer: below 33 bytes
// nothing is written and the result is false.
bool MD5String(char* buffer, size_t size);

// The same digest text for any bytes.
std::string MD5HexString(std::string_view bytes);
