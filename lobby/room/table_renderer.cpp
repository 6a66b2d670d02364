/*
 * Turns a table model's geometry into pixels. LoadRoom hands the picture sizes to the model, then
 * Layout has the cells placed and decides whether seat tables may be copied from composed cells;
 * until both have run, Paint has no tables of the room to show. Paint clips to the asked area and
 * sends the cells near it to the drawing for their mode, while TableChanged and NextWaitFrame only
 * return the area to paint next. Composed cells and scaled heads are mutable caches filled inside
 * const painting, so a paint also writes shared state.
 */
#include "lobby/room/table_renderer.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "lobby/room/table_model.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::DeviceContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

Size SizeOf(const Utility::SharedPicture& p) {
  return p ? p->surface.GetSize() : Size{};
}

// A rectangle of `size` centred on `r`.
Rect CentredOn(const Rect& r, Size size) {
  // A size larger than the rectangle overhangs it on both sides: a width of 100 on one of 80
  // starts at (80 - 100) / 2 = -10, ten pixels left of it.
  const int x = r.left + (r.Width() - size.width) / 2, y = r.top + (r.Height() - size.height) / 2;
  return {x, y, x + size.width, y + size.height};
}

void Draw(DeviceContext& dc, const Utility::SharedPicture& p, const Rect& source,
          const Rect& target) {
  if (p)
    dc.DrawSurface(p->surface, source, target);
}

}  // namespace

void CTableRenderer::LoadSkinPictures(const std::string& skinFolder, int headCount) {
  heads_.clear();
  // Scaled heads are found by their index in heads_, so they must go with the old list; ScaledHead
  // would otherwise find them filled and show the former pictures.
  scaledHeads_.clear();
  // A head that fails to load closes the gap: if 2.png is missing, 3.png takes index 2, and later
  // numbers shift down with it.
  for (int i = 0; i < headCount; ++i)
    if (auto head =
            Utility::LoadSharedPicture(FormatString("%s../../head/%d.png", skinFolder.c_str(), i)))
      heads_.push_back(std::move(head));
  vip_ = Utility::LoadSharedPicture(skinFolder + "vip.png");
}

std::string GameRoomFolder(const std::string& programFolder, const std::string& gameKey) {
  return programFolder + "games/" + gameKey + "/room/";
}

namespace {

// A room's pictures, in the order of LoadRoom's slots.
constexpr std::array<const char*, 6> kRoomPictureNames = {"table.png",  "show.png", "chair.png",
                                                          "status.png", "lock.png", "btn_join.png"};

}  // namespace

std::vector<std::string> RoomPictureFiles(const std::string& roomFolder) {
  std::vector<std::string> files;
  for (const char* name : kRoomPictureNames)
    files.push_back(roomFolder + name);
  return files;
}

void CTableRenderer::LoadRoom(const std::string& roomFolder, CTableModel& model) {
  // In the order of RoomPictureFiles.
  Utility::SharedPicture* const pictures[] = {&table_, &wait_, &chair_, &status_, &lock_, &join_};
  // Only the number of entries is checked. Swapping two names or two slots would still compile and
  // load a picture into the wrong member.
  static_assert(std::size(pictures) == kRoomPictureNames.size(), "one slot for each picture");
  const std::vector<std::string> files = RoomPictureFiles(roomFolder);
  for (size_t i = 0; i < files.size(); ++i)
    *pictures[i] = Utility::LoadSharedPicture(files[i]);
  composed_ = false;  // until the next layout
  // A picture that did not load is passed on as an empty size.
  model.SetLayout(RoomLayout::Read(roomFolder + "config.ini"),
                  {SizeOf(table_), SizeOf(chair_), SizeOf(status_), SizeOf(join_)});
}

void CTableRenderer::Layout(CTableModel& model, Size client) {
  model.LayoutFor(client);
  waitFrame_ = 0;
  countsInCaptionColour_ = true;
  // The composed cells hold the old layout's sizes and places and possibly an earlier room's
  // pictures, so they are dropped before any table is painted from them.
  for (EmptyTable& e : emptyTables_)
    e = EmptyTable{};
  composed_ = composedWanted_ && model.Mode() == 2 && model.Columns() > 0 && TablesAlike(model);
}

namespace {

// Without a lock picture the rectangle is empty, which Inside and TablesAlike accept as nothing to
// place.
Rect LockRect(const TableCell& t, const Utility::SharedPicture& lock) {
  return lock ? CentredOn(t.table, SizeOf(lock)) : Rect{};
}

// Where a seated player's VIP badge goes: on the seat's right edge, at its bottom when the
// nickname is above the seat, else at its top.
Rect VipRect(const SeatInfo& s, bool above, Size v) {
  // The badge is centred on the seat's corner. The far side rounds its half up so that an odd size
  // keeps its full width: 15 pixels at a right edge of 100 run from 93 to 108.
  const int y = above ? s.seatRect.bottom : s.seatRect.top;
  return {s.seatRect.right - v.width / 2, y - v.height / 2, s.seatRect.right + (v.width + 1) / 2,
          y + (v.height + 1) / 2};
}

// The area a text drawn in `r` with a shadow or an outline may colour: up to two pixels
// right of and below the rectangle.
Rect TextReach(const Rect& r) {
  return {r.left, r.top, r.right + 2, r.bottom + 2};
}

Rect CaptionRect(const TableCell& t) {
  return CentredOn(t.table, {100, 20});
}

// An empty rectangle counts as inside, since nothing is drawn there.
bool Inside(const Rect& r, const Rect& cell) {
  return r.IsEmpty() || r.Intersected(cell) == r;
}

}  // namespace

// Composing relies on this check: a cell is drawn from one table and then copied to others with
// the same status and lock, so a single table with a differing place turns composing off for the
// whole layout.
bool CTableRenderer::TablesAlike(const CTableModel& model) const {
  const std::vector<TableCell>& tables = model.Tables();
  if (tables.empty())
    return false;
  const TableCell& first = tables.front();
  // Places are compared relative to their own cells. Empty rectangles are reduced to one value, so
  // two of them at different coordinates still compare equal.
  auto local = [](const Rect& r, const TableCell& t) {
    return r.IsEmpty() ? Rect{} : r.Translated(-t.cell.left, -t.cell.top);
  };
  for (const TableCell& t : tables) {
    if (t.cell.GetSize() != first.cell.GetSize() || t.seats.size() != first.seats.size() ||
        !Inside(t.table, t.cell) || !Inside(LockRect(t, lock_), t.cell) ||
        local(t.table, t) != local(first.table, first) ||
        local(LockRect(t, lock_), t) != local(LockRect(first, lock_), first))
      return false;
    // The seat counts were compared above, so k is also a valid index into the first table's
    // seats.
    for (size_t k = 0; k < t.seats.size(); ++k)
      if (!Inside(t.seats[k].seatRect, t.cell) ||
          local(t.seats[k].seatRect, t) != local(first.seats[k].seatRect, first))
        return false;
  }
  return true;
}

void CTableRenderer::DrawTableBody(DeviceContext& dc, const CTableModel& model,
                                   const TableCell& t) const {
  dc.FillRect(t.cell, colours_.background);
  const Size frame = model.TableFrame();
  // The clamp keeps the source inside the first three frames: a status of 5 shows frame 2.
  // EmptyTableOf clamps the same way, so the slot it picks agrees with the picture drawn here.
  const int status = std::clamp(t.status, 0, 2);
  Draw(dc, table_, {status * frame.width, 0, (status + 1) * frame.width, frame.height}, t.table);
  if (t.locked && lock_)
    Draw(dc, lock_, lock_->Bounds(), LockRect(t, lock_));
}

const CTableRenderer::EmptyTable& CTableRenderer::EmptyTableOf(const CTableModel& model,
                                                               const TableCell& t) const {
  // Two slots for each status, the second for locked tables: status 1 with a lock gives 1 * 2 + 1
  // = 3, and the highest is 2 * 2 + 1 = 5, the last of the six.
  const int status = std::clamp(t.status, 0, 2);
  EmptyTable& e = emptyTables_[static_cast<size_t>(status * 2 + (t.locked ? 1 : 0))];
  if (e.made)
    return e;
  e.made = true;
  // Drawn as a table is drawn, at the cell's own coordinates.
  const Point at{-t.cell.left, -t.cell.top};
  e.withoutChairs = platform::Surface(t.cell.Width(), t.cell.Height());
  {
    // The moved origin lets code that works in content coordinates draw on a surface of the cell's
    // size: for a cell at (200, 300) the shift is (-200, -300), which puts its corner at (0, 0).
    DeviceContext dc(e.withoutChairs);
    dc.SetViewportOrigin(at);
    DrawTableBody(dc, model, t);
  }
  e.withChairs = e.withoutChairs;
  DeviceContext dc(e.withChairs);
  dc.SetViewportOrigin(at);
  // Chairs are taken from the top row of the picture, the look without the mouse; a hovered chair
  // is never composed, and DrawSeatTable draws it separately.
  const Size chair = model.ChairFrame();
  for (const SeatInfo& s : t.seats)
    Draw(dc, chair_, {s.seat * chair.width, 0, (s.seat + 1) * chair.width, chair.height},
         s.seatRect);
  return e;
}

platform::Surface ScaleHead(const Utility::Picture& head, Size size) {
  // Scaled once: drawn stretched, a head would be filtered anew at every seat (the costliest
  // part of a table), and its pixels would vary by a level or two with its place on the
  // screen.
  platform::Surface scaled(size.width, size.height);
  DeviceContext dc(scaled);
  dc.DrawSurface(head.surface, head.Bounds(), scaled.Bounds());
  return scaled;
}

Size HeadSizeIn(Size seat) {
  // A 48 by 48 seat gives a 44 by 44 head. A side of 4 or less leaves nothing after the margins,
  // and ScaledHead answers such a size with no head.
  if (seat.width <= 4 || seat.height <= 4)
    return {};
  return {seat.width - 4, seat.height - 4};
}

Size RoomHeadSize(const std::string& roomFolder) {
  const Utility::SharedPicture chair = Utility::LoadSharedPicture(roomFolder + "chair.png");
  return HeadSizeIn(
      CTableModel::ChairFrameOf(RoomLayout::Read(roomFolder + "config.ini"), SizeOf(chair)));
}

void CTableRenderer::TakeScaledHeads(ScaledHeads scaled) {
  // The lists are compared element by element, so heads reloaded in another order or number refuse
  // the handover, and the scaled heads already held stay as they are. If the seats later ask for
  // another size, ScaledHead discards what was taken and scales anew.
  if (scaled.size.width <= 0 || scaled.size.height <= 0 || scaled.from != heads_ ||
      scaled.heads.size() > heads_.size())
    return;
  // A warm-up stopped half way hands over the first heads; the rest are scaled when drawn.
  scaledHeadSize_ = scaled.size;
  scaledHeads_ = std::move(scaled.heads);
}

const platform::Surface* CTableRenderer::ScaledHead(int32_t head, Size size) const {
  // A negative head number shows no head, and the test for an empty list also guards the modulo
  // below against division by zero.
  if (head < 0 || heads_.empty() || size.width <= 0 || size.height <= 0)
    return nullptr;
  // One size is kept at a time, so asking for a different one discards the scaled heads of the
  // previous size.
  if (size != scaledHeadSize_) {
    scaledHeads_.clear();
    scaledHeadSize_ = size;
  }
  // Grows a cleared or partly warmed list with empty surfaces, which are then scaled on first use.
  // The returned pointer must be used before the list is cleared or replaced.
  scaledHeads_.resize(heads_.size());
  // Numbers past the loaded heads wrap round: with 10 heads, 23 shows index 3.
  const size_t i = static_cast<size_t>(head) % heads_.size();
  platform::Surface& scaled = scaledHeads_[i];
  if (scaled.IsEmpty())
    scaled = ScaleHead(*heads_[i], size);
  return &scaled;
}

void CTableRenderer::Paint(DeviceContext& dc, const CTableModel& model, const Rect& area) const {
  const Size size = model.ContentSize();
  const Rect content = Rect{0, 0, size.width, size.height}.Intersected(area);
  if (content.IsEmpty())
    return;
  dc.Save();
  dc.ClipRect(content);
  dc.FillRect(content, colours_.background);
  if (model.Mode() == 0 || model.Mode() == 1) {
    if (wait_) {
      // The frames lie side by side in one strip: at 600 pixels wide each is 50, and frame 3 runs
      // from 150 to 200.
      const int width = wait_->Width() / kWaitFrames;
      Draw(dc, wait_, {waitFrame_ * width, 0, (waitFrame_ + 1) * width, wait_->Height()},
           WaitRect(model));
    }
  } else if (model.Columns() > 0) {
    // Index order, as the tables lie over each other where one reaches past its cell.
    const Rect reach = content.Inflated(kOverreach, kOverreach);
    // A cell ending 20 pixels above the area still meets the inflated one and is drawn, because
    // its lower nicknames may hang into the area; the clip drops the rest.
    for (const TableCell& t : model.Tables()) {
      if (!t.cell.Intersects(reach))
        continue;
      if (model.Mode() == 2)
        DrawSeatTable(dc, model, t.index);
      else if (model.Mode() == 3)
        DrawJoinTable(dc, model, t.index);
    }
  }
  dc.Restore();
}

Rect CTableRenderer::TableChanged(const CTableModel& model, int32_t table) {
  if (model.Columns() == 0)
    return {};
  if (model.Mode() == 3) {
    // Clearing the flag recolours the counts of all tables, not just the changed one, hence the
    // whole content as the answer.
    countsInCaptionColour_ = false;
    return Rect{0, 0, model.ContentSize().width, model.ContentSize().height};
  }
  const TableCell* t = model.Mode() == 2 ? model.Table(table) : nullptr;
  if (!t)
    return {};
  return t->cell.Inflated(kOverreach, kOverreach);
}

void CTableRenderer::DrawSeatTable(DeviceContext& dc, const CTableModel& model,
                                   int32_t index) const {
  const TableCell& t = *model.Table(index);
  const std::vector<int>& sides = model.Layout().nicknameSides;
  // A seat beyond the end of the configured list has its nickname below.
  auto isAbove = [&](const SeatInfo& s) {
    return static_cast<size_t>(s.seat) < sides.size() && sides[s.seat] != 0;
  };
  // The seated players' nicknames as drawn, and where they go.
  struct Nickname {
    std::string text;
    Rect rect;
  };
  // Nicknames are measured before anything is drawn, because the composed path must know which
  // parts they cover. The same rectangles serve the drawing later, so both agree.
  std::vector<Nickname> nicknames(t.seats.size());
  for (size_t k = 0; k < t.seats.size(); ++k) {
    const SeatInfo& s = t.seats[k];
    if (!s.occupied)
      continue;
    nicknames[k].text = CTableModel::ShortNickname(s.nickname);
    const Size text = dc.MeasureText(nicknames[k].text, fonts_.nickname);
    const int left = s.seatRect.left + (s.seatRect.Width() - text.width) / 2;
    const int top = isAbove(s) ? s.seatRect.top - text.height : s.seatRect.bottom;
    nicknames[k].rect = {left, top, left + text.width, top + text.height};
  }

  // Composed: the empty table copied whole; where anything else is drawn (the caption, the
  // players, their badges, marks and nicknames, a hovered chair), the table without chairs,
  // with the chairs there drawn again in their turn.
  // A table with every seat taken shows no chair: drawn piece by piece, it costs less.
  const bool anEmptySeat =
      std::any_of(t.seats.begin(), t.seats.end(), [](const SeatInfo& s) { return !s.occupied; });
  const EmptyTable* empty = composed_ && anEmptySeat ? &EmptyTableOf(model, t) : nullptr;
  platform::Region redrawn;
  if (empty) {
    dc.DrawSurface(empty->withChairs, empty->withChairs.Bounds(), t.cell.TopLeft(), 255,
                   platform::BlitMode::kCopy);
    // Lists what is drawn before or among the chairs and could therefore lie under one. The table
    // number and the own frame need no entry: they come after the last chair in either way of
    // drawing.
    std::vector<Rect> parts;
    if (!t.caption.empty())
      parts.push_back(TextReach(CaptionRect(t)));
    for (size_t k = 0; k < t.seats.size(); ++k) {
      const SeatInfo& s = t.seats[k];
      if (!s.occupied) {
        // The composed chair shows the other look and has to be removed first, or it could show
        // through transparent parts of the hovered one.
        if (hoveredSeat_ == std::make_pair(index, s.seat))
          parts.push_back(s.seatRect);
        continue;
      }
      parts.push_back(s.seatRect);
      if (s.vip && vip_)
        parts.push_back(VipRect(s, isAbove(s), SizeOf(vip_)));
      if (s.state == 3 && status_)
        parts.push_back(s.statusRect);
      parts.push_back(TextReach(nicknames[k].rect));
    }
    // Nicknames may reach past the cell, but the composed surface holds only the cell's own
    // pixels, so the region is cut to it before being used as a source.
    redrawn = platform::Region::FromRects(parts).Intersect(t.cell);
    for (const Rect& r : redrawn.Rects())
      dc.DrawSurface(empty->withoutChairs, r.Translated(-t.cell.left, -t.cell.top), r.TopLeft(),
                     255, platform::BlitMode::kCopy);
  } else {
    DrawTableBody(dc, model, t);
  }
  if (!t.caption.empty())
    Utility::DrawOutlinedText(dc, fonts_.caption, platform::kTextCenter, t.caption,
                              colours_.caption, 0, CaptionRect(t));

  const Size chair = model.ChairFrame();
  bool ownTable = false;
  for (size_t k = 0; k < t.seats.size(); ++k) {
    const SeatInfo& s = t.seats[k];
    if (!s.occupied) {
      if (empty && !redrawn.Intersects(s.seatRect))
        continue;  // the empty table's chair stands
      const int row = hoveredSeat_ == std::make_pair(index, s.seat) ? 1 : 0;
      // Only the part of the chair that was wiped is drawn again. Without the clip, translucent
      // pixels of the part still standing would be blended a second time.
      if (empty) {
        dc.Save();
        dc.ClipRegion(redrawn);
      }
      Draw(dc, chair_,
           {s.seat * chair.width, row * chair.height, (s.seat + 1) * chair.width,
            (row + 1) * chair.height},
           s.seatRect);
      if (empty)
        dc.Restore();
      continue;
    }
    const Rect r = s.seatRect;
    // The offset of 2 matches the margin HeadSizeIn takes off, so the head sits in the middle of
    // the seat.
    if (const platform::Surface* head = ScaledHead(s.head, HeadSizeIn(r.GetSize())))
      dc.DrawSurface(*head, head->Bounds(), Point{r.left + 2, r.top + 2});
    if (s.vip && vip_)
      Draw(dc, vip_, vip_->Bounds(), VipRect(s, isAbove(s), SizeOf(vip_)));
    if (s.state == 3 && status_)
      Draw(dc, status_, status_->Bounds(), s.statusRect);
    const Nickname& name = nicknames[k];
    const platform::ColorRef colour = s.vip ? colours_.vipNickname : colours_.nickname;
    const uint32_t format =
        platform::AsMeasuredOr(name.text, platform::kTextCenter | platform::kTextWordBreak);
    if (s.key == model.OwnKey()) {
      ownTable = true;
      Utility::DrawOutlinedText(dc, fonts_.nickname, format, name.text, colour, colours_.ownOutline,
                                name.rect);
    } else {
      Utility::DrawShadowText(dc, fonts_.nickname, format, name.text, colour, name.rect);
    }
  }

  // Numbers shown start at 1: index 0 reads "- 1 -", or "- 1A -" when the table's name is "A".
  const std::string number = t.name.empty() ? FormatString("- %d -", index + 1)
                                            : FormatString("- %d%s -", index + 1, t.name.c_str());
  const Size size = dc.MeasureText(number, fonts_.number);
  const int left = t.cell.left + (t.cell.Width() - size.width) / 2;
  Utility::DrawShadowText(dc, fonts_.number, platform::AsMeasuredOr(number, platform::kTextCenter),
                          number, colours_.tableNumber,
                          {left, t.cell.bottom - size.height, left + size.width, t.cell.bottom});
  // Held back until all seats are drawn, so that no chair or head covers the frame. In a cell 200
  // pixels wide it runs from 18 to 182.
  if (ownTable)
    Utility::DrawRoundFrame(colours_.ownFrame, dc, t.cell.left + 18, t.cell.top + 1,
                            t.cell.right - 18, t.cell.bottom - 1);
}

void CTableRenderer::DrawJoinTable(DeviceContext& dc, const CTableModel& model,
                                   int32_t index) const {
  const TableCell& t = *model.Table(index);
  dc.FillRect(t.cell, colours_.background);
  const Size frame = model.TableFrame();
  // A negative frame means this table shows no table picture, only its count and button.
  const int picture = CTableModel::JoinModeTableFrame(index);
  if (picture >= 0)
    Draw(dc, table_, {picture * frame.width, 0, (picture + 1) * frame.width, frame.height},
         t.table);
  const std::string count = FormatString("%d/%d", t.OccupiedSeats(), t.seatCount);
  Utility::DrawOutlinedText(dc, fonts_.nickname, 0, count,
                            countsInCaptionColour_ ? colours_.caption : colours_.nickname, 0x0F0F0F,
                            t.count);
  const Size join = model.JoinFrame();
  // The hovered button is the second cell of the picture: at a width of 60, the source runs from
  // 60 to 120.
  const int cell = hoveredTable_ == index ? 1 : 0;
  Draw(dc, join_, {cell * join.width, 0, (cell + 1) * join.width, join.height}, t.join);
}

Rect CTableRenderer::NextWaitFrame(const CTableModel& model) {
  // After frame 11 the remainder brings the animation back to 0, keeping the source inside the
  // strip.
  waitFrame_ = (waitFrame_ + 1) % kWaitFrames;
  return WaitRect(model);
}

Rect CTableRenderer::WaitRect(const CTableModel& model) const {
  if (!wait_)
    return {};
  const Size content = model.ContentSize();
  // Paint and NextWaitFrame share this rectangle, so the area asked for is the one drawn. In a
  // content smaller than a frame, left or top turns negative and Paint's clip cuts the overhang.
  const int width = wait_->Width() / kWaitFrames, height = wait_->Height();
  const int left = (content.width - width) / 2, top = (content.height - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace lobby
