// The save manager's folder tree: on the left of the main window, one title row per month
// folder and, under each open title, one item row per day folder. A click on a row tells
// the owner with WM_SAVEPATH_CLICK; a click on a title also opens or closes it.
//
// Rows keep ids from a counter that is never reset, so after Clear no new row is ever taken
// for the old hovered or selected one. Only the rows in sight are drawn; a vertical bar in
// the save manager's look takes a 14-pixel strip on the right when the rows do not fit.
//
// User-interface thread only.
#pragma once

#include <string>

#include "companions/stowkeep_prompts.h"
#include "controls/tree_view.h"
#include "platform/gfx/font.h"

namespace companions {

// One row, held by value.
struct PathItem {
  enum Kind { kTitle = 1, kItem = 2 };
  int id = -1;
  std::string text;  // the folder name shown
  int kind = kTitle;
  bool expanded = false;   // a title: open; an item: shown (a copy of its title's flag)
  std::string parentPath;  // an item: the full path of its month folder; a title: empty
  platform::Rect rect;     // content coordinates, from the last layout
  bool IsGroup() const { return kind == kTitle; }
};

struct SavePathSkin {
  std::string folder;  // GBK, ends with '/': icon.png, spread.png, scrollbar.png
  platform::ColorRef normalColor = 0;
  platform::ColorRef hoverColor = 0;
  platform::ColorRef selectedColor = 0;
  std::string titleFont;  // font specs
  platform::ColorRef titleColor = 0;
  std::string itemFont;
  platform::ColorRef itemColor = 0;
  int rowHeight = 25;
};

class CSavePathWnd : public controls::TreeView<PathItem> {
 public:
  explicit CSavePathWnd(IStowkeepPrompts& prompts) : prompts_(prompts) {}
  ~CSavePathWnd() override { Destroy(); }

  // A hidden child of `owner`, which hears the clicks.
  bool Create(platform::Window* owner, int id);
  void Init(const SavePathSkin& skin);

  // A new title; its id, or -1 when a title of that name exists. `redraw` repaints.
  int AddTitle(const std::string& name, bool expanded, bool redraw);
  // A new item at the end of the title's list; a title that does not exist is reported.
  void AddTitleItem(int titleId, const std::string& name, const std::string& parentPath,
                    bool redraw);
  // Opens or closes a title and shows or hides its items.
  void UpdateItem(int titleId, bool expanded);
  void Clear();
  // Lays the rows out again at the next paint and repaints (after a fill without redraw).
  void Rebuild() { Changed(true); }

  int SelectedId() const { return selectedId_; }

 protected:
  // A query, not a step: the folder tree's rows carry no button, so no point hits one.
  platform::Rect ButtonArea(const PathItem&) const override { return {}; }
  platform::ColorRef Background() const override { return skin_.normalColor; }
  void DrawRow(platform::DeviceContext& dc, const PathItem& row) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;

 private:
  void Select(int id);

  IStowkeepPrompts& prompts_;
  SavePathSkin skin_;
  platform::Font titleFont_;
  platform::Font itemFont_;
  Utility::PicturePtr icon_;
  int selectedId_ = -1;
};

}  // namespace companions
