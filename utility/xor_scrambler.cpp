#include "utility/xor_scrambler.h"

#include <cstdint>
#include <cstring>

void XorBuffer(size_t length, void* output, const void* input, std::string_view key) {
  if (length == 0 || output == nullptr || input == nullptr)
    return;
  uint8_t* out = static_cast<uint8_t*>(output);
  const uint8_t* in = static_cast<const uint8_t*>(input);
  if (key.empty()) {
    std::memmove(out, in, length);
    return;
  }
  // Each output byte depends only on the input byte at the same place, so reading and
  // writing in one pass is also correct when both are the same buffer.
  size_t k = 0;
  for (size_t i = 0; i < length; ++i) {
    out[i] = in[i] ^ uint8_t(key[k]);
    if (++k == key.size())
      k = 0;
  }
}
