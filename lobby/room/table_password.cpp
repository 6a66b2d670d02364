/*
 * Judges a typed password by its bytes alone: one function words the refusal shown to the player,
 * the other answers only whether a text is empty or within the length limits.
 */
#include "lobby/room/table_password.h"

#include <algorithm>

#include "utility/text/text_format.h"

namespace lobby {

std::optional<std::string> CheckTablePassword(std::string_view password) {
  // Where char is signed, 0x80 reads as -128, so the cast is needed for the comparison.
  const bool nonAscii = password.size() >= 2 &&
                        std::any_of(password.begin(), password.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (nonAscii)
    return std::string("密码中有中文，请重新输入！");
  if (password.size() < kTablePasswordMin)
    return FormatString("密码少于%d个字符，请重新输入！", static_cast<int>(kTablePasswordMin));
  if (password.size() > kTablePasswordMax)
    return FormatString("密码超过%d个字符，请重新输入！", static_cast<int>(kTablePasswordMax));
  return std::nullopt;
}

bool IsStorableTablePassword(std::string_view password) {
  return password.empty() ||
         (password.size() >= kTablePasswordMin && password.size() <= kTablePasswordMax);
}

}  // namespace lobby
