// The tip card: a half-transparent rounded panel of positioned texts and pictures that an
// owner fills and shows beside the thing under the mouse. Linked items react to the mouse:
// a linked text takes the hover font, and a click follows the link (kind 3: the number goes
// to the parent as WM_TIPDLG_LINK; otherwise an http or https link opens in the browser).
// The card hides half a second after the mouse leaves it, when it loses the focus and after
// a link was followed.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture.h"

namespace lobby {

inline constexpr uint32_t WM_TIPDLG_LINK = 1724;

// One picture of a card; the owner keeps the picture alive while the card shows it.
struct TipImageItem {
  const Utility::Picture* picture = nullptr;
  platform::Rect rect;
  std::string link;
};

class CTipDlg : public controls::CSkinWnd {
 public:
  static constexpr int kOpacity = 225;
  static constexpr uint32_t kHideTimer = 1001;
  static constexpr uint32_t kHideDelayMs = 500;
  static constexpr int kKindNumberLink = 3;

  CTipDlg() { SetRoundCorners(5, 5); }
  ~CTipDlg() override { Destroy(); }

  // Creates the hidden card; `parent` receives the kind-3 link messages.
  bool CreateCard(platform::Window* parent);
  // `cursorFolder`: the main skin folder; with `loadCursor` the card's cursor is
  // cursorFolder + "common/arrow.cur".
  void Init(platform::ColorRef frame, const platform::Font& linkFont, platform::ColorRef fill,
            const platform::Font& hoverLinkFont, bool loadCursor,
            const std::string& cursorFolder = {});
  // The card has no skin pictures: a skin change gives it colours (and its cursor again).
  void ReloadSkin(platform::ColorRef frame, platform::ColorRef fill);
  platform::ColorRef FrameColour() const { return frame_; }
  platform::ColorRef FillColour() const { return fill_; }
  void ClearItems();
  void SetTextItems(const std::vector<controls::EditPrompt>& items);
  void SetImageItems(const std::vector<TipImageItem>& items);

  // How links are followed: 3 hands the number to the parent, anything else opens it.
  int kind = 1;

  int HoveredItem() const { return hovered_; }
  platform::ColorRef FrameColor() const { return frame_; }
  platform::ColorRef FillColor() const { return fill_; }
  const std::map<int, controls::EditPrompt>& TextItems() const { return texts_; }
  const std::map<int, TipImageItem>& ImageItems() const { return images_; }
  bool HasCursor() const { return !DefaultCursor().IsNull() && DefaultCursor().IsFromFile(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnTimer(uint32_t id) override;
  void OnKillFocus(platform::WindowHandle next) override;
  void OnActivate(bool active) override;
  void OnDestroy() override { KillTimer(kHideTimer); }

 private:
  void EndHover();
  void FollowLink(const std::string& link);
  void LoadCursor();

  platform::Window* parent_ = nullptr;
  std::map<int, controls::EditPrompt> texts_;
  std::map<int, TipImageItem> images_;
  int nextId_ = 0;
  int hovered_ = -1;
  platform::ColorRef fill_ = 0;
  platform::ColorRef frame_ = 0;
  platform::Font linkFont_;
  platform::Font hoverLinkFont_;
  std::string cursorFolder_;
  bool wantCursor_ = false;
};

}  // namespace lobby
