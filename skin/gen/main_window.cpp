// The main window after sign-in: its background, the lobby buttons, the level badges, the
// quit dialog, the update notes and the frames of the web pages among its panels, in both
// skins: the blue one ("resource/") and the red one the skin switch goes to ("res/").
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// The quit dialog: a title bar above the event banner (at y 29), the face below it.
void DrawQuitPanel(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, 27);
}

// The update notes: its page starts 25 pixels down, below a title bar no taller.
void DrawUpdateNotesPanel(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, 25);
}

// The main window's background: the drag bar with the title, then a darker header band
// under the player's labels (white text in both skins) down to the online count's row,
// which stands on the panel's face (dark text in the blue skin).
void DrawLobbyBackground(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 138}, s.press);
  dc.FillRect(Rect{0, 0, all.right, 30}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 30},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
}

// A rank badge hangs below the avatar: the picture stands at the avatar's (5, 80), its top
// rows see-through, the badge in its last 16, below the avatar's frame (which ends at y 107)
// and left of the refresh button (x 60); gold, so that it does not read as a button.
void DrawRankBadge(DeviceContext& dc, const Row& row) {
  const Rect badge{0, row.cellHeight - 16, row.cellWidth, row.cellHeight};
  Rounded(dc, badge, 8, MakeRgb(200, 140, 20), MakeRgb(250, 215, 110));
  CentredText(dc, row.label, badge, kWhite, LabelFont(12, true));
}

// The left column's item background: a shelf under each button (65 pixels below its top),
// as wide as the button, so that nothing of it reaches into the content panels' area.
void DrawShelf(DeviceContext& dc, const Row& row) {
  Rounded(dc, Rect{0, 0, row.cellWidth, row.cellHeight}, 4, row.scheme->line, row.scheme->press);
}

// The gift bag's shaped frame: a wrapped gift with its ribbon and bow, around the dialog
// that stands on it at (80, 65)-(437, 235); its corners stay clear (the window's shape).
void DrawGiftWrap(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef ribbon = MakeRgb(250, 200, 60), edge = MakeRgb(150, 40, 30);
  Rounded(dc, Rect{24, 40, w - 24, h - 10}, 28, MakeRgb(215, 60, 50), edge);
  dc.FillRect(Rect{w / 2 - 18, 40, w / 2 + 18, h - 10}, ribbon);
  dc.FillRect(Rect{24, h / 2 - 14, w - 24, h / 2 + 14}, ribbon);
  // The bow on top of the lid.
  Rounded(dc, Rect{w / 2 - 70, 2, w / 2 - 4, 48}, 40, ribbon, edge);
  Rounded(dc, Rect{w / 2 + 4, 2, w / 2 + 70, 48}, 40, ribbon, edge);
  Rounded(dc, Rect{w / 2 - 14, 14, w / 2 + 14, 42}, 14, MakeRgb(230, 160, 40), edge);
}

// The get-gold panel: the ways to gold, one framed row each, their words left of the buttons
// the panel puts there (前往 at (348, 199) recharges, 充值 and 商城 at y 284, 前往 at (401, 429)
// opens the matches). The rows end at x 700: the small layout shows the panel 712 wide.
void DrawGetGoldPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  DrawPanel(dc, row);
  dc.DrawText("获取金币的途径", LabelFont(22, true), Rect{60, 100, 700, 150},
              platform::kTextVCenter | platform::kTextSingleLine, s.ink);
  struct Way {
    const char* text;
    Rect box;  // the framed row
    Rect words;
  };
  static const Way kWays[] = {
      {"在线充值，金币即时到帐", {50, 186, 700, 244}, {70, 186, 340, 244}},
      {"充值购买，或到商城选购道具", {50, 272, 700, 336}, {70, 272, 378, 336}},
      {"参加比赛，赢取金币奖励", {50, 416, 700, 474}, {70, 416, 395, 474}},
  };
  for (const Way& w : kWays) {
    DeviceContext::RoundRectStyle frame;
    frame.hasFrame = true;
    frame.frame = s.line;
    dc.RoundRect(w.box, 8, 8, frame);
    dc.DrawText(w.text, LabelFont(18), w.words, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
  }
}

// The frames of the web pages among the lobby's panels: the page itself fills the middle.
#define WEB_PAGE_SKIN(root, scheme)                                               \
  {root "quickchg/bkg.png", 892, 697, "快速充值", scheme, DrawPanel},             \
      {root "recharge/bkg.png", 892, 697, "充值", scheme, DrawPanel},             \
      {root "activity/bkg.png", 892, 697, "活动", scheme, DrawPanel},             \
      {root "getpaid/bkg.png", 892, 697, "领工资", scheme, DrawPanel},            \
      {root "getlow/bkg.png", 892, 697, "低保", scheme, DrawPanel},               \
      {root "getlow/btn_get.png", 80, 22, "领取低保", scheme, DrawButton4, 4},    \
      {root "brnn/bkg.png", 549, 535, "详情", scheme, DrawPanel},                 \
      {root "giftbag/bkg.png", 357, 170, "每日礼包", scheme, DrawPanel},          \
      {root "giftbag/btn_get.png", 100, 36, "领取", scheme, DrawButton4, 4},      \
      {root "giftbag/pngbkg.png", 517, 300, "", scheme, DrawGiftWrap},            \
      {root "getgold/bkg.png", 892, 697, "获取金币", scheme, DrawGetGoldPanel},   \
      {root "getgold/btn_recharge.png", 120, 40, "充值", scheme, DrawButton4, 4}, \
      {root "getgold/btn_shop.png", 120, 40, "商城", scheme, DrawButton4, 4}, {   \
    root "getgold/btn_go.png", 80, 32, "前往", scheme, DrawButton4, 4             \
  }

// The count badge of the mail and task buttons: a solid red pill under the white number the
// button group writes into it (16 pixels high, centred across the picture's width).
void DrawCountBadge(DeviceContext& dc, const Row& row) {
  const ColorRef red = MakeRgb(215, 45, 40);
  Rounded(dc, Rect{0, 0, row.cellWidth, row.cellHeight}, row.cellHeight, red, kWhite);
}

// The mail button of the left column: its badge of unread mails stands at (20, 10), so the word
// stands in the button's lower part, below it.
void DrawMailButton(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  const Font font = LabelFont(18, true);
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    Rounded(dc, cell.Inflated(-1, -1), 6, faces[i], i == 1 ? kWhite : s.line);
    CentredText(dc, row.label, Rect{cell.left, cell.top + 28, cell.right, cell.bottom - 4},
                texts[i], font);
  }
}

// The task button: its badge of waiting tasks stands at (20, 10) and would cover a word in
// the middle, so the word stands right of the badge and a small list mark left of it.
void DrawTaskButton(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  const Font font = LabelFont(14);
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    Rounded(dc, cell.Inflated(-1, -1), 6, faces[i], i == 1 ? kWhite : s.line);
    for (int line = 0; line < 3; ++line) {
      const int y = cell.top + 7 + line * 4;
      dc.FillRect(Rect{cell.left + 6, y, cell.left + 8, y + 2}, texts[i]);
      dc.FillRect(Rect{cell.left + 10, y, cell.left + 17, y + 2}, texts[i]);
    }
    CentredText(dc, row.label, Rect{cell.left + 38, cell.top, cell.right - 2, cell.bottom},
                texts[i], font);
  }
}

// The pictures both skins draw alike. The VIP badge: the strip of the opening ("vip.png")
// and of the skin switch ("vipa.png"); "round.png" is the popup menu's icon for an item
// without a picture of its own. The quit dialog's banner fills the dialog between its
// title bar and its two buttons; pressing it closes the dialog and opens the wages window,
// so it names that and nothing else.
#define MAIN_WINDOW_SKIN(root, scheme)                                                           \
  {root "lobby/btn_cls.png", 36, 26, "X", scheme, DrawButton4, 4},                               \
      {root "lobby/btn_min.png", 36, 26, "-", scheme, DrawButton4, 4},                           \
      {root "lobby/btn_set.png", 36, 26, "设", scheme, DrawButton4, 4},                          \
      {root "lobby/btn_lock.png", 76, 26, "绑定本机", scheme, DrawButton4, 4},                   \
      {root "lobby/btn_unlock.png", 76, 26, "解除绑定", scheme, DrawButton4, 4},                 \
      {root "lobby/btn_ban.png", 60, 26, "安全", scheme, DrawButton4, 4},                        \
      {root "lobby/btn_refresh.png", 44, 22, "刷新", scheme, DrawButton4, 4},                    \
      {root "lobby/btn_copy.png", 44, 22, "复制", scheme, DrawButton4, 4},                       \
      {root "lobby/btn_info.png", 36, 22, "资料", scheme, DrawButton4, 4},                       \
      {root "lobby/btn_exchange.png", 44, 24, "兑换", scheme, DrawButton4, 4},                   \
      {root "lobby/btn_get.png", 44, 24, "获取", scheme, DrawButton4, 4},                        \
      {root "lobby/btn_gettick.png", 44, 24, "奖券", scheme, DrawButton4, 4},                    \
      {root "lobby/btn_getsaray.png", 44, 24, "工资", scheme, DrawButton4, 4},                   \
      {root "lobby/btn_lobby.png", 84, 36, "大厅", scheme, DrawButton4, 4},                      \
      {root "lobby/btn_recharge.png", 84, 36, "充值", scheme, DrawButton4, 4},                   \
      {root "lobby/btn_store.png", 84, 36, "商城", scheme, DrawButton4, 4},                      \
      {root "lobby/btn_bank.png", 84, 36, "银行", scheme, DrawButton4, 4},                       \
      {root "lobby/btn_service.png", 84, 36, "客服", scheme, DrawButton4, 4},                    \
      {root "lobby/btn_help.png", 64, 60, "帮助", scheme, DrawButton4, 4},                       \
      {root "lobby/btn_getpaid.png", 64, 60, "工资", scheme, DrawButton4, 4},                    \
      {root "lobby/btn_quickchg.png", 64, 60, "快充", scheme, DrawButton4, 4},                   \
      {root "lobby/btn_bag.png", 64, 60, "背包", scheme, DrawButton4, 4},                        \
      {root "lobby/btn_mail.png", 64, 60, "邮件", scheme, DrawMailButton, 4},                    \
      {root "lobby/btn_task.png", 72, 24, "任务", scheme, DrawTaskButton, 4},                    \
      {root "lobby/btn_getlow.png", 64, 60, "低保", scheme, DrawButton4, 4},                     \
      {root "lobby/btn_novicecard.png", 64, 60, "新手", scheme, DrawButton4, 4},                 \
      {root "lobby/btn_activity.png", 64, 60, "活动", scheme, DrawButton4, 4},                   \
      {root "lobby/btnnumbkg.png", 20, 16, "", scheme, DrawCountBadge, 1},                       \
      {root "common/vip.png", 40, 20, "VIP|VIP|VIP", scheme, DrawBadges, 3},                     \
      {root "common/vipa.png", 40, 20, "VIP|VIP|VIP", scheme, DrawBadges, 3},                    \
      {root "common/round.png", 14, 14, "", scheme, DrawDot, 1},                                 \
      {root "quitlobby/bkg.png", 600, 340, "确定要退出游戏中心吗？", scheme, DrawQuitPanel, 1},  \
      {root "quitlobby/btn_chgact.png", 150, 44, "切换帐号", scheme, DrawButton4, 4},            \
      {root "quitlobby/btn_quit.png", 150, 44, "退出大厅", scheme, DrawButton4, 4}, {            \
    root "quitlobby/btn_event.png", 590, 240, "领工资  点击打开工资页面", scheme, DrawButton4, 4 \
  }

const Row kPictures[] = {
    // The main window.
    {"resource/lobby/bkg.png", 1227, 909, "dromu游戏中心", &kBlue, DrawLobbyBackground},
    {"resource/lobby/bkg_small.png", 1024, 728, "dromu游戏中心", &kBlue, DrawLobbyBackground},
    {"resource/lobby/headbox.png", 68, 68, "", &kBlue, DrawFrame},
    {"resource/lobby/LeftItembk.png", 64, 6, "", &kBlue, DrawShelf},
    // The rank badges below the avatar name the rank the hours online give, so that no number
    // there reads as the level of play the game windows show.
    {"resource/lobby/lv/1.png", 55, 44, "百夫长", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/2.png", 55, 44, "千户", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/3.png", 55, 44, "参领", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/4.png", 55, 44, "佐领", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/5.png", 55, 44, "参将", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/6.png", 55, 44, "副将", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/7.png", 55, 44, "总兵", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/8.png", 55, 44, "将军", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/9.png", 55, 44, "兵部侍郎", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/10.png", 55, 44, "兵部尚书", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/11.png", 55, 44, "元帅", &kBlue, DrawRankBadge},
    {"resource/lobby/lv/12.png", 55, 44, "大元帅", &kBlue, DrawRankBadge},

    // The red skin's own backgrounds.
    {"res/lobby/bkg.png", 1227, 909, "dromu游戏中心", &kRed, DrawLobbyBackground},
    {"res/lobby/bkg_small.png", 1024, 728, "dromu游戏中心", &kRed, DrawLobbyBackground},
    {"res/lobby/headbox.png", 68, 68, "", &kRed, DrawFrame},
    {"res/lobby/LeftItembk.png", 64, 6, "", &kRed, DrawShelf},

    MAIN_WINDOW_SKIN("resource/", &kBlue),
    MAIN_WINDOW_SKIN("res/", &kRed),

    // The update notes.
    {"resource/lobby/updatebkg.png", 417, 389, "更新说明", &kBlue, DrawUpdateNotesPanel},
    // The web pages the lobby shows among its panels, in both skins (the skin switch turns
    // them to "res/").
    WEB_PAGE_SKIN("resource/", &kBlue),
    WEB_PAGE_SKIN("res/", &kRed),
};
#undef MAIN_WINDOW_SKIN
#undef WEB_PAGE_SKIN

}  // namespace

Family MainWindowSkin() {
  return {"main window", kPictures, {}};
}

}  // namespace skin_gen
