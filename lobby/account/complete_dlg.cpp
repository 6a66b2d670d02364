/*
 * Reminds the player of a reward with two stacked windows: a picture pop-up and, owned by it, a
 * claim dialog that carries the controls. ShowReminder and FollowMainWindow turn the main window's
 * position into the pop-up's, and MoveTo takes the claim dialog along. The close button leads from
 * the claim dialog back to the pop-up's ShowPopup, which hides both windows and saves the time if
 * the box is checked. Create has to come first, since it stores the main window and builds the
 * claim dialog.
 */
#include "lobby/account/complete_dlg.h"

#include "controls/control_fonts.h"
#include "platform/files.h"
#include "utility/files/ini_profile.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

constexpr platform::Point kCloseAt{158, 0};
constexpr platform::Point kGetAt{25, 155};
constexpr platform::Rect kCheckRect{45, 127, 160, 147};
// Joined to a skin folder such as "skin/complete/", this leads to "skin/common/check.png".
constexpr char kCheckPicture[] = "../common/check.png";
constexpr platform::ColorRef kCheckTextColor = 0x6A6A6A;
constexpr int kCaptionRows = 36;  // a press at y <= 35 beside the buttons drags the dialog

// A hidden pop-up above `owner` without a task-bar entry, which a click does not activate.
bool CreateQuietPopup(platform::Window& wnd, platform::Window* owner, const char* className) {
  if (wnd.IsCreated())
    return true;
  platform::Window::CreateParams params;
  params.owner = owner;
  params.className = className;
  params.noActivate = true;
  params.toolWindow = true;
  return wnd.Create(params);
}

// The folder of a file path, without its last '/'.
std::string FolderOf(const std::string& path) {
  // "user/a/set.ini" gives "user/a"; a bare file name gives an empty string, for which SavePutOff
  // makes no folder.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

CCompltDlg::~CCompltDlg() {
  SetParts({});
  Destroy();
}

bool CCompltDlg::Init(platform::Window* owner, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateQuietPopup(*this, owner, "CCompltDlg"))
    return false;
  SetBackground("bkg_a.png");
  if (const Utility::Picture* bkg = Background())
    SetSize({bkg->Width(), bkg->Height()});
  SetCaption(TopRows(kCaptionRows));
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnClose, skinFolder + "btn_cls.png", kCloseAt.x, kCloseAt.y, true,
                   controls::kBtnNormal, false);
  buttons_->AddBtn(kBtnGet, skinFolder + "btn_get.png", kGetAt.x, kGetAt.y, true,
                   controls::kBtnNormal, false);
  checks_ = controls::CreateCheckGroup();
  checks_->Init(this, this, skinFolder + kCheckPicture, kCheckTextColor,
                controls::GetFont("微软雅黑,20,0"), false, 0);
  // The caption is part of the background.
  checks_->AddItem(kCheckLater, "", kCheckRect, false, true);
  SetParts({checks_.get(), buttons_.get()});
  return true;
}

void CCompltDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_) {
    buttons_->SetBtnImage(kBtnClose, skinFolder + "btn_cls.png");
    buttons_->SetBtnImage(kBtnGet, skinFolder + "btn_get.png");
  }
  if (checks_)
    checks_->SetSkin(skinFolder + kCheckPicture, kCheckTextColor);
  InvalidateAll(false);
}

// False until Init has made the box, so hiding the pop-up before that saves no time.
bool CCompltDlg::PutOff() const {
  return checks_ && checks_->IsChecked(kCheckLater);
}

// Get hides nothing here and leaves that to the host. Close needs a host too and does nothing
// without one. The check box shares the number 1001 with the close button but reports through
// OnCheckClick, so the two do not mix.
void CCompltDlg::OnBtnClick(int id) {
  if (id == kBtnGet) {
    if (host_)
      host_->OpenRewardPage();
  } else if (id == kBtnClose && host_) {
    host_->HideRewardButton();
    popup_.ShowPopup(false, 0, 0);
  }
}

CCompleteDlg::CCompleteDlg(IRewardReminderHost* host) : host_(host) {}

CCompleteDlg::~CCompleteDlg() {
  // The claim dialog refers to this object and its window is owned by this one, so it goes first.
  claim_.reset();
  Destroy();
}

bool CCompleteDlg::Create(platform::Window* main, const std::string& skinFolder) {
  main_ = main;
  SetSkinFolder(skinFolder);
  if (!CreateQuietPopup(*this, main, "CCompleteDlg"))
    return false;
  // The picture's alpha shapes the pop-up and makes it translucent.
  SetLayered(platform::LayeredMode::kPerPixelAlpha);
  SetBackground("bkg.png", platform::BlitMode::kCopy);
  if (const Utility::Picture* bkg = Background())
    SetSize({bkg->Width(), bkg->Height()});
  claim_ = std::make_unique<CCompltDlg>(*this, host_);
  // A claim dialog that fails to start is dropped while the pop-up still counts as created, which
  // is why the other methods test claim_.
  if (!claim_->Init(this, skinFolder))
    claim_.reset();
  return true;
}

void CCompleteDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (claim_)
    claim_->Reload(skinFolder);
}

// Both windows are placed in screen coordinates, so each has to be moved. With the pop-up at (100,
// 200) the claim dialog lands at (106, 227), 188 wide and 192 high.
void CCompleteDlg::MoveTo(int x, int y) {
  SetPosition({x, y});
  if (claim_)
    claim_->Move(platform::Rect::FromXYWH(x + kClaimRect.left, y + kClaimRect.top,
                                          kClaimRect.Width(), kClaimRect.Height()));
}

void CCompleteDlg::ShowPopup(bool show, int x, int y) {
  if (show) {
    MoveTo(x, y);
    Show(platform::ShowMode::kShowNoActivate);
    if (claim_)
      claim_->Show(platform::ShowMode::kShowNoActivate);
    return;
  }
  if (claim_) {
    claim_->Show(platform::ShowMode::kHide);
    // Nothing here clears the box, so each hide with it checked writes a new time and the week
    // starts over.
    if (claim_->PutOff())
      SavePutOff();
  }
  Show(platform::ShowMode::kHide);
}

void CCompleteDlg::SavePutOff() {
  const std::string file = host_ ? host_->UserSettingsFile() : std::string();
  if (file.empty())
    return;
  const std::string folder = FolderOf(file);
  if (!folder.empty() && !platform::IsDirectory(folder))
    platform::MakeDirectory(folder);
  // Milliseconds are cut to whole seconds, the unit of kPutOffSeconds: 1700000000123 is written as
  // 1700000000.
  IniWriteString("config", "remind",
                 FormatString("%lld", static_cast<long long>(GetLocalTimeMs() / 1000)), file);
}

void CCompleteDlg::FollowMainWindow() {
  if (!main_)
    return;
  // A main window at (500, 300) puts the pop-up at (503, 354). This only moves the windows; it
  // shows neither.
  const platform::Rect at = main_->WindowRect();
  MoveTo(at.left + kOffset.x, at.top + kOffset.y);
}

void CCompleteDlg::ShowReminder() {
  if (!main_)
    return;
  const platform::Rect at = main_->WindowRect();
  ShowPopup(true, at.left + kOffset.x, at.top + kOffset.y);
}

}  // namespace lobby
