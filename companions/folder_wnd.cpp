/*
 * Shows the recordings and pictures of one folder as a scrolling grid and carries out file
 * commands on the selected one. LoadFolder fills items_, whose indices decide the cells' places; a
 * changed list or cell size clears laidOut_, and the next paint or hit test computes the
 * rectangles. These are in content coordinates, so the scroll offset has to be applied between
 * them and window or screen positions. Menu commands and box answers act on the selected file, and
 * the owner hears of events through messages it handles before Notify returns.
 */
#include "companions/folder_wnd.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "companions/file_info.h"
#include "companions/recording_file.h"
#include "companions/save_folders.h"
#include "companions/stowkeep_messages.h"
#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace companions {

namespace {

constexpr int kPreviewId = 2;
constexpr int kHoverAlpha = 150;
constexpr int kNameFromBottom = 28;
constexpr int kMenuEdge = 100;
constexpr uint32_t kNameFormat = platform::kTextCenter | platform::kTextWordBreak;
constexpr char kEmptyFont[] = "微软雅黑,20,0";
constexpr uint32_t kEmptyFormat =
    platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine;

const std::vector<MenuEntry>& RecordingMenu() {
  static const std::vector<MenuEntry> entries = {{kCmdRecordingOpen, "打开"},
                                                 {kCmdRecordingDescription, "修改描叙"},
                                                 {kCmdRecordingRename, "重命名"},
                                                 {kCmdRecordingCopy, "复制到桌面"},
                                                 {kCmdRecordingDelete, "删除"}};
  return entries;
}

const std::vector<MenuEntry>& PictureMenu() {
  static const std::vector<MenuEntry> entries = {{kCmdPictureOpen, "打开"},
                                                 {kCmdPictureRename, "重命名"},
                                                 {kCmdPictureCopy, "复制到桌面"},
                                                 {kCmdPictureDelete, "删除"}};
  return entries;
}

}  // namespace

CFolderWnd::~CFolderWnd() {
  Destroy();
}

bool CFolderWnd::Create(platform::Window* owner, int id) {
  return CreateView(owner, id, false, "CFolderWnd");
}

void CFolderWnd::Init(const std::string& skinFolder, platform::ColorRef background,
                      platform::ColorRef text, const std::string& font) {
  skinFolder_ = skinFolder;
  recordingIcon_ = Utility::LoadImageFile(skinFolder + "savefile.png");
  pictureIcon_ = Utility::LoadImageFile(skinFolder + "cutfile.png");
  highlight_ = Utility::LoadImageFile(skinFolder + "filebkg.png");
  // The highlight picture sets the cell size: one of 100 x 80 gives cells of 120 x 120. Without
  // the picture the cell keeps the size it had.
  if (highlight_)
    cell_ = {highlight_->Width() + 20, highlight_->Height() + 40};
  background_ = background;
  text_ = text;
  font_ = controls::GetFont(font);
  // Has to follow the cell size above, since it takes the cell height.
  CreateSaveManagerBar(skinFolder + "folder_scrollbar.png", cell_.height);
  // Init may run again for another skin; the child windows are made only once.
  if (!preview_.IsCreated())
    preview_.Create(this, kPreviewId);
  if (!box_.IsCreated())
    box_.CreateBox(this);
  laidOut_ = false;
  InvalidateAll(false);
}

// ---- cells ----------------------------------------------------------------------------

void CFolderWnd::LoadFolder(const std::string& folder) {
  // Delete passes folder_ itself as the argument, so this can be a self-assignment; folder_ must
  // not be emptied before ListFiles has read it.
  folder_ = folder;
  // The old indices would name other files in the new list, so all three are dropped together.
  selected_ = -1;
  hover_ = -1;
  renaming_ = -1;
  preview_.Show(platform::ShowMode::kHide);
  items_.clear();
  for (const std::string& name : ListFiles(folder))
    AddFile(name);
  laidOut_ = false;
  InvalidateAll(false);
}

void CFolderWnd::Clear() {
  items_.clear();
  selected_ = -1;
  hover_ = -1;
  renaming_ = -1;
  preview_.Show(platform::ShowMode::kHide);
  laidOut_ = false;
  InvalidateAll(false);
}

// Files of other kinds are passed over before an index is given, so the indices run from 0 without
// gaps, as the layout needs. No repaint is asked for here; that is left to the caller.
void CFolderWnd::AddFile(const std::string& fileName) {
  const SaveFileKind kind = KindOfFileName(fileName);
  if (kind == SaveFileKind::kNone)
    return;
  FileItem item;
  item.index = int(items_.size());
  item.kind = kind == SaveFileKind::kRecording ? FileItem::kRecording : FileItem::kPicture;
  item.fileName = fileName;
  items_.emplace(item.index, item);
  laidOut_ = false;
}

void CFolderWnd::SetEmptyText(const std::string& text) {
  if (text == emptyText_)
    return;
  emptyText_ = text;
  // The text is drawn only while the grid is empty, so otherwise a change needs no repaint.
  if (items_.empty())
    InvalidateAll(false);
}

std::string CFolderWnd::PathOf(const FileItem& item) const {
  return JoinPath(folder_, item.fileName);
}

// Whole cells that fit beside the scroll bar's strip: 500 pixels with cells of 120 give 4. The
// result is 0 before a cell size is known and can be zero or negative in a very narrow window, so
// callers test for <= 0.
int CFolderWnd::Columns() const {
  return cell_.width > 0 ? (GetSize().width - kBarWidth) / cell_.width : 0;
}

void CFolderWnd::LayOutIfNeeded() {
  if (laidOut_)
    return;
  // Set before SetContentHeight, so that a call coming back here from there returns at once.
  laidOut_ = true;
  const int columns = Columns();
  if (columns <= 0) {
    // Narrower than one cell and the bar's strip: no cell has a place.
    for (auto& [index, item] : items_)
      item.rect = {};
    SetContentHeight(GetSize().height);
    return;
  }
  // Rounds up so that a partly filled last row counts: 9 files in 4 columns give (9 + 3) / 4 = 3
  // rows. With cells of 120 x 120, index 6 lands in column 2 of row 1, at left 240, top 120.
  const int rows = (int(items_.size()) + columns - 1) / columns;
  for (auto& [index, item] : items_) {
    const int left = (index % columns) * cell_.width;
    const int top = (index / columns) * cell_.height;
    item.rect = {left, top, left + cell_.width, top + cell_.height};
  }
  // The content is never lower than the window, even with few files.
  SetContentHeight(std::max(rows * cell_.height, GetSize().height));
}

// Lays out first, because the rectangles may be out of date after a change of the list. The
// pointer leads into items_ and ends with the next LoadFolder or Clear, so a caller that goes on
// after Notify or a prompt needs a copy.
FileItem* CFolderWnd::Hit(platform::Point client) {
  LayOutIfNeeded();
  const platform::Point p = ToContent(client);
  for (auto& [index, item] : items_)
    if (item.rect.Contains(p))
      return &item;
  return nullptr;
}

FileItem* CFolderWnd::Selected() {
  auto it = items_.find(selected_);
  return it == items_.end() ? nullptr : &it->second;
}

// An index without an item, such as -1, is ignored, so callers can pass the old selection or hover
// unchecked.
void CFolderWnd::RedrawCell(int index) {
  auto it = items_.find(index);
  if (it != items_.end())
    InvalidateContent(it->second.rect);
}

void CFolderWnd::Select(int index) {
  if (index == selected_)
    return;
  const int old = std::exchange(selected_, index);
  RedrawCell(old);
  RedrawCell(index);
}

void CFolderWnd::SetHover(int index) {
  const int old = std::exchange(hover_, index);
  RedrawCell(old);
  RedrawCell(index);
}

// The message is sent, not posted, so the receiver is done with the address of the local copy when
// this returns; it must not keep that pointer. The copy also stays valid if the receiver reloads
// the folder and so destroys the original item.
void CFolderWnd::Notify(int event, const FileItem& item) {
  if (!owner_ || !owner_->IsCreated())
    return;
  FileItem copy = item;
  platform::SendMessage(owner_->Handle(), WM_FOLDER_ITEM, platform::WParam(event),
                        reinterpret_cast<platform::LParam>(&copy));
}

// ---- drawing --------------------------------------------------------------------------

void CFolderWnd::OnPaint(platform::DeviceContext& dc) {
  LayOutIfNeeded();
  ClampOffset();
  const platform::Size s = GetSize();
  dc.Save();
  // Clipping and filling come before the origin moves, since both rectangles are in window
  // coordinates and would otherwise scroll with the cells.
  dc.ClipRect({0, 0, ShownWidth(), s.height});
  dc.FillRect({0, 0, ShownWidth(), s.height}, background_);
  // Shifts the drawing up by the scroll offset: at offset 150 a cell with top 120 appears at -30.
  // The sight rectangle below is the same window in content coordinates, so a cell from 0 to 120
  // is skipped.
  dc.SetViewportOrigin(dc.ViewportOrigin() + platform::Point{0, -ScrollOffset()});
  const platform::Rect sight{0, ScrollOffset(), s.width, ScrollOffset() + s.height};
  for (const auto& [index, item] : items_)
    if (item.rect.Intersects(sight))
      DrawCell(dc, item);
  // The empty text below is placed in window coordinates, so the origin has to be restored first.
  dc.Restore();
  if (items_.empty() && !emptyText_.empty())
    Utility::DrawTextInRect(dc, controls::GetFont(kEmptyFont), {0, 0, ShownWidth(), s.height},
                            kEmptyFormat, emptyText_, text_);
  PlaceBar();
}

void CFolderWnd::DrawCell(platform::DeviceContext& dc, const FileItem& item) {
  const platform::Rect& r = item.rect;
  dc.FillRect(r, background_);
  if (highlight_ && (item.index == selected_ || item.index == hover_)) {
    const platform::Point at{r.left + (cell_.width - highlight_->Width()) / 2, r.top + 10};
    // A cell both selected and hovered is drawn as selected, at full strength.
    dc.DrawSurface(highlight_->surface, {0, 0, highlight_->Width(), highlight_->Height()}, at,
                   item.index == selected_ ? 255 : kHoverAlpha);
  }
  const Utility::Picture* icon =
      item.kind == FileItem::kRecording ? recordingIcon_.get() : pictureIcon_.get();
  if (icon) {
    dc.DrawSurface(icon->surface, {0, 0, icon->Width(), icon->Height()},
                   platform::Point{r.left + (cell_.width - icon->Width()) / 2, r.top + 10});
  }
  // The name is left out while it is being edited, so that it does not show beside the rename box.
  if (!item.fileName.empty() && item.index != renaming_) {
    Utility::DrawTextInRect(dc, font_, {r.left, r.bottom - kNameFromBottom, r.right, r.bottom - 2},
                            kNameFormat, item.fileName, text_);
  }
}

// ---- the mouse ------------------------------------------------------------------------

void CFolderWnd::OnLButtonUp(const platform::MouseEvent& e) {
  // Notify runs the owner's handler at once, which may destroy this window; the handle is kept in
  // a local so that it can be tested before the window is used again. A click on the file already
  // selected sends no event.
  const platform::WindowHandle self = Handle();
  if (FileItem* item = Hit(e.point); item && item->index != selected_) {
    Select(item->index);
    Notify(kItemClick, *item);
  }
  if (platform::IsWindow(self))
    SetFocus();
}

void CFolderWnd::OnRButtonUp(const platform::MouseEvent& e) {
  FileItem* item = Hit(e.point);
  if (!item)
    return;
  // A copy, because the owner's handler may reload the folder before the menu is shown.
  const FileItem hit = *item;
  if (hit.index != selected_) {
    Select(hit.index);
    Notify(kItemRightClick, hit);
  }
  ShowMenu(hit, e.screen);
}

void CFolderWnd::OnLButtonDblClk(const platform::MouseEvent& e) {
  FileItem* item = Hit(e.point);
  if (!item)
    return;
  Select(item->index);
  Notify(kItemOpen, *item);
}

void CFolderWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::Size s = GetSize();
  if (platform::Rect{0, 0, s.width - kBarWidth, s.height}.Contains(e.point)) {
    FileItem* item = Hit(e.point);
    if (!item) {
      if (hover_ != -1) {
        SetHover(-1);
        preview_.Show(platform::ShowMode::kHide);
      }
    } else if (item->index != hover_) {
      // Reached only when the pointer enters another cell, so moving within one cell neither hides
      // its preview nor starts the hover wait again.
      SetHover(item->index);
      preview_.Show(platform::ShowMode::kHide);
      if (item->kind == FileItem::kPicture)
        TrackMouseHover(kPreviewDelayMs);
    }
  }
  // One request lasts until OnMouseLeave clears the flag; without it every move would ask again.
  if (!leaveRequested_) {
    leaveRequested_ = true;
    TrackMouseLeave();
  }
}

void CFolderWnd::OnMouseHover(const platform::MouseEvent&) {
  // Looked up anew because the list or the hovered cell may have changed since the wait began;
  // with hover_ at -1 nothing is found.
  auto it = items_.find(hover_);
  if (it == items_.end() || it->second.kind != FileItem::kPicture)
    return;
  const FileItem& item = it->second;
  const platform::Size client = GetSize();
  const platform::Size pane = CPictureWnd::kSize;
  int x = item.rect.left;
  // A pane that would pass the right edge is aligned with the cell's right side instead: for a
  // pane 200 wide in a window of 500, a cell from 360 to 480 gives x = 280.
  if (x + pane.width > client.width)
    x = item.rect.right - pane.width;
  int y = item.rect.bottom - ScrollOffset();
  if (y + cell_.height > client.height)
    y = item.rect.top - ScrollOffset() - pane.height;
  preview_.SetPicture(PathOf(item), platform::Rect::FromXYWH(x, y, pane.width, pane.height));
}

void CFolderWnd::OnMouseLeave() {
  leaveRequested_ = false;
  preview_.Show(platform::ShowMode::kHide);
  hover_ = -1;
  InvalidateAll(false);
}

// ---- the menu and its commands ---------------------------------------------------------

void CFolderWnd::ShowMenu(const FileItem& item, platform::Point screen) {
  const platform::Rect window = WindowRect();
  // The two flags tell the menu that the click is close to the right or bottom edge: with the
  // right edge at 900, x from 801 on counts as close. The result is only a command number, so the
  // item must already be the selected one, as OnRButtonUp sees to.
  const int command = prompts_.TrackMenu(
      item.kind == FileItem::kRecording ? RecordingMenu() : PictureMenu(), screen,
      screen.x > window.right - kMenuEdge, screen.y > window.bottom - kMenuEdge);
  if (command != 0)
    OnCommand(command);
}

void CFolderWnd::OnCommand(int command) {
  FileItem* selected = Selected();
  if (!selected)
    return;
  // The commands get a copy, since a delete empties items_ and a handler of the owner may do so
  // too.
  const FileItem item = *selected;
  switch (command) {
    case kCmdRecordingOpen:
    case kCmdPictureOpen:
      Notify(kItemOpen, item);
      break;
    case kCmdRecordingDescription:
      EditDescription(item);
      break;
    case kCmdRecordingRename:
    case kCmdPictureRename:
      StartRename(item);
      break;
    case kCmdRecordingCopy:
    case kCmdPictureCopy:
      CopyToDesktop(item);
      break;
    case kCmdRecordingDelete:
    case kCmdPictureDelete:
      Delete(item);
      break;
    default:
      break;
  }
}

// Takes and returns screen coordinates. A box that would pass the right or bottom edge is moved
// back by its own size: 300 wide at x = 700 with the edge at 900 goes to 400.
platform::Point CFolderWnd::BoxPlace(int x, int y) const {
  const platform::Rect window = WindowRect();
  const platform::Size box = CModifyDlg::kSize;
  if (x + box.width > window.right)
    x -= box.width;
  if (y + box.height > window.bottom)
    y -= box.height;
  return {x, y};
}

void CFolderWnd::EditDescription(const FileItem& item) {
  RecordingImage image;
  // The header is read before the box opens, because the box starts with the present description;
  // an unreadable file ends the command without a message.
  switch (ReadRecordingFile(PathOf(item), &image)) {
    case RecordingRead::kUnreadable:
      return;
    case RecordingRead::kDamaged:
      prompts_.ShowMessage(kDamagedRecording);
      return;
    case RecordingRead::kOk:
      break;
  }
  const platform::Rect window = WindowRect();
  // Centres the box vertically on the cell: a box 60 high on a cell of 120 starts 30 below the
  // cell's top.
  const platform::Point at =
      BoxPlace(window.left + item.rect.left, window.top + item.rect.top - ScrollOffset() +
                                                 (cell_.height - CModifyDlg::kSize.height) / 2);
  box_.Show(CModifyDlg::kDescription, image.file.description, at.x, at.y);
}

void CFolderWnd::StartRename(const FileItem& item) {
  // Set before the redraw, so that the cell is painted without its name. A cancelled box,
  // RenameFile or a new list ends this state.
  renaming_ = item.index;
  RedrawCell(item.index);
  const platform::Rect window = WindowRect();
  const platform::Point at = BoxPlace(window.left + item.rect.left + 5,
                                      window.top + item.rect.bottom - ScrollOffset() - 28);
  box_.Show(CModifyDlg::kRename, item.fileName, at.x, at.y);
}

void CFolderWnd::CopyToDesktop(const FileItem& item) {
  prompts_.ShowMessage(CopySaveFileToDesktop(roots_, PathOf(item)) ? kCopyDone : kCopyFailed);
}

void CFolderWnd::Delete(const FileItem& item) {
  if (!prompts_.AskYesNo(kDeleteQuestion))
    return;
  // Whatever the result, the folder is shown again as it now is.
  DeleteSaveFile(roots_, PathOf(item));
  // Reading the folder again gives the remaining files indices without a gap and drops the
  // selection.
  LoadFolder(folder_);
}

platform::LResult CFolderWnd::OnViewMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  // The box's answer: the mode in w, the address of the text in l. The text is only borrowed, so
  // it must live until this handler returns.
  if (id == WM_MODIFY_DONE && l != 0)
    OnModifyResult(int(w), *reinterpret_cast<const std::string*>(l));
  return 0;
}

void CFolderWnd::OnModifyResult(int mode, const std::string& text) {
  if (mode == CModifyDlg::kCancelled) {
    RedrawCell(std::exchange(renaming_, -1));
    return;
  }
  // The answer names no file, so it applies to the selected one; with no selection it is dropped.
  FileItem* selected = Selected();
  if (!selected)
    return;
  const std::string path = PathOf(*selected);
  if (mode == CModifyDlg::kDescription) {
    if (!WriteSaveDescription(roots_, path, text)) {
      prompts_.ShowMessage(kDescriptionFailed);
      return;
    }
    // Repeats the click event although the selection is the same, so that the owner can show the
    // new description.
    Notify(kItemClick, *selected);
  } else if (mode == CModifyDlg::kRename) {
    RenameFile(path, text);
  }
}

void CFolderWnd::RenameFile(const std::string& oldPath, const std::string& newName) {
  // Done before the rename is tried, so the name is back in the cell whether it succeeds or fails.
  RedrawCell(std::exchange(renaming_, -1));
  if (!RenameSaveFile(roots_, oldPath, newName)) {
    prompts_.ShowMessage(kRenameFailed);
    return;
  }
  if (FileItem* selected = Selected()) {
    // The folder is not read again: the item keeps its index, kind and cell, and only its name
    // changes. After a failure it still carries the old name.
    selected->fileName = newName;
    RedrawCell(selected->index);
    Notify(kItemClick, *selected);
  }
}

}  // namespace companions
