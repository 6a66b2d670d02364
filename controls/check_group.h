// A windowless group of labelled check boxes inside an owner window, the twin of the button
// group. The picture is a grid of 4 x 2 cells: unchecked looks in row 0, checked in row 1,
// columns normal, hover, pressed, disabled.
//
// User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "controls/input_part.h"
#include "platform/geometry.h"
#include "platform/gfx/font.h"
#include "utility/draw/lazy_picture.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace controls {

// Item states: 0-3 unchecked normal, hover, pressed, disabled; 4-7 the same checked.
class ICheckGroupCallback {
 public:
  virtual ~ICheckGroupCallback() = default;
  virtual void OnCheckClick(int id, bool checked) = 0;
};

// Its mouse passes and drawing are those of an IInputPart; it keeps no hover id and has no
// leave pass, so it is never hot.
class ICheckGroup : public IInputPart {
 public:
  virtual void Init(platform::Window* owner, ICheckGroupCallback* callback,
                    const std::string& picture, platform::ColorRef textColor,
                    const platform::Font& font, bool outlined, platform::ColorRef outlineColor) = 0;
  virtual void SetSkin(const std::string& picture, platform::ColorRef textColor) = 0;
  virtual void AddItem(int id, const std::string& text, const platform::Rect& rect, bool checked,
                       bool visible) = 0;
  virtual void SetItemShowPos(int id, bool visible, int x, int y) = 0;
  virtual void SetItemPos(int id, int x, int y) = 0;
  virtual void ShowItem(int id, bool visible) = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual void SetCheck(int id, bool checked) = 0;
  virtual void EnableItem(int id, bool enabled) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual bool IsItemVisible(int id) const = 0;
  virtual bool IsItemEnabled(int id) const = 0;
  virtual platform::Rect GetItemRect(int id) const = 0;
};

std::unique_ptr<ICheckGroup> CreateCheckGroup();

class CCheckGroup : public ICheckGroup {
 public:
  void Init(platform::Window* owner, ICheckGroupCallback* callback, const std::string& picture,
            platform::ColorRef textColor, const platform::Font& font, bool outlined,
            platform::ColorRef outlineColor) override;
  void SetSkin(const std::string& picture, platform::ColorRef textColor) override;
  void AddItem(int id, const std::string& text, const platform::Rect& rect, bool checked,
               bool visible) override;
  bool OnMouseMove(platform::Point point) override;
  bool OnLButtonDown(platform::Point point) override;
  void OnLButtonUp(platform::Point point) override;
  void Draw(platform::DeviceContext& dc) override;
  void SetItemShowPos(int id, bool visible, int x, int y) override;
  void SetItemPos(int id, int x, int y) override;
  void ShowItem(int id, bool visible) override;
  void SetItemText(int id, const std::string& text) override;
  void SetCheck(int id, bool checked) override;
  void EnableItem(int id, bool enabled) override;
  bool IsChecked(int id) const override;
  bool IsItemVisible(int id) const override;
  bool IsItemEnabled(int id) const override;
  platform::Rect GetItemRect(int id) const override;

  int GetItemState(int id) const;
  platform::Size CellSize() const { return cell_; }
  // Where Draw puts the box and the label of an item (tests and hit areas).
  platform::Rect BoxRect(int id) const;
  platform::Rect TextRect(int id, platform::DeviceContext& dc) const;

 private:
  struct Item {
    bool visible = true;
    std::string text;
    platform::Rect rect;
    int state = 0;
  };
  Item* Find(int id);
  const Item* Find(int id) const;
  void Invalidate(const platform::Rect& rect);
  void LoadPicture(const std::string& path);
  // The hover pass's treatment of an item outside the point.
  void Unhover(Item& item);

  platform::Window* owner_ = nullptr;
  ICheckGroupCallback* callback_ = nullptr;
  Utility::LazyPicture picture_;  // decoded when first drawn
  platform::Size cell_;
  std::map<int, Item> items_;
  platform::Font font_;
  platform::ColorRef textColor_ = 0;
  bool outlined_ = false;
  platform::ColorRef outlineColor_ = 0;
};

}  // namespace controls
