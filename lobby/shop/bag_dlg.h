// The bag: the player's props as a grid of cells (picture, name, count) several pages deep,
// with its prop panel docked at its right edge (over the bag, clear of its buttons and of the
// prop it describes, where the lobby's content area has no room beside it). It shows the player's
// props as the core's bag model holds them (the handlers fill and change the model whether or not
// the bag exists), and listens to the model while it lives: a bag made late shows what arrived
// before it, with the page label the model's last refresh gives. A double click, or
// the panel's use button, sells a prop that turns into gold (the sale dialog) and uses any
// other (WM_LOBBY_USEPROP to the main window); the panel's give button runs the gift dialog
// for the props that can be given. The panel is the bag's only description of a prop: the
// bag opens no popup menu and no hover card (the pointer over a cell only highlights it).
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
#include "lobby/shop/bag_model.h"
#include "lobby/shop/bag_tip_info.h"
#include "lobby/shop/prop_host.h"

namespace lobby {

enum BagButton : int { kBagClose = 1001, kBagPrevious = 1002, kBagNext = 1003 };

// The cells of a bag skin's "config.ini"; a missing corner keeps the one before it.
std::vector<platform::Rect> ReadBagGrid(const std::string& iniPath);

// Where the prop panel of the bag at `bag` (screen) goes: docked at the bag's right edge,
// (bag right, bag top), so that it covers nothing of the bag, when `area` (screen; empty:
// anywhere) holds it there; else docked at its left edge where `area` holds that. Otherwise
// over the bag inside `area`: as far right as covers none of `keepClear` (screen: the bag's
// buttons, the prop it describes). At the bag's top, or as high as `area` needs.
platform::Rect BagTipRect(const platform::Rect& bag, const platform::Rect& area,
                          const std::vector<platform::Rect>& keepClear);

// Where a bag of `size` shown over `over` (screen) goes: centred over it, but never left of or
// above it; when `area` (screen; empty: anywhere) is given, moved left and up as far as needed
// for the bag, with its docked prop panel where `area` is wide enough for both, to end inside
// it, though never past its left or top.
platform::Point BagOrigin(const platform::Rect& over, platform::Size size,
                          const platform::Rect& area);

class CBagDlg : public controls::CSkinWnd, public IBagListener, public controls::IBtnGroupCallback {
 public:
  CBagDlg(IPropHost& host, BagModel& model);
  ~CBagDlg() override;

  // Creates the hidden bag (owned by `main`) and its panel from the skin folder, with the
  // page label as the model's last refresh left it.
  bool Create(platform::Window* main, const std::string& skinFolder);

  int32_t GetPropCount(int32_t propId) const { return model_.Props().GetPropCount(propId); }

  // ---- IBagListener ----
  void OnPropsChanged() override;
  void OnPageTextRefreshed() override;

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
  const BagProps& Props() const { return model_.Props(); }
  const std::string& PageText() const { return pageText_.text; }
  int Page() const { return page_; }
  int HoverIndex() const { return hover_; }
  int SelectedIndex() const { return selected_; }
  int Cells() const { return int(grid_.size()); }
  CBagTipInfo& Tip() { return tip_; }
  // Where the prop panel must stay (screen; empty: anywhere), from the next placing on.
  void SetTipArea(const platform::Rect& screenArea);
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
  // The pages `items` props fill.
  int PagesOf(int items) const;
  int Pages() const;
  // "page/pages" for `items` props, repainted.
  void SetPageText(int items);
  void PlaceTip();
  void InvalidateItem(int item);
  int ItemAt(platform::Point p) const;
  void Sell(int32_t propId);
  void Give(int32_t propId);

  IPropHost& host_;
  BagModel& model_;
  std::vector<platform::Rect> grid_;
  int page_ = 0;
  int hover_ = -1;
  int selected_ = -1;
  controls::EditPrompt pageText_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  CBagTipInfo tip_;
  platform::Rect tipArea_;
};

}  // namespace lobby
