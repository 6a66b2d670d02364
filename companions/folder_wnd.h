// The save manager's file grid: the recordings and screenshots of one day folder as cells
// with an icon and the file name, a selection and a hover highlight, a picture preview
// while the mouse rests on a screenshot, and a context menu per file kind (open, edit the
// description of a recording, rename, copy to the desktop, delete). Renames and
// descriptions are typed into a small box laid over the cell (CModifyDlg).
//
// The owner hears WM_FOLDER_ITEM: a click or right click that selects a cell, a file to
// open, and after a rename or a new description (so that it shows the file again). The
// commands act only on files inside the current user's save and cut folders (SetRoots).
//
// Only the cells in sight are drawn; a vertical bar in the save manager's look takes a
// 14-pixel strip on the right, which the cells always leave free.
//
// User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "companions/modify_dlg.h"
#include "companions/picture_wnd.h"
#include "companions/save_files.h"
#include "companions/stowkeep_prompts.h"
#include "controls/scrolled_view.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture.h"

namespace companions {

// One cell, held by value.
struct FileItem {
  enum Kind { kRecording = 0, kPicture = 1 };
  int index = 0;  // place in the grid, from 0 in the order of adding
  int kind = kRecording;
  std::string fileName;  // name and extension, no folder
  platform::Rect rect;   // content coordinates, from the last layout
};

// The context menus' commands.
enum FolderCommand {
  kCmdPictureOpen = 32771,
  kCmdPictureRename = 32772,
  kCmdPictureCopy = 32773,
  kCmdPictureDelete = 32774,
  kCmdRecordingOpen = 32781,
  kCmdRecordingDescription = 32782,
  kCmdRecordingRename = 32783,
  kCmdRecordingCopy = 32784,
  kCmdRecordingDelete = 32785,
};

// The player's messages.
inline constexpr char kCopyDone[] = "文件已成功复制到桌面";
inline constexpr char kCopyFailed[] = "文件复制失败";
inline constexpr char kRenameFailed[] = "重命名失败!";
inline constexpr char kDescriptionFailed[] = "修改描叙失败!";
inline constexpr char kDeleteQuestion[] = "确定要删除该文件吗？";

class CFolderWnd : public controls::ScrolledView {
 public:
  // Without filebkg.png the cells keep this size.
  static constexpr platform::Size kDefaultCell{120, 130};
  static constexpr uint32_t kPreviewDelayMs = 100;

  explicit CFolderWnd(IStowkeepPrompts& prompts) : prompts_(prompts) {}
  ~CFolderWnd() override;

  // A hidden child of `owner`, which hears WM_FOLDER_ITEM.
  bool Create(platform::Window* owner, int id);
  // Pictures from `skinFolder` (savefile.png, cutfile.png, filebkg.png,
  // folder_scrollbar.png), the colours and the font spec; makes the preview and the box.
  void Init(const std::string& skinFolder, platform::ColorRef background, platform::ColorRef text,
            const std::string& font);
  // The folders the commands may act in.
  void SetRoots(const SaveRoots& roots) { roots_ = roots; }

  // Shows the recordings and screenshots of `folder`, nothing selected or hovered.
  void LoadFolder(const std::string& folder);
  // No cells.
  void Clear();
  // A cell for the file when its name is one the grid shows; others are left out.
  void AddFile(const std::string& fileName);
  // The words the grid shows in its middle while it has no cell (none: empty).
  void SetEmptyText(const std::string& text);
  const std::string& EmptyText() const { return emptyText_; }

  // A context menu's command on the selected cell; nothing when none is selected.
  void OnCommand(int command);

  // Read-outs.
  const std::string& CurrentFolder() const { return folder_; }
  const std::map<int, FileItem>& Items() const { return items_; }
  int SelectedIndex() const { return selected_; }
  int HoverIndex() const { return hover_; }
  int RenameIndex() const { return renaming_; }
  platform::Size CellSize() const { return cell_; }
  int Columns() const;
  CModifyDlg& Box() { return box_; }
  CPictureWnd& Preview() { return preview_; }

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size) override { laidOut_ = false; }
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnRButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseHover(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  platform::LResult OnViewMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  std::string PathOf(const FileItem& item) const;
  FileItem* Hit(platform::Point client);
  FileItem* Selected();
  void LayOutIfNeeded();
  void RedrawCell(int index);
  void DrawCell(platform::DeviceContext& dc, const FileItem& item);
  void Select(int index);
  void Notify(int event, const FileItem& item);
  void SetHover(int index);
  void ShowMenu(const FileItem& item, platform::Point screen);
  // The box's top-left for the cell (screen), moved inside the grid as far as it fits.
  platform::Point BoxPlace(int x, int y) const;
  void EditDescription(const FileItem& item);
  void StartRename(const FileItem& item);
  void CopyToDesktop(const FileItem& item);
  void Delete(const FileItem& item);
  void OnModifyResult(int mode, const std::string& text);
  void RenameFile(const std::string& oldPath, const std::string& newName);

  IStowkeepPrompts& prompts_;
  std::string skinFolder_;
  std::string folder_;
  SaveRoots roots_;
  Utility::PicturePtr recordingIcon_;
  Utility::PicturePtr pictureIcon_;
  Utility::PicturePtr highlight_;
  platform::Size cell_ = kDefaultCell;
  platform::ColorRef background_ = 0;
  platform::ColorRef text_ = 0;
  platform::Font font_;
  std::string emptyText_;
  std::map<int, FileItem> items_;
  bool laidOut_ = false;
  int selected_ = -1;
  int hover_ = -1;
  int renaming_ = -1;
  bool leaveRequested_ = false;
  CPictureWnd preview_;
  CModifyDlg box_;
};

}  // namespace companions
