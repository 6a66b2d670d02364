// The card of a player that the table view shows near the cursor and the room side panel
// beside its player list: its picture and text items, where the table view's card opens so
// that it stays within the view, and the tip card filled with them.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "protocol/records_shared.h"

namespace lobby {

class CTipDlg;

struct PlayerCardText {
  std::string text;
  platform::Rect rect;
};

struct PlayerCard {
  int32_t head = 0;  // the head picture's number, drawn in headRect
  platform::Rect headRect;
  std::vector<PlayerCardText> texts;
  platform::Size size;  // the largest right and bottom edges plus 10
};

// Where the head picture goes: the room's cards (table view, side panel) draw it 60 pixels
// wide, the game window's card 65.
inline constexpr platform::Rect kRoomCardHead{5, 5, 65, 65};
inline constexpr platform::Rect kGameCardHead{5, 5, 70, 70};

PlayerCard MakePlayerCard(const UserInfo& player, const platform::Rect& headRect);

// The font of the card's texts.
inline constexpr char kPlayerCardFont[] = "微软雅黑,18,0";

// `card` takes the items of `content` (its texts in `textColour`) in place of its own, as a
// hover card, at `origin` (screen) in the content's size; it shows without activation.
void ShowPlayerCard(CTipDlg& card, const PlayerCard& content, platform::ColorRef textColour,
                    platform::Point origin);

// What a player list's pointer event (controls::PlayerListEvent) does with its owner's
// player menu and card: a right click opens the menu; the pointer resting on a row shows the
// card while no menu shows; entering another row shows it again while it shows; leaving the
// rows lets it hide half a second later.
enum class PlayerListPointer { kNothing, kMenu, kCard, kHideCardSoon };
PlayerListPointer DecidePlayerListPointer(int event, bool menuShown, bool cardShown);

// The card's top-left corner for a cursor at `cursor` (screen), opening to the left of or
// above the cursor when it would pass the view's right or bottom edge.
platform::Point PlayerCardOrigin(platform::Point cursor, platform::Size card,
                                 const platform::Rect& view);

}  // namespace lobby
