/*
 * Builds the skinned number edits for the dialogs and turns their text into bounded counts.
 * ClampEditCount relies on EditNumber for the parsing and corrects the edit itself when the number
 * is out of range.
 */
#include "lobby/shop/prop_edit.h"

#include <algorithm>

#include "controls/control_fonts.h"

namespace lobby {

namespace {
constexpr int kEditPoints = 110;
constexpr platform::ColorRef kPromptColor = 0x7D7D7D;
constexpr char kPromptFont[] = "微软雅黑,20,0";
}  // namespace

std::unique_ptr<controls::CMyEdit> MakePropEdit(platform::Window* parent,
                                                const std::string& skinFolder,
                                                const PropEditSpec& spec, platform::Point at) {
  auto edit = std::make_unique<controls::CMyEdit>();
  // On failure here or in Create below, the unique_ptr destroys the half-made edit, so the caller
  // has nothing to release.
  if (!edit->CreateWnd(parent))
    return nullptr;
  controls::MyEditStyle s;
  s.picture = skinFolder + "editbkg.png";
  s.style = spec.style;
  s.rect = spec.inner;
  s.fontSize = kEditPoints;
  s.limit = spec.limit;
  s.frameColor = spec.look.fill;
  s.editBackColor = spec.look.background;
  s.textColor = spec.look.text;
  s.prompt = spec.prompt;
  s.promptColor = kPromptColor;
  s.promptFont = controls::GetFont(kPromptFont);
  if (!edit->Create(s))
    return nullptr;
  edit->SetPosition(at);
  edit->Show(platform::ShowMode::kShowNoActivate);
  return edit;
}

int64_t EditNumber(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      break;
    // Capping at 2^40 after each digit keeps the next multiplication by 10 far from overflow,
    // however long the text is. "12a3" gives 12.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(1) << 40);
  }
  return value;
}

int32_t ClampEditCount(controls::CMyEdit& edit) {
  const std::string text = edit.GetText();
  if (text.empty())
    return 0;
  const int64_t typed = EditNumber(text);
  const int32_t count = int32_t(std::clamp<int64_t>(typed, 1, kMaxPropCount));
  // The text is rewritten just when the value changed: "0" becomes "1" and "12345" becomes "9999",
  // while "007" stays as typed.
  if (count != typed) {
    edit.SetText(std::to_string(count));
    edit.ScrollToEnd();
  }
  return count;
}

}  // namespace lobby
