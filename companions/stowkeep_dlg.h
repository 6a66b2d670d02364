// The save manager's main window: the player's recordings and screenshots by user, game,
// month and day. Two tabs (recordings, screenshots), a user and a game combo box, the
// folder tree of the chosen game, the file grid of the chosen day, a path label and the
// information panel about the file last clicked. Opening a recording replays it through its
// game's module; opening a screenshot hands it to the desktop's picture viewer.
//
// Enter and Escape do nothing; the close button ends the process at once.
//
// User-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "companions/caption_info.h"
#include "companions/folder_wnd.h"
#include "companions/replay_host.h"
#include "companions/save_files.h"
#include "companions/save_path_wnd.h"
#include "companions/stowkeep_prompts.h"
#include "controls/btn_group.h"
#include "controls/combo_box.h"
#include "controls/skin_window.h"
#include "utility/sound_player.h"

namespace companions {

class CStowkeepDlg : public controls::CSkinWnd,
                     public controls::IBtnGroupCallback,
                     public IReplayView {
 public:
  struct Options {
    std::string commandLine;    // the user the player asked for (the whole command line)
    std::string programFolder;  // GBK, ends with '/'
    // How the process ends itself (tests record the code instead).
    std::function<void(int code)> exit;
    // The boxes and menus; null: the skinned ones over this window.
    IStowkeepPrompts* prompts = nullptr;
  };

  explicit CStowkeepDlg(Options options);
  ~CStowkeepDlg() override;

  // Creates the window and runs its opening steps; false when it cannot be made.
  bool CreateDialog();

  // The folder scan: 0 and 1 (a tab) and 2 (a user) refill the game combo box, 3 (a game)
  // keeps it.
  void ScanFolders(int mode);
  // The information panel for a file of the grid.
  void ShowFileInfo(const std::string& path);

  void OnBtnClick(int id) override;
  void ShowBrowseView(bool show) override;

  // Read-outs.
  const std::string& CurrentUser() const { return currentUser_; }
  const std::string& CurrentGameFolder() const { return currentGame_; }
  const std::string& PathLabel() const { return lines_[0].text; }
  const CaptionInfo& Line(int index) const { return lines_[size_t(index)]; }
  bool ShowsScreenshots() const;
  CSavePathWnd& Tree() { return tree_; }
  CFolderWnd& Grid() { return grid_; }
  controls::CMyComboBox& UserCombo() { return userCombo_; }
  controls::CMyComboBox& GameCombo() { return gameCombo_; }
  controls::IBtnGroup& Buttons() { return *buttons_; }
  CReplayHost& Replay() { return replay_; }

 protected:
  bool OnCreate() override;
  void OnDestroy() override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void InitLayout();
  void InitButtons();
  void CreateTree();
  void CreateCombos();
  void CreateGrid();
  void OnPathItem(const PathItem& item);
  void OnFileItem(int event, const FileItem& item);
  void OnSelChangeUser();
  void OnSelChangeFolder();
  void OnQuit();
  void SetPathLabel(const std::string& text);

  Options options_;
  std::unique_ptr<IStowkeepPrompts> ownPrompts_;
  IStowkeepPrompts& prompts_;
  std::string skinFolder_;
  std::string currentUser_;
  std::string currentGame_;
  std::unique_ptr<controls::CBtnGoup> buttons_;
  CSavePathWnd tree_;
  controls::CMyComboBox userCombo_;
  controls::CMyComboBox gameCombo_;
  CFolderWnd grid_;
  CSoundPlayer sound_;
  std::array<CaptionInfo, 8> lines_;
  CReplayHost replay_;
};

}  // namespace companions
