/*
 * Turns a user's save folders into a browsable window: the user gives the base folders, the tab
 * picks one of them, the game a folder below it, and its days fill the tree. Children report back
 * through OnMessage: a day loads the grid, a file updates the information lines or opens.
 * ScanFolders works from currentUser_, currentGame_ and the tab buttons' states, so handlers
 * change these first and scan afterwards.
 */
#include "companions/stowkeep_dlg.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "companions/file_info.h"
#include "companions/save_folders.h"
#include "companions/stowkeep_layout.h"
#include "companions/stowkeep_messages.h"
#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "platform/desktop_open.h"
#include "utility/draw/draw.h"

namespace companions {

using namespace layout;

// Members are initialised in declaration order, and prompts_ has to stay ahead of tree_, grid_ and
// replay_, which are built from it.
CStowkeepDlg::CStowkeepDlg(Options options)
    : options_(std::move(options)),
      ownPrompts_(options_.prompts ? nullptr : MakeStowkeepBoxes(*this)),
      prompts_(options_.prompts ? *options_.prompts : *ownPrompts_),
      skinFolder_(options_.programFolder + kSkinFolder),
      tree_(prompts_),
      grid_(prompts_),
      replay_({*this, *this, prompts_, sound_, options_.programFolder}) {
  SetCaption(TopRows(kCaptionRows));
}

CStowkeepDlg::~CStowkeepDlg() {
  Destroy();
}

bool CStowkeepDlg::CreateDialog() {
  CreateParams p;
  p.rect = {0, 0, 400, 300};  // until the background gives the size
  p.className = "CStowkeepDlg";
  p.title = kTitle;
  return Create(p);
}

bool CStowkeepDlg::OnCreate() {
  SetSkinFolder(skinFolder_);
  InitLayout();
  InitButtons();
  CreateTree();
  CreateCombos();
  CreateGrid();
  // Sound effects and music stay off for the whole run; a device that does not open is of
  // no concern.
  sound_.Init();
  // Last, because the click sets button states and scans into the combo box, tree and grid, using
  // the user chosen in CreateCombos.
  OnBtnClick(kRecordingsTab);
  return true;
}

void CStowkeepDlg::InitLayout() {
  SetBackground("bkg.png");
  if (const Utility::Picture* background = Background()) {
    Move(platform::Rect{0, 0, background->Width() + 1, background->Height() + 1});
    CenterOnWorkArea();
  }
  lines_[0] = {{}, controls::GetFont(kPathFont), kPathColor, 0, kPathLabel};
  // Offset i belongs to line i + 1: offset 28 puts lines_[2] at y 580 + 28 = 608 to 623.
  for (size_t i = 0; i < std::size(kInfoOffsets); ++i) {
    const int o = kInfoOffsets[i];
    lines_[i + 1] = {{},
                     controls::GetFont(kInfoFont),
                     kInfoColor,
                     0,
                     {kInfoPanel.left, kInfoPanel.top + o, kInfoPanel.right,
                      kInfoPanel.top + o + kInfoLineHeight}};
  }
  lines_[7] = {
      {}, controls::GetFont(kInfoFont), kInfoColor, platform::kTextWordBreak, kDescriptionLine};
}

void CStowkeepDlg::InitButtons() {
  buttons_ = std::make_unique<controls::CBtnGoup>(controls::BtnGroupVariant::kSaveManager);
  buttons_->Init(this, this, platform::MakeRgb(255, 255, 255), false);
  for (const ButtonPlace& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder_ + b.picture, b.at.x, b.at.y, true, 0, false);
  SetParts({buttons_.get()});
}

void CStowkeepDlg::CreateTree() {
  tree_.Create(this, kTreeId);
  tree_.Init({skinFolder_, kRowNormal, kRowHover, kRowSelected, kTreeTitleFont, kTreeText,
              kTreeItemFont, kTreeText, kTreeRowHeight});
  tree_.Move(kTree);
  tree_.Show(platform::ShowMode::kShowNoActivate);
  tree_.Rebuild();
}

void CStowkeepDlg::CreateCombos() {
  for (auto [combo, id, place] : {std::tuple{&userCombo_, kUserComboId, kUserCombo},
                                  std::tuple{&gameCombo_, kGameComboId, kGameCombo}}) {
    combo->Create(this, id);
    combo->InitSaveManager(skinFolder_, "btn_cmbx.png", kComboFill);
    combo->Edit().SetColors(kEditText, kEditBack);
    combo->Move(place);
  }
  const std::vector<std::string> users = ListUsers(options_.programFolder);
  for (const std::string& user : users)
    userCombo_.AddString(user);
  if (users.empty())
    return;
  // The user the command line names, else the first.
  const auto named = std::find(users.begin(), users.end(), options_.commandLine);
  // The whole command line must equal a name: with users {"u1", "u2"}, "u2" gives 1 and "u2 x"
  // falls back to 0. The same index serves the combo box, so its entries must keep the list's
  // order.
  const int chosen = named == users.end() ? 0 : int(named - users.begin());
  userCombo_.SetCurSel(chosen);
  currentUser_ = users[size_t(chosen)];
}

void CStowkeepDlg::CreateGrid() {
  grid_.Create(this, kGridId);
  grid_.Init(skinFolder_, kGridBack, kGridText, kGridFont);
  grid_.Move(kGrid);
  grid_.Show(platform::ShowMode::kShowNoActivate);
}

// The button state is the only record of the chosen tab; before the group exists, or if the tab's
// button was not added, this reads as recordings.
bool CStowkeepDlg::ShowsScreenshots() const {
  return buttons_ && buttons_->GetBtnState(kScreenshotsTab) != 0;
}

// ---- buttons and the scan --------------------------------------------------------------

void CStowkeepDlg::OnBtnClick(int id) {
  switch (id) {
    case kMinimise:
      Show(platform::ShowMode::kMinimize);
      break;
    case kClose:
      // Posted, so that CBtnGoup::OnLButtonUp, which makes this call, returns before OnQuit ends
      // the process.
      platform::PostMessage(Handle(), WM_STOWKEEP_QUIT);
      break;
    case kRecordingsTab:
      // Both states are set before the scan, which asks ShowsScreenshots for the base folder.
      buttons_->SetBtnState(kRecordingsTab, kChosenTab);
      buttons_->SetBtnState(kScreenshotsTab, 0);
      ScanFolders(1);
      break;
    case kScreenshotsTab:
      buttons_->SetBtnState(kRecordingsTab, 0);
      buttons_->SetBtnState(kScreenshotsTab, kChosenTab);
      ScanFolders(0);
      break;
    default:
      break;
  }
}

// Rereads the user's base folders and rebuilds what hangs on them. Only mode 3 is told apart: it
// uses currentGame_ as the caller set it, while other modes refill the game box and take the first
// game. The grid is emptied in every mode, so no file of an earlier day stays listed.
void CStowkeepDlg::ScanFolders(int mode) {
  tree_.Clear();
  if (mode != 3)
    gameCombo_.ResetContent();
  const BaseFolders bases = ReadBaseFolders(UserSettingsPath(options_.programFolder, currentUser_));
  grid_.SetRoots({bases.save, bases.cut});
  const std::string& base = ShowsScreenshots() ? bases.cut : bases.save;
  grid_.Clear();
  const std::vector<std::string> games = ListSubFolders(base);
  if (mode != 3) {
    for (const std::string& game : games)
      gameCombo_.AddString(game);
    if (!games.empty())
      gameCombo_.SetCurSel(0);
    currentGame_ = games.empty() ? std::string() : games[0];
  }
  SetPathLabel(currentGame_.empty() ? base : JoinPath(base, currentGame_));
  bool anyDay = false;
  // If the chosen game's folder is gone by now, no name matches: the tree stays cleared and the
  // grid gets its empty text.
  for (const std::string& game : games) {
    if (game != currentGame_)
      continue;
    tree_.Clear();
    for (const MonthFolder& month : ListMonths(JoinPath(base, game))) {
      const int title = tree_.AddTitle(month.name, true, false);
      for (const std::string& day : month.days)
        tree_.AddTitleItem(title, day, month.path, false);
      anyDay = anyDay || !month.days.empty();
    }
    tree_.Rebuild();
  }
  // With no day to choose the grid would stay an empty area: it says that nothing is kept.
  grid_.SetEmptyText(anyDay ? std::string() : ShowsScreenshots() ? kNoScreenshots : kNoRecordings);
}

void CStowkeepDlg::SetPathLabel(const std::string& text) {
  lines_[0].text = text;
  Invalidate(kPathLabel, false);
}

void CStowkeepDlg::OnSelChangeUser() {
  const int index = userCombo_.GetCurSel();
  if (index < 0 || index >= userCombo_.GetCount())
    return;
  currentUser_ = userCombo_.GetLBText(index);
  ScanFolders(2);
}

void CStowkeepDlg::OnSelChangeFolder() {
  const int index = gameCombo_.GetCurSel();
  if (index < 0 || index >= gameCombo_.GetCount())
    return;
  // Set before the scan, since mode 3 reads currentGame_ instead of choosing it.
  currentGame_ = gameCombo_.GetLBText(index);
  ScanFolders(3);
}

// ---- the children's events ---------------------------------------------------------------

void CStowkeepDlg::OnPathItem(const PathItem& item) {
  if (item.kind != PathItem::kItem)
    return;
  const std::string folder = JoinPath(item.parentPath, item.text);
  SetPathLabel(folder);
  grid_.LoadFolder(folder);
}

// The item brings only a file name, so the path relies on the grid still being at that file's
// folder. Opening goes by the kind of the name; a name of neither kind changes just the path
// label.
void CStowkeepDlg::OnFileItem(int event, const FileItem& item) {
  const std::string path = JoinPath(grid_.CurrentFolder(), item.fileName);
  SetPathLabel(path);
  if (event == kItemClick || event == kItemRightClick) {
    ShowFileInfo(path);
  } else if (event == kItemOpen) {
    switch (KindOfFileName(item.fileName)) {
      case SaveFileKind::kRecording:
        replay_.StartReplay(path);
        break;
      case SaveFileKind::kPicture:
        platform::OpenWithDesktop(path);
        break;
      case SaveFileKind::kNone:
        break;
    }
  }
}

void CStowkeepDlg::ShowFileInfo(const std::string& path) {
  FileInfoLines info;
  for (size_t i = 0; i < info.size(); ++i)
    info[i] = lines_[i + 1].text;
  if (!UpdateFileInfo(path, currentGame_, info))
    return;
  for (size_t i = 0; i < info.size(); ++i)
    lines_[i + 1].text = info[i];
  Invalidate(kInfoPanel, false);
}

// The items behind lparam live only while the message is handled, so handlers must copy what they
// keep. Messages with no case here yield 0 and do not reach the base class.
platform::LResult CStowkeepDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  switch (id) {
    case WM_SAVEPATH_CLICK:
      if (w == 1 && l != 0)
        OnPathItem(*reinterpret_cast<const PathItem*>(l));
      return 0;
    case WM_FOLDER_ITEM:
      if (l != 0)
        OnFileItem(int(w), *reinterpret_cast<const FileItem*>(l));
      return 0;
    case WM_STOWKEEP_QUIT:
      OnQuit();
      return 0;
    case WM_REPLAY_END:
      replay_.StopReplay();
      return 0;
    case controls::WM_COMBO_SELCHANGE:
      if (int(w) == kUserComboId)
        OnSelChangeUser();
      else if (int(w) == kGameComboId)
        OnSelChangeFolder();
      return 0;
    default:
      return 0;
  }
}

void CStowkeepDlg::OnQuit() {
  // Nothing else is cleaned up: the process ends here.
  replay_.StopReplay();
  // Must hold a callable, since calling an empty std::function throws. It may return, as in tests,
  // so the window can outlive this call.
  options_.exit(0);
}

void CStowkeepDlg::OnPaintContent(platform::DeviceContext& dc) {
  for (const CaptionInfo& line : lines_)
    if (!line.text.empty())
      Utility::DrawTextInRect(dc, line.font, line.rect, line.format, line.text, line.color);
}

// StopReplay can run again here after OnQuit or WM_REPLAY_END, so it has to accept a call with no
// replay running.
void CStowkeepDlg::OnDestroy() {
  controls::FreeFonts();
  replay_.StopReplay();
}

// Minimise and close are left showing, so the window can still be closed while the browsing
// children are hidden. Children not yet created are skipped.
void CStowkeepDlg::ShowBrowseView(bool show) {
  const platform::ShowMode mode =
      show ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide;
  for (platform::Window* child :
       {static_cast<platform::Window*>(&tree_), static_cast<platform::Window*>(&userCombo_),
        static_cast<platform::Window*>(&gameCombo_), static_cast<platform::Window*>(&grid_)})
    if (child->IsCreated())
      child->Show(mode);
  if (buttons_) {
    buttons_->ShowBtn(kRecordingsTab, show);
    buttons_->ShowBtn(kScreenshotsTab, show);
  }
}

}  // namespace companions
