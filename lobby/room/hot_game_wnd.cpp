/*
 * Shows the hot-game rows as a child window and passes mouse events to the row object, which holds
 * the layout and button states. Init must run first: it loads the skin, creates the window and
 * gives the rows their picture sizes, without which they have no layout. Mouse handlers repaint
 * only when a button changed state, and a release that opens a class posts its id to the main
 * window.
 */
#include "lobby/room/hot_game_wnd.h"

#include <optional>

#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"

namespace lobby {

using platform::Rect;

namespace {
platform::Size SizeOf(const Utility::Picture* p) {
  return p ? p->surface.GetSize() : platform::Size{};
}
}  // namespace

CHotGameWnd::CHotGameWnd() {
  SetBackground("bkg.png");
}

bool CHotGameWnd::Init(platform::Window* mainWnd, const std::string& skinFolder) {
  owner_ = mainWnd;
  SetSkinFolder(skinFolder);
  // The window is created only once; a repeated Init goes on to apply the new skin's sizes and
  // font.
  if (!IsCreated() && !CreateChild(mainWnd, Rect{}, 1002, "CHotGameWnd"))
    return false;
  if (const Utility::Picture* b = Background())
    SetSize(b->surface.GetSize());
  font_ = Utility::CreateFontFromSpec("微软雅黑,20,0");
  const platform::Size button = SizeOf(Skin("btn_quickjoin.png"));
  // The button picture is a strip of four equal cells, so one cell is a quarter of its width.
  rows_.SetPictureSizes(SizeOf(Skin("itembkg.png")), SizeOf(Skin("icon.png")),
                        {button.width / 4, button.height});
  return true;
}

void CHotGameWnd::AddGame(int32_t classId, const std::string& name) {
  rows_.AddGame(classId, name);
  // Repaints the whole panel, since a class with a lower id pushes the rows after it down.
  InvalidateAll(false);
}

void CHotGameWnd::OnPaintContent(platform::DeviceContext& dc) {
  const Utility::Picture* item = Skin("itembkg.png");
  const Utility::Picture* icon = Skin("icon.png");
  const Utility::Picture* button = Skin("btn_quickjoin.png");
  for (const auto& [id, r] : rows_.Rows()) {
    if (item)
      dc.DrawSurface(item->surface, item->Bounds(), r.row);
    if (icon)
      dc.DrawSurface(icon->surface, icon->Bounds(), r.icon);
    if (!r.name.empty())
      Utility::DrawOutlinedText(dc, font_, 0, r.name, 0xE1E1E1, 0x0F0F0F, r.label);
    if (button) {
      const int w = button->Width() / 4;
      // The state selects the cell: in a strip 400 wide, state 2 copies x 200 to 300. States run
      // from 0 to 2, so the fourth cell is not drawn.
      dc.DrawSurface(button->surface, Rect{r.state * w, 0, (r.state + 1) * w, button->Height()},
                     r.button);
    }
  }
}

void CHotGameWnd::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  if (rows_.OnMove(e.point))
    InvalidateAll(false);
}

void CHotGameWnd::OnLButtonDown(const platform::MouseEvent& e) {
  if (rows_.OnDown(e.point))
    InvalidateAll(false);
}

void CHotGameWnd::OnLButtonUp(const platform::MouseEvent& e) {
  std::optional<int32_t> open;
  if (rows_.OnUp(e.point, &open))
    InvalidateAll(false);
  // Posted rather than sent, so this handler finishes before the main window acts on it.
  if (open && owner_)
    platform::PostMessage(owner_->Handle(), WM_LOBBY_OPENGAME,
                          static_cast<platform::WParam>(*open));
}

bool CHotGameWnd::OnSetCursor(platform::Point) {
  // Only state 1 counts as hovered, so a button held down shows the arrow.
  platform::SetCursor(platform::Cursor::Standard(
      rows_.AnyHovered() ? platform::StandardCursor::kHand : platform::StandardCursor::kArrow));
  return true;
}

}  // namespace lobby
