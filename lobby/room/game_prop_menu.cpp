/*
 * Supplies the texts, position and target rule of the prop menu without touching a window. The
 * prop id carried by each row is what links a chosen entry to its count and its target rule.
 */
#include "lobby/room/game_prop_menu.h"

#include <cstdio>

namespace lobby::game {

std::vector<CartoonItemSource> PropMenuItems(const std::function<int32_t(int32_t)>& count) {
  struct Row {
    int32_t id;
    const char* format;
  };
  // The array order is the display order; ids are deliberately not ascending, so a row's position
  // must not be used as its id.
  static constexpr Row kRows[] = {
      {1, "赠送鲜花(%d)"},   {7, "魔法猪头(%d)"}, {2, "扔臭鸡蛋(%d)"}, {3, "传情飞吻(%d)"},
      {4, "美女打屁屁(%d)"}, {5, "显摆手机(%d)"}, {6, "燃放烟花(%d)"},
  };
  std::vector<CartoonItemSource> items;
  for (const Row& row : kRows) {
    char text[64];
    std::snprintf(text, sizeof text, row.format, count ? count(row.id) : 0);
    items.push_back({row.id, nullptr, text});
  }
  return items;
}

platform::Point PlacePropMenu(platform::Point cursor, platform::Size list,
                              const platform::Rect& gameWindow) {
  platform::Point at{cursor.x + 5, cursor.y + 5};
  // With the cursor at x 790, a list 100 wide and a right edge of 800, 895 passes the edge and the
  // list opens at 685.
  if (cursor.x + list.width + 5 > gameWindow.right)
    at.x = cursor.x - list.width - 5;
  if (cursor.y + list.height + 5 > gameWindow.bottom)
    at.y = cursor.y - list.height - 5;
  return at;
}

bool PropTakesTarget(int32_t propId) {
  return propId == 1 || propId == 2 || propId == 3 || propId == 7;
}

}  // namespace lobby::game
