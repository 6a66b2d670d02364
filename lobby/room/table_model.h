// The tables of one room as the 2-D table view shows them: one cell per table with its
// seats, the room's layout (unit size, chair and status offsets), the layout of the cells
// for a client width, and the hit-testing of seats and join buttons. Pure data: the view
// window paints it, the room handlers fill it, and the tests drive it without a display.
//
// Indices that come from a server are checked here before they index anything: every
// setter ignores a table or seat out of range.
//
// User-interface thread only (no locking).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace lobby {

struct SeatInfo {
  int32_t table = -1;
  int32_t seat = -1;
  bool occupied = false;
  int64_t key = 0;
  char nickname[24] = {};  // at most 23 bytes
  int32_t head = 0;
  bool vip = false;
  int32_t state = 0;  // the status picture shows for state 3
  platform::Rect seatRect;
  platform::Rect statusRect;
};

struct TableCell {
  static constexpr int kMaxSeats = 100;
  int32_t index = 0;
  bool locked = false;
  int32_t status = 0;  // frame of the table picture; 2 while a game is played
  std::string caption;
  std::string name;
  platform::Rect cell;
  platform::Rect table;
  int32_t seatCount = 0;
  std::vector<SeatInfo> seats;  // seatCount entries
  platform::Rect join;
  platform::Rect count;
  int32_t stakeLevel = 0;

  int OccupiedSeats() const;
};

// The room layout file of a game ("games/<key>/room/config.ini", section "config").
struct RoomLayout {
  platform::Size unit;
  std::vector<platform::Point> chairs;
  std::vector<platform::Point> statuses;
  std::vector<int> nicknameSides;  // 0: nickname below the seat, else above
  platform::Point join;
  platform::Point count;

  // Reads the file; keys that are missing or malformed keep the defaults (0,0 / empty).
  static RoomLayout Read(std::string_view path);
  // "x,y'x,y'..." as points; items without exactly two comma fields are skipped.
  static std::vector<platform::Point> ParsePoints(std::string_view text);
};

// The sizes of the room pictures the layout needs (0 x 0 for a picture that is missing).
struct RoomPictureSizes {
  platform::Size table;  // the whole strip
  platform::Size chair;  // the whole grid
  platform::Size status;
  platform::Size join;  // the whole strip
};

// Seat-click codes sent to the table view.
enum SeatClickCode : int32_t {
  kClickTakenSeat = 0,
  kClickEmptySeat = 1,
  kClickOwnSeat = 2,
  kClickTakenLocked = 3,
  kClickEmptyLocked = 5,
  kClickTable = 6,
};

struct SeatClick {
  int32_t code = 0;
  int32_t table = -1;
  int32_t seat = -1;  // -1 for a table click
};

class CTableModel {
 public:
  static constexpr int kMaxTables = 100;

  // Starts a room: `count` tables (at most 100) of min(seats, 100) empty seats each, not
  // ready. The layout and pictures are kept until LoadLayout.
  void SetRoom(int32_t count, int32_t mode, int32_t roomId, int32_t seatsPerTable);
  // Takes the room's layout and picture sizes (frame sizes follow from the mode).
  void SetLayout(const RoomLayout& layout, const RoomPictureSizes& pictures);
  // One chair's frame of a chair picture of `chair`'s size under `layout` (a seat's size).
  static platform::Size ChairFrameOf(const RoomLayout& layout, platform::Size chair);

  int32_t Mode() const { return mode_; }
  int32_t RoomId() const { return roomId_; }
  void ClearRoomId() { roomId_ = 0; }
  int32_t SeatsPerTable() const { return seatsPerTable_; }
  int32_t TableCount() const { return static_cast<int32_t>(tables_.size()); }
  const std::vector<TableCell>& Tables() const { return tables_; }
  const TableCell* Table(int32_t table) const;
  bool Ready() const { return ready_; }
  void SetReady() { ready_ = true; }
  void SetOwnKey(int64_t key) { ownKey_ = key; }
  int64_t OwnKey() const { return ownKey_; }
  const RoomLayout& Layout() const { return layout_; }
  platform::Size TableFrame() const { return tableFrame_; }
  platform::Size ChairFrame() const { return chairFrame_; }
  platform::Size StatusSize() const { return statusSize_; }
  platform::Size JoinFrame() const { return joinFrame_; }

  // ---- table data; each returns true when something changed that needs a redraw ----
  bool SetTableCaption(int32_t table, std::string_view text);
  // Stores the name and parses its stake level; returns the level (0 when it has none, or
  // when the table is out of range).
  int32_t SetTableName(int32_t table, std::string_view name);
  bool SetTableStatus(int32_t table, int32_t status);
  bool SetTableLocked(int32_t table, bool locked);
  // Seats the player; when he already holds another seat that one is cleared first. The
  // same seat again changes nothing (false). Returns false for a seat out of range.
  bool SeatUser(int64_t key, std::string_view nickname, int32_t head, bool vip, int32_t state,
                int32_t table, int32_t seat);
  bool SetSeatStatus(int32_t state, int32_t table, int32_t seat);
  // Clears the player's seat; the table it was at, or nullopt when he held none.
  std::optional<int32_t> RemoveUser(int64_t key);
  // Empties the seat; the table unlocks when no seat of it stays occupied.
  bool ClearSeat(int32_t table, int32_t seat);

  int32_t GetTableStatus(int32_t table) const;
  bool IsTableLocked(int32_t table) const;
  std::optional<std::pair<int32_t, int32_t>> FindUserSeat(int64_t key) const;

  // ---- layout and hit-testing (content coordinates) ----
  // Lays the cells out for a client of this size; returns the content size (at least the
  // client's; 0 x 0 when nothing can be laid out).
  platform::Size LayoutFor(platform::Size client);
  platform::Size ContentSize() const { return content_; }
  int Columns() const { return columns_; }
  std::optional<std::pair<int32_t, int32_t>> HitTestSeat(platform::Point p) const;
  std::optional<int32_t> HitTestTable(platform::Point p) const;
  // What a click at the content point means (mode 2 seats, mode 3 join buttons); nothing
  // before the table list arrived or elsewhere.
  std::optional<SeatClick> Click(platform::Point p) const;
  // The scroll offset that shows the first table whose stake level is at least `level`,
  // clamped for a client of this height; nullopt when no table has it.
  std::optional<int> ScrollOffsetForLevel(int32_t level, int clientHeight) const;
  // The offset clamped to 0 .. content height - client height.
  int ClampScroll(int offset, int clientHeight) const;

  // The stake level of a table name ("...(100-500)" gives 100); nullopt for any other
  // shape.
  static std::optional<int32_t> ParseStakeLevel(std::string_view name);
  // The nickname as drawn: a name of 11 bytes or more is cut to 8 (7 when the 8th would
  // split a double-byte character) followed by "...".
  static std::string ShortNickname(std::string_view nickname);
  // The table picture frame of a mode-3 table: 0-2 frame 0, 3-5 frame 1, 6-8 frame 3,
  // from 9 on none (-1).
  static int JoinModeTableFrame(int32_t index);

 private:
  TableCell* Mutable(int32_t table);
  SeatInfo* MutableSeat(int32_t table, int32_t seat);

  int32_t mode_ = 0;
  int32_t roomId_ = 0;
  int32_t seatsPerTable_ = 0;
  int64_t ownKey_ = 0;
  bool ready_ = false;
  std::vector<TableCell> tables_;
  RoomLayout layout_;
  RoomPictureSizes pictures_;
  platform::Size tableFrame_, chairFrame_, statusSize_, joinFrame_;
  platform::Size content_;
  int columns_ = 0;
};

}  // namespace lobby
