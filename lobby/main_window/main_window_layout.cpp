#include "lobby/main_window/main_window_layout.h"

namespace lobby {
namespace {
MainWindowLayout g_layout;
}

MainWindowLayout ChooseMainWindowLayout(platform::Size screen) {
  MainWindowLayout layout;
  layout.screenWidth = screen.width;
  layout.screenHeight = screen.height;
  layout.smallLayout = !(screen.width >= 1227 && screen.height >= 960);
  layout.width = layout.smallLayout ? 1024 : 1227;
  layout.height = layout.smallLayout ? 728 : 909;
  return layout;
}

platform::Rect ContentArea(const MainWindowLayout& layout) {
  const int rightColumn = layout.width - (layout.smallLayout ? 230 : 256);
  // The small layout's content panels end 520 rows below their top at 185, 23 rows above the
  // window's bottom; the big layout's reach down to it.
  const int bottom = layout.smallLayout ? 705 : layout.height;
  return platform::Rect{75, 176, rightColumn, bottom};
}

const MainWindowLayout& GetMainWindowLayout() {
  return g_layout;
}
void SetMainWindowLayout(const MainWindowLayout& layout) {
  g_layout = layout;
}

}  // namespace lobby
