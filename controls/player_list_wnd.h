// The player list view: a fixed header picture over rows of column texts, a VIP badge in
// the first column, vertical and horizontal scroll bars, hover and selection highlights.
// Rows are keyed by the 64-bit player key (area id in the high half, user id in the low
// half) and shown in an order the view computes at every rebuild: the pinned player first,
// then by the first column, highest first (in match mode: the pinned player's group first,
// then by the third column, lowest first). Only the rows in sight are painted, so lists of
// thousands of players scroll at once.
//
// The owner hears of clicks, hovering and leaving with WM_PLAYERLIST_NOTIFY (sent).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/scroll_wnd.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"
#include "utility/draw/lazy_picture.h"

namespace controls {

// The player key: area id in the high half, user id in the low half; 0 is "none".
using PlayerKey = uint64_t;
inline PlayerKey MakePlayerKey(int32_t areaId, int32_t userId) {
  return (uint64_t(uint32_t(areaId)) << 32) | uint32_t(userId);
}
// The key as the notice carries it: two int32, the low half (user id) first.
struct PlayerKeyHalves {
  int32_t low = 0;
  int32_t high = 0;
};

// lparam of WM_PLAYERLIST_NOTIFY.
enum PlayerListEvent : int {
  kPlayerLeftClick = 1,
  kPlayerRightClick = 2,
  kPlayerDoubleClick = 3,
  kPlayerHover = 4,     // the mouse rested on the hot row
  kPlayerEntered = 5,   // the mouse moved onto another row
  kPlayerLeftRows = 6,  // the mouse left the rows; the key is the pinned one
};

struct PlayerListSkin {
  bool matchMode = false;
  platform::ColorRef background = 0;
  platform::ColorRef hoverBackground = 0;
  platform::ColorRef selectedBackground = 0;
  platform::Font font;
  platform::ColorRef textColor = 0;
  platform::ColorRef vipTextColor = 0;
  std::string columnWidths;  // decimal widths separated by ","
  std::string headerPicture;
  std::string secondPicture;  // kept with the skin, not drawn
  std::string vipPicture;     // cell n - 1 for VIP level n
  std::string scrollPicture;
  int32_t rowHeight = 20;
  int32_t secondColumns = 1;
  int32_t vipColumns = 1;
};

struct PlayerListRow {
  int32_t group = 0;
  platform::Rect rect;  // in the list's content (back-buffer) coordinates, set at layout
  std::vector<std::string> texts;
};

class CPlayerListWnd : public platform::Window {
 public:
  static constexpr int kBarWidth = 14;
  // Rows and columns the view takes at most.
  static constexpr size_t kMaxRows = 20000;
  static constexpr size_t kMaxColumns = 32;

  CPlayerListWnd() = default;
  ~CPlayerListWnd() override { Destroy(); }

  // A hidden child of the owner at (0, 0, 100, 100); the owner hears the notices.
  bool Create(platform::Window* owner, int id);
  void InitSkin(const PlayerListSkin& skin);
  // New pictures and colours; font, columns, row height and match mode stay.
  void ReloadSkin(const PlayerListSkin& skin);

  // Adds or replaces the row of a key (0 is no key); texts are cut or padded to the columns.
  void AddPlayer(PlayerKey key, int group, bool repaint, const std::vector<std::string>& texts);
  // Replaces the texts of an existing row as they are.
  void UpdatePlayer(PlayerKey key, bool redraw, const std::vector<std::string>& texts);
  void RemovePlayer(PlayerKey key);
  void Clear();
  void SetPinnedKey(PlayerKey key) { pinnedKey_ = key; }
  // The second column as a number.
  void SetColumnNumber(PlayerKey key, int number);
  int GetColumnNumber(PlayerKey key) const;
  std::vector<std::string> GetTexts(PlayerKey key) const;
  // Selects the first row (by key) whose second column is the text, else the first that
  // contains it, and scrolls it to the top.
  void FindPlayer(const std::string& text);

  // A name as the name column shows it: 13 bytes or more are cut to 10 bytes on whole
  // characters and given an ellipsis.
  static std::string ShortName(const std::string& name);

  PlayerKey HotKey() const { return hotKey_; }
  PlayerKey SelectedKey() const { return selectedKey_; }
  PlayerKey PinnedKey() const { return pinnedKey_; }
  const PlayerListSkin& Skin() const { return skin_; }
  size_t RowCount() const { return rows_.size(); }
  // Keys in display order (after laying out what changed).
  std::vector<PlayerKey> Order();
  // The key of the row under a client point, 0 for none.
  PlayerKey HitTest(platform::Point client);
  int VerticalOffset() const { return vOffset_; }
  int HorizontalOffset() const { return hOffset_; }
  platform::Size ContentSize() const { return content_; }
  const CScrollWnd& VerticalBar() const { return vBar_; }
  const CScrollWnd& HorizontalBar() const { return hBar_; }
  // Lays out what changed (sorting the rows) now rather than at the next paint.
  void LayOutIfNeeded();

 protected:
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size) override {
    rebuild_ = true;
    wholeInvalid_ = false;
  }
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnRButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  void OnKillFocus(platform::WindowHandle next) override;
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void LoadPictures(const PlayerListSkin& skin, bool onlyPresent);
  void Changed();
  int HeaderHeight() const { return header_.Size().height; }
  int RowsHeight() const;
  void ClampOffsets();
  void DrawRow(platform::DeviceContext& dc, PlayerKey key, const PlayerListRow& row);
  void RedrawRow(PlayerKey key);
  void Click(const platform::MouseEvent& e, PlayerListEvent event, bool focus);
  void Notify(PlayerKey key, PlayerListEvent event);

  platform::Window* owner_ = nullptr;
  PlayerListSkin skin_;
  // Decoded when first drawn: a list built in a hidden window decodes nothing.
  Utility::LazyPicture header_;
  Utility::LazyPicture second_;
  Utility::LazyPicture vip_;
  std::vector<int> widths_;
  std::map<PlayerKey, PlayerListRow> rows_;
  std::vector<PlayerKey> order_;
  bool rebuild_ = true;
  // The whole list waits for its paint: a room's players added one by one invalidate it once.
  bool wholeInvalid_ = false;
  platform::Size content_;
  bool vNeeded_ = false;
  bool hNeeded_ = false;
  CScrollWnd vBar_;
  CScrollWnd hBar_;
  int vOffset_ = 0;
  int hOffset_ = 0;
  PlayerKey hotKey_ = 0;
  PlayerKey selectedKey_ = 0;
  PlayerKey pinnedKey_ = 0;
};

}  // namespace controls
