#include "lobby/room/table_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

constexpr char kSection[] = "config";

// "x,y" as a point when it has exactly two comma fields.
std::optional<Point> ParsePoint(std::string_view text) {
  const std::vector<std::string> f = SplitString(text, ',');
  if (f.size() != 2)
    return std::nullopt;
  return Point{std::atoi(f[0].c_str()), std::atoi(f[1].c_str())};
}

Rect At(Point p, Size s) {
  return {p.x, p.y, p.x + s.width, p.y + s.height};
}

Point Offset(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}

}  // namespace

int TableCell::OccupiedSeats() const {
  return static_cast<int>(
      std::count_if(seats.begin(), seats.end(), [](const SeatInfo& s) { return s.occupied; }));
}

std::vector<Point> RoomLayout::ParsePoints(std::string_view text) {
  std::vector<Point> out;
  for (const std::string& item : SplitString(text, '\''))
    if (auto p = ParsePoint(item))
      out.push_back(*p);
  return out;
}

RoomLayout RoomLayout::Read(std::string_view path) {
  RoomLayout l;
  if (auto unit = ParsePoint(IniGetString(kSection, "unitsize", path)))
    l.unit = {unit->x, unit->y};
  l.chairs = ParsePoints(IniGetString(kSection, "chair", path));
  l.statuses = ParsePoints(IniGetString(kSection, "status", path));
  const std::string sides = IniGetString(kSection, "nicknamepose", path);
  for (const std::string& item : SplitString(sides, '\''))
    l.nicknameSides.push_back(std::atoi(item.c_str()));
  if (auto p = ParsePoint(IniGetString(kSection, "join", path)))
    l.join = *p;
  if (auto p = ParsePoint(IniGetString(kSection, "playernum", path)))
    l.count = *p;
  return l;
}

void CTableModel::SetRoom(int32_t count, int32_t mode, int32_t roomId, int32_t seatsPerTable) {
  roomId_ = roomId;
  mode_ = mode;
  seatsPerTable_ = seatsPerTable;
  ready_ = false;
  content_ = {};
  columns_ = 0;
  const int32_t tables = std::clamp(count, 0, kMaxTables);
  const int32_t seats = std::clamp(seatsPerTable, 0, TableCell::kMaxSeats);
  tables_.assign(static_cast<size_t>(tables), TableCell{});
  for (int32_t i = 0; i < tables; ++i) {
    TableCell& t = tables_[static_cast<size_t>(i)];
    t.index = i;
    t.seatCount = seats;
    t.seats.resize(static_cast<size_t>(seats));
    for (int32_t s = 0; s < seats; ++s) {
      t.seats[static_cast<size_t>(s)].table = i;
      t.seats[static_cast<size_t>(s)].seat = s;
    }
  }
  // The offsets belong to the room's layout, read again for this room.
  layout_.chairs.clear();
  layout_.statuses.clear();
}

void CTableModel::SetLayout(const RoomLayout& layout, const RoomPictureSizes& pictures) {
  layout_ = layout;
  pictures_ = pictures;
  statusSize_ = pictures.status;
  joinFrame_ = {pictures.join.width / 4, pictures.join.height};
  tableFrame_ = {};
  if (mode_ == 2)
    tableFrame_ = {pictures.table.width / 3, pictures.table.height};
  else if (mode_ == 3)
    tableFrame_ = {pictures.table.width / 4, pictures.table.height};
  chairFrame_ = ChairFrameOf(layout, pictures.chair);
}

Size CTableModel::ChairFrameOf(const RoomLayout& layout, Size chair) {
  // One chair column per nickname side; a layout without sides has no chairs to click.
  const int sides = static_cast<int>(layout.nicknameSides.size());
  return sides > 0 ? Size{chair.width / sides, chair.height / 2} : Size{};
}

const TableCell* CTableModel::Table(int32_t table) const {
  if (table < 0 || table >= TableCount())
    return nullptr;
  return &tables_[static_cast<size_t>(table)];
}

TableCell* CTableModel::Mutable(int32_t table) {
  return const_cast<TableCell*>(Table(table));
}

SeatInfo* CTableModel::MutableSeat(int32_t table, int32_t seat) {
  TableCell* t = Mutable(table);
  if (!t || seat < 0 || seat >= t->seatCount)
    return nullptr;
  return &t->seats[static_cast<size_t>(seat)];
}

bool CTableModel::SetTableCaption(int32_t table, std::string_view text) {
  TableCell* t = Mutable(table);
  if (!t)
    return false;
  t->caption = text;
  return true;
}

std::optional<int32_t> CTableModel::ParseStakeLevel(std::string_view name) {
  const std::vector<std::string> open = SplitString(name, '(');
  if (open.size() != 2)
    return std::nullopt;
  const std::vector<std::string> range = SplitString(open[1], '-');
  if (range.size() != 2)
    return std::nullopt;
  return std::atoi(range[0].c_str());
}

int32_t CTableModel::SetTableName(int32_t table, std::string_view name) {
  TableCell* t = Mutable(table);
  if (!t)
    return 0;
  t->name = name;
  if (auto level = ParseStakeLevel(name))
    t->stakeLevel = *level;
  return t->stakeLevel;
}

bool CTableModel::SetTableStatus(int32_t table, int32_t status) {
  TableCell* t = Mutable(table);
  if (!t)
    return false;
  t->status = status;
  return true;
}

bool CTableModel::SetTableLocked(int32_t table, bool locked) {
  TableCell* t = Mutable(table);
  if (!t)
    return false;
  t->locked = locked;
  return true;
}

bool CTableModel::SeatUser(int64_t key, std::string_view nickname, int32_t head, bool vip,
                           int32_t state, int32_t table, int32_t seat) {
  SeatInfo* target = MutableSeat(table, seat);
  if (!target)
    return false;
  if (auto held = FindUserSeat(key)) {
    if (held->first == table && held->second == seat)
      return false;
    ClearSeat(held->first, held->second);
  }
  target->occupied = true;
  target->key = key;
  const std::string name = Utility::CutGbk(nickname, sizeof target->nickname - 1);
  std::memset(target->nickname, 0, sizeof target->nickname);
  std::memcpy(target->nickname, name.data(), name.size());
  target->head = head;
  target->vip = vip;
  target->state = state;
  return true;
}

bool CTableModel::SetSeatStatus(int32_t state, int32_t table, int32_t seat) {
  SeatInfo* s = MutableSeat(table, seat);
  if (!s)
    return false;
  s->state = state;
  return true;
}

std::optional<int32_t> CTableModel::RemoveUser(int64_t key) {
  auto held = FindUserSeat(key);
  if (!held)
    return std::nullopt;
  ClearSeat(held->first, held->second);
  return held->first;
}

bool CTableModel::ClearSeat(int32_t table, int32_t seat) {
  SeatInfo* s = MutableSeat(table, seat);
  if (!s)
    return false;
  s->occupied = false;
  s->key = 0;
  std::memset(s->nickname, 0, sizeof s->nickname);
  s->head = 0;
  s->vip = false;
  s->state = 0;
  TableCell* t = Mutable(table);
  if (t->OccupiedSeats() == 0)
    t->locked = false;
  return true;
}

int32_t CTableModel::GetTableStatus(int32_t table) const {
  const TableCell* t = Table(table);
  return t ? t->status : 0;
}

bool CTableModel::IsTableLocked(int32_t table) const {
  const TableCell* t = Table(table);
  return t && t->locked;
}

std::optional<std::pair<int32_t, int32_t>> CTableModel::FindUserSeat(int64_t key) const {
  for (const TableCell& t : tables_)
    for (const SeatInfo& s : t.seats)
      if (s.occupied && s.key == key)
        return std::make_pair(t.index, s.seat);
  return std::nullopt;
}

Size CTableModel::LayoutFor(Size client) {
  columns_ = layout_.unit.width > 0 ? client.width / layout_.unit.width : 0;
  if (columns_ <= 0) {
    columns_ = 0;
    content_ = {};
    return content_;
  }
  const int rows = (TableCount() + columns_ - 1) / columns_;
  Size content{client.width, rows * layout_.unit.height};
  if (mode_ == 0 || mode_ == 1)
    content = {};
  content_ = {std::max(content.width, client.width), std::max(content.height, client.height)};
  if (mode_ != 2 && mode_ != 3)
    return content_;

  const Size cellSize{client.width / columns_, layout_.unit.height};
  const bool seatsFit = !layout_.chairs.empty();
  for (TableCell& t : tables_) {
    const int row = t.index / columns_, column = t.index % columns_;
    t.cell = {cellSize.width * column, cellSize.height * row, cellSize.width * (column + 1),
              cellSize.height * (row + 1)};
    Point centre{t.cell.left + cellSize.width / 2, t.cell.top + cellSize.height / 2};
    centre.y += mode_ == 2 ? -10 : 10;
    t.table =
        At({centre.x - tableFrame_.width / 2, centre.y - tableFrame_.height / 2}, tableFrame_);
    if (mode_ == 2) {
      const bool fits = seatsFit && t.seatCount > 0 &&
                        t.seatCount == static_cast<int32_t>(layout_.chairs.size()) &&
                        t.seatCount == static_cast<int32_t>(layout_.statuses.size());
      for (SeatInfo& s : t.seats) {
        const size_t k = static_cast<size_t>(s.seat);
        s.seatRect = fits ? At(Offset(centre, layout_.chairs[k]), chairFrame_) : Rect{};
        s.statusRect = fits ? At(Offset(centre, layout_.statuses[k]), statusSize_) : Rect{};
      }
    } else if (t.seatCount > 0) {
      t.join = At(Offset(centre, layout_.join), joinFrame_);
      t.count = At(Offset(centre, layout_.count), {50, 20});
    }
  }
  return content_;
}

std::optional<std::pair<int32_t, int32_t>> CTableModel::HitTestSeat(Point p) const {
  for (const TableCell& t : tables_)
    for (const SeatInfo& s : t.seats)
      if (s.seatRect.Contains(p))
        return std::make_pair(t.index, s.seat);
  return std::nullopt;
}

std::optional<int32_t> CTableModel::HitTestTable(Point p) const {
  for (const TableCell& t : tables_)
    if (t.join.Contains(p))
      return t.index;
  return std::nullopt;
}

std::optional<SeatClick> CTableModel::Click(Point p) const {
  if (!ready_)
    return std::nullopt;
  if (mode_ == 3) {
    if (auto table = HitTestTable(p))
      return SeatClick{kClickTable, *table, -1};
    return std::nullopt;
  }
  if (mode_ != 2)
    return std::nullopt;
  auto hit = HitTestSeat(p);
  if (!hit)
    return std::nullopt;
  const TableCell& t = tables_[static_cast<size_t>(hit->first)];
  const SeatInfo& s = t.seats[static_cast<size_t>(hit->second)];
  int32_t code;
  if (s.occupied)
    code = s.key == ownKey_ ? kClickOwnSeat : (t.locked ? kClickTakenLocked : kClickTakenSeat);
  else
    code = t.locked ? kClickEmptyLocked : kClickEmptySeat;
  return SeatClick{code, hit->first, hit->second};
}

int CTableModel::ClampScroll(int offset, int clientHeight) const {
  return std::clamp(offset, 0, std::max(0, content_.height - clientHeight));
}

std::optional<int> CTableModel::ScrollOffsetForLevel(int32_t level, int clientHeight) const {
  for (const TableCell& t : tables_)
    if (t.stakeLevel >= level)
      return ClampScroll(t.cell.top, clientHeight);
  return std::nullopt;
}

std::string CTableModel::ShortNickname(std::string_view nickname) {
  if (nickname.size() <= 10)
    return std::string(nickname);
  return Utility::CutGbk(nickname, 8) + "...";
}

int CTableModel::JoinModeTableFrame(int32_t index) {
  if (index < 0 || index >= 9)
    return -1;
  static constexpr int kFrames[3] = {0, 1, 3};
  return kFrames[index / 3];
}

}  // namespace lobby
