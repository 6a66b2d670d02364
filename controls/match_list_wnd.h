// The match list view: the room window's tree of groups ("普通坐桌房间", "防作弊房间", the
// match kinds) holding one row per room or match: a kind icon, up to three texts separated
// by '#', an optional activity picture of the game, and a status button. Clicks on items go
// to the owner as WM_LIST_ITEMCLICK (sent) with a copy of the row. Top-level rows are kept
// sorted: items with a positive item id first (by item id, then room id), then the groups by
// group kind.
//
// Pictures from the skin folder: "matchlist_icon.png" (4 columns, column kind - 1),
// "matchlist_spread.png" (collapsed and expanded halves), "matchlist_status.png" (8 columns
// by 2 rows: status index, hot button), "line.png" (the separator under each row), and
// "..\common\scrollbar.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/tree_view.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture_cache.h"

namespace controls {

struct MatchListItem {
  int32_t id = 0;
  std::string text;  // group name; for items the '#'-separated texts
  int32_t kind = 0;  // 0 group; 1 full-start match, 2 timed match, 3 table room, 4 anti-cheat
  bool expanded = false;
  int32_t statusIndex = 0;  // items: column of the status picture
  int32_t firstKey = 0;     // items: the match item id; sort key
  int32_t secondKey = 0;    // items: the room id; the key of the searches
  int32_t groupKind = 0;    // groups: sort key among the top-level groups
  bool highlight = false;
  platform::Rect rect;     // content coordinates, set at layout
  int32_t displayRow = 0;  // position among the shown rows, set at layout
  bool activity = false;   // items: draw the game's activity picture
  std::string gameKey;     // items: the game's folder name

  bool IsGroup() const { return kind == 0; }
};

struct MatchListSkin {
  std::string folder;  // GBK, with a trailing separator
  platform::ColorRef oddColor = 0;
  platform::ColorRef evenColor = 0;
  platform::ColorRef selectedColor = 0;  // the hover row
  platform::Font groupFont;
  platform::ColorRef groupTextColor = 0;
  platform::Font itemFont;
  platform::ColorRef itemTextColor = 0;
  platform::ColorRef highlightColor = 0;
  platform::ColorRef tagColor1 = 0;  // "[空闲]", "[良好]" and the third text of matches
  platform::ColorRef tagColor2 = 0;  // "[拥挤]"
  platform::ColorRef tagColor3 = 0;  // "[繁忙]", "[爆满]"
  int32_t rowHeight = 20;
};

class CMatchListWnd : public TreeView<MatchListItem> {
 public:
  static constexpr int kControlId = 1088;
  // Top-level rows the view keeps at most (the sort of the top rows compares every pair).
  static constexpr size_t kMaxTopRows = 256;

  CMatchListWnd() = default;
  ~CMatchListWnd() override { Destroy(); }

  // A hidden child of the owner, control id 1088, at (0, 0, 100, 100).
  bool Create(platform::Window* owner);
  void InitSkin(const MatchListSkin& skin);
  // New pictures and colours; fonts and row height stay.
  void ReloadSkin(const MatchListSkin& skin);

  // The path holds the enclosing groups' names and, last, the new row's name or text.
  void AddGroup(int groupKind, bool highlight, bool expanded, bool repaint, const Path& path);
  void AddItem(int kind, int firstKey, int secondKey, int statusIndex, bool highlight, bool repaint,
               bool activity, const std::string& gameKey, const Path& path);
  void RemoveItem(int secondKey);
  void SetStatus(int secondKey, int statusIndex);
  void SetItemText(int secondKey, const std::string& text);
  std::string GetGroupName(int secondKey);
  void Clear();

  int ButtonHotId() const { return buttonHotId_; }

 protected:
  platform::ColorRef Background() const override { return skin_.oddColor; }
  void OnLaidOut(MatchListItem& row, int index) override { row.displayRow = index; }
  void DrawRow(platform::DeviceContext& dc, const MatchListItem& row) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  bool OnSetCursor(platform::Point client) override;
  platform::Rect ButtonArea(const MatchListItem& row) const override;
  void OnHoverCleared() override { buttonHotId_ = -1; }

 private:
  MatchListItem* FindItem(int secondKey);
  void AddRow(const Path& path, const MatchListItem& row, bool repaint);
  void SortTop();
  void LoadPictures(bool onlyPresent);
  platform::Size StatusCell() const;
  platform::ColorRef TagColor(const MatchListItem& row, const std::string& tag) const;
  const Utility::Picture* ActivityPicture(const std::string& gameKey);

  MatchListSkin skin_;
  Utility::SharedPicture icon_;
  Utility::SharedPicture status_;
  Utility::SharedPicture line_;
  // Activity pictures by game key, loaded once (null for a game without one).
  std::map<std::string, Utility::SharedPicture> activity_;
  int clickedId_ = -1;
  int buttonHotId_ = -1;
};

}  // namespace controls
