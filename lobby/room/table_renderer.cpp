#include "lobby/room/table_renderer.h"

#include <algorithm>

#include "lobby/room/table_model.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::DeviceContext;
using platform::Rect;
using platform::Size;

namespace {

Size SizeOf(const Utility::PicturePtr& p) {
  return p ? p->surface.GetSize() : Size{};
}

// A rectangle of `size` centred on `r`.
Rect CentredOn(const Rect& r, Size size) {
  const int x = r.left + (r.Width() - size.width) / 2, y = r.top + (r.Height() - size.height) / 2;
  return {x, y, x + size.width, y + size.height};
}

void Draw(DeviceContext& dc, const Utility::PicturePtr& p, const Rect& source, const Rect& target) {
  if (p)
    dc.DrawSurface(p->surface, source, target);
}

}  // namespace

void CTableRenderer::LoadSkinPictures(const std::string& skinFolder, int headCount) {
  heads_.clear();
  for (int i = 0; i < headCount; ++i)
    if (auto head =
            Utility::LoadImageFile(FormatString("%s../../head/%d.png", skinFolder.c_str(), i)))
      heads_.push_back(std::move(head));
  vip_ = Utility::LoadImageFile(skinFolder + "vip.png");
}

void CTableRenderer::LoadRoom(const std::string& roomFolder, CTableModel& model) {
  table_ = Utility::LoadImageFile(roomFolder + "table.png");
  wait_ = Utility::LoadImageFile(roomFolder + "show.png");
  chair_ = Utility::LoadImageFile(roomFolder + "chair.png");
  status_ = Utility::LoadImageFile(roomFolder + "status.png");
  lock_ = Utility::LoadImageFile(roomFolder + "lock.png");
  join_ = Utility::LoadImageFile(roomFolder + "btn_join.png");
  model.SetLayout(RoomLayout::Read(roomFolder + "config.ini"),
                  {SizeOf(table_), SizeOf(chair_), SizeOf(status_), SizeOf(join_)});
}

void CTableRenderer::Rebuild(CTableModel& model, Size client) {
  const Size content = model.LayoutFor(client);
  buffer_.Resize(content.width, content.height);
  DeviceContext dc(buffer_);
  dc.FillRect(buffer_.Bounds(), colours_.background);
  if (model.Mode() == 0 || model.Mode() == 1) {
    waitFrame_ = 0;
    DrawWait(dc, waitFrame_);
  } else if (model.Mode() == 2) {
    for (int32_t i = 0; i < model.TableCount(); ++i)
      DrawSeatTable(dc, model, i);
  } else if (model.Mode() == 3) {
    for (int32_t i = 0; i < model.TableCount(); ++i)
      DrawJoinTable(dc, model, i, true);
  }
}

void CTableRenderer::DrawTable(const CTableModel& model, int32_t table) {
  if (buffer_.Width() == 0 || model.Columns() == 0)
    return;
  DeviceContext dc(buffer_);
  if (model.Mode() == 2) {
    if (model.Table(table))
      DrawSeatTable(dc, model, table);
  } else if (model.Mode() == 3) {
    for (int32_t i = 0; i < model.TableCount(); ++i)
      DrawJoinTable(dc, model, i, false);
  }
}

void CTableRenderer::DrawSeatTable(DeviceContext& dc, const CTableModel& model, int32_t index) {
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

void CTableRenderer::DrawJoinTable(DeviceContext& dc, const CTableModel& model, int32_t index,
                                   bool fromPaintAll) {
  const TableCell& t = *model.Table(index);
  dc.FillRect(t.cell, colours_.background);
  const Size frame = model.TableFrame();
  const int picture = CTableModel::JoinModeTableFrame(index);
  if (picture >= 0)
    Draw(dc, table_, {picture * frame.width, 0, (picture + 1) * frame.width, frame.height},
         t.table);
  const std::string count = FormatString("%d/%d", t.OccupiedSeats(), t.seatCount);
  Utility::DrawOutlinedText(dc, fonts_.nickname, 0, count,
                            fromPaintAll ? colours_.caption : colours_.nickname, 0x0F0F0F, t.count);
  const Size join = model.JoinFrame();
  const int cell = hoveredTable_ == index ? 1 : 0;
  Draw(dc, join_, {cell * join.width, 0, (cell + 1) * join.width, join.height}, t.join);
}

void CTableRenderer::DrawWaitFrame() {
  if (buffer_.Width() == 0)
    return;
  DeviceContext dc(buffer_);
  waitFrame_ = (waitFrame_ + 1) % kWaitFrames;
  DrawWait(dc, waitFrame_);
}

void CTableRenderer::DrawWait(DeviceContext& dc, int frame) {
  if (!wait_)
    return;
  const int width = wait_->Width() / kWaitFrames, height = wait_->Height();
  const int left = (buffer_.Width() - width) / 2, top = (buffer_.Height() - height) / 2;
  const Rect target{left, top, left + width, top + height};
  dc.FillRect(target, colours_.background);
  Draw(dc, wait_, {frame * width, 0, (frame + 1) * width, height}, target);
}

}  // namespace lobby
