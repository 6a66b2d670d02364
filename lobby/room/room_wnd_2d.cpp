/*
 * Shows a room's tables in a scrolling child window and reports hovers and clicks on them to the
 * owner as messages. The model holds the room, its content size and the hit tests, the renderer
 * lays the tables out and paints them, and the window joins the two with a scroll offset, a scroll
 * bar and an animation timer. Changes to the room, skin or size only mark the layout stale; it is
 * rebuilt once, at the next paint or timer tick.
 */
#include "lobby/room/room_wnd_2d.h"

#include "controls/control_messages.h"
#include "controls/scroll_wnd.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace lobby {

using platform::Point;
using platform::Rect;

CRoomWnd2D::CRoomWnd2D() : waitTimer_(*this, kWaitTimer, kWaitMs) {}
CRoomWnd2D::~CRoomWnd2D() = default;

// The owner is kept as a plain pointer and gets the messages later, so it must outlive this
// window's use of it.
bool CRoomWnd2D::Create(platform::Window* owner, int id) {
  owner_ = owner;
  return CreateChild(owner, Rect{0, 0, 100, 100}, id, "CRoomWnd2D");
}

void CRoomWnd2D::Init(const std::string& skinFolder, int headCount, const TableColours& colours,
                      TableFonts fonts) {
  SetSkinFolder(skinFolder);
  background_ = colours.background;
  SetFillColor(background_);
  renderer_.SetColours(colours);
  renderer_.SetFonts(std::move(fonts));
  renderer_.LoadSkinPictures(skinFolder, headCount);
  scrollBar_ = std::make_unique<controls::CScrollWnd>();
  scrollBar_->Create(this, 1);
  scrollBar_->Init(background_, skinFolder + "../common/scrollbar.png",
                   controls::CScrollWnd::kVertical, 50);
}

void CRoomWnd2D::ReloadSkin(const std::string& skinFolder, const TableColours& colours) {
  // Heads, the VIP badge, fonts and the room's pictures stay; only the colours and the
  // scroll bar change (`skinFolder` is the skin root's folder here).
  background_ = colours.background;
  SetFillColor(background_);
  renderer_.SetColours(colours);
  // Before Init there is no bar to reskin.
  if (scrollBar_)
    scrollBar_->SetSkin(background_, skinFolder + "common/scrollbar.png");
  Relayout();
}

void CRoomWnd2D::SetRoom(int32_t tableCount, int32_t mode, int32_t roomId, int32_t seatsPerTable) {
  model_.SetRoom(tableCount, mode, roomId, seatsPerTable);
  scroll_ = 0;
  // The hovered seat and table are numbers in the previous room, so they are cleared along with
  // the scroll offset.
  renderer_.SetHoveredSeat(-1, -1);
  renderer_.SetHoveredTable(-1);
  // The wait timer starts again from now; only the waiting modes animate.
  waitTimer_.Stop();
  if (mode == 0 || mode == 1)
    waitTimer_.Start();
  Relayout();
}

void CRoomWnd2D::LoadRoomConfig(const std::string& programFolder, const std::string& gameKey) {
  gameKey_ = gameKey;
  renderer_.LoadRoom(GameRoomFolder(programFolder, gameKey), model_);
  Relayout();
}

// Cheap to call several times in a row: the flag is set again, and the layout still runs only
// once.
void CRoomWnd2D::Relayout() {
  rebuild_ = true;
  InvalidateAll(false);
}

void CRoomWnd2D::EnsureLayout() {
  if (!rebuild_)
    return;
  rebuild_ = false;
  renderer_.Layout(model_, GetSize());
}

// Takes content coordinates and invalidates the client area they show at: with scroll_ at 200, a
// table at height 500 is repainted at 300. An empty area does nothing.
void CRoomWnd2D::InvalidateContent(const Rect& area) {
  if (!area.IsEmpty())
    Invalidate(area.Translated(0, -scroll_), false);
}

void CRoomWnd2D::DrawTable(int32_t table) {
  if (rebuild_)
    return;  // the next paint lays out and draws every visible table anyway
  InvalidateContent(renderer_.TableChanged(model_, table));
}

void CRoomWnd2D::OnPaintContent(platform::DeviceContext& dc) {
  waitTimer_.Painted();
  EnsureLayout();
  const platform::Size client = GetSize();
  const platform::Size content = model_.ContentSize();
  // The bar takes its strip only when the content is taller than the window: content of 600 in a
  // window of 600 keeps the full width, 601 does not.
  const int visibleWidth =
      content.height > client.height ? client.width - kScrollBarWidth : client.width;
  // The content or the window may have shrunk since the last scroll, so the offset is clamped
  // again, after the layout has settled the content's height.
  scroll_ = model_.ClampScroll(scroll_, client.height);
  // The content from the scroll offset down, only where the window is painted.
  dc.Save();
  // The clip is set in client coordinates, so it must come before the origin moves. ClipBounds,
  // read after the move, then gives the painted part in content coordinates.
  dc.ClipRect({0, 0, visibleWidth, client.height});
  const Point origin = dc.ViewportOrigin();
  dc.SetViewportOrigin({origin.x, origin.y - scroll_});
  renderer_.Paint(dc, model_, dc.ClipBounds());
  dc.Restore();
  if (scrollBar_)
    scrollBar_->Place(content.height, scroll_, client.width - kScrollBarWidth, 0, client.width,
                      client.height);
}

void CRoomWnd2D::OnSize(platform::Size size) {
  CSkinWnd::OnSize(size);
  rebuild_ = true;
}

// `what` points at a caller's local and is valid only during the call. The message must therefore
// be sent, not posted, and a receiver that needs the value later has to copy it.
void CRoomWnd2D::Notify(uint32_t id, platform::WParam code, const void* what) {
  if (owner_)
    platform::SendMessage(owner_->Handle(), id, code, reinterpret_cast<platform::LParam>(what));
}

void CRoomWnd2D::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  bool onPlayer = false;
  if (model_.Ready() && model_.Mode() == 3) {
    const auto hit = model_.HitTestTable(Content(e.point));
    const int32_t table = hit.value_or(-1);
    if (table != renderer_.HoveredTable()) {
      renderer_.SetHoveredTable(table);
      DrawTable(table);
    }
  } else if (model_.Ready() && model_.Mode() == 2) {
    const auto hit = model_.HitTestSeat(Content(e.point));
    const auto before = renderer_.HoveredSeat();
    const auto now = hit.value_or(std::make_pair(-1, -1));
    if (now != before) {
      renderer_.SetHoveredSeat(now.first, now.second);
      // Both the table left and the table entered are redrawn, but a move within one table draws
      // it once: from (4,1) to (4,2) only table 4, from (4,1) to no seat also table 4.
      if (before.first >= 0)
        DrawTable(before.first);
      if (now.first >= 0 && now.first != before.first)
        DrawTable(now.first);
    }
    if (hit) {
      const TableCell* t = model_.Table(hit->first);
      onPlayer = t->seats[static_cast<size_t>(hit->second)].occupied;
      if (onPlayer)
        TrackMouseHover(kDefaultHoverMs);
    }
  }
  // Sent on each move that is not over an occupied seat, in the other modes too, so the owner must
  // accept it repeatedly.
  if (!onPlayer)
    Notify(WM_ROOMWND_SEATHOVER, kHoverOff, nullptr);
}

// The seat is hit-tested again, since it may have emptied or scrolled away after the hover was
// requested.
void CRoomWnd2D::OnMouseHover(const platform::MouseEvent& e) {
  if (!model_.Ready() || model_.Mode() != 2)
    return;
  const auto hit = model_.HitTestSeat(Content(e.point));
  if (!hit)
    return;
  const SeatInfo& s = model_.Table(hit->first)->seats[static_cast<size_t>(hit->second)];
  if (s.occupied) {
    const int64_t key = s.key;
    Notify(WM_ROOMWND_SEATHOVER, kHoverOnPlayer, &key);
  }
}

void CRoomWnd2D::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  // The view takes the keyboard with its click, before the click's answer: a dialog or a
  // notice the click opens takes it next (the table password is typed at once).
  SetFocus();
  if (const auto click = model_.Click(Content(e.point))) {
    // A table click carries the table number itself in the last parameter, while the other clicks
    // carry a pointer to a SeatPosition. The receiver must check the code before reading it.
    if (click->code == kClickTable) {
      if (owner_)
        platform::SendMessage(owner_->Handle(), WM_ROOMWND_SEATCLICK, kClickTable, click->table);
    } else {
      const SeatPosition at{click->table, click->seat};
      Notify(WM_ROOMWND_SEATCLICK, static_cast<platform::WParam>(click->code), &at);
    }
  }
}

bool CRoomWnd2D::OnMouseWheel(const platform::MouseEvent&, int delta) {
  if (delta == 0 || !scrollBar_)
    return false;
  // Only the wheel's direction counts, so a large delta still moves one step. The offset itself
  // changes when the bar's position message reaches OnMessage.
  scrollBar_->OnWheel(delta > 0 ? 0 : 1, 1);
  return true;
}

bool CRoomWnd2D::OnSetCursor(Point client) {
  const bool hot = (model_.Mode() == 2 && model_.HitTestSeat(Content(client))) ||
                   (model_.Mode() == 3 && model_.HitTestTable(Content(client)));
  platform::SetCursor(platform::Cursor::Standard(hot ? platform::StandardCursor::kHand
                                                     : platform::StandardCursor::kArrow));
  return true;
}

void CRoomWnd2D::OnTimer(uint32_t id) {
  if (!waitTimer_.Tick(id))
    return;
  // A tick can come before the paint that follows a change, and the frame's area depends on the
  // current layout.
  EnsureLayout();
  InvalidateContent(renderer_.NextWaitFrame(model_));
}

platform::LResult CRoomWnd2D::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == controls::WM_SCROLLWND_POS && w == controls::CScrollWnd::kVertical) {
    scroll_ = model_.ClampScroll(static_cast<int>(l), GetSize().height);
    InvalidateAll(false);
  }
  return 0;
}

void CRoomWnd2D::ScrollToTable(int32_t level) {
  // When the model gives no offset for the level, the view stays where it is.
  if (const auto offset = model_.ScrollOffsetForLevel(level, GetSize().height)) {
    scroll_ = *offset;
    InvalidateAll(false);
  }
}

}  // namespace lobby
