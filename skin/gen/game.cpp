// The game windows of the module games ("games/<key>/dlg/"): the window with its chat
// panel, the settings and bank dialogs, the task-bar icons and the quick phrases; and the
// settings dialog of the shared game skin ("game/resource/dlg/").
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

// The game window's player lists: a table's players ("itemwidth" of its configuration) and a
// match's ("matchitemwidth").
void DrawTablePlayersHeader(DeviceContext& dc, const Row& row) {
  DrawColumnHeaders(dc, row, {24, 40, 90, 56}, 12);
}
void DrawMatchPlayersHeader(DeviceContext& dc, const Row& row) {
  DrawColumnHeaders(dc, row, {24, 34, 34, 84, 34}, 12);
}

// The in-game bank: a title band to drag it by and the captions of the bank gold, the amount
// and the safe password, left of the places its config.ini gives their label and edits.
void DrawGameBankDlg(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 40}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 40},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
  static const Caption kLabels[] = {
      {"银行金币：", {24, 56, 124, 78}},
      {"取出金币：", {24, 92, 124, 114}},
      {"安全密码：", {24, 128, 124, 150}},
  };
  for (const Caption& c : kLabels)
    dc.DrawText(c.text, LabelFont(15), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
}

// The in-game settings dialog: a title band to drag it by and the captions of its boxes at
// the places its config.ini gives them.
void DrawGameSetDlg(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 40}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 40},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
  static const Caption kLabels[] = {
      {"背景音乐", {64, 62, 160, 86}},
      {"游戏音效", {194, 62, 290, 86}},
      {"允许旁观", {64, 104, 160, 128}},
      {"显示服务费", {194, 104, 300, 128}},
  };
  for (const Caption& c : kLabels)
    dc.DrawText(c.text, LabelFont(15), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
}

// A game's settings dialog, in a game skin folder: the shared game skin ("game/resource/dlg/")
// and each game window's own folder, which the game window builds it from.
#define GAME_SET_DLG_SKIN(dlg)                                      \
  {dlg "setdlg.png", 320, 210, "游戏设置", &kBlue, DrawGameSetDlg}, \
      {dlg "check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},    \
      {dlg "btn_setcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},  \
      {dlg "btn_ok.png", 80, 30, "确定", &kBlue, DrawButton4, 4}, { \
    dlg "btn_cancel.png", 80, 30, "取消", &kBlue, DrawButton4, 4    \
  }
// A game window's bank dialog, in each game window's own skin folder.
#define GAME_BANK_DLG_SKIN(dlg)                                          \
  {dlg "bankdlg.png", 300, 200, "银行取款", &kBlue, DrawGameBankDlg},    \
      {dlg "btn_bankcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},      \
      {dlg "btn_bankall.png", 50, 24, "全部", &kBlue, DrawButton4, 4}, { \
    dlg "btn_bankok.png", 80, 30, "取出", &kBlue, DrawButton4, 4         \
  }
// Its layout: colours r, g, b; rectangles left, top, right, bottom; points x, y.
#define GAME_BANK_DLG_INI(dlg)                                       \
  {dlg "config.ini", "bankdlg", "editbkgcolor", "20,40,70"},         \
      {dlg "config.ini", "bankdlg", "edittextcolor", "255,255,255"}, \
      {dlg "config.ini", "bankdlg", "editgoldrc", "130,92,228,114"}, \
      {dlg "config.ini", "bankdlg", "editpsdrc", "130,128,276,150"}, \
      {dlg "config.ini", "bankdlg", "textrc", "130,56,276,78"},      \
      {dlg "config.ini", "bankdlg", "textcolor", "20,60,120"},       \
      {dlg "config.ini", "bankdlg", "textfont", "微软雅黑,18,0"},    \
      {dlg "config.ini", "bankdlg", "btnclspt", "266,6"},            \
      {dlg "config.ini", "bankdlg", "btnallpt", "234,91"}, {         \
    dlg "config.ini", "bankdlg", "btnokpt", "110,162"                \
  }
// Its layout: rectangles left, top, right, bottom; points x, y.
#define GAME_SET_DLG_INI(dlg)                                         \
  {dlg "config.ini", "setdlg", "checkmusicrc", "40,64,140,84"},       \
      {dlg "config.ini", "setdlg", "checksoundrc", "170,64,270,84"},  \
      {dlg "config.ini", "setdlg", "checkwatchrc", "40,106,140,126"}, \
      {dlg "config.ini", "setdlg", "checkfeerc", "170,106,290,126"},  \
      {dlg "config.ini", "setdlg", "btnclosept", "286,6"},            \
      {dlg "config.ini", "setdlg", "btnokpt", "60,160"}, {            \
    dlg "config.ini", "setdlg", "btncancelpt", "180,160"              \
  }

// The game window of a module game ("games/<key>/dlg/"): the window with its title
// buttons around the module's place, the chat panel on its right with its tabs, player
// list, match pane and chat box, the module to its left and the chat input bar below the
// module. The player card opens at the panel's left edge, so with the panel on the right it
// lies over the game, on the screen however small. Each layout's window also holds the
// lobby's shop of that layout, centred on it: the panel then covers only the shop's right
// margin and frame below its bag button, never a card, and the bar lies below the shop.

#define GAME_DLG_SKIN(dlg, title)                                                                 \
  {dlg "bkg.png", 1023, 727, title, &kBlue, DrawPanel},                                           \
      {dlg "bkg_big.png", 1226, 908, title, &kBlue, DrawPanel},                                   \
      {dlg "btn_min.png", 26, 22, "-", &kBlue, DrawButton4, 4},                                   \
      {dlg "btn_cut.png", 40, 22, "截图", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_set.png", 40, 22, "设置", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_cls.png", 26, 22, "X", &kBlue, DrawButton4, 4},                                   \
      {dlg "chatbkg.png", 240, 480, "", &kBlue, DrawPanel},                                       \
      {dlg "btn_chat.png", 44, 28, "聊天", &kBlue, DrawTabButton4, 4},                            \
      {dlg "btn_playerlist.png", 44, 28, "玩家", &kBlue, DrawTabButton4, 4},                      \
      {dlg "btn_match.png", 44, 28, "比赛", &kBlue, DrawTabButton4, 4},                           \
      {dlg "btn_rank.png", 44, 28, "排名", &kBlue, DrawTabButton4, 4},                            \
      {dlg "btn_info.png", 44, 28, "信息", &kBlue, DrawTabButton4, 4},                            \
      {dlg "title.png", 224, 22, "VIP|等级|昵称|金币", &kBlue, DrawTablePlayersHeader},           \
      {dlg "matchtitle.png", 224, 22, "VIP|积分|名次|昵称|局数", &kBlue, DrawMatchPlayersHeader}, \
      {dlg "playerlistscrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},                   \
      {dlg "btnbkg.png", 640, 36, "", &kBlue, DrawStripe},                                        \
      {dlg "editbkg.png", 400, 26, "", &kBlue, DrawFieldFrame1x3, 1, 3},                          \
      {dlg "btn_pun.png", 52, 26, "短语", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_send.png", 52, 26, "发送", &kBlue, DrawButton4, 4},                               \
      {dlg "btn_clear.png", 52, 26, "清屏", &kBlue, DrawButton4, 4},                              \
      {dlg "btn_open.png", 26, 26, "<", &kBlue, DrawButton4, 4},                                  \
      {dlg "btn_close.png", 26, 26, ">", &kBlue, DrawButton4, 4}, GAME_SET_DLG_SKIN(dlg)

// Its layout: points x,y; "rc" and "rect" values x,y,width,height; "gamewndrc" left, top,
// right, bottom; colours r,g,b. What both layouts share, then where each places its parts.
#define GAME_DLG_COMMON_INI(ini)                                                                   \
  {ini, "config", "titlefont", "微软雅黑,16,1"}, {ini, "config", "titlecolor", "255,255,255"},     \
      {ini, "config", "titlemode", "36"}, {ini, "tipdlg", "bkgcolor", "27,50,68"},                 \
      {ini, "tipdlg", "shadowcolor", "0,87,161"}, {ini, "tipdlg", "textfont", "微软雅黑,18,0"},    \
      {ini, "tipdlg", "linefont", "微软雅黑,18,0,1"}, {ini, "btndlg", "editpt", "4,5"},            \
      {ini, "btndlg", "editrc", "6,4,388,18"}, {ini, "btndlg", "btnpunpt", "404,5"},               \
      {ini, "btndlg", "btnsendpt", "460,5"}, {ini, "btndlg", "btnclearpt", "516,5"},               \
      {ini, "btndlg", "btnopenpt", "610,5"}, {ini, "btndlg", "btnclosept", "610,5"},               \
      {ini, "chatdlg", "btnchatpt", "4,40"}, {ini, "chatdlg", "btnlistpt", "52,40"},               \
      {ini, "chatdlg", "btnmatchpt", "4,40"}, {ini, "chatdlg", "btnrankpt", "52,40"},              \
      {ini, "chatdlg", "btninfopt", "100,40"}, {ini, "chatdlg", "canmove", "0"},                   \
      {ini, "playerlist", "listrect", "8,72,224,200"},                                             \
      {ini, "playerlist", "bkgcolor", "236,242,250"},                                              \
      {ini, "playerlist", "onbkgcolor", "200,220,245"},                                            \
      {ini, "playerlist", "optcolor", "160,195,240"},                                              \
      {ini, "playerlist", "textcolor", "30,40,60"},                                                \
      {ini, "playerlist", "viptextcolor", "200,60,40"},                                            \
      {ini, "playerlist", "textfont", "微软雅黑,16,0"},                                            \
      {ini, "richedit", "richeditrc", "8,280,224,190"}, {ini, "richedit", "bkgcolor", "27,50,68"}, \
      {ini, "matchwnd", "matchwndrc", "4,72,232,100"},                                             \
      {ini, "matchwnd", "bkgcolor", "236,242,250"},                                                \
      {ini, "matchwnd", "titlefont", "微软雅黑,18,1"},                                             \
      {ini, "matchwnd", "titlecolor", "20,60,120"},                                                \
      {ini, "matchwnd", "textfont", "微软雅黑,16,0"}, {ini, "matchwnd", "textcolor", "30,40,60"},  \
      {ini, "cartoonlistdlg", "bkgcolor", "27,50,68"},                                             \
      {ini, "cartoonlistdlg", "shadowcolor", "0,87,161"},                                          \
      {ini, "cartoonlistdlg", "oncolor", "54,106,145"},                                            \
      {ini, "cartoonlistdlg", "textcolor", "214,241,241"}, {                                       \
    ini, "cartoonlistdlg", "textfont", "微软雅黑,16,0"                                         \
  }

// The window of 1024 x 728, the small main window's size (for screens of 1024 x 768, above a
// 40-pixel task bar): centred on the main window it covers the lobby whole. The small shop,
// centred, takes (157, 104) to (867, 624); the panel (779, 200)-(1020, 681) starts below its
// bag button, right of its fourth card.
#define GAME_DLG_INI(dlg)                                                                   \
  GAME_DLG_COMMON_INI(dlg "config.ini"), {dlg "config.ini", "config", "btnminpt", "874,4"}, \
      {dlg "config.ini", "config", "btncutpt", "904,4"},                                    \
      {dlg "config.ini", "config", "btnsetpt", "948,4"},                                    \
      {dlg "config.ini", "config", "btnclspt", "992,4"},                                    \
      {dlg "config.ini", "config", "gamewndrc", "8,40,772,682"},                            \
      {dlg "config.ini", "config", "titlerect", "361,4,300,22"},                            \
      {dlg "config.ini", "btndlg", "btndlgpt", "250,686"},                                  \
      {dlg "config.ini", "chatdlg", "chatdlgpt", "779,200"}, GAME_SET_DLG_INI(dlg)

// The window of 1227 x 909, the big main window's size: centred on the main window it
// covers the lobby whole, its header and its room tiles. The shop, centred, takes (166, 104)
// to (1061, 804); the panel (979, 236)-(1220, 717) starts below its bag button, right of its
// fifth column.
#define GAME_DLG_BIG_INI(dlg)                                        \
  GAME_DLG_COMMON_INI(dlg "config_big.ini"),                         \
      {dlg "config_big.ini", "config", "btnminpt", "1078,4"},        \
      {dlg "config_big.ini", "config", "btncutpt", "1108,4"},        \
      {dlg "config_big.ini", "config", "btnsetpt", "1152,4"},        \
      {dlg "config_big.ini", "config", "btnclspt", "1196,4"},        \
      {dlg "config_big.ini", "config", "gamewndrc", "8,40,972,860"}, \
      {dlg "config_big.ini", "config", "titlerect", "413,4,400,22"}, \
      {dlg "config_big.ini", "btndlg", "btndlgpt", "250,868"}, {     \
    dlg "config_big.ini", "chatdlg", "chatdlgpt", "979,236"          \
  }

// The player list's columns, one width per text of a row: the VIP badge, the level, the
// nickname and the gold in table rooms; the badge, two match values, the nickname and a third
// in match rooms. Each set fills the 224-pixel list less its scroll bar.
#define GAME_PLAYER_COLUMNS_INI(ini)                      \
  {ini, "playerlist", "itemwidth", "24,40,90,56"}, {      \
    ini, "playerlist", "matchitemwidth", "24,34,34,84,34" \
  }

// Each game's task-bar icon ("games/<key>/pics/taskicon.ico"), the game window's own.
void DrawTaskIcon(DeviceContext& dc, const Row& row) {
  const Rect cell{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, cell.Inflated(-1, -1), 8, row.scheme->bar, row.scheme->line);
  CentredText(dc, row.label, cell, kWhite, LabelFont(row.cellHeight * 5 / 8, true));
}

const Row kPictures[] = {
    // The games' settings dialog, in the game skin.
    GAME_SET_DLG_SKIN("game/resource/dlg/"),
    GAME_DLG_SKIN("games/tablesample/dlg/", "比大小"),
    GAME_DLG_SKIN("games/zelpo/dlg/", "录像比大小"),
    // The task-bar icons, written as icon files.
    {"games/tablesample/pics/taskicon.ico", 32, 32, "比", &kBlue, DrawTaskIcon},

    {"games/zelpo/pics/taskicon.ico", 32, 32, "录", &kBlue, DrawTaskIcon},
    // Each game window's bank dialog.
    GAME_BANK_DLG_SKIN("games/tablesample/dlg/"),
    GAME_BANK_DLG_SKIN("games/zelpo/dlg/"),
};

const IniRow kIni[] = {
    GAME_SET_DLG_INI("game/resource/dlg/"),
    GAME_DLG_INI("games/tablesample/dlg/"),
    GAME_DLG_INI("games/zelpo/dlg/"),
    GAME_DLG_BIG_INI("games/tablesample/dlg/"),
    GAME_DLG_BIG_INI("games/zelpo/dlg/"),
    GAME_PLAYER_COLUMNS_INI("games/tablesample/dlg/config.ini"),
    GAME_PLAYER_COLUMNS_INI("games/zelpo/dlg/config.ini"),
    GAME_PLAYER_COLUMNS_INI("games/tablesample/dlg/config_big.ini"),
    GAME_PLAYER_COLUMNS_INI("games/zelpo/dlg/config_big.ini"),
    {"games/tablesample/pun.ini", "pun", "punnum", "3"},
    {"games/tablesample/pun.ini", "pun", "pun0", "快点吧，我等得花儿都谢了"},
    {"games/tablesample/pun.ini", "pun", "pun1", "大家好，很高兴见到各位"},
    {"games/tablesample/pun.ini", "pun", "pun2", "不好意思，我要走了"},
    {"games/zelpo/pun.ini", "pun", "punnum", "1"},
    {"games/zelpo/pun.ini", "pun", "pun0", "大家好，很高兴见到各位"},
    GAME_BANK_DLG_INI("games/tablesample/dlg/"),
    GAME_BANK_DLG_INI("games/zelpo/dlg/"),
};
#undef GAME_DLG_SKIN
#undef GAME_DLG_INI
#undef GAME_DLG_BIG_INI
#undef GAME_DLG_COMMON_INI
#undef GAME_PLAYER_COLUMNS_INI
#undef GAME_SET_DLG_SKIN
#undef GAME_SET_DLG_INI
#undef GAME_BANK_DLG_SKIN
#undef GAME_BANK_DLG_INI

}  // namespace

Family GameSkin() {
  return {"game", kPictures, kIni};
}

}  // namespace skin_gen
