// The card of a seated player that the table view shows near the cursor: its picture and
// text items, and where it opens so that it stays within the table view.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "protocol/records_shared.h"

namespace lobby {

struct PlayerCardText {
  std::string text;
  platform::Rect rect;
};

struct PlayerCard {
  int32_t head = 0;  // the head picture's number, drawn at (5, 5, 65, 65)
  platform::Rect headRect{5, 5, 65, 65};
  std::vector<PlayerCardText> texts;
  platform::Size size;  // the largest right and bottom edges plus 10
};

PlayerCard MakePlayerCard(const UserInfo& player);

// The card's top-left corner for a cursor at `cursor` (screen), opening to the left of or
// above the cursor when it would pass the view's right or bottom edge.
platform::Point PlayerCardOrigin(platform::Point cursor, platform::Size card,
                                 const platform::Rect& view);

}  // namespace lobby
