// CRoomWnd2D: the 2-D table view inside the table view. A scrolling child window that has
// the table renderer paint the part of the content at its scroll offset (no picture of the
// whole room is kept), and turns clicks and hovers into WM_ROOMWND_SEATCLICK /
// WM_ROOMWND_SEATHOVER sent to its owner. The tables themselves are the CTableModel it
// holds, filled by the room's server messages. The wait timer runs only while the waiting
// animation of modes 0 and 1 can be seen.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "controls/motion_timer.h"
#include "controls/skin_window.h"
#include "lobby/room/table_model.h"
#include "lobby/room/table_renderer.h"
#include "lobby/room/tables_view.h"

namespace controls {
class CScrollWnd;
}

namespace lobby {

inline constexpr uint32_t WM_ROOMWND_SEATCLICK = 11028;
inline constexpr uint32_t WM_ROOMWND_SEATHOVER = 11029;
// Hover codes.
inline constexpr int32_t kHoverOnPlayer = 1, kHoverOff = 2;

// What a seat click carries (lParam points to it during the call).
struct SeatPosition {
  int32_t table = -1;
  int32_t seat = -1;
};

class CRoomWnd2D : public controls::CSkinWnd {
 public:
  static constexpr uint32_t kWaitTimer = 1001;
  static constexpr uint32_t kWaitMs = 200;
  static constexpr int kScrollBarWidth = 14;

  CRoomWnd2D();
  ~CRoomWnd2D() override;

  // A child of `owner` (the table view, which receives the notifications).
  bool Create(platform::Window* owner, int id);
  void Init(const std::string& skinFolder, int headCount, const TableColours& colours,
            TableFonts fonts);
  void ReloadSkin(const std::string& skinFolder, const TableColours& colours);

  // A new room: empty tables, not ready, the waiting animation runs.
  void SetRoom(int32_t tableCount, int32_t mode, int32_t roomId, int32_t seatsPerTable);
  // The pictures and layout of the room's game ("<program>games/<key>/room/").
  void LoadRoomConfig(const std::string& programFolder, const std::string& gameKey);
  void SetOwnKey(int64_t key) { model_.SetOwnKey(key); }

  CTableModel& Model() { return model_; }
  const CTableModel& Model() const { return model_; }
  int32_t RoomId() const { return model_.RoomId(); }
  void ClearRoomId() { model_.ClearRoomId(); }
  const std::string& GameKey() const { return gameKey_; }

  // After table data changed.
  void DrawTable(int32_t table);
  void Relayout();
  void ScrollToTable(int32_t level);
  int ScrollOffset() const { return scroll_; }
  const CTableRenderer& Renderer() const { return renderer_; }
  // Heads scaled ahead for a room's seats (the room list's warm-up).
  void TakeScaledHeads(ScaledHeads heads) { renderer_.TakeScaledHeads(std::move(heads)); }
  bool Waiting() const { return waitTimer_.Running(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  bool OnSetCursor(platform::Point client) override;
  void OnTimer(uint32_t id) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  platform::Point Content(platform::Point client) const { return {client.x, client.y + scroll_}; }
  void Notify(uint32_t id, platform::WParam code, const void* what);
  void EnsureLayout();
  // Has the part of the content in `area` (content coordinates) painted again.
  void InvalidateContent(const platform::Rect& area);

  platform::Window* owner_ = nullptr;
  CTableModel model_;
  CTableRenderer renderer_;
  std::unique_ptr<controls::CScrollWnd> scrollBar_;
  std::string gameKey_;
  platform::ColorRef background_ = 0;
  bool rebuild_ = true;
  int scroll_ = 0;
  controls::CMotionTimer waitTimer_;
};

}  // namespace lobby
