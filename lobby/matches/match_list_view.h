// The room window's match rows as the lobby's requests and the sign-up server's answers see
// them: the room list's rows of match items, their texts and states, its sign-up card and
// the switch to the match view. The room window sets its port in LobbyViews while it exists.
//
// Row kinds: 1 a match that starts when full, 2 a timed match. Row states: 0 not open yet,
// 1 sign-up open with a fee, 2 free sign-up open, 3 signed up (or over), 4 started.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "games/sdk/room_info.h"

namespace lobby {

class IMatchListView {
 public:
  virtual ~IMatchListView() = default;
  // The ids whose details are being fetched (the set of match item ids of the room list).
  virtual void SetIdsFetching(const std::vector<int32_t>& ids) = 0;
  // The item ids of the room list's rows, in display order.
  virtual std::vector<int32_t> GetItemIds() = 0;
  // The room window's view (0 carousel, 1 rooms, 2 matches, 3 tables).
  virtual int ViewMode() = 0;
  // The title of the item's row.
  virtual void UpdateMatchRow(const std::string& title, int32_t kind, int32_t itemId, bool hot) = 0;
  // The condition text ("准点开赛#...#N人") and state of the item's row, for instance `roomId`.
  virtual void UpdateMatchRowText(const std::string& text, int32_t kind, int32_t itemId,
                                  int32_t roomId, int32_t state, bool hot) = 0;
  // The one-line text ("name#condition#N人") and state of a root item's row.
  virtual void UpdateMatchRowInfo(const std::string& text, int32_t kind, int32_t itemId,
                                  int32_t roomId, int32_t state, bool hot) = 0;
  // The state of the row of instance `roomId`; the sign-up card follows when it shows it.
  virtual void UpdateMatchStatus(int32_t roomId, int32_t state) = 0;
  // The count text of the row of instance `roomId`; the card's texts follow.
  virtual void SetItemCountText(const std::string& text, int32_t roomId) = 0;
  // Hides the sign-up card when it shows instance `roomId`.
  virtual void HideSignUpCard(int32_t roomId) = 0;
  // The match list: emptied, one instance's row removed, laid out again and repainted.
  virtual void ClearMatchList() = 0;
  virtual void RemoveMatchItem(int32_t roomId) = 0;
  virtual void RelayoutMatchList() = 0;
  // Switches the room window to the match view (2) of the match class with `item` shown.
  virtual void EnterMatchView(const RoomInfo& item) = 0;
  // The rooms' player counts changed: the list is laid out again and redrawn whole.
  virtual void Rebuild() = 0;
};

}  // namespace lobby
