// The checks of a typed table password, in the order the player meets them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lobby {

inline constexpr size_t kTablePasswordMin = 6;
inline constexpr size_t kTablePasswordMax = 16;

// The password dialog's checks: no byte of 0x80 or above (a text shorter than 2 bytes is
// judged by its length only), at least 6 and at most 16 bytes. The refusal text, or nullopt
// when the password may be sent.
std::optional<std::string> CheckTablePassword(std::string_view password);

// The settings dialog's check: empty, or 6 to 16 bytes.
bool IsStorableTablePassword(std::string_view password);

}  // namespace lobby
