// What the bank's pages and dialogs share of their look: the skinned edits' colours and
// pictures, Return in a page's fields, and the making and painting of a page of the bank
// panel on its picture.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "controls/my_edit.h"
#include "controls/skin_window.h"

namespace lobby {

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
// Return in any of `edits` (null ones are skipped) runs `confirm`: the page's confirm
// button is its default button.
void ConfirmOnReturn(std::initializer_list<controls::CMyEdit*> edits,
                     const std::function<void()>& confirm);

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
