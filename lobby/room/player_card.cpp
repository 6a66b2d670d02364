/*
 * Builds a player's card as plain data, fills a tip window with it, and decides when and where it
 * opens. The content maker computes the size from its own items, and the display step later uses
 * that size for the window. The two decision functions keep no state: the caller passes in what is
 * currently shown and acts on the answer.
 */
#include "lobby/room/player_card.h"

#include <algorithm>
#include <cstring>

#include "controls/control_fonts.h"
#include "controls/player_list_wnd.h"
#include "lobby/core/caches.h"
#include "lobby/popups/tip_card_dlg.h"
#include "utility/text/text_format.h"

namespace lobby {

PlayerCard MakePlayerCard(const UserInfo& p, const platform::Rect& headRect) {
  PlayerCard card;
  card.head = p.value[UserInfo::kHead];
  card.headRect = headRect;
  // The nickname may fill its array without a terminating zero, so its length is bounded by the
  // array's size.
  const std::string nickname(p.nickname, strnlen(p.nickname, sizeof p.nickname));
  const int32_t vip = p.value[UserInfo::kVipLevel];
  card.texts = {
      {FormatString("昵称: %s", nickname.c_str()), {75, 10, 215, 30}},
      {vip != 0 ? FormatString("会员: VIP%d", vip) : std::string("会员: 普通"), {75, 30, 215, 50}},
      {p.sex == '0' ? "性别: 女" : "性别: 男", {75, 50, 215, 70}},
      {FormatString("金币: %d", p.value[UserInfo::kGold]), {75, 75, 170, 95}},
  };
  // The size grows to the outermost edges. With the head at {5, 5, 65, 65} the texts decide: right
  // 215 and bottom 95 give a card of 225 x 105.
  int right = card.headRect.right, bottom = card.headRect.bottom;
  for (const PlayerCardText& t : card.texts) {
    right = std::max(right, t.rect.right);
    bottom = std::max(bottom, t.rect.bottom);
  }
  card.size = {right + 10, bottom + 10};
  return card;
}

void ShowPlayerCard(CTipDlg& card, const PlayerCard& content, platform::ColorRef textColour,
                    platform::Point origin) {
  const platform::Font font = controls::GetFont(kPlayerCardFont);
  std::vector<controls::EditPrompt> texts;
  for (const PlayerCardText& t : content.texts)
    texts.push_back({t.text, font, textColour, 0, t.rect, {}});
  card.ClearItems();
  card.kind = 1;
  card.SetTextItems(texts);
  card.SetImageItems({{GetHeadImage(content.head), content.headRect, {}}});
  card.Move(platform::Rect::FromXYWH(origin.x, origin.y, content.size.width, content.size.height));
  card.Show(platform::ShowMode::kShowNoActivate);
  card.InvalidateAll(false);
}

PlayerListPointer DecidePlayerListPointer(int event, bool menuShown, bool cardShown) {
  switch (event) {
    case controls::kPlayerRightClick:
      return PlayerListPointer::kMenu;
    case controls::kPlayerHover:
      return menuShown ? PlayerListPointer::kNothing : PlayerListPointer::kCard;
    // Entering a row moves on a card already shown but opens none; a first card needs the hover
    // event.
    case controls::kPlayerEntered:
      return !menuShown && cardShown ? PlayerListPointer::kCard : PlayerListPointer::kNothing;
    case controls::kPlayerLeftRows:
      return cardShown ? PlayerListPointer::kHideCardSoon : PlayerListPointer::kNothing;
    default:
      return PlayerListPointer::kNothing;
  }
}

platform::Point PlayerCardOrigin(platform::Point cursor, platform::Size card,
                                 const platform::Rect& view) {
  // Each axis flips by itself. With cursor x 900, card width 225 and a right edge of 1000, 1135
  // passes the edge, so x becomes 665.
  platform::Point at = cursor;
  if (cursor.x + card.width + 10 > view.right)
    at.x -= card.width + 10;
  if (cursor.y + card.height + 10 > view.bottom)
    at.y -= card.height + 10;
  return at;
}

}  // namespace lobby
