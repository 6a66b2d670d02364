// What the bank's pages and dialogs share: the reading of a typed amount of gold, the safe
// password's digest, and the look of their skinned edits.
//
// User-interface thread only (the edits); the rest is pure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/my_edit.h"
#include "controls/skin_window.h"

namespace lobby {

// Any typed amount above what a 32-bit field holds reads as this: more than any player
// holds, so a page's check against the gold held refuses it with its own text.
inline constexpr int64_t kAmountBeyondField = int64_t(1) << 31;

// An amount as the bank reads it: ASCII digits only, leading zeros read past ("000500" is
// 500); capped at kAmountBeyondField. An empty text, a sign, a letter, a space or a
// full-width digit is no amount at all: 0, which every page refuses.
int64_t ParseAmount(std::string_view text);

// A password as it leaves its edit: the MD5 of its bytes as 32 upper-case hex digits.
std::string PasswordDigest(const std::string& password);

// The bank's edits: the skin's "editbkg.png", inner text at (5, 1)-(158, 21), 11 points,
// white text, a grey prompt in "微软雅黑,20,0".
struct BankEditLook {
  platform::ColorRef fill, background, text;
};
// At creation: the blue skin's, or the red skin's with `redBackground` (the safe-password
// pages' differs from the other pages').
BankEditLook CreatedEditLook(bool redSkin, platform::ColorRef redBackground);
// After a skin switch, the same for every page.
BankEditLook ReloadedEditLook(bool redSkin);
inline constexpr platform::ColorRef kMoneyPageRedBackground = 0x041434;
inline constexpr platform::ColorRef kPasswordPageRedBackground = 0x04042F;

// A skinned edit made in `parent` from `skinFolder`, moved to `at` and shown without
// activation. `style` takes the EditStyleBits (ES_NUMBER, ES_PASSWORD...); `limit` counts
// bytes, 0 none; `text` is the inner edit's place in the frame. Null when its picture does
// not load (the edit has told the player).
inline constexpr platform::Rect kBankEditText{5, 1, 158, 21};
std::unique_ptr<controls::CMyEdit> MakeBankEdit(platform::Window* parent,
                                                const std::string& skinFolder,
                                                const std::string& prompt, uint32_t style,
                                                int limit, const BankEditLook& look,
                                                platform::Point at,
                                                const platform::Rect& text = kBankEditText);
void ReskinBankEdit(controls::CMyEdit* edit, const std::string& skinFolder,
                    const BankEditLook& look);

// A page of the bank panel: `page` made a hidden child `id` of `panel` from `skinFolder`,
// sized to its picture `background` less `cut`. False when the window could not be made.
bool CreateBankPage(controls::CSkinWnd& page, platform::Window* panel, int id,
                    const char* className, const std::string& skinFolder,
                    const std::string& background, platform::Size cut);
// Paints a page's picture: all of it, or in the small layout only what lies right of and
// below `corner`.
void PaintBankPage(const controls::CSkinWnd& page, platform::DeviceContext& dc,
                   const std::string& background, bool small, platform::Point corner,
                   platform::BlitMode mode);

}  // namespace lobby
