#include "lobby/room/table_renderer.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "lobby/room/table_model.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::DeviceContext;
using platform::Rect;
using platform::Size;

namespace {

Size SizeOf(const Utility::SharedPicture& p) {
  return p ? p->surface.GetSize() : Size{};
}

// A rectangle of `size` centred on `r`.
Rect CentredOn(const Rect& r, Size size) {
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
  static_assert(std::size(pictures) == kRoomPictureNames.size(), "one slot for each picture");
  const std::vector<std::string> files = RoomPictureFiles(roomFolder);
  for (size_t i = 0; i < files.size(); ++i)
    *pictures[i] = Utility::LoadSharedPicture(files[i]);
  model.SetLayout(RoomLayout::Read(roomFolder + "config.ini"),
                  {SizeOf(table_), SizeOf(chair_), SizeOf(status_), SizeOf(join_)});
}

void CTableRenderer::Layout(CTableModel& model, Size client) {
  model.LayoutFor(client);
  waitFrame_ = 0;
  countsInCaptionColour_ = true;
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
      const int width = wait_->Width() / kWaitFrames;
      Draw(dc, wait_, {waitFrame_ * width, 0, (waitFrame_ + 1) * width, wait_->Height()},
           WaitRect(model));
    }
  } else if (model.Columns() > 0) {
    // Index order, as the tables lie over each other where one reaches past its cell.
    const Rect reach = content.Inflated(kOverreach, kOverreach);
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
  dc.FillRect(t.cell, colours_.background);
  const Size frame = model.TableFrame();
  const int status = std::clamp(t.status, 0, 2);
  Draw(dc, table_, {status * frame.width, 0, (status + 1) * frame.width, frame.height}, t.table);
  if (t.locked && lock_)
    Draw(dc, lock_, lock_->Bounds(), CentredOn(t.table, SizeOf(lock_)));
  if (!t.caption.empty())
    Utility::DrawOutlinedText(dc, fonts_.caption, platform::kTextCenter, t.caption,
                              colours_.caption, 0, CentredOn(t.table, {100, 20}));

  const std::vector<int>& sides = model.Layout().nicknameSides;
  const Size chair = model.ChairFrame();
  bool ownTable = false;
  for (const SeatInfo& s : t.seats) {
    const bool above = static_cast<size_t>(s.seat) < sides.size() && sides[s.seat] != 0;
    if (!s.occupied) {
      const int row = hoveredSeat_ == std::make_pair(index, s.seat) ? 1 : 0;
      Draw(dc, chair_,
           {s.seat * chair.width, row * chair.height, (s.seat + 1) * chair.width,
            (row + 1) * chair.height},
           s.seatRect);
      continue;
    }
    if (s.head >= 0 && !heads_.empty()) {
      const auto& head = heads_[static_cast<size_t>(s.head) % heads_.size()];
      const Rect r = s.seatRect;
      Draw(dc, head, head->Bounds(), {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
    }
    if (s.vip && vip_) {
      const Size v = SizeOf(vip_);
      const int y = above ? s.seatRect.bottom : s.seatRect.top;
      Draw(dc, vip_, vip_->Bounds(),
           {s.seatRect.right - v.width / 2, y - v.height / 2, s.seatRect.right + (v.width + 1) / 2,
            y + (v.height + 1) / 2});
    }
    if (s.state == 3 && status_)
      Draw(dc, status_, status_->Bounds(), s.statusRect);
    const std::string name = CTableModel::ShortNickname(s.nickname);
    const Size text = dc.MeasureText(name, fonts_.nickname);
    const int left = s.seatRect.left + (s.seatRect.Width() - text.width) / 2;
    const int top = above ? s.seatRect.top - text.height : s.seatRect.bottom;
    const Rect r{left, top, left + text.width, top + text.height};
    const platform::ColorRef colour = s.vip ? colours_.vipNickname : colours_.nickname;
    const unsigned format = platform::kTextCenter | platform::kTextWordBreak;
    if (s.key == model.OwnKey()) {
      ownTable = true;
      Utility::DrawOutlinedText(dc, fonts_.nickname, format, name, colour, colours_.ownOutline, r);
    } else {
      Utility::DrawShadowText(dc, fonts_.nickname, format, name, colour, r);
    }
  }

  const std::string number = t.name.empty() ? FormatString("- %d -", index + 1)
                                            : FormatString("- %d%s -", index + 1, t.name.c_str());
  const Size size = dc.MeasureText(number, fonts_.number);
  const int left = t.cell.left + (t.cell.Width() - size.width) / 2;
  Utility::DrawShadowText(dc, fonts_.number, platform::kTextCenter, number, colours_.tableNumber,
                          {left, t.cell.bottom - size.height, left + size.width, t.cell.bottom});
  if (ownTable)
    Utility::DrawRoundFrame(colours_.ownFrame, dc, t.cell.left + 18, t.cell.top + 1,
                            t.cell.right - 18, t.cell.bottom - 1);
}

void CTableRenderer::DrawJoinTable(DeviceContext& dc, const CTableModel& model,
                                   int32_t index) const {
  const TableCell& t = *model.Table(index);
  dc.FillRect(t.cell, colours_.background);
  const Size frame = model.TableFrame();
  const int picture = CTableModel::JoinModeTableFrame(index);
  if (picture >= 0)
    Draw(dc, table_, {picture * frame.width, 0, (picture + 1) * frame.width, frame.height},
         t.table);
  const std::string count = FormatString("%d/%d", t.OccupiedSeats(), t.seatCount);
  Utility::DrawOutlinedText(dc, fonts_.nickname, 0, count,
                            countsInCaptionColour_ ? colours_.caption : colours_.nickname, 0x0F0F0F,
                            t.count);
  const Size join = model.JoinFrame();
  const int cell = hoveredTable_ == index ? 1 : 0;
  Draw(dc, join_, {cell * join.width, 0, (cell + 1) * join.width, join.height}, t.join);
}

Rect CTableRenderer::NextWaitFrame(const CTableModel& model) {
  waitFrame_ = (waitFrame_ + 1) % kWaitFrames;
  return WaitRect(model);
}

Rect CTableRenderer::WaitRect(const CTableModel& model) const {
  if (!wait_)
    return {};
  const Size content = model.ContentSize();
  const int width = wait_->Width() / kWaitFrames, height = wait_->Height();
  const int left = (content.width - width) / 2, top = (content.height - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace lobby
