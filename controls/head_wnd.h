// The avatar grid: the player avatars as a grid of framed cells with a vertical scroll bar;
// one avatar selected, the one under the mouse hot. A click on another avatar selects it and
// tells the owner with WM_HEADWND_CLICK (sent) and a copy of its HeadItem.
//
// Pictures: "headbkg.png" from the skin folder (three frames side by side: normal, hot,
// selected; a cell is a frame plus 5 pixels each way) and "scrollbar.png"; the avatars come
// from the source the owner gives (the lobby's avatar cache).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "controls/scrolled_view.h"
#include "utility/draw/picture_cache.h"

namespace controls {

struct HeadItem {
  int32_t id = 0;
  const Utility::Picture* picture = nullptr;  // the avatar, not owned
  platform::Rect rect;                        // the cell, content coordinates
};

class CHeadWnd : public ScrolledView {
 public:
  // The avatar picture of a number, or null; the pictures stay the source's.
  using HeadSource = std::function<const Utility::Picture*(int)>;
  static constexpr int kControlId = 1015;
  // Avatars the grid takes at most.
  static constexpr int kMaxHeads = 1024;

  CHeadWnd() = default;
  ~CHeadWnd() override { Destroy(); }

  // A hidden child of the owner, control id 1015, at (0, 0, 100, 100).
  bool Create(platform::Window* owner);
  // Avatars 0 .. count - 1 from `heads`.
  void InitSkin(const std::string& folder, platform::ColorRef background, int count,
                const HeadSource& heads);
  void ReloadSkin(const std::string& folder, platform::ColorRef background);
  // Marks an avatar selected (no notice); an id without an avatar just clears the look.
  void SelectHead(int id);

  int SelectedId() const { return selectedId_; }
  int HotId() const { return hotId_; }
  platform::Size CellSize() const { return cell_; }
  int Columns() const;
  // The avatar whose cell holds a content point, or null.
  const HeadItem* ItemAt(platform::Point content) const;
  const std::map<int, HeadItem>& Items() const { return items_; }

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size) override { rebuild_ = true; }
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnLButtonUp(const platform::MouseEvent& e) override;

 private:
  void LayOutIfNeeded();
  void DrawItem(platform::DeviceContext& dc, const HeadItem& item);
  void RedrawItem(int id);

  std::string folder_;
  platform::ColorRef background_ = 0;
  Utility::SharedPicture frame_;
  platform::Size cell_;
  std::map<int, HeadItem> items_;
  int selectedId_ = -1;
  int hotId_ = -1;
  bool rebuild_ = true;
};

}  // namespace controls
