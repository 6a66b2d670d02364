// The bag: the player's props as a grid of cells (picture, name, count) several pages deep,
// with its prop panel docked at its right edge, beside the props it lets the player compare
// (a click moves the bag left when the panel would leave the screen there). It shows the player's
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

// Where the prop panel of the bag at `bag` (screen) goes: docked at its right edge, (bag
// right, bag top), 228 x 504, so that it covers nothing of the bag.
platform::Rect BagTipRect(const platform::Rect& bag);

// Where a bag of `size` shown over `over` (screen) goes: centred over it, but never left of or
// above it; then moved left and up as far as needed for the bag with its docked prop panel to
// end on `screen` (empty: anywhere), though never past its left or top.
platform::Point BagOrigin(const platform::Rect& over, platform::Size size,
                          const platform::Rect& screen);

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
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnMove(platform::Point topLeft) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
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
  // Moves the bag left as far as its docked panel needs to end on the screen; how far it
  // moved (0 or less).
  int KeepTipOnScreen();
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
  // How far the last click moved the bag: the double click it begins, and its release, are
  // taken where that click was on the bag, not where the moved bag now lies under the pointer.
  int clickShift_ = 0;
  controls::EditPrompt pageText_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  CBagTipInfo tip_;
};

}  // namespace lobby
