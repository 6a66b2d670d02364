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

// Where the windows of the main window's buttons belong, in its client coordinates: below the
// ticker, right of the left column of buttons, left of the right column (the right-top page
// and the room side panel), and down to the content panels' bottom (the room window's): in
// the small layout 23 rows above the window's bottom, in the big one its bottom.
platform::Rect ContentArea(const MainWindowLayout& layout);

// The values of this run (all zero before the main window opened).
const MainWindowLayout& GetMainWindowLayout();
void SetMainWindowLayout(const MainWindowLayout& layout);

}  // namespace lobby
