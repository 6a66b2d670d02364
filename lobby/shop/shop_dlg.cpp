/*
 * Lays the catalogue out as cards once per category, then serves paging, painting and the mouse
 * from a copy of the chosen list. Create has to run before SetGoods, since it measures the skin
 * pictures that give the card and button cells. FirstCard and LastCard bound the loops of
 * painting, mouse handling and the tip to the current page. Mouse events change the state numbers
 * in visible_ and invalidate the rectangles that changed, and painting picks the picture cell by
 * state. A hover over a picture opens the tip, a release on a buy button the purchase dialog.
 */
#include "lobby/shop/shop_dlg.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "lobby/core/caches.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

using controls::EditPrompt;
using platform::Rect;

namespace {

constexpr char kCardFont[] = "微软雅黑,20,0";
constexpr char kTipFont[] = "微软雅黑,18,0";
constexpr uint32_t kCentred = 1;
constexpr uint32_t kWordBreak = 0x10;
constexpr platform::ColorRef kNameOutline = 0x9B2E02;
// The tip's fixed colours: frame, fill, title, contents, use, description.
constexpr platform::ColorRef kTipFrame = 0x604114, kTipFill = 0x9D9C1A, kTipTitle = 0xCE4C9A,
                             kTipContents = 0x01F0DF, kTipUse = 0x00FF00, kTipText = 0x739FB2;
constexpr uint32_t kHoverDelayMs = 200;

struct ButtonPlace {
  int id;
  const char* picture;
  platform::Point big, small;
};
constexpr ButtonPlace kButtons[] = {
    {kShopBack, "../common/btn_back.png", {834, 4}, {620, 4}},
    {kShopPrevious, "btn_left.png", {353, 650}, {270, 460}},
    {kShopNext, "btn_right.png", {470, 650}, {390, 460}},
    {kShopBag, "btn_bag.png", {790, 46}, {550, 46}},
    {kShopAll, "btn_all.png", {40, 73}, {40, 88}},
    {kShopGold, "btn_gold.png", {165, 73}, {165, 88}},
    {kShopGoldBars, "btn_ingot.png", {292, 73}, {292, 88}},
};

// Overlap of two rectangles whose edges count as inside; -1 when they do not touch.
int64_t TouchingArea(const Rect& a, const Rect& b) {
  const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
  const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  // Rectangles that share only an edge pass this test and yield 0: {0,0,10,10} and {10,0,20,10}
  // have left = right = 10. MergeDirtyRects needs that 0 kept apart from -1, because at threshold
  // 0 it unites touching rectangles.
  if (left > right || top > bottom)
    return -1;
  return int64_t(right - left) * (bottom - top);
}

int64_t Area(const Rect& r) {
  return int64_t(std::max(0, r.Width())) * std::max(0, r.Height());
}

// A tip text of up to 24 bytes takes one line, up to 48 two, else three.
int TipTextHeight(const std::string& text) {
  return text.size() <= 24 ? 18 : text.size() <= 48 ? 36 : 54;
}

}  // namespace

PriceText ShopPriceText(int32_t value, int32_t priceType, platform::ColorRef goldColor,
                        platform::ColorRef barColor) {
  // The empty unit returned here is what makes OnPaintContent leave out both amounts.
  if (priceType != 1 && priceType != 2)
    return {};
  PriceText text;
  text.value = value < 10000 ? FormatString("%d", value) : FormatString("%d万", value / 10000);
  text.unit = priceType == 1 ? "金币" : "金条";
  text.unitColor = priceType == 1 ? goldColor : barColor;
  return text;
}

// Category numbers equal the priceType values, with 0 matching everything, so SetGoods can use one
// index for the filter and for cards_.
std::vector<GoodsInfo> ShopCategory(const std::vector<GoodsInfo>& goods, int category) {
  std::vector<GoodsInfo> listed;
  for (const GoodsInfo& g : goods)
    if (category == 0 || g.priceType == category)
      listed.push_back(g);
  return listed;
}

std::vector<ShopGoodsCard> LayoutShopCards(const std::vector<GoodsInfo>& goods, int perPage,
                                           bool smallLayout, platform::Size card,
                                           platform::Size buy) {
  std::vector<ShopGoodsCard> cards;
  const int y0 = smallLayout ? 155 : 110;
  for (size_t i = 0; i < goods.size(); ++i) {
    // Slots repeat per page, so cards of different pages share rectangles and callers must look
    // only at the current page's range. With 10 per page, card 12 gets p = 2: third column, first
    // row. With 4 per page p / 5 stays 0, which gives a single row. perPage must not be 0.
    const int p = int(i) % perPage;
    const int left = 44 + (p % 5) * (card.width + 2);
    const int top = y0 + (p / 5) * (card.height + 4);
    ShopGoodsCard c;
    c.goods = goods[i];
    c.rect = Rect::FromXYWH(left, top, card.width, card.height);
    c.picture = {left + 34, top + 63, left + 120, top + 148};
    c.buy = Rect::FromXYWH(left + 44, top + 218, buy.width, buy.height);
    cards.push_back(c);
  }
  return cards;
}

int ShopPages(int cards, int perPage) {
  // Rounds up: 21 cards at 10 per page give 30 / 10 = 3 pages. An empty list still counts as one
  // page, so the page text reads 1/1.
  return cards == 0 ? 1 : (cards + perPage - 1) / perPage;
}

std::vector<Rect> MergeDirtyRects(const std::vector<Rect>& rects, double threshold) {
  std::vector<Rect> merged;
  for (const Rect& r : rects) {
    bool united = false;
    for (Rect& m : merged) {
      const int64_t overlap = TouchingArea(r, m);
      if (overlap < 0)
        continue;
      const int64_t smaller = std::min(Area(r), Area(m));
      // The share is measured against the smaller rectangle, so a buy button lying wholly in its
      // card scores 1 and is absorbed. An empty rectangle scores 0 and unites only at a threshold
      // of 0 or less.
      const double share = smaller > 0 ? double(overlap) / double(smaller) : 0.0;
      if (share >= threshold) {
        m = Rect{std::min(m.left, r.left), std::min(m.top, r.top), std::max(m.right, r.right),
                 std::max(m.bottom, r.bottom)};
        united = true;
        break;
      }
    }
    if (!united)
      merged.push_back(r);
  }
  // A united rectangle may have grown onto another, so a shortened list is merged again, now
  // asking for half of the smaller area. Each repeat has fewer rectangles than the one before,
  // which ends the recursion.
  if (merged.size() < rects.size())
    return MergeDirtyRects(merged, 0.5);
  return merged;
}

std::vector<EditPrompt> ShopTipItems(const PropInfo& prop, const std::string& cover) {
  const platform::Font font = controls::GetFont(kTipFont);
  std::vector<EditPrompt> items;
  items.push_back(
      {prop.name, controls::GetFont("微软雅黑,20,1"), kTipTitle, 0, Rect{10, 10, 190, 30}, {}});
  // y runs down the tip as blocks are added. With two parts in the cover it goes 30, 45, 60 and
  // the use starts at 62; with no cover the use starts at 32. A one-line use then puts the
  // description 23 pixels further down.
  int y = 30;
  if (!cover.empty()) {
    items.push_back({"包含： ", font, kTipContents, 0, Rect{10, 30, 46, 48}, {}});
    for (const std::string& part : SplitString(cover, ',')) {
      items.push_back({part, font, kTipContents, 0, Rect{45, y, 189, y + 18}, {}});
      y += 15;
    }
  }
  y += 2;
  const int useHeight = TipTextHeight(prop.use);
  items.push_back({"使用： ", font, kTipUse, 0, Rect{10, y, 46, y + 18}, {}});
  items.push_back({prop.use, font, kTipUse, kWordBreak, Rect{45, y, 189, y + useHeight}, {}});
  y += useHeight + 5;
  const int dspHeight = TipTextHeight(prop.dsp);
  items.push_back({"描叙： ", font, kTipText, 0, Rect{10, y, 46, y + 18}, {}});
  items.push_back({prop.dsp, font, kTipText, kWordBreak, Rect{45, y, 189, y + dspHeight}, {}});
  return items;
}

CShopDlg::CShopDlg(IPropHost& host)
    : host_(host), smallLayout_(host.SmallLayout()), perPage_(smallLayout_ ? 4 : 10), buy_(host) {
  SetBackground(smallLayout_ ? "bkg_small.png" : "bkg.png");
}

CShopDlg::~CShopDlg() {
  // The purchase dialog and the tip were set up on this window, so they go first. As members they
  // would otherwise be destroyed only after this body, when the window is gone.
  buy_.Destroy();
  tip_.Destroy();
  Destroy();
}

void CShopDlg::ApplyColors(bool reloaded) {
  static constexpr platform::ColorRef kRed[5] = {0xE1E1E1, 0xFFFFFF, 0x00FE18, 0xEBE7CF, 0x00FBF8};
  static constexpr platform::ColorRef kBlue[5] = {0xFFFFFF, 0xFFFFFF, 0x4A4224, 0x00FFFC, 0x00FFFC};
  static constexpr platform::ColorRef kBlueReloaded[5] = {0x333333, 0xFF6600, 0x4A4224, 0x666666,
                                                          0x009900};
  // The red skin wins over the reloaded set. The five entries are used by index: page text, goods
  // name, price labels, gold coin amounts, gold bar amounts.
  const platform::ColorRef* colors = host_.RedSkin() ? kRed : reloaded ? kBlueReloaded : kBlue;
  std::copy(colors, colors + 5, colors_);
  pageText_.color = colors_[0];
}

bool CShopDlg::Create(platform::Window* owner, const std::string& skinFolder) {
  owner_ = owner;
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(owner, Rect{}, kShopControlId, "CShopDlg"))
    return false;
  ApplyColors(false);
  // Sizes from the pictures' headers: the pictures are decoded when the shop first shows.
  SizeToBackground({1, 1});
  if (owner && BackgroundSize().width > 0)
    CenterOn(owner);
  // A card picture holds two cells side by side and a buy picture four, so a buy picture 400
  // pixels wide gives cells of 100. SetGoods lays the cards out with these sizes.
  if (const platform::Size card = SkinSize("goodsbkg.png"); card.width > 0)
    cardCell_ = {card.width / 2, card.height};
  if (const platform::Size buy = SkinSize("btn_buy.png"); buy.width > 0)
    buyCell_ = {buy.width / 4, buy.height};
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonPlace& b : kButtons) {
    const platform::Point at = smallLayout_ ? b.small : b.big;
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, at.x, at.y, true, 0, false);
  }
  SetParts({buttons_.get()});
  pageText_ = {"1/1",
               controls::GetFont(kCardFont),
               colors_[0],
               kCentred,
               smallLayout_ ? Rect{340, 470, 380, 490} : Rect{420, 655, 460, 675},
               {}};
  if (tip_.CreateCard(this))
    tip_.Init(kTipFrame, controls::GetFont(kTipFont), kTipFill,
              controls::GetFont("微软雅黑,18,0,1"), false);
  buy_.Init(this, SkinFolder());
  return true;
}

void CShopDlg::SetGoods(const std::vector<GoodsInfo>& goods) {
  // Each category gets its own layout because a card's slot follows its index in the filtered
  // list: the eighth of all goods may be the first one priced in gold bars and then sits in slot
  // 0.
  for (int category = 0; category < 3; ++category)
    cards_[category] =
        LayoutShopCards(ShopCategory(goods, category), perPage_, smallLayout_, cardCell_, buyCell_);
  SelectCategory(kShopAll);
}

void CShopDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
}

void CShopDlg::OnReloadSkin() {
  ApplyColors(true);
  if (buttons_)
    for (const ButtonPlace& b : kButtons)
      if (b.id < kShopAll)  // the category buttons keep their pictures
        buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
  tip_.ReloadSkin(kTipFrame, kTipFill);
  buy_.Reload(SkinFolder());
}

void CShopDlg::OnBtnClick(int id) {
  switch (id) {
    case kShopBack:
      // Hiding keeps category, page and cards for the next showing. Escape arrives here too,
      // through OnCancel.
      Show(platform::ShowMode::kHide);
      if (host_.MainWindow())
        host_.ShowRoomWindow();
      break;
    case kShopPrevious:
      if (page_ > 0)
        TurnPage(page_ - 1);
      break;
    case kShopNext:
      if (page_ < ShopPages(int(visible_.size()), perPage_) - 1)
        TurnPage(page_ + 1);
      break;
    case kShopBag:
      if (host_.MainWindow())
        host_.ShowBagOver(WindowRect());
      break;
    case kShopAll:
    case kShopGold:
    case kShopGoldBars:
      SelectCategory(id);
      break;
    default:
      break;
  }
}

void CShopDlg::SelectCategory(int id) {
  if (id == category_)
    return;
  if (buttons_) {
    // 0 means that no category was chosen yet, so there is no button to set back. The chosen
    // button is disabled until another category takes over.
    if (category_ != 0)
      buttons_->SetBtnState(category_, controls::kBtnNormal);
    buttons_->SetBtnState(id, controls::kBtnDisabled);
  }
  category_ = id;
  // Ids 2001 to 2003 map to indexes 0 to 2. The list is copied, so hover and pressed states do not
  // reach cards_ and a newly chosen category starts with plain cards.
  visible_ = cards_[id - kShopAll];
  page_ = 0;
  pageText_.text = FormatString("%d/%d", 1, ShopPages(int(visible_.size()), perPage_));
  InvalidateAll(true);
}

void CShopDlg::TurnPage(int page) {
  page_ = page;
  pageText_.text = FormatString("%d/%d", page_ + 1, ShopPages(int(visible_.size()), perPage_));
  InvalidateAll(false);
}

int CShopDlg::LastCard() const {
  // One past the page's last card: page_ 2 of 21 cards at 10 per page runs from 20 to min(30, 21)
  // = 21. An empty list gives 0 and the loops do not run.
  return std::min((page_ + 1) * perPage_, int(visible_.size()));
}

void CShopDlg::CardMouse(platform::Point p, Press press) {
  std::vector<Rect> dirty;
  bool pointsAtPicture = false;
  // Only a real change of state queues a rectangle, so moving about within one part of a card
  // causes no repaint.
  auto set = [&](int32_t& state, int32_t to, const Rect& rect) {
    if (state != to) {
      state = to;
      dirty.push_back(rect);
    }
  };
  for (int i = FirstCard(); i < LastCard(); ++i) {
    ShopGoodsCard& card = visible_[size_t(i)];
    const bool inCard = card.rect.Contains(p);
    const bool onBuy = inCard && card.buy.Contains(p);
    if (!inCard) {
      if (card.state != 0 && card.state != 3)
        set(card.state, 0, card.rect);
      if (card.buyState != 0 && card.buyState != 3)
        set(card.buyState, 0, card.buy);
      continue;
    }
    switch (press) {
      case Press::kMove:
        if (card.state == 0)
          set(card.state, 1, card.rect);
        if (onBuy && card.buyState == 0)
          set(card.buyState, 1, card.buy);
        else if (!onBuy && card.buyState != 0 && card.buyState != 3)
          set(card.buyState, 0, card.buy);
        if (card.picture.Contains(p))
          pointsAtPicture = true;
        break;
      case Press::kDown:
        if (onBuy && card.buyState != 2 && card.buyState != 3)
          set(card.buyState, 2, card.buy);
        else if (!onBuy && card.buyState != 0 && card.buyState != 3)
          set(card.buyState, 0, card.buy);
        break;
      case Press::kUp:
        // A release on a button that is merely hovered (1) opens nothing. Pressing sets 2, sliding
        // off sets 0 and sliding back sets 1, so a press that left the button is given up.
        if (onBuy && card.buyState != 1 && card.buyState != 3) {
          set(card.buyState, 1, card.buy);
          buy_.ShowGoods(card.goods);
        } else if (!onBuy && card.buyState != 0 && card.buyState != 3) {
          set(card.buyState, 0, card.buy);
        }
        break;
    }
  }
  if (press == Press::kMove) {
    // Moves over a picture ask for a hover after 200 ms, which leads to ShowGoodsTip; a move
    // anywhere else hides the tip.
    if (pointsAtPicture)
      TrackMouseHover(kHoverDelayMs);
    else
      tip_.Show(platform::ShowMode::kHide);
  }
  // Threshold 0 joins whatever overlaps or touches, such as a button and its card. Neighbouring
  // cards in a row lie 2 pixels apart and do not touch.
  if (!dirty.empty())
    for (const Rect& r : MergeDirtyRects(dirty, 0))
      Invalidate(r, false);
}

void CShopDlg::OnMouseMove(const platform::MouseEvent& e) {
  CardMouse(e.point, Press::kMove);
  CSkinWnd::OnMouseMove(e);
}

void CShopDlg::OnLButtonDown(const platform::MouseEvent& e) {
  CardMouse(e.point, Press::kDown);
  CSkinWnd::OnLButtonDown(e);
}

void CShopDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CardMouse(e.point, Press::kUp);
  CSkinWnd::OnLButtonUp(e);
}

void CShopDlg::OnMouseHover(const platform::MouseEvent& e) {
  ShowGoodsTip(e.point);
}

void CShopDlg::ShowGoodsTip(platform::Point p) {
  for (int i = FirstCard(); i < LastCard(); ++i) {
    const ShopGoodsCard& card = visible_[size_t(i)];
    if (!card.picture.Contains(p))
      continue;
    const std::vector<EditPrompt> items =
        ShopTipItems(host_.GetPropInfo(card.goods.propId), card.goods.cover);
    // The tip is sized to its items plus a margin of 10. Without a cover and with one-line texts
    // the furthest edges are 190 and 73, giving 200 by 83. Card rectangles are relative to the
    // shop, so the shop's own position is added for the move.
    int right = 0, bottom = 0;
    for (const EditPrompt& item : items) {
      right = std::max(right, item.rect.right);
      bottom = std::max(bottom, item.rect.bottom);
    }
    const Rect shop = WindowRect();
    tip_.ClearItems();
    tip_.SetTextItems(items);
    tip_.SetImageItems({});
    tip_.Move(Rect::FromXYWH(shop.left + card.picture.right + 10, shop.top + card.picture.top - 15,
                             right + 10, bottom + 10));
    tip_.Show(platform::ShowMode::kShowNoActivate);
    // The last column's tip opens over the game's chat panel, which a click may have raised
    // above the game window's other pop-ups: the tip comes to the top without the activation.
    tip_.BringToTop();
    tip_.InvalidateAll(false);
    return;
  }
}

void CShopDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Font font = controls::GetFont(kCardFont);
  Utility::DrawOutlinedText(dc, pageText_.font, pageText_.format, pageText_.text, pageText_.color,
                            0x000000, pageText_.rect);
  const Utility::Picture* cardPicture = Skin("goodsbkg.png");
  const Utility::Picture* buyPicture = Skin("btn_buy.png");
  for (int i = FirstCard(); i < LastCard(); ++i) {
    const ShopGoodsCard& card = visible_[size_t(i)];
    const int left = card.rect.left, top = card.rect.top;
    // The state number selects the cell: a pressed buy button, state 2, takes the third. A picture
    // that is not there is skipped and the texts are still drawn.
    if (cardPicture)
      dc.DrawSurface(
          cardPicture->surface,
          Rect::FromXYWH(card.state * cardCell_.width, 0, cardCell_.width, cardCell_.height),
          card.rect);
    if (buyPicture)
      dc.DrawSurface(
          buyPicture->surface,
          Rect::FromXYWH(card.buyState * buyCell_.width, 0, buyCell_.width, buyCell_.height),
          card.buy);
    if (const Utility::Picture* prop = GetPropImage(card.goods.propId))
      dc.DrawSurface(prop->surface, prop->Bounds(), card.picture.TopLeft());
    Utility::DrawOutlinedText(dc, font, kCentred, card.goods.name, colors_[1], kNameOutline,
                              {left + 18, top + 20, left + 138, top + 40});
    Utility::DrawTextInRect(dc, font, {left + 24, top + 166, left + 69, top + 186}, 0,
                            "价  格 :", colors_[2]);
    Utility::DrawTextInRect(dc, font, {left + 24, top + 189, left + 84, top + 209}, 0,
                            "折扣价:", colors_[2]);
    const PriceText price =
        ShopPriceText(card.goods.price, card.goods.priceType, colors_[3], colors_[4]);
    const PriceText discount =
        ShopPriceText(card.goods.discount, card.goods.priceType, colors_[3], colors_[4]);
    if (!price.unit.empty()) {
      Utility::DrawTextInRect(dc, font, {left + 73, top + 166, left + 163, top + 186}, 0,
                              price.value + price.unit, price.unitColor);
      Utility::DrawTextInRect(dc, font, {left + 74, top + 189, left + 164, top + 209}, 0,
                              discount.value + discount.unit, discount.unitColor);
    }
  }
}

}  // namespace lobby
