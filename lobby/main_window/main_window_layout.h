// The size of the main window chosen from the screen, and the process-wide values every
// window's layout reads (set once when the main window opens, on the user-interface thread).
#pragma once

#include "platform/geometry.h"

namespace lobby {

struct MainWindowLayout {
  int screenWidth = 0;
  int screenHeight = 0;
  bool smallLayout = false;  // the 1024 x 728 layout
  int width = 0;
  int height = 0;
};

// 1227 x 909 when the screen is at least 1227 wide and 960 high; 1024 x 728 otherwise.
MainWindowLayout ChooseMainWindowLayout(platform::Size screen);

// The values of this run (all zero before the main window opened).
const MainWindowLayout& GetMainWindowLayout();
void SetMainWindowLayout(const MainWindowLayout& layout);

}  // namespace lobby
