// The hot-games panel's rows without a window: one row per hot game class, ordered by class
// id, with its icon, name and quick-join button, and the button's states under the mouse.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/geometry.h"

namespace lobby {

struct HotGameItem {
  int32_t classId = 0;
  std::string name;
  int state = 0;  // 0 normal, 1 hover, 2 pressed
  platform::Rect row, icon, label, button;
};

class CHotGameRows {
 public:
  // Sizes of the row background, the icon and one button cell (0 x 0 for a missing picture).
  void SetPictureSizes(platform::Size item, platform::Size icon, platform::Size button);
  // Adds or replaces the row of the class and lays every row out again.
  void AddGame(int32_t classId, const std::string& name);
  const std::map<int32_t, HotGameItem>& Rows() const { return rows_; }

  // Mouse passes; each returns true when a button changed state. A release on a pressed or
  // normal button returns the class to open in `open`.
  bool OnMove(platform::Point p);
  bool OnDown(platform::Point p);
  bool OnUp(platform::Point p, std::optional<int32_t>* open);
  bool AnyHovered() const;

 private:
  void Layout();

  platform::Size item_, icon_, button_;
  std::map<int32_t, HotGameItem> rows_;
};

}  // namespace lobby
