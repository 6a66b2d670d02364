// The repeating-key XOR scrambler of web-link tokens and of the older saved-account files,
// and the key it shares with the servers. Pure functions; safe to call from any thread.
#pragma once

#include <cstddef>
#include <string_view>

// The 11-character key that the servers use too; every caller passes it to XorBuffer.
inline constexpr char SCRAMBLE_KEY[] = "$?*wm719*?$";

// output[i] = input[i] XOR key[i mod key length] for i in 0..length-1; an empty key copies
// the input. Input and output may be the same buffer (scrambling in place). Applying the
// same call twice restores the input.
void XorBuffer(size_t length, void* output, const void* input, std::string_view key);
