/*
 * Fills, draws and runs the mouse for a tree of group and item rows. Additions go through AddRow
 * into the tree, which sets the row's id and text, and a new top-level row brings on a sort. Later
 * edits find their item by secondKey and end in Changed when there is one. DrawRow paints from
 * hoverId_ and buttonHotId_, the state that mouse moves leave behind, and a release opens or
 * closes a group or reports an item. InitSkin comes first, since a row whose pictures are missing
 * is not drawn.
 */
#include "controls/match_list_wnd.h"

#include <utility>

#include "controls/control_messages.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace controls {

namespace {
constexpr int kStatusColumns = 8;
constexpr int kStatusRows = 2;
using Added = ListTree<MatchListItem>::Added;
}  // namespace

bool CMatchListWnd::Create(platform::Window* owner) {
  return CreateView(owner, kControlId, false, "CMatchListWnd");
}

// With onlyPresent, a picture that is null now stays null and the others are read again. Paths are
// built from skin_.folder, so skin_ must hold the new skin before the call. The activity pictures
// are dropped because they came from the earlier folder.
void CMatchListWnd::LoadPictures(bool onlyPresent) {
  auto load = [&](Utility::SharedPicture& picture, const char* name) {
    if (!onlyPresent || picture)
      picture = Utility::LoadSharedPicture(skin_.folder + name);
  };
  load(icon_, "matchlist_icon.png");
  load(spread_, "matchlist_spread.png");
  load(status_, "matchlist_status.png");
  activity_.clear();
}

void CMatchListWnd::InitSkin(const MatchListSkin& skin) {
  skin_ = skin;
  LoadPictures(false);
  line_ = Utility::LoadSharedPicture(skin.folder + "line.png");
  rowHeight_ = skin.rowHeight;
  SetWheelAmount(4);
  CreateBar(kBarBackground, skin.folder + "../common/scrollbar.png", 4 * skin.rowHeight);
  Changed(true);
}

void CMatchListWnd::ReloadSkin(const MatchListSkin& skin) {
  const MatchListSkin old = skin_;
  skin_ = skin;
  // The old fonts and row height go back over the new skin: rowHeight_ is not set again here, and
  // skin_.rowHeight has to keep agreeing with it.
  skin_.groupFont = old.groupFont;
  skin_.itemFont = old.itemFont;
  skin_.rowHeight = old.rowHeight;
  LoadPictures(true);
  SetBarSkin(skin.oddColor, skin.folder + "../common/scrollbar.png");
  Changed(true);
}

// ---- rows -----------------------------------------------------------------------------

void CMatchListWnd::SortTop() {
  // Every pair is compared, the later row moving up when it must come first: positive item
  // ids first (by item id, then room id), then the rows of item id 0 by group kind.
  auto& top = tree_.Top();
  // Rows with firstKey 0, 5, 3 become 5, 0, 3, then 3, 0, 5, and in the next pass 3, 5, 0.
  // Children hang on a row's id, so a swap moves the row and its subtree stays attached. A pair
  // with a negative key is not swapped.
  for (size_t i = 0; i < top.size(); ++i)
    for (size_t j = i + 1; j < top.size(); ++j) {
      const int a = top[i].firstKey, b = top[j].firstKey;
      bool swap = false;
      if (a == 0 && b == 0)
        swap = top[i].groupKind > top[j].groupKind;
      else if (a == 0 && b > 0)
        swap = true;
      else if (a > 0 && b > 0)
        swap = a > b || (a == b && top[i].secondKey > top[j].secondKey);
      if (swap)
        std::swap(top[i], top[j]);
    }
}

void CMatchListWnd::AddGroup(int groupKind, bool highlight, bool expanded, bool repaint,
                             const Path& path) {
  MatchListItem row;
  row.kind = 0;
  row.groupKind = groupKind;
  row.highlight = highlight;
  row.expanded = expanded;
  AddRow(path, row, repaint);
}

// The limit of top rows counts for a path of one name; deeper rows meet only the tree's own limit.
// Changed gets true just for a row inside a group with repaint set; a top-level row passes false
// whatever repaint says.
void CMatchListWnd::AddRow(const Path& path, const MatchListItem& row, bool repaint) {
  if (path.size() == 1 && tree_.Top().size() >= kMaxTopRows)
    return;
  const Added added = tree_.Add(path, row);
  if (added == Added::kTop)
    SortTop();
  if (added != Added::kNothing)
    Changed(added == Added::kInside && repaint);
}

void CMatchListWnd::AddItem(int kind, int firstKey, int secondKey, int statusIndex, bool highlight,
                            bool repaint, bool activity, const std::string& gameKey,
                            const Path& path) {
  MatchListItem row;
  row.kind = kind;
  row.firstKey = firstKey;
  row.secondKey = secondKey;
  row.statusIndex = statusIndex;
  row.highlight = highlight;
  row.activity = activity;
  row.gameKey = gameKey;
  AddRow(path, row, repaint);
}

namespace {
// The group test matters for room id 0: groups leave secondKey at 0 and would match otherwise. The
// key is captured by value because the predicate outlives this call.
std::function<bool(const MatchListItem&)> ItemOfRoom(int secondKey) {
  return [=](const MatchListItem& r) { return !r.IsGroup() && r.secondKey == secondKey; };
}
}  // namespace

// Gives the first match in tree order, or null. The pointer goes into a list's storage, so an
// addition, removal or sort can make it stale.
MatchListItem* CMatchListWnd::FindItem(int secondKey) {
  return tree_.Find(ItemOfRoom(secondKey));
}

void CMatchListWnd::RemoveItem(int secondKey) {
  if (tree_.Remove(ItemOfRoom(secondKey)))
    Changed(true);
}

void CMatchListWnd::SetStatus(int secondKey, int statusIndex) {
  if (MatchListItem* row = FindItem(secondKey)) {
    row->statusIndex = statusIndex;
    Changed(true);
  }
}

// The text is also the name that paths are matched against, so the row answers to the new text
// afterwards.
void CMatchListWnd::SetItemText(int secondKey, const std::string& text) {
  if (MatchListItem* row = FindItem(secondKey)) {
    row->text = text;
    Changed(true);
  }
}

std::string CMatchListWnd::GetGroupName(int secondKey) {
  return GroupNameOf(ItemOfRoom(secondKey));
}

void CMatchListWnd::Clear() {
  tree_.Clear();
  Changed(true);
}

// ---- drawing --------------------------------------------------------------------------

platform::Size CMatchListWnd::StatusCell() const {
  if (!status_)
    return {};
  return {status_->Width() / kStatusColumns, status_->Height() / kStatusRows};
}

// For a row with right edge 500 and top 60, a row height of 30 and a 50 by 20 cell, the area runs
// from (421, 65) to (471, 85).
platform::Rect CMatchListWnd::ButtonArea(const MatchListItem& row) const {
  const platform::Size cell = StatusCell();
  const int top = row.rect.top + (rowHeight_ - cell.height) / 2;
  return {row.rect.right - cell.width - 29, top, row.rect.right - 29, top + cell.height};
}

// Kinds 1 and 2 get tagColor1 whatever the tag says; the tag decides for kinds 3 and 4 alone. An
// unknown tag or kind falls back to the row's text colour.
platform::ColorRef CMatchListWnd::TagColor(const MatchListItem& row, const std::string& tag) const {
  const platform::ColorRef text = row.highlight ? skin_.highlightColor : skin_.itemTextColor;
  if (row.kind == 1 || row.kind == 2)
    return skin_.tagColor1;
  if (row.kind != 3 && row.kind != 4)
    return text;
  if (tag == "[空闲]" || tag == "[良好]")
    return skin_.tagColor1;
  if (tag == "[拥挤]")
    return skin_.tagColor2;
  if (tag == "[繁忙]" || tag == "[爆满]")
    return skin_.tagColor3;
  return text;
}

const Utility::Picture* CMatchListWnd::ActivityPicture(const std::string& gameKey) {
  // The game key comes from the server: it may only name a folder of the games.
  if (!Utility::IsPlainPathComponent(gameKey))
    return nullptr;
  // A null result is kept too, so a game without the file is tried once and not at every paint.
  // The map holds the picture, and the pointer is good until LoadPictures empties the map.
  auto it = activity_.find(gameKey);
  if (it == activity_.end())
    it = activity_
             .emplace(gameKey, Utility::LoadSharedPicture(skin_.folder + "../../games/" + gameKey +
                                                          "/dlg/activity.png"))
             .first;
  return it->second.get();
}

void CMatchListWnd::DrawRow(platform::DeviceContext& dc, const MatchListItem& row) {
  const platform::Rect& r = row.rect;
  // The code below uses these pictures without further checks: spread_ for a group, icon_ and
  // status_ for an item. Without them the row's background is left out too.
  if (row.IsGroup() ? !spread_ : (!icon_ || !status_))
    return;
  // The hover colour wins over the stripes. displayRow counts shown rows across groups, so the
  // stripes alternate down the whole view.
  const platform::ColorRef fill = row.id == hoverId_        ? skin_.selectedColor
                                  : row.displayRow % 2 == 1 ? skin_.oddColor
                                                            : skin_.evenColor;
  // Starts at 0 and not at r.left, so the indent of a nested row is filled as well.
  dc.FillRect({0, r.top, r.right, r.bottom}, fill);
  if (line_)
    dc.DrawSurface(
        line_->surface, line_->Bounds(),
        platform::Point{r.left + (r.Width() - line_->Width()) / 2, r.bottom - line_->Height()});
  const int textTop = r.top + (rowHeight_ - kTextHeight) / 2 + 1;
  const platform::ColorRef textColor = row.highlight   ? skin_.highlightColor
                                       : row.IsGroup() ? skin_.groupTextColor
                                                       : skin_.itemTextColor;
  if (row.IsGroup()) {
    const int half = spread_->Width() / 2;
    DrawSpread(dc, row);
    Utility::DrawTextInRect(dc, skin_.groupFont,
                            {r.left + half + 10, textTop, r.right - 5, textTop + kTextHeight}, 0,
                            row.text, textColor);
    return;
  }
  const int iconCell = icon_->Width() / kIconColumns;
  if (row.kind >= 1 && row.kind <= kIconColumns)
    dc.DrawSurface(
        icon_->surface,
        platform::Rect::FromXYWH((row.kind - 1) * iconCell, 0, iconCell, icon_->Height()),
        platform::Point{r.left + 5, r.top + (rowHeight_ - icon_->Height()) / 2});
  if (row.activity)
    if (const Utility::Picture* picture = ActivityPicture(row.gameKey))
      dc.DrawSurface(
          picture->surface, picture->Bounds(),
          platform::Point{r.left + 640, r.top + (rowHeight_ - picture->Height()) / 2 + 3});
  const platform::Size cell = StatusCell();
  const std::vector<std::string> fields = SplitString(row.text, '#');
  // Text is drawn only when it splits into exactly three fields; the icon and the button do not
  // depend on it. The first and third share one rectangle, and the second has a strip near the
  // middle: 335 to 460 for a right edge of 700.
  if (fields.size() == 3) {
    const platform::Rect main{r.left + iconCell + 10, textTop, r.right - cell.width - 55,
                              textTop + kTextHeight};
    Utility::DrawTextInRect(dc, skin_.itemFont, main, 0, fields[0], textColor);
    Utility::DrawTextInRect(dc, skin_.itemFont,
                            {r.right / 2 - 15, textTop, r.right / 2 + 110, textTop + kTextHeight},
                            0, fields[1], textColor);
    Utility::DrawTextInRect(dc, skin_.itemFont, main, platform::kTextRight, fields[2],
                            TagColor(row, fields[2]));
  }
  // With 50 by 20 cells, index 2 reads from (100, 0), or from (100, 20) while this row's button is
  // hot. An index outside 0 to 7 draws no button.
  if (row.statusIndex >= 0 && row.statusIndex < kStatusColumns)
    dc.DrawSurface(
        status_->surface,
        platform::Rect::FromXYWH(row.statusIndex * cell.width,
                                 row.id == buttonHotId_ ? cell.height : 0, cell.width, cell.height),
        platform::Point{r.right - cell.width - 24, r.top + (rowHeight_ - cell.height) / 2});
}

// ---- the mouse ------------------------------------------------------------------------

void CMatchListWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::Size s = GetSize();
  // Over the scroll bar's strip the hover stays as it was.
  if (!platform::Rect{0, 0, s.width - kBarWidth, s.height}.Contains(e.point))
    return;
  MatchListItem row;
  const Hit hit = HitTest(ToContent(e.point), &row);
  if (hit == kHitNone) {
    ClearHover();
    return;
  }
  // Both ids change before the redraws, so the old row is drawn without the hover and the new one
  // with it.
  if (row.id != hoverId_) {
    const int old = std::exchange(hoverId_, row.id);
    buttonHotId_ = hit == kHitButton ? row.id : -1;
    RedrawRow(old);
    RedrawRow(row.id);
    return;
  }
  if (hit == kHitButton && buttonHotId_ != row.id) {
    buttonHotId_ = row.id;
    RedrawRow(row.id);
  } else if (hit != kHitButton && buttonHotId_ != -1) {
    buttonHotId_ = -1;
    RedrawRow(row.id);
  }
}

// Works on a copy of the row, so the values stay usable even if the owner changes the list while
// it handles the click.
void CMatchListWnd::OnLButtonUp(const platform::MouseEvent& e) {
  MatchListItem row;
  const Hit hit = HitTest(ToContent(e.point), &row);
  if (hit == kHitNone)
    return;
  clickedId_ = row.id;
  if (row.IsGroup())
    SetExpanded(row.id, !row.expanded);
  else
    Notify(hit, row);
}

// A double click anywhere on an item counts as a click on its button; on a group it does nothing
// here.
void CMatchListWnd::OnLButtonDblClk(const platform::MouseEvent& e) {
  MatchListItem row;
  if (HitTest(ToContent(e.point), &row) != kHitNone && !row.IsGroup())
    Notify(kHitButton, row);
}

bool CMatchListWnd::OnSetCursor(platform::Point) {
  platform::SetCursor(platform::Cursor::Standard(
      buttonHotId_ != -1 ? platform::StandardCursor::kHand : platform::StandardCursor::kArrow));
  return true;
}

}  // namespace controls
