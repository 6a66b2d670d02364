// The login panel and the account's windows: registration, the settings page, the player
// data window with the avatar picker, and the reminder of the reward for completing it.
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// The login panel's background: a header band that carries the link buttons (y 21 to 49)
// and the close button, the advertisement's place and the field area below. The account's
// drop-down (at 193, 325) has no frame of its own: the background frames it as the password
// field's picture frames that field (at 153, 360), one above the other, with the same
// caption at the left; the remember box's caption, which the box does not write, stands
// right of its box (at 166, 403).
void DrawLoginPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 56}, s.bar);
  dc.FillRect(Rect{5, 60, 444, 283}, kWhite);
  dc.FrameRect(Rect{5, 60, 444, 283}, s.line, 1);
  if (row.label && *row.label) {
    dc.DrawText(row.label, LabelFont(18, true), Rect{456, 60, all.right - 10, 283},
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine, s.bar);
  }
  const Rect account = Rect::FromXYWH(153, 319, 244, 36).Inflated(-1, -1);
  Rounded(dc, account, 6, kWhite, s.line);
  CentredText(dc, "帐号", Rect{account.left + 2, account.top, account.left + 38, account.bottom},
              s.line, LabelFont(14));
  dc.DrawText("记住密码", LabelFont(14), Rect{189, 403, 250, 428},
              platform::kTextVCenter | platform::kTextSingleLine, s.ink);
  dc.FrameRect(all, s.line, 1);
}

// Avatar frames side by side: normal, hot, selected.
void DrawHeadFrames(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef frames[3] = {s.line, s.hover, MakeRgb(255, 140, 0)};
  for (int i = 0; i < 3; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    for (int t = 0; t < (i == 0 ? 1 : 3); ++t)
      dc.FrameRect(cell.Inflated(-t, -t), frames[i], 1);
  }
}

// The lobby settings page ("set/"): a dark panel (the boxes' captions are near-white) with
// the captions of its boxes, its slider and its folder fields; the page draws its own
// title into the top band.
constexpr ColorRef kSettingsPageFace = MakeRgb(24, 52, 96);

void DrawSettingsPage(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, kSettingsPageFace);
  dc.FillRect(Rect{0, 0, all.right, 30}, s.press);
  dc.FrameRect(all, s.line, 1);
  static const Caption kGroups[] = {
      {"声音", {40, 60, 240, 90}},
      {"游戏", {40, 227, 240, 257}},
      {"录像与截图", {40, 347, 240, 377}},
  };
  static const Caption kLabels[] = {
      {"背景音乐", {290, 62, 420, 88}},     {"游戏音效", {568, 62, 700, 88}},
      {"音量", {268, 112, 332, 140}},       {"允许旁观", {290, 229, 420, 255}},
      {"显示服务费", {568, 229, 720, 255}}, {"自动录像", {398, 349, 520, 375}},
      {"录像文件夹", {268, 402, 416, 430}}, {"截图文件夹", {268, 520, 416, 548}},
  };
  for (const Caption& c : kGroups) {
    dc.DrawText(c.text, LabelFont(18, true), c.rect,
                platform::kTextVCenter | platform::kTextSingleLine, MakeRgb(255, 220, 120));
    dc.Line({c.rect.left, c.rect.bottom + 2}, {all.right - 40, c.rect.bottom + 2}, s.line);
  }
  // The small layout's page, which ends with the content area, brings the screenshot folder
  // 83 pixels up.
  const int cutUp = row.cellHeight < 610 ? 83 : 0;
  for (const Caption& c : kLabels) {
    const bool cut = c.rect.top >= 520;
    dc.DrawText(c.text, LabelFont(16), cut ? c.rect.Translated({0, -cutUp}) : c.rect,
                platform::kTextVCenter | platform::kTextSingleLine, kWhite);
  }
}

// The volume slider's channel: a groove along the middle, tick marks drawn by the slider.
void DrawSliderChannel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int mid = row.cellHeight / 2;
  // Opaque in the page's colour: the slider draws the channel over its whole window and
  // nothing else, so what the channel leaves clear would keep the thumb's earlier places.
  dc.FillRect(Rect{0, 0, row.cellWidth, row.cellHeight}, kSettingsPageFace);
  Rounded(dc, Rect{2, mid - 3, row.cellWidth - 2, mid + 3}, 6, s.line, s.press);
}

// ---- player data ---------------------------------------------------------------------
// The player data window ("playerdata/"): the window with its two tab buttons, the safe-
// password and close buttons, and its two pages, whose white outlined texts stand on a
// dark face; the avatar picker's pictures come from "common/".

// A page inside a window: the dark face with a thin frame.
void DrawDarkPage(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.press);
  dc.FrameRect(all, s.line, 1);
}

// The base-data page: the captions of the values the page writes from x 240 on (the gold
// bars right of the tickets), right of the avatar and its button.
void DrawBaseDataPage(DeviceContext& dc, const Row& row) {
  DrawDarkPage(dc, row);
  static const Caption kLines[] = {
      {"帐号：", {150, 29, 238, 49}},   {"用户ID：", {150, 64, 238, 84}},
      {"昵称：", {150, 93, 238, 113}},  {"性别：", {150, 127, 238, 147}},
      {"金币：", {150, 160, 238, 180}}, {"奖券：", {150, 195, 238, 215}},
      {"金条：", {333, 195, 383, 215}},
  };
  for (const Caption& c : kLines)
    dc.DrawText(c.text, LabelFont(16), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                MakeRgb(255, 220, 120));
}

#define PLAYERDATA_SKIN(root, scheme)                                                       \
  {root "playerdata/bkg.png", 570, 500, "个人资料", scheme, DrawPanel},                     \
      {root "playerdata/btn_basedata.png", 110, 34, "基本资料", scheme, DrawTabButton4, 4}, \
      {root "playerdata/btn_chgpsd.png", 110, 34, "登录密码", scheme, DrawTabButton4, 4},   \
      {root "playerdata/btn_safe.png", 120, 30, "安全密码", scheme, DrawButton4, 4},        \
      {root "playerdata/btn_close.png", 32, 28, "X", scheme, DrawButton4, 4},               \
      {root "playerdata/basedata.png", 520, 290, "", scheme, DrawBaseDataPage},             \
      {root "playerdata/chgpsd.png", 520, 290, "", scheme, DrawDarkPage},                   \
      {root "playerdata/btn_modify.png", 64, 26, "换头像", scheme, DrawButton4, 4},         \
      {root "playerdata/btn_ok.png", 90, 32, "确定", scheme, DrawButton4, 4},               \
      {root "playerdata/btn_reset.png", 90, 32, "重置", scheme, DrawButton4, 4},            \
      {root "playerdata/btn_copy.png", 56, 24, "复制", scheme, DrawButton4, 4}, {           \
    root "playerdata/editbkg.png", 176, 22, "", scheme, DrawFieldFrame1x3, 1, 3             \
  }

// ---- reward reminder -------------------------------------------------------------------
// The reminder at the main window's left edge ("complete/"): a rounded card whose alpha
// shapes the pop-up, and the claim dialog over it with the put-off box's caption.

void DrawReminderCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, all.Inflated(-1, -1), 12, s.bar, s.line);
  dc.DrawText(row.label, LabelFont(14, true), Rect{10, 2, all.right - 10, 26},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
}

void DrawClaimCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(14, false), Rect{10, 34, all.right - 10, 120},
              platform::kTextWordBreak, s.ink);
  dc.DrawText("一周内不再提醒", LabelFont(12, false), Rect{66, 127, all.right - 4, 147},
              platform::kTextVCenter | platform::kTextSingleLine, s.ink);
}

#define COMPLETE_SKIN(root, scheme)                                                                 \
  {root "complete/bkg.png", 200, 225, "完善资料有奖", scheme, DrawReminderCard},                    \
      {root "complete/bkg_a.png", 188, 192, "完善帐号资料，领取丰厚奖励！", scheme, DrawClaimCard}, \
      {root "complete/btn_cls.png", 30, 24, "X", scheme, DrawButton4, 4}, {                         \
    root "complete/btn_get.png", 138, 32, "立即领取", scheme, DrawButton4, 4                        \
  }

const Row kPictures[] = {
    // The login panel ("login/").
    {"resource/login/bkg.png", 600, 440, "游戏中心", &kBlue, DrawLoginPanel},
    {"resource/login/logo.png", 160, 40, "游戏中心", &kBlue, DrawWord},
    {"resource/login/btn_close.png", 32, 28, "X", &kBlue, DrawButton4, 4},
    {"resource/login/btn_login.png", 140, 40, "登  录", &kBlue, DrawButton4, 4},
    {"resource/login/btn_regist.png", 80, 26, "注册帐号", &kBlue, DrawButton4, 4},
    {"resource/login/btn_find.png", 64, 26, "找回密码", &kBlue, DrawButton4, 4},
    {"resource/login/btn_main.png", 72, 28, "官方网站", &kBlue, DrawButton4, 4},
    {"resource/login/btn_recharge.png", 72, 28, "充值中心", &kBlue, DrawButton4, 4},
    {"resource/login/btn_news.png", 72, 28, "新闻公告", &kBlue, DrawButton4, 4},
    {"resource/login/btn_repair.png", 72, 28, "修复大厅", &kBlue, DrawButton4, 4},
    {"resource/login/btn_cmbx.png", 22, 22, "▼", &kBlue, DrawButton4, 4},
    {"resource/login/editbkg.png", 244, 36, "帐号", &kBlue, DrawEdit1x3, 1, 3},
    {"resource/login/editbkg_a.png", 244, 36, "密码", &kBlue, DrawEdit1x3, 1, 3},
    {"resource/login/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},

    // The registration page and the repair notice.
    {"resource/login/bkg_register.png", 843, 557, "注册帐号", &kBlue, DrawPanel},
    {"resource/login/repairbox.png", 330, 170,
     "修复大厅|已清除本机记录的游戏版本。|重新登录后，大厅会检查并更新全部内容。", &kBlue,
     DrawNoticePanel},

    // The lobby settings page and the pictures it shares with other pages ("common/").
    {"resource/set/bkg.png", 880, 610, "", &kBlue, DrawSettingsPage},
    {"resource/set/bkg_small.png", 712, 520, "", &kBlue, DrawSettingsPage},
    {"resource/set/channel.png", 220, 28, "", &kBlue, DrawSliderChannel},
    {"resource/set/thumb.png", 12, 24, "", &kBlue, DrawButton4, 4},
    {"resource/set/btn_ok.png", 110, 36, "确定", &kBlue, DrawButton4, 4},
    {"resource/set/btn_cancel.png", 110, 36, "取消", &kBlue, DrawButton4, 4},
    {"resource/set/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},
    {"resource/set/editbkg.png", 216, 22, "", &kBlue, DrawFieldFrame1x3, 1, 3},
    {"resource/set/btn_browse.png", 24, 20, "...", &kBlue, DrawButton4, 4},
    {"resource/common/btn_back.png", 40, 22, "返回", &kBlue, DrawButton4, 4},
    {"resource/common/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},
    // The avatar grid of the avatar picker: frames around the avatars (60 pixels).
    {"resource/common/headbkg.png", 90, 90, "", &kBlue, DrawHeadFrames, 3},

    // The player data window.
    PLAYERDATA_SKIN("resource/", &kBlue),
    PLAYERDATA_SKIN("res/", &kRed),
    {"res/common/check.png", 18, 18, "", &kRed, DrawCheck4x2, 4, 2},
    {"res/common/headbkg.png", 90, 90, "", &kRed, DrawHeadFrames, 3},
    // The VIP badge the data page takes at a switch to this skin.
    {"res/common/vipa.png", 40, 20, "VIP|VIP|VIP", &kRed, DrawBadges, 3},

    // The reminder of the reward for completing the account's data.
    COMPLETE_SKIN("resource/", &kBlue),
    COMPLETE_SKIN("res/", &kRed),
};
#undef PLAYERDATA_SKIN
#undef COMPLETE_SKIN

}  // namespace

Family LoginSkin() {
  return {"login", kPictures, {}};
}

}  // namespace skin_gen
