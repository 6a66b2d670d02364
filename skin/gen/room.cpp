// The room window: the game classes' carousel with the sample games' pictures, the room
// list, the table view and its dialogs, the hot games, the game list view, the side panel
// with the player list and the chat (its faces and the horn dialog), the seat heads beside
// the program and the demo games' room folders with their layout.
#include <string>
#include <system_error>
#include <vector>

#include "platform/gfx/gif_animation.h"
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// A game class's page in the room window: its header band holds the class name, drawn in a
// 30-pixel font from y 9 to 39 in the middle of the page.
void DrawClassPage(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, 46);
}

// The horn dialog: a title bar of 28 pixels (the horn's badge stands at (4, 2)), then a dark
// face on which the dialog writes its two counts in near-white, right of their captions:
// the horns held from x 105 on y 29-49, the characters left from x 108 on y 50-70.
void DrawSpeakerPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.press);
  dc.FillRect(Rect{0, 0, all.right, 28}, s.bar);
  dc.FrameRect(all, s.line, 1);
  const uint32_t right = platform::kTextRight | platform::kTextVCenter | platform::kTextSingleLine;
  dc.DrawText("拥有小喇叭：", LabelFont(16), Rect{8, 29, 103, 49}, right, s.text);
  dc.DrawText("剩余字数：", LabelFont(16), Rect{8, 50, 106, 70}, right, s.text);
}

// Eight animated 22 x 22 faces "<skin>/gif/<n>.gif" in both skins: a round face in its own
// colour that blinks, and whose mouth moves, over four frames.
constexpr int kFaceSide = 22;
constexpr int kFaceCount = 8;

Surface DrawFaceFrame(int face, int frame) {
  const ColorRef fills[kFaceCount] = {MakeRgb(250, 205, 40),  MakeRgb(250, 160, 60),
                                      MakeRgb(120, 200, 90),  MakeRgb(110, 170, 240),
                                      MakeRgb(240, 120, 150), MakeRgb(200, 150, 240),
                                      MakeRgb(250, 230, 120), MakeRgb(180, 180, 180)};
  const ColorRef ink = MakeRgb(60, 40, 20);
  Surface s(kFaceSide, kFaceSide);
  DeviceContext dc(s);
  Rounded(dc, Rect{1, 1, kFaceSide - 1, kFaceSide - 1}, kFaceSide, fills[face], ink);
  const bool blink = frame == 2;
  for (int eyeX : {7, 13}) {
    dc.FillRect(Rect::FromXYWH(eyeX, blink ? 8 : 6, 2, blink ? 1 : 3), ink);
  }
  // The mouth: wider or narrower with the frame, and each face a little different.
  const int half = 2 + (frame + face) % 3;
  dc.FillRect(Rect{11 - half, 14 + face % 2, 11 + half, 16 + face % 2}, ink);
  return s;
}

// The room window's pictures (carousel with the sample games' pictures, room list, table
// view, table dialogs, hot games), the seat heads beside the program, and the demo game's
// room folder with its layout.

// A round table, one cell per state: idle, waiting, playing.
void DrawTables(DeviceContext& dc, const Row& row) {
  const ColorRef tops[4] = {MakeRgb(60, 130, 70), MakeRgb(70, 150, 170), MakeRgb(190, 120, 40),
                            MakeRgb(120, 90, 160)};
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-4, -4), row.cellHeight / 2, tops[i % 4], MakeRgb(90, 60, 30));
  }
}

// Chairs: one column per seat, the second row hovered.
void DrawChairs(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int r = 0; r < row.rows; ++r)
    for (int c = 0; c < row.columns; ++c) {
      const Rect cell =
          Rect::FromXYWH(c * row.cellWidth, r * row.cellHeight, row.cellWidth, row.cellHeight);
      Rounded(dc, cell.Inflated(-5, -5), 8, r == 0 ? s.bar : s.hover, s.line);
      CentredText(dc, "坐", cell, kWhite, LabelFont(row.cellHeight / 3, true));
    }
}

// The waiting animation: a ring of dots, the lit dot moving one place a frame.
void DrawSpinner(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  static const int kDx[8] = {0, 10, 14, 10, 0, -10, -14, -10};
  static const int kDy[8] = {-14, -10, 0, 10, 14, 10, 0, -10};
  for (int f = 0; f < row.columns; ++f) {
    const int cx = f * row.cellWidth + row.cellWidth / 2, cy = row.cellHeight / 2;
    for (int i = 0; i < 8; ++i) {
      const ColorRef c = i == f % 8 ? kWhite : s.hover;
      Rounded(dc, Rect::FromXYWH(cx + kDx[i] - 3, cy + kDy[i] - 3, 7, 7), 7, c, c);
    }
  }
}

// Page dots: normal, current.
void DrawDots(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-3, -3), row.cellHeight, i == 0 ? s.line : kWhite, s.line);
  }
}

// A labelled mark over a tile or a seat (lock, ready, not installed, class types).
void DrawMarks(DeviceContext& dc, const Row& row) {
  const std::vector<std::string> labels = Labels(row);
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    const Rect band{cell.left, cell.top, cell.right, cell.top + std::max(12, cell.Height() / 4)};
    Rounded(dc, row.cellHeight > 40 ? band : cell, 6, MakeRgb(200, 60, 40), kWhite);
    CentredText(dc, i < int(labels.size()) ? labels[i] : "", row.cellHeight > 40 ? band : cell,
                kWhite, LabelFont(std::min(16, std::max(10, row.cellHeight - 4)), true));
  }
}

// A locked table's mark, as large as the table and centred on it like the table's caption:
// a small padlock in the top-right corner, clear of the caption in the middle, of the top
// chair and of the join button below.
void DrawTableLock(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth;
  const Rect body{w - 19, 9, w - 3, 21};
  DeviceContext::RoundRectStyle shackle;
  shackle.hasFrame = true;
  shackle.frame = MakeRgb(90, 60, 30);
  dc.RoundRect(Rect{w - 16, 1, w - 6, 15}, 8, 8, shackle);
  Rounded(dc, body, 3, MakeRgb(240, 190, 50), MakeRgb(90, 60, 30));
  dc.FillRect(Rect{body.left + 7, body.top + 4, body.left + 9, body.top + 9}, MakeRgb(90, 60, 30));
}

// A tile frame: a bright border around a transparent middle.
void DrawTileFrame(DeviceContext& dc, const Row& row) {
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FrameRect(all, MakeRgb(255, 200, 60), 3);
}

// A numbered head: the default avatar over a colour of its own.
void DrawNumberedHead(DeviceContext& dc, const Row& row) {
  const int n = std::atoi(row.label);
  const int w = row.cellWidth, h = row.cellHeight;
  dc.FillRect(Rect{0, 0, w, h}, MakeRgb(60 + 15 * n, 150 - 9 * n, 90 + 13 * n));
  Rounded(dc, Rect{w / 2 - w / 6, h / 6, w / 2 + w / 6, h / 6 + w / 3}, w / 3, kWhite, kWhite);
  Rounded(dc, Rect{w / 5, h / 2 + 4, w - w / 5, h + w / 5}, w / 3, kWhite, kWhite);
}

// The table settings dialog: the panel with the captions of its six boxes, each beside the
// box's square (the boxes carry no text; their fields stand right of the three conditions).
void DrawTableSettingsDlg(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  static const Caption kBoxes[] = {
      {"设置桌子密码", {54, 76, 180, 96}},   {"网络限制", {244, 81, 320, 101}},
      {"金币限制", {244, 123, 320, 143}},    {"积分限制", {244, 161, 320, 181}},
      {"任何人可加入", {56, 195, 192, 215}}, {"仅受邀者可加入", {56, 222, 192, 242}},
  };
  for (const Caption& c : kBoxes)
    dc.DrawText(c.text, LabelFont(14), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                row.scheme->ink);
}

// A room icon of the demo game.
void DrawRoomIcon(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 16, faces[i % 4], s.line);
    CentredText(dc, row.label, cell, kWhite, LabelFont(28, true));
  }
}

#define ROOM_SKIN(root, scheme)                                                     \
  {root "room/bkg.png", 895, 700, "", scheme, DrawPanel},                           \
      {root "room/bkg_room.png", 895, 700, "", scheme, DrawClassPage},              \
      {root "room/bkg_room_small.png", 710, 520, "", scheme, DrawClassPage},        \
      {root "gamepics/tablesample.png", 140, 140, "比大小", scheme, DrawRoomIcon},  \
      {root "gamepics/exesample.png", 140, 140, "示例程序", scheme, DrawRoomIcon},  \
      {root "gamepics/zelpo.png", 140, 140, "录像", scheme, DrawRoomIcon},          \
      {root "gamepics/bigwheel.png", 140, 140, "幸运轮盘", scheme, DrawRoomIcon},   \
      {root "gamepics/match.png", 140, 140, "比赛", scheme, DrawRoomIcon},          \
      {root "room/btn_set.png", 72, 26, "设置", scheme, DrawButton4, 4},            \
      {root "room/btn_join.png", 86, 26, "快速加入", scheme, DrawButton4, 4},       \
      {root "room/btn_rule.png", 52, 26, "规则", scheme, DrawButton4, 4},           \
      {root "room/btn_back.png", 52, 26, "返回", scheme, DrawButton4, 4},           \
      {root "room/btn_cmbx.png", 20, 20, "▼", scheme, DrawButton4, 4},              \
      {root "room/btn_indexback.png", 40, 80, "<", scheme, DrawButton4, 4},         \
      {root "room/btn_indexnext.png", 40, 80, ">", scheme, DrawButton4, 4},         \
      {root "room/btn_ok.png", 100, 32, "确定", scheme, DrawButton4, 4},            \
      {root "room/btn_cancel.png", 100, 32, "取消", scheme, DrawButton4, 4},        \
      {root "room/vip.png", 22, 14, "VIP", scheme, DrawBadges},                     \
      {root "room/setdlg.png", 520, 330, "桌子设置", scheme, DrawTableSettingsDlg}, \
      {root "room/editbkg.png", 70, 22, "", scheme, DrawFieldFrame1x3, 1, 3},       \
      {root "room/editbkg_a.png", 90, 22, "", scheme, DrawFieldFrame1x3, 1, 3},     \
      {root "room/class_type.png", 150, 150, "开发中|热门", scheme, DrawMarks, 2},  \
      {root "room/box.png", 150, 150, "", scheme, DrawTileFrame},                   \
      {root "room/nodown.png", 150, 150, "未下载", scheme, DrawMarks},              \
      {root "room/point.png", 16, 16, "", scheme, DrawDots, 2},                     \
      {root "common/btn_back.png", 40, 22, "返回", scheme, DrawButton4, 4},         \
      {root "common/btn_roomtemp.png", 160, 200, "房间", scheme, DrawRoomIcon, 4},  \
      {root "common/check.png", 18, 18, "", scheme, DrawCheck4x2, 4, 2},            \
      {root "psd/bkg.png", 350, 170, "桌子密码", scheme, DrawPanel},                \
      {root "psd/editbkg.png", 201, 22, "", scheme, DrawEdgeField1x3, 1, 3},        \
      {root "psd/btn_ok.png", 90, 30, "确定", scheme, DrawButton4, 4},              \
      {root "psd/btn_cancel.png", 90, 30, "取消", scheme, DrawButton4, 4},          \
      {root "hotgamewnd/bkg.png", 200, 180, "热门游戏", scheme, DrawPanel},         \
      {root "hotgamewnd/itembkg.png", 198, 34, "", scheme, DrawStripe},             \
      {root "hotgamewnd/icon.png", 20, 20, "热", scheme, DrawBadges}, {             \
    root "hotgamewnd/btn_quickjoin.png", 40, 24, "进入", scheme, DrawButton4, 4     \
  }

// The room folder of a game that plays at tables of three; `first` names its first room.
#define GAME_ROOM_SKIN(game, first)                                         \
  {game "room/table.png", 90, 70, "", &kBlue, DrawTables, 3},               \
      {game "room/chair.png", 48, 48, "", &kBlue, DrawChairs, 3, 2},        \
      {game "room/status.png", 28, 16, "准备", &kBlue, DrawMarks},          \
      {game "room/lock.png", 90, 70, "", &kBlue, DrawTableLock},            \
      {game "room/btn_join.png", 60, 26, "加入", &kBlue, DrawButton4, 4},   \
      {game "room/show.png", 60, 60, "", &kBlue, DrawSpinner, 12},          \
      {game "room/room_0.png", 160, 200, first, &kBlue, DrawRoomIcon, 4}, { \
    game "room/room_1.png", 160, 200, "防作弊", &kBlue, DrawRoomIcon, 4     \
  }
#define GAME_ROOM_INI(game)                                                  \
  {game "room/config.ini", "config", "unitsize", "220,200"},                 \
      {game "room/config.ini", "config", "chair", "-96,-24'-24,-70'48,-24"}, \
      {game "room/config.ini", "config", "status", "-96,-42'26,-70'48,-42"}, \
      {game "room/config.ini", "config", "nicknamepose", "0'1'0"},           \
      {game "room/config.ini", "config", "join", "-30,30"}, {                \
    game "room/config.ini", "config", "playernum", "-25,-55"                 \
  }

// ---- the room's chat panel -----------------------------------------------------------
// The room side panel (player list, chat and its buttons), in both skins, and what the red
// skin needs besides for chat: its faces, the horn dialog and the chat's scroll bars.

#define CHAT_SKIN(root, scheme)                                                      \
  {root "roomright/bkg.png", 256, 740, "", scheme, DrawPanel},                       \
      {root "roomright/bkg_small.png", 228, 560, "", scheme, DrawPanel},             \
      {root "roomright/bkg_brnn.png", 256, 740, "", scheme, DrawPanel},              \
      {root "roomright/bkg_brnn_small.png", 228, 560, "", scheme, DrawPanel},        \
      {root "roomright/btn_more.png", 40, 11, "更多>>", scheme, DrawSlimButton4, 4}, \
      {root "common/btn_say.png", 46, 24, "发言", scheme, DrawButton4, 4},           \
      {root "common/btn_bighorn.png", 46, 24, "喇叭", scheme, DrawButton4, 4},       \
      {root "common/btn_face.png", 46, 24, "表情", scheme, DrawButton4, 4},          \
      {root "common/btn_clear.png", 46, 24, "清屏", scheme, DrawButton4, 4}, {       \
    root "common/btn_gm.png", 40, 22, "管理", scheme, DrawButton4, 4                 \
  }

const Row kPictures[] = {
    // Avatars beside the program (head picture 0 is the default one).
    {"head/0.png", 60, 60, "", &kBlue, DrawAvatar},
    ROOM_SKIN("resource/", &kBlue),
    ROOM_SKIN("res/", &kRed),
    {"head/1.png", 60, 60, "1", &kBlue, DrawNumberedHead},
    {"head/2.png", 60, 60, "2", &kBlue, DrawNumberedHead},
    {"head/3.png", 60, 60, "3", &kBlue, DrawNumberedHead},
    {"head/4.png", 60, 60, "4", &kBlue, DrawNumberedHead},
    {"head/5.png", 60, 60, "5", &kBlue, DrawNumberedHead},
    {"head/6.png", 60, 60, "6", &kBlue, DrawNumberedHead},
    {"head/7.png", 60, 60, "7", &kBlue, DrawNumberedHead},
    {"head/8.png", 60, 60, "8", &kBlue, DrawNumberedHead},
    {"head/9.png", 60, 60, "9", &kBlue, DrawNumberedHead},
    {"head/10.png", 60, 60, "10", &kBlue, DrawNumberedHead},
    {"head/11.png", 60, 60, "11", &kBlue, DrawNumberedHead},
    // The demo games' room folders: three seats a table (left, top, right).
    GAME_ROOM_SKIN("games/tablesample/", "新手场"),
    GAME_ROOM_SKIN("games/zelpo/", "录像场"),

    // The side panel.
    CHAT_SKIN("resource/", &kBlue),
    CHAT_SKIN("res/", &kRed),
    {"res/roomright/title.png", 246, 24, "|昵称|金币", &kRed, DrawListHeader},
    {"res/roomright/title_small.png", 216, 24, "|昵称|金币", &kRed, DrawListHeader},
    {"res/common/icon.png", 16, 16, "1|2|3|4|5|6", &kRed, DrawKindIcons, 6},
    {"res/common/vip.png", 40, 20, "VIP|VIP|VIP", &kRed, DrawBadges, 3},
    {"res/speaker/bkg.png", 359, 289, "小喇叭", &kRed, DrawSpeakerPanel},
    {"res/speaker/channel.png", 96, 24, "频道|喇叭", &kRed, DrawBadges, 2},
    {"res/speaker/btn_send.png", 80, 30, "发送", &kRed, DrawButton4, 4},
    // The horn dialog in the blue skin.
    {"resource/speaker/bkg.png", 359, 289, "小喇叭", &kBlue, DrawSpeakerPanel},
    {"resource/speaker/channel.png", 96, 24, "频道|喇叭", &kBlue, DrawBadges, 2},
    {"resource/speaker/btn_send.png", 80, 30, "发送", &kBlue, DrawButton4, 4},

    // The game list view (its own folder: no window of the lobby shows one).
    {"resource/gamelist/gamelist_icon.png", 20, 20, "G|2|3|4", &kBlue, DrawKindIcons, 4},
    {"resource/gamelist/gamelist_spread.png", 12, 12, "", &kBlue, DrawSpread, 2},
    {"resource/gamelist/gamelist_btn.png", 48, 20, "进入|下载|报名|退赛", &kBlue, DrawButtonGrid,
     4},
    {"resource/gamelist/scrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},
    // The player list of the room's right panel.
    {"resource/roomright/title.png", 246, 24, "|昵称|金币", &kBlue, DrawListHeader},
    {"resource/roomright/title_small.png", 216, 24, "|昵称|金币", &kBlue, DrawListHeader},
    {"resource/common/icon.png", 16, 16, "1|2|3|4|5|6", &kBlue, DrawKindIcons, 6},
};

const IniRow kIni[] = {
    // The chat faces: code, picture file.
    {"resource/gif/config.ini", "config", "num", "8"},
    {"resource/gif/config.ini", "config", "key0", "[:1],1.gif"},
    {"resource/gif/config.ini", "config", "key1", "[:2],2.gif"},
    {"resource/gif/config.ini", "config", "key2", "[:3],3.gif"},
    {"resource/gif/config.ini", "config", "key3", "[:4],4.gif"},
    {"resource/gif/config.ini", "config", "key4", "[:5],5.gif"},
    {"resource/gif/config.ini", "config", "key5", "[:6],6.gif"},
    {"resource/gif/config.ini", "config", "key6", "[:7],7.gif"},
    {"resource/gif/config.ini", "config", "key7", "[:8],8.gif"},
    {"res/gif/config.ini", "config", "num", "8"},
    {"res/gif/config.ini", "config", "key0", "[:1],1.gif"},
    {"res/gif/config.ini", "config", "key1", "[:2],2.gif"},
    {"res/gif/config.ini", "config", "key2", "[:3],3.gif"},
    {"res/gif/config.ini", "config", "key3", "[:4],4.gif"},
    {"res/gif/config.ini", "config", "key4", "[:5],5.gif"},
    {"res/gif/config.ini", "config", "key5", "[:6],6.gif"},
    {"res/gif/config.ini", "config", "key6", "[:7],7.gif"},
    {"res/gif/config.ini", "config", "key7", "[:8],8.gif"},
    GAME_ROOM_INI("games/tablesample/"),
    GAME_ROOM_INI("games/zelpo/"),
};
#undef ROOM_SKIN
#undef CHAT_SKIN
#undef GAME_ROOM_SKIN
#undef GAME_ROOM_INI

}  // namespace

Family RoomSkin() {
  return {"room", kPictures, kIni};
}

bool WriteFaces(const fs::path& root) {
  for (const char* skin : {"resource/gif", "res/gif"}) {
    std::error_code ec;
    fs::create_directories(root / skin, ec);
    for (int face = 0; face < kFaceCount; ++face) {
      std::vector<platform::GifFrame> frames;
      for (int frame = 0; frame < 4; ++frame)
        frames.push_back({DrawFaceFrame(face, frame), frame == 2 ? 150 : 300});
      const fs::path path = root / skin / (std::to_string(face + 1) + ".gif");
      if (!platform::WriteGifFile(path.string(), frames))
        return false;
    }
  }
  return true;
}

}  // namespace skin_gen
