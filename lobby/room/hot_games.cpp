/*
 * Keeps the hot-game rows in a map ordered by class id, computes their rectangles and tracks each
 * button's state. Setting the picture sizes or adding a game lays the rows out again, so the two
 * may come in either order. The mouse passes visit each row and compare its state before and
 * after, which tells the caller whether to repaint.
 */
#include "lobby/room/hot_games.h"

namespace lobby {

using platform::Rect;

void CHotGameRows::SetPictureSizes(platform::Size item, platform::Size icon,
                                   platform::Size button) {
  item_ = item;
  icon_ = icon;
  button_ = button;
  Layout();
}

void CHotGameRows::AddGame(int32_t classId, const std::string& name) {
  // Creates the row if the class is new; an existing one keeps its button state and only changes
  // its name.
  HotGameItem& row = rows_[classId];
  row.classId = classId;
  row.name = name;
  Layout();
}

void CHotGameRows::Layout() {
  if (item_.width == 0 || item_.height == 0)
    return;  // without the row picture rows stay empty: nothing drawn, nothing hit
  int y = 1;
  for (auto& [id, r] : rows_) {
    const int h = item_.height;
    r.row = {0, y, item_.width, y + h};
    if (icon_.width > 0) {
      // Centres the icon vertically: a row 40 high with an icon 24 high leaves 8 above it.
      const int top = y + (h - icon_.height) / 2;
      r.icon = {10, top, 10 + icon_.width, top + icon_.height};
    }
    r.label = {35, y + 5, 155, y + 25};
    if (button_.width > 0) {
      const int left = item_.width - button_.width - 2;
      const int top = y + (h - button_.height) / 2 + 1;
      r.button = {left, top, left + button_.width, top + button_.height};
    }
    y += h;
  }
}

bool CHotGameRows::OnMove(platform::Point p) {
  bool changed = false;
  for (auto& [id, r] : rows_) {
    const int before = r.state;
    if (r.row.Contains(p) && r.button.Contains(p)) {
      // Only a normal button becomes hovered, so a pressed one stays pressed while the mouse moves
      // within it. Leaving resets it, and coming back makes it hovered, so a release then opens
      // nothing.
      if (r.state == 0)
        r.state = 1;
    } else if (r.state != 0) {
      r.state = 0;
    }
    changed |= r.state != before;
  }
  return changed;
}

bool CHotGameRows::OnDown(platform::Point p) {
  bool changed = false;
  for (auto& [id, r] : rows_) {
    const int before = r.state;
    // Resets the other buttons too, so at most the one under the mouse is pressed.
    r.state = r.button.Contains(p) ? 2 : 0;
    changed |= r.state != before;
  }
  return changed;
}

bool CHotGameRows::OnUp(platform::Point p, std::optional<int32_t>* open) {
  bool changed = false;
  for (auto& [id, r] : rows_) {
    const int before = r.state;
    if (r.button.Contains(p)) {
      // A button that was only hovered opens nothing.
      if (r.state == 0 || r.state == 2) {
        if (open)
          *open = id;
      }
      // The mouse is still over the button, so it returns to hovered, not normal.
      r.state = 1;
    } else {
      r.state = 0;
    }
    changed |= r.state != before;
  }
  return changed;
}

bool CHotGameRows::AnyHovered() const {
  for (const auto& [id, r] : rows_)
    if (r.state == 1)
      return true;
  return false;
}

}  // namespace lobby
