// The save manager's main window: its ids, places, colours and fonts (client pixels). The
// window takes the size of its background picture plus one pixel each way.
#pragma once

#include "platform/geometry.h"

namespace companions::layout {

inline constexpr char kSkinFolder[] = "otherres/";  // below the program folder
inline constexpr char kTitle[] = "游戏存档管理器";
inline constexpr char kMutexName[] = "晴川乐园存盘管理";

// Buttons of the button group.
inline constexpr int kMinimise = 1000;
inline constexpr int kClose = 1003;
inline constexpr int kRecordingsTab = 1005;
inline constexpr int kScreenshotsTab = 1006;
struct ButtonPlace {
  int id;
  const char* picture;
  platform::Point at;
};
inline constexpr ButtonPlace kButtons[] = {{kMinimise, "btn_min.png", {945, 2}},
                                           {kClose, "btn_cls.png", {985, 2}},
                                           {kRecordingsTab, "btn_save.png", {1, 33}},
                                           {kScreenshotsTab, "btn_screen.png", {134, 33}}};
// The chosen tab's button state.
inline constexpr int kChosenTab = 3;

// Children.
inline constexpr int kTreeId = 1000;
inline constexpr int kUserComboId = 1001;
inline constexpr int kGameComboId = 1002;
inline constexpr int kGridId = 1003;
inline constexpr platform::Rect kTree{2, 124, 2 + 263, 124 + 450};
// The combo boxes' edit line; their lists drop down below it.
inline constexpr platform::Rect kUserCombo{14, 92, 14 + 107, 92 + 20};
inline constexpr platform::Rect kGameCombo{146, 92, 146 + 107, 92 + 20};
inline constexpr platform::Rect kGrid{268, 34, 268 + 754, 34 + 702};
// A replay's game area.
inline constexpr platform::Rect kGameArea{2, 34, 1022, 736};

// A press here that no button takes drags the window.
inline constexpr int kCaptionRows = 31;

// Text lines: 0 the path label, 1 to 7 the information panel.
inline constexpr platform::Rect kPathLabel{62, 10, 912, 28};
inline constexpr platform::Rect kInfoPanel{10, 580, 260, 740};
inline constexpr char kPathFont[] = "宋体,14,0";
inline constexpr char kInfoFont[] = "宋体,13,0";
inline constexpr platform::ColorRef kPathColor = platform::MakeRgb(205, 234, 255);
inline constexpr platform::ColorRef kInfoColor = platform::MakeRgb(233, 233, 233);
inline constexpr int kInfoOffsets[] = {10, 28, 46, 64, 82, 100};  // lines 1 to 6
inline constexpr int kInfoLineHeight = 15;
inline constexpr platform::Rect kDescriptionLine{10, 698, 260, 728};

// Colours.
inline constexpr platform::ColorRef kEditText = platform::MakeRgb(57, 167, 229);
inline constexpr platform::ColorRef kEditBack = platform::MakeRgb(29, 37, 41);
inline constexpr platform::ColorRef kComboFill = platform::MakeRgb(29, 37, 41);
inline constexpr platform::ColorRef kRowNormal = platform::MakeRgb(51, 63, 69);
inline constexpr platform::ColorRef kRowHover = platform::MakeRgb(70, 85, 90);
inline constexpr platform::ColorRef kRowSelected = platform::MakeRgb(33, 40, 42);
inline constexpr platform::ColorRef kTreeText = platform::MakeRgb(233, 233, 233);
inline constexpr char kTreeTitleFont[] = "宋体,14,1";
inline constexpr char kTreeItemFont[] = "宋体,13,0";
inline constexpr int kTreeRowHeight = 25;
inline constexpr platform::ColorRef kGridBack = platform::MakeRgb(84, 133, 170);
inline constexpr platform::ColorRef kGridText = platform::MakeRgb(0, 0, 0);
inline constexpr char kGridFont[] = "宋体,12,0";
// What the grid says while the player has nothing of the tab kept (no day to choose).
inline constexpr char kNoRecordings[] = "暂无录像";
inline constexpr char kNoScreenshots[] = "暂无截图";

}  // namespace companions::layout
