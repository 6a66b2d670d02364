// The bag: the player's props as a grid of cells (picture, name, count) several pages deep,
// with its prop panel docked at its right edge. It keeps the player's prop counts for the
// whole lobby (its port IBagView): the handlers fill and change them from the server's
// messages, the horn dialog, the wheel and the game windows read them. A double click, or
// the panel's use button, sells a prop that turns into gold (the sale dialog) and uses any
// other (WM_LOBBY_USEPROP to the main window); the panel's give button runs the gift dialog
// for the props that can be given.
//
// Skin folder (the skin root's "bag/"): "bkg.png", "onbkg.png", "btn_left.png",
// "btn_right.png", "../common/btn_cls.png", and "config.ini" [config] with the grid:
// "gridsize" (w,h), "gridnum" and "gridpt00".. (x,y of each cell).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "lobby/account/prop_host.h"
#include "lobby/core/lobby_views.h"
#include "lobby/panels/bag_props.h"
#include "lobby/panels/bag_tip_info.h"
#include "lobby/panels/bag_view.h"

namespace lobby {

enum BagButton : int { kBagClose = 1001, kBagPrevious = 1002, kBagNext = 1003 };

// The cells of a bag skin's "config.ini"; a missing corner keeps the one before it.
std::vector<platform::Rect> ReadBagGrid(const std::string& iniPath);

class CBagDlg : public controls::CSkinWnd, public IBagView, public controls::IBtnGroupCallback {
 public:
  CBagDlg(IPropHost& host, LobbyViews& views);
  ~CBagDlg() override;

  // Creates the hidden bag (owned by `main`) and its panel from the skin folder.
  bool Create(platform::Window* main, const std::string& skinFolder);

  // ---- the counts ----
  void AddProp(int32_t propId, int32_t count) override;
  void SubProp(int32_t propId, int32_t count) override;
  void SetPropCount(int32_t propId, int32_t count) override;
  // The server's prop list entry: expiry in seconds since 1970 (0: none).
  void SetPropEntry(int32_t propId, int32_t count, int64_t expiry);
  int32_t GetPropCount(int32_t propId) const { return props_.GetPropCount(propId); }

  // ---- IBagView ----
  int32_t PropCount(int32_t propId) override { return GetPropCount(propId); }
  void SetExpiry(int32_t propId, const std::string& text) override;
  void RefreshPageText() override;

  void OnBtnClick(int id) override;
  // Sells, uses or gives the prop, as the panel's buttons (kBagTipUse, kBagTipGive) ask.
  void OnTipAction(int32_t propId, int32_t action);
  // The double click on an item: sells or uses it.
  void OnItemDoubleClick(int32_t propId);

  // ---- what it shows ----
  // The first cell holding `p`, -1 for none.
  int HitCell(platform::Point p) const;
  // "onbkg.png"'s size centred in the item's cell; empty off the current page.
  platform::Rect CellHighlightRect(int item) const;
  const BagProps& Props() const { return props_; }
  const std::string& PageText() const { return pageText_.text; }
  int Page() const { return page_; }
  int HoverIndex() const { return hover_; }
  int SelectedIndex() const { return selected_; }
  int Cells() const { return int(grid_.size()); }
  CBagTipInfo& Tip() { return tip_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnMove(platform::Point topLeft) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  void OnCancel() override { OnBtnClick(kBagClose); }

 private:
  int Pages() const;
  void SetPageText();
  // Prop 22's count to the game windows.
  void ForwardGameProp();
  void PlaceTip();
  void InvalidateItem(int item);
  int ItemAt(platform::Point p) const;
  void Sell(int32_t propId);
  void Give(int32_t propId);

  IPropHost& host_;
  ScopedView<IBagView> port_;
  BagProps props_;
  std::vector<platform::Rect> grid_;
  int page_ = 0;
  int hover_ = -1;
  int selected_ = -1;
  controls::EditPrompt pageText_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  CBagTipInfo tip_;
};

}  // namespace lobby
