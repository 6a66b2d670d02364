// The matches (the room window's match list, the sign-up card and a match's leave dialog)
// and the lucky wheel with its sectors' configuration.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// A thin separator line.
void DrawSeparator(DeviceContext& dc, const Row& row) {
  dc.FillRect(Rect{0, 0, row.cellWidth, row.cellHeight}, row.scheme->line);
}

// The sign-up card: the title (outlined in black) on the card's face, then the band of the
// match's values, whose captions the card writes in yellow and its values in black (blue skin)
// or cyan (red skin): the bar's middle tone carries both. The detail page lies below it.
void DrawSignUpCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  // The band leaves the action button (405, 55, 110 x 36) on the face, so that it shows.
  dc.FillRect(Rect{8, 40, 400, 128}, s.bar);
  dc.FillRect(Rect{8, 94, all.right - 8, 128}, s.bar);
  dc.FrameRect(all, s.line, 1);
}
// The room list's sign-up card, in both skins' room folders.
#define SIGN_UP_SKIN(root, scheme)                                              \
  {root "room/bkg_signup.png", 567, 547, "", scheme, DrawSignUpCard},           \
      {root "room/btn_close.png", 28, 28, "X", scheme, DrawButton4, 4},         \
      {root "room/btn_ready.png", 110, 36, "未开始", scheme, DrawButton4, 4},   \
      {root "room/btn_sign.png", 110, 36, "报名", scheme, DrawButton4, 4},      \
      {root "room/btn_out.png", 110, 36, "退赛", scheme, DrawButton4, 4},       \
      {root "room/btn_start.png", 110, 36, "已开赛", scheme, DrawButton4, 4}, { \
    root "room/btn_over.png", 110, 36, "已结束", scheme, DrawButton4, 4         \
  }

// The wheel's sectors: the award id the lobby server grants, the pointer angle (degrees
// clockwise from straight up) at the sector's middle, the name drawn on the wheel and the
// text shown to the winner. config.lua beside the pictures carries them.
struct WheelSector {
  int id;
  int angle;
  const char* name;
  const char* dsp;
};
constexpr WheelSector kWheelSectors[] = {
    {1, 0, "1000金币", "恭喜您抽中1000金币"},
    {2, 90, "5000金币", "恭喜您抽中5000金币"},
    {3, 180, "2万金币", "恭喜您抽中2万金币"},
    {4, 270, "10万金币", "恭喜您抽中10万金币"},
};
constexpr int kWheelCentreX = 279, kWheelCentreY = 252, kWheelRadius = 185;

uint32_t Opaque(ColorRef c) {
  // COLORREF is 0x00BBGGRR; a surface pixel is 0xAARRGGBB.
  return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// The panel with the wheel: four sectors, each centred on its award's angle, a gold rim and
// the prizes' names.
void DrawWheelBackground(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  Surface& s = dc.Target();
  const ColorRef faces[] = {MakeRgb(215, 60, 50), MakeRgb(245, 190, 60), MakeRgb(200, 45, 90),
                            MakeRgb(250, 140, 40)};
  const ColorRef rim = MakeRgb(250, 215, 110);
  for (int y = kWheelCentreY - kWheelRadius - 8; y <= kWheelCentreY + kWheelRadius + 8; ++y) {
    for (int x = kWheelCentreX - kWheelRadius - 8; x <= kWheelCentreX + kWheelRadius + 8; ++x) {
      const double dx = x + 0.5 - kWheelCentreX, dy = y + 0.5 - kWheelCentreY;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > kWheelRadius + 8)
        continue;
      if (r > kWheelRadius) {
        s.SetPixel(x, y, Opaque(rim));
        continue;
      }
      double degrees = std::atan2(dx, -dy) * 180.0 / 3.14159265358979;
      if (degrees < 0)
        degrees += 360.0;
      const int sector = int((degrees + 45.0) / 90.0) % 4;
      s.SetPixel(x, y, Opaque(faces[sector]));
    }
  }
  // The names stand beyond the pointer's tip, so that the pointer at rest leaves its prize's
  // name readable.
  const Font font = LabelFont(18, true);
  for (const WheelSector& w : kWheelSectors) {
    const double a = w.angle * 3.14159265358979 / 180.0;
    const int cx = kWheelCentreX + int(std::lround(148 * std::sin(a)));
    const int cy = kWheelCentreY - int(std::lround(148 * std::cos(a)));
    CentredText(dc, w.name, Rect{cx - 45, cy - 15, cx + 45, cy + 15}, kWhite, font);
  }
}

// The pointer: an arrow standing on the middle of its bottom edge, pointing up.
void DrawWheelPointer(DeviceContext& dc, const Row& row) {
  Surface& s = dc.Target();
  const int w = row.cellWidth, h = row.cellHeight, head = 36, shaft = 10;
  const uint32_t fill = Opaque(MakeRgb(255, 250, 230)), edge = Opaque(MakeRgb(90, 30, 20));
  for (int y = 0; y < h; ++y) {
    // Half the arrow's width on this row: the head widens to the whole width, then the shaft.
    const double half = y < head ? (w / 2.0) * (y + 1) / head : shaft / 2.0;
    for (int x = 0; x < w; ++x) {
      const double d = std::fabs(x + 0.5 - w / 2.0);
      if (d > half)
        continue;
      s.SetPixel(x, y, d > half - 2 || y == h - 1 ? edge : fill);
    }
  }
}

// A round button of four states side by side (the wheel's hub).
void DrawRoundButton4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h).Inflated(-2, -2);
    Rounded(dc, cell, std::min(cell.Width(), cell.Height()), faces[i], MakeRgb(250, 215, 110));
    CentredText(dc, row.label, i == 2 ? cell.Translated(1, 1) : cell, texts[i],
                LabelFont(30, true));
  }
}

// The rules: a panel with the rules' lines.
void DrawWheelRules(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  const char* lines[] = {"1. 每次抽奖消耗1张幸运券，幸运券可在道具商城购买。",
                         "2. 指针停在哪个奖项，即获得该奖项。",
                         "3. 金币奖励即时到账，请留意您的金币。"};
  int top = 60;
  for (const char* line : lines) {
    dc.DrawText(line, LabelFont(16), Rect{24, top, row.cellWidth - 20, top + 30},
                platform::kTextVCenter | platform::kTextSingleLine, row.scheme->ink);
    top += 44;
  }
}

const Row kPictures[] = {
    // The match list of the room window.
    {"resource/room/matchlist_icon.png", 24, 24, "满|时|桌|防", &kBlue, DrawKindIcons, 4},
    {"resource/room/matchlist_spread.png", 16, 16, "", &kBlue, DrawSpread, 2},
    {"resource/room/matchlist_status.png", 64, 26, "进入|报名|已报名|退赛|等待|比赛中|已结束|详情",
     &kBlue, DrawButtonGrid, 8, 2},
    {"resource/room/line.png", 860, 1, "", &kBlue, DrawSeparator},
    // The room list's sign-up card, in both skins' room folders.
    SIGN_UP_SKIN("resource/", &kBlue),
    SIGN_UP_SKIN("res/", &kRed),
    // The leave-match confirmation of a match's game window.
    {"games/tablesample/dlg/outmatch.png", 410, 200, "比赛尚未结束，确定退出比赛吗？", &kBlue,
     DrawPanel},
    {"games/tablesample/dlg/btn_matchcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},
    {"games/zelpo/dlg/outmatch.png", 410, 200, "比赛尚未结束，确定退出比赛吗？", &kBlue, DrawPanel},
    {"games/zelpo/dlg/btn_matchcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},
    // The lucky wheel.
    // 528 rows: the small layout's content area holds it below the ticker.
    {"bigwheel/bkg.png", 552, 528, "幸运轮盘", &kRed, DrawWheelBackground},
    {"bigwheel/pointer.png", 32, 102, "", &kRed, DrawWheelPointer},
    {"bigwheel/btn_start.png", 142, 144, "开始", &kRed, DrawRoundButton4, 4},
    {"bigwheel/btn_stop.png", 142, 144, "停止", &kRed, DrawRoundButton4, 4},
    {"bigwheel/btn_detail.png", 100, 32, "活动规则", &kRed, DrawButton4, 4},
    {"bigwheel/btn_ticket.png", 120, 32, "奖券兑换", &kRed, DrawButton4, 4},
    {"bigwheel/detail.png", 440, 300, "幸运轮盘规则", &kRed, DrawWheelRules},
    {"bigwheel/btn_ok.png", 80, 32, "确定", &kRed, DrawButton4, 4},
};
#undef SIGN_UP_SKIN

}  // namespace

Family MatchSkin() {
  return {"matches and wheel", kPictures, {}};
}

// The wheel's config.lua (GBK, as the lobby reads it).
bool WriteWheelConfig(const fs::path& root) {
  std::string text =
      "-- The lucky wheel's sectors.\nawardnum = " + std::to_string(std::size(kWheelSectors)) +
      "\n";
  int i = 0;
  for (const WheelSector& w : kWheelSectors) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "awardinfo%02d = { id = %d, angle = %d, name = \"%s\", dsp = \"%s\" }\n", ++i,
                  w.id, w.angle, w.name, w.dsp);
    text += line;
  }
  std::error_code ec;
  fs::create_directories(root / "bigwheel", ec);
  std::ofstream file(root / "bigwheel" / "config.lua", std::ios::binary | std::ios::trunc);
  file << text;
  return bool(file);
}

}  // namespace skin_gen
