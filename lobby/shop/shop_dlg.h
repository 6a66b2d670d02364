// The shop: the goods of the catalogue as cards, ten to a page (four in the small layout),
// in three categories (all goods, goods priced in gold coins, in gold bars). Pointing at a
// card's picture shows what the goods hold; a card's buy button opens the purchase dialog.
// Two kinds live: the lobby's content panel and each game window's own (shown centred on
// its game window).
//
// Skin folder (the skin root's "shop/"): "bkg.png" or "bkg_small.png", "goodsbkg.png" (normal
// and hover side by side), "btn_buy.png" (four cells), "btn_left.png", "btn_right.png",
// "btn_bag.png", "btn_all.png", "btn_gold.png", "btn_ingot.png",
// "../common/btn_back.png"; the purchase dialog's pictures lie beside them.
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
#include "lobby/popups/tip_card_dlg.h"
#include "lobby/shop/buy_dlg.h"
#include "lobby/shop/prop_host.h"

namespace lobby {

enum ShopButton : int {
  kShopBack = 1000,
  kShopPrevious = 1001,
  kShopNext = 1002,
  kShopBag = 1015,
  kShopAll = 2001,
  kShopGold = 2002,
  kShopGoldBars = 2003,
};

inline constexpr int kShopControlId = 159;

// One card on a page.
struct ShopGoodsCard {
  GoodsInfo goods;
  int32_t state = 0;       // 0 normal, 1 hover
  platform::Rect rect;     // in the shop
  platform::Rect picture;  // pointing here shows the tip
  int32_t buyState = 0;    // the buy button: 0 normal, 1 hover, 2 pressed, 3 disabled
  platform::Rect buy;
};

// A price as a card shows it: "%d" below 10000, else whole 万, then the currency; no text
// for a currency the shop does not know.
struct PriceText {
  std::string value;
  std::string unit;  // "金币" or "金条"; empty: nothing drawn
  platform::ColorRef unitColor = 0;
};
PriceText ShopPriceText(int32_t value, int32_t priceType, platform::ColorRef goldColor,
                        platform::ColorRef barColor);

// The cards of a category, laid out in list order on repeating page slots.
std::vector<ShopGoodsCard> LayoutShopCards(const std::vector<GoodsInfo>& goods, int perPage,
                                           bool smallLayout, platform::Size card,
                                           platform::Size buy);
// The cards of category 0 (all), 1 (gold coins) and 2 (gold bars).
std::vector<GoodsInfo> ShopCategory(const std::vector<GoodsInfo>& goods, int category);
// Pages of `cards` (1 when there are none).
int ShopPages(int cards, int perPage);
// Unites the rectangles that overlap by at least `threshold` of the smaller one, until no
// more unite.
std::vector<platform::Rect> MergeDirtyRects(const std::vector<platform::Rect>& rects,
                                            double threshold);
// The tip of goods: the prop's name, what the goods hold, the use and the description.
std::vector<controls::EditPrompt> ShopTipItems(const PropInfo& prop, const std::string& cover);

class CShopDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  explicit CShopDlg(IPropHost& host);
  ~CShopDlg() override;

  // Creates the hidden shop as child 159 of `owner` (the main window or a game window).
  bool Create(platform::Window* owner, const std::string& skinFolder);
  // The catalogue's goods, in order; selects all goods on page 1.
  void SetGoods(const std::vector<GoodsInfo>& goods);
  void Reload(const std::string& skinFolder);
  void OnBtnClick(int id) override;

  int Page() const { return page_; }
  int Category() const { return category_; }
  int PerPage() const { return perPage_; }
  const std::string& PageText() const { return pageText_.text; }
  const std::vector<ShopGoodsCard>& Visible() const { return visible_; }
  CBuyDlg& Buy() { return buy_; }
  CTipDlg& Tip() { return tip_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  // The hover tip of the card whose picture holds `p` (what a hover there shows).
  void ShowGoodsTip(platform::Point p);

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kShopBack); }

 private:
  enum class Press { kMove, kDown, kUp };
  void ApplyColors(bool reloaded);
  void SelectCategory(int id);
  void TurnPage(int page);
  void CardMouse(platform::Point p, Press press);
  int FirstCard() const { return page_ * perPage_; }
  int LastCard() const;

  IPropHost& host_;
  platform::Window* owner_ = nullptr;
  bool smallLayout_;
  int perPage_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  platform::Size cardCell_, buyCell_;
  std::vector<ShopGoodsCard> cards_[3];
  std::vector<ShopGoodsCard> visible_;
  int category_ = 0;
  int page_ = 0;
  controls::EditPrompt pageText_;
  platform::ColorRef colors_[5] = {};
  CTipDlg tip_;
  CBuyDlg buy_;
};

}  // namespace lobby
