// A list of GBK text rows, drawn in its owner's font and colours, the row under the mouse
// highlighted. Used as the drop-down list of a combo box: a top-level pop-up that does not
// take the activation, shown under its owner control (ShowBelow) and hidden after a choice.
// A click on a row calls onChoose(index). The wheel scrolls when there are more rows than
// fit. User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/ui/window.h"

namespace platform {

class ListBox : public Window {
 public:
  ListBox() = default;
  ~ListBox() override { Destroy(); }

  // A hidden pop-up owned by `owner`'s top-level window.
  bool CreatePopup(Window* owner);

  int AddString(const std::string& gbk);  // returns the new row's index
  void ResetContent();
  int GetCount() const { return int(items_.size()); }
  const std::string& GetText(int index) const;  // empty for a bad index
  // -1 for none.
  void SetCurSel(int index);
  int GetCurSel() const { return selected_; }
  int HotItem() const { return hot_; }
  int TopIndex() const { return top_; }

  void SetFont(const Font& font);
  void SetColors(ColorRef text, ColorRef background, ColorRef highlight, ColorRef highlightText);
  int ItemHeight();
  // Shows the list under `screenRect` (as wide as it), at most `maxRows` rows high; above it
  // when there is no room below on the screen.
  void ShowBelow(const Rect& screenRect, int maxRows = 8);
  // The row at a client point, -1 for none.
  int RowAt(Point client);

  std::function<void(int index)> onChoose;

 protected:
  bool OnEraseBackground(DeviceContext&) override { return true; }
  void OnPaint(DeviceContext& dc) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnLButtonUp(const MouseEvent& e) override;
  bool OnMouseWheel(const MouseEvent& e, int delta) override;
  void OnMouseLeave() override;

 private:
  void ScrollTo(int top);

  std::vector<std::string> items_;
  int selected_ = -1;
  int hot_ = -1;
  int top_ = 0;
  Font font_;
  ColorRef text_ = 0;
  ColorRef background_ = MakeRgb(255, 255, 255);
  ColorRef highlight_ = MakeRgb(0, 120, 215);
  ColorRef highlightText_ = MakeRgb(255, 255, 255);
  bool tracking_ = false;
};

}  // namespace platform
