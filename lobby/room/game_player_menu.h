// What the game window does for the players of its chat panel's list: whether its player
// menu offers the kick, what a chosen menu entry leads to, and the quick phrases (loading
// them from the game's phrase file, who may say them, and how the phrase list is laid out
// on the tip card).
//
// Pure functions; user-interface thread by use.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/edit_prompt.h"
#include "lobby/room/player_menu_action.h"
#include "platform/geometry.h"
#include "protocol/records_shared.h"

namespace lobby::game {

// The only entry of the game window's player menu: "踢出桌子" (id 5), offered in rooms of
// type 2 for another player while the local one is a member whose VIP time has not run out.
bool OffersKick(bool self, const UserInfo& own, bool vipExpired, int32_t roomType);

// A chosen entry (1 friend, 3 black list, 5 kick) for the player `target`: a notice (icon 1)
// or the player action 2 (kick) sent to the room's game server.
PlayerMenuOutcome DecideGamePlayerAction(int32_t action, bool self, const UserInfo& target,
                                         const UserInfo& own, bool vipExpired);

// The phrases of "pun.ini" (section "pun": "punnum", "pun0".."pun<n-1>") by index; none
// when the file or the count is missing.
std::map<int32_t, std::string> LoadQuickPhrases(const std::string& punIni);

// Quick phrases, like table chat, need level 10 (the experience past 98).
bool MayQuickPhrase(const UserInfo& player);

inline constexpr char kPhraseFont[] = "微软雅黑,20,0";
// The texts of the game window's tip card: the quick phrases and the player card.
inline constexpr platform::ColorRef kGameTipColour = 0x5289A0;

// The phrase list: one line per phrase in index order, the index as its link, each line
// from x 10, index x line height + 10 down, as wide as its text; the card 5 wider than the
// widest line and 10 taller than the lowest. `measure` gives a text's size in the font.
struct PhraseList {
  std::vector<controls::EditPrompt> lines;
  platform::Size size;
};
PhraseList LayoutPhraseList(const std::map<int32_t, std::string>& phrases,
                            const platform::Font& font,
                            const std::function<platform::Size(const std::string&)>& measure);

}  // namespace lobby::game
