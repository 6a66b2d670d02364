// The shop, the bag, the props' pictures and the prop dialogs (sale, giving), and the ticket
// exchange, whose pictures lie in the wheel's folder of the program folder.
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// A goods card: normal and hover side by side, a name band on top and a frame round the
// picture area. 140 wide: a price such as "1000金币" (from x 73) ends inside the card's frame,
// and the last column's cards still end left of a small game window's chat panel, which
// stands over the right of the centred shop. The name band lies under the name, which the
// shop centres in x 18 to 138.
void DrawGoodsCards(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < 2; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-1, -1), 8, i == 0 ? s.press : s.hover, s.line);
    dc.FillRect(Rect{cell.left + 18, 16, cell.right - 4, 44}, s.bar);
    dc.FrameRect(Rect{cell.left + 30, 59, cell.left + 124, 152}, s.line, 1);
  }
}

// A goods card whose labels are dark: the shop draws "价  格 :" and "折扣价:" from x 24 at y
// 166 and 189 in a dark colour in the blue skin, and the prices after them in bright ones
// (until a skin reload darkens them too). Each label gets a light plate up to where its
// price begins (x 73 and 74): the "折扣价:" rectangle runs on to x 84, under the discounted
// price, which must keep the card's dark face to be read.
void DrawGoodsCardsLightLabels(DeviceContext& dc, const Row& row) {
  DrawGoodsCards(dc, row);
  for (int i = 0; i < 2; ++i) {
    const int left = i * row.cellWidth;
    Rounded(dc, Rect{left + 20, 164, left + 72, 187}, 5, row.scheme->face, row.scheme->line);
    Rounded(dc, Rect{left + 20, 188, left + 73, 211}, 5, row.scheme->face, row.scheme->line);
  }
}

// A cell highlight of the bag: a translucent rounded frame.
void DrawHighlight(DeviceContext& dc, const Row& row) {
  Rounded(dc, Rect{1, 1, row.cellWidth - 1, row.cellHeight - 1}, 10, MakeRgb(255, 230, 120),
          MakeRgb(255, 160, 0));
}

// The bag: a panel with a frame round each of its twelve cells (four by three from (20, 45),
// 160 x 130, 10 and 5 pixels apart, as its config.ini says).
void DrawBagPanel(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  for (int i = 0; i < 12; ++i) {
    const Rect cell = Rect::FromXYWH(20 + (i % 4) * 170, 45 + (i / 4) * 135, 160, 130);
    dc.FrameRect(cell, row.scheme->line, 1);
  }
}

// A prop's picture: a coloured tile with its name.
void DrawPropIcon(DeviceContext& dc, const Row& row) {
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, all.Inflated(-2, -2), 14, row.scheme->hover, row.scheme->line);
  CentredText(dc, row.label, all, kWhite, LabelFont(20, true));
}

// The sale dialog: the prop's name stands outlined on the title band; its quantity edit and
// its value, which the dialog writes in bright yellow, on a dark face with their captions.
void DrawSalePanel(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"出售数量：", {120, 44, 212, 66}},
                                   {"价值：", {120, 77, 212, 99}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 36);
}

#define SHOP_SKIN(root, scheme, cards)                                              \
  {root "shop/bkg.png", 894, 699, "道具商城", scheme, DrawPanel},                   \
      {root "shop/bkg_small.png", 709, 519, "道具商城", scheme, DrawPanel},         \
      {root "shop/goodsbkg.png", 140, 260, "", scheme, cards, 2},                   \
      {root "shop/btn_buy.png", 72, 30, "购买", scheme, DrawButton4, 4},            \
      {root "shop/btn_left.png", 40, 26, "<", scheme, DrawButton4, 4},              \
      {root "shop/btn_right.png", 40, 26, ">", scheme, DrawButton4, 4},             \
      {root "shop/btn_bag.png", 80, 30, "背包", scheme, DrawButton4, 4},            \
      {root "shop/btn_all.png", 110, 32, "全部商品", scheme, DrawTabButton4, 4},    \
      {root "shop/btn_gold.png", 110, 32, "金币商品", scheme, DrawTabButton4, 4},   \
      {root "shop/btn_ingot.png", 110, 32, "金条商品", scheme, DrawTabButton4, 4},  \
      {root "shop/buybkg.png", 349, 169, "", scheme, DrawPanel},                    \
      {root "shop/btn_close.png", 28, 28, "X", scheme, DrawButton4, 4},             \
      {root "shop/btn_sub.png", 24, 24, "-", scheme, DrawButton4, 4},               \
      {root "shop/btn_add.png", 24, 24, "+", scheme, DrawButton4, 4},               \
      {root "shop/btn_ok.png", 80, 30, "确定", scheme, DrawButton4, 4},             \
      {root "shop/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4},         \
      {root "shop/editbkg.png", 58, 22, "", scheme, DrawFieldFrame1x3, 1, 3},       \
      {root "bag/bkg.png", 718, 499, "我的背包", scheme, DrawBagPanel},             \
      {root "bag/onbkg.png", 150, 120, "", scheme, DrawHighlight},                  \
      {root "bag/btn_left.png", 40, 26, "<", scheme, DrawButton4, 4},               \
      {root "bag/btn_right.png", 40, 26, ">", scheme, DrawButton4, 4},              \
      {root "bag/bagtipbkg.png", 228, 504, "道具信息", scheme, DrawPanel},          \
      {root "bag/btn_use.png", 70, 30, "使用", scheme, DrawButton4, 4},             \
      {root "bag/btn_tranf.png", 70, 30, "赠送", scheme, DrawButton4, 4},           \
      {root "sale/bkg.png", 379, 169, "", scheme, DrawSalePanel},                   \
      {root "sale/btn_ok.png", 80, 30, "出售", scheme, DrawButton4, 4},             \
      {root "sale/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4},         \
      {root "sale/btn_all.png", 60, 26, "全部", scheme, DrawButton4, 4},            \
      {root "sale/editbkg.png", 68, 22, "", scheme, DrawFieldFrame1x3, 1, 3},       \
      {root "propgiving/bkg.png", 380, 180, "", scheme, DrawPanel},                 \
      {root "propgiving/btn_ok.png", 80, 30, "赠送", scheme, DrawButton4, 4},       \
      {root "propgiving/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4}, { \
    root "propgiving/editbkg.png", 124, 22, "", scheme, DrawFieldFrame1x3, 1, 3     \
  }

// The bag's grid: twelve cells of 160 x 130, four by three.
#define BAG_GRID_INI(root)                                        \
  {root "bag/config.ini", "config", "gridsize", "160,130"},       \
      {root "bag/config.ini", "config", "gridnum", "12"},         \
      {root "bag/config.ini", "config", "gridpt00", "20,45"},     \
      {root "bag/config.ini", "config", "gridpt01", "190,45"},    \
      {root "bag/config.ini", "config", "gridpt02", "360,45"},    \
      {root "bag/config.ini", "config", "gridpt03", "530,45"},    \
      {root "bag/config.ini", "config", "gridpt04", "20,180"},    \
      {root "bag/config.ini", "config", "gridpt05", "190,180"},   \
      {root "bag/config.ini", "config", "gridpt06", "360,180"},   \
      {root "bag/config.ini", "config", "gridpt07", "530,180"},   \
      {root "bag/config.ini", "config", "gridpt08", "20,315"},    \
      {root "bag/config.ini", "config", "gridpt09", "190,315"},   \
      {root "bag/config.ini", "config", "gridpt10", "360,315"}, { \
    root "bag/config.ini", "config", "gridpt11", "530,315"        \
  }

const Row kPictures[] = {
    SHOP_SKIN("resource/", &kBlue, DrawGoodsCardsLightLabels),
    SHOP_SKIN("res/", &kRed, DrawGoodsCards),
    // The props' pictures of the program folder, shared by both skins.
    {"prop/22.png", 80, 80, "喇叭", &kBlue, DrawPropIcon},
    {"prop/51.png", 80, 80, "记牌器", &kBlue, DrawPropIcon},
    {"prop/200.png", 80, 80, "幸运券", &kBlue, DrawPropIcon},
    {"prop/1200.png", 80, 80, "金壶", &kRed, DrawPropIcon},
    {"prop/1201.png", 80, 80, "银壶", &kBlue, DrawPropIcon},
    {"prop/1.png", 80, 80, "鲜花", &kRed, DrawPropIcon},
    // The ticket exchange.
    {"bigwheel/bkg_ticket.png", 390, 300, "奖券兑换", &kRed, DrawPanel},
    {"bigwheel/btn_8w.png", 110, 80, "8万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_29w.png", 110, 80, "29万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_40w.png", 110, 80, "40万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_shop.png", 110, 80, "奖券商城", &kRed, DrawButton4, 4},
    {"bigwheel/btn_cls.png", 28, 28, "X", &kRed, DrawButton4, 4},
};

const IniRow kIni[] = {BAG_GRID_INI("resource/"), BAG_GRID_INI("res/")};
#undef SHOP_SKIN
#undef BAG_GRID_INI

}  // namespace

Family ShopSkin() {
  return {"shop and bag", kPictures, kIni};
}

}  // namespace skin_gen
