/*
 * Turns the server's room messages into changes of the table model that the view hands out, then
 * asks the view to repaint. The two list handlers fill many tables and lay the whole view out once
 * at the end, while the single-table handlers redraw a table only when the model's call reports
 * success. A view without a model makes every handler here do nothing. The functions keep no state
 * of their own, so what one message leaves for the next lives in the model.
 */
#include "lobby/room/room_handlers.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lobby/room/seat_click.h"
#include "lobby/room/table_model.h"
#include "lobby/room/tables_view.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr int32_t kStateHidden = 5;  // a player in this state is not drawn on a seat

// strnlen stops at the first zero byte or at the field's end, so a field filled to its last byte
// without a terminator is still read within bounds. The result points into the message and must
// not outlive it.
std::string_view TextOf(const char* field, size_t size) {
  return std::string_view(field, strnlen(field, size));
}

// Takes the size from the array type, so a caller cannot pass a wrong one.
template <size_t N>
std::string_view TextOf(const char (&field)[N]) {
  return TextOf(field, N);
}

// The table's TableInfo fields by meaning.
int32_t TableNumber(const TableInfo& t) {
  return t.value0;
}
int32_t TableMultiple(const TableInfo& t) {
  return t.extra[3];
}

}  // namespace

// The area fills the high 32 bits and the user id the low 32. Going through uint32_t keeps a
// negative user id from spreading its sign bits over the area. Area 1 and user 2 give 4294967296 +
// 2 = 4294967298.
int64_t PlayerKey(const UserInfo& p) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(p.areaId)) << 32) |
                              static_cast<uint32_t>(p.userId));
}
int32_t PlayerState(const UserInfo& p) {
  return p.gameInfo.value[PlayerGameInfo::kState];
}
int32_t PlayerTable(const UserInfo& p) {
  return p.gameInfo.value[PlayerGameInfo::kTable];
}
int32_t PlayerSeat(const UserInfo& p) {
  return p.gameInfo.value[PlayerGameInfo::kSeat];
}

std::string MultipleCaption(int32_t multiple) {
  return multiple > 1 ? FormatString("%d倍", multiple) : std::string();
}

void OnTableList(const MsgTableList& msg, int32_t roomType, ITablesView& view) {
  CTableModel* model = view.TableModel();
  if (!model)
    return;
  // The set drops repeats and sorts: levels 20, 5, 20 reach the view as 5, 20.
  std::set<int32_t> levels;
  // Only the upper bound needs a cap, because a negative count simply gives the loop no turns. The
  // steps after the loop still run then, with an empty level list.
  const int32_t count = std::min(msg.count, static_cast<int32_t>(MsgTableList::kMax));
  for (int32_t i = 0; i < count; ++i) {
    const TableInfo& t = msg.tables[i];
    const int32_t n = TableNumber(t);
    // Every setter checks n against the room's tables.
    model->SetTableLocked(n, t.flag != 0);
    model->SetTableCaption(
        n, roomType == 3 ? std::string(TextOf(t.text)) : MultipleCaption(TableMultiple(t)));
    const int32_t level = model->SetTableName(n, TextOf(t.text));
    if (level > 0)
      levels.insert(level);
  }
  model->SetReady();
  view.Relayout();
  view.SetStakeLevels(std::vector<int32_t>(levels.begin(), levels.end()));
}

void OnPlayerListTables(const MsgPlayerList& msg, ITablesView& view) {
  CTableModel* model = view.TableModel();
  const int32_t count = std::clamp(msg.count, 0, static_cast<int32_t>(MsgPlayerList::kMax));
  for (int32_t i = 0; model && i < count; ++i) {
    const UserInfo& p = msg.users[i];
    const int32_t table = PlayerTable(p), seat = PlayerSeat(p);
    // A negative table or seat means the player sits nowhere, so he must not reach the model.
    if (table < 0 || seat < 0 || PlayerState(p) == kStateHidden)
      continue;
    model->SeatUser(PlayerKey(p), TextOf(p.nickname), p.value[UserInfo::kHead],
                    p.value[UserInfo::kVipLevel] > 0, PlayerState(p), table, seat);
    // Each seated player sets his table's status again, so the last one listed at a table decides
    // it.
    model->SetTableStatus(table, IsPlayingState(PlayerState(p)) ? 2 : 1);
  }
  // A list can come in several parts. With partCount 3, only the message whose part is 3 lays the
  // view out; the others just fill the model.
  if (model && msg.part == msg.partCount)
    view.Relayout();
}

void OnTableStatus(const MsgTableStatus& msg, int32_t roomType, ITablesView& view) {
  CTableModel* model = view.TableModel();
  if (roomType != 2 || !model)
    return;
  const int32_t table = msg.value[1], status = msg.value[2];
  if (model->SetTableStatus(table, status))
    view.RedrawTable(table);
}

void OnSeatChangeTables(const MsgPlayerChangeSeat& msg, int32_t roomType, const UserInfo& player,
                        ITablesView& view) {
  CTableModel* model = view.TableModel();
  if ((roomType != 2 && roomType != 3) || !model)
    return;
  const int64_t key = PlayerKey(player);
  const int32_t oldTable = msg.table, oldSeat = msg.seat;
  const int32_t newTable = msg.wantedTable, newSeat = msg.wantedSeat;
  // The table to redraw is the one the model had him at, not the one the message names, so a user
  // the model does not hold causes no redraw.
  auto removeFromView = [&] {
    if (auto table = model->RemoveUser(key))
      view.RedrawTable(*table);
  };
  if (msg.flag2 != 0) {  // watching: the player leaves his seat and takes none
    if (oldTable >= 0 && oldSeat >= 0)
      removeFromView();
    return;
  }
  if (newTable >= 0 && newSeat >= 0) {
    // A seat the room does not have: the message is not for these tables.
    const TableCell* target = model->Table(newTable);
    // Seats count from 0, so with seatCount 4 a seat of 4 is already outside. Leaving here also
    // keeps his old seat and the table's lock as they were.
    if (!target || newSeat >= target->seatCount)
      return;
    // Must be read before SeatUser changes the model, or the table he came from would be unknown
    // and keep showing him.
    const auto held = model->FindUserSeat(key);
    if (model->SeatUser(key, TextOf(player.nickname), player.value[UserInfo::kHead],
                        player.value[UserInfo::kVipLevel] > 0, PlayerState(player), newTable,
                        newSeat)) {
      if (held)
        view.RedrawTable(held->first);
      view.RedrawTable(newTable);
    }
  } else {
    // A negative new table or seat means he stands up.
    removeFromView();
  }
  // Also reached after standing up, when newTable may be -1; the setter's own range check then
  // leaves the model alone.
  if (model->SetTableLocked(newTable, msg.flag1 != 0))
    view.RedrawTable(newTable);
}

void OnTableMultiple(const MsgTableMultiple& msg, int32_t roomType, ITablesView& view) {
  CTableModel* model = view.TableModel();
  if (roomType != 2 || !model)
    return;
  const int32_t table = msg.value[1];
  // A multiple back at 1 gives an empty caption, which clears the old one.
  if (model->SetTableCaption(table, MultipleCaption(msg.value[3])))
    view.RedrawTable(table);
}

}  // namespace lobby
