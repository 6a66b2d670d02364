// The pop-up list of interaction props a game window shows at the mouse when its game asks:
// one row per prop (picture and text). A click on a row posts WM_GAME_USEPROP to the owner
// with the prop id (wparam) and the two target values (lparam: a in the low half, b in the
// high half) and hides the list; losing the focus hides it too. The list knows nothing of
// props: it shows the rows it is given.
//
// User-interface thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture.h"

namespace lobby::game {

constexpr uint32_t WM_GAME_USEPROP = 2024;

// Packs and unpacks the targets of WM_GAME_USEPROP.
inline int64_t PackPropTargets(int32_t a, int32_t b) {
  return int64_t(uint64_t(uint32_t(a)) | (uint64_t(uint32_t(b)) << 32));
}
inline int32_t PropTargetA(int64_t lparam) {
  return int32_t(uint32_t(uint64_t(lparam)));
}
inline int32_t PropTargetB(int64_t lparam) {
  return int32_t(uint32_t(uint64_t(lparam) >> 32));
}

struct CartoonItemSource {
  int id = 0;
  const Utility::Picture* picture = nullptr;  // none: the list's default picture
  std::string text;
};

struct CartoonItem {
  int index = 0;
  int id = 0;
  const Utility::Picture* picture = nullptr;  // not owned
  std::string text;
  platform::Rect rect;
  bool hovered = false;
};

struct CartoonListColors {
  platform::ColorRef background = 0;
  platform::ColorRef frame = 0;
  platform::ColorRef hover = 0;
  platform::ColorRef text = 0;
};

class CCartoonListDlg : public controls::CSkinWnd {
 public:
  static constexpr int kRowHeight = 20;

  // Creates the hidden pop-up owned by `owner` (the game window), with the pictures of
  // `skinFolder` (its "round.png" is the default picture).
  bool Init(platform::Window* owner, const std::string& skinFolder, const CartoonListColors& colors,
            platform::Font font);
  // Replaces the rows; the size the list needs comes back (the caller places and shows it).
  platform::Size SetItems(int targetA, int targetB, const std::vector<CartoonItemSource>& items);

  const std::map<int, CartoonItem>& Items() const { return items_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnKillFocus(platform::WindowHandle next) override;

 private:
  platform::Window* owner_ = nullptr;
  CartoonListColors colors_;
  platform::Font font_;
  int targetA_ = 0;
  int targetB_ = 0;
  std::map<int, CartoonItem> items_;
};

}  // namespace lobby::game
