#include "lobby/lobby_dlg.h"

#include "base/log_thread.h"
#include "lobby/account/login_dlg.h"
#include "lobby/guard_run.h"
#include "lobby/panels/msgbox.h"
#include "lobby/panels/text_tip_dlg.h"
#include "lobby/process_helpers.h"
#include "platform/gfx/device_context.h"
#include "platform/process.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/file_system.h"
#include "utility/ini_profile.h"
#include "utility/path_text.h"
#include "utility/time_format.h"

namespace lobby {

namespace {

CLobbyDlg* g_mainWnd = nullptr;

}  // namespace

CLobbyDlg* GetMainWnd() {
  return g_mainWnd;
}

CLobbyDlg::CLobbyDlg(std::string programFolder)
    : programFolder_(programFolder.empty() ? platform::ExecutableFolder()
                                           : std::move(programFolder)) {}

CLobbyDlg::~CLobbyDlg() {
  Destroy();
  if (g_mainWnd == this)
    g_mainWnd = nullptr;
}

bool CLobbyDlg::CreateDialog() {
  CreateParams params;
  params.className = "CLobbyDlg";
  params.rect = platform::Rect{0, 0, 0, 0};
  return Create(params);
}

int CLobbyDlg::DoModal() {
  return platform::MessageQueue::Current().RunModal(*this);
}

void CLobbyDlg::SetCrashGuard(CGuardRun* guard) {
  guard_ = guard;
  if (guard_)
    guard_->SetDumpSubfolder("LobbyDump");
}

void CLobbyDlg::ReadResPath() {
  // set.lock names the skin folders; a missing file is created with the defaults.
  const std::string path = programFolder_ + "set.lock";
  if (!Utility::FileExists(path)) {
    IniWriteString("lobby", "respath", "resource\\", path);
    IniWriteString("game", "respath", "game\\resource\\", path);
  }
  resPath_ = IniGetString("lobby", "respath", path);
  skinFlag_ = resPath_ == "resource\\" ? 0 : 1;
  // The skins' paths were written with '\'.
  skinRoot_ = programFolder_ + ToForwardSlashes(resPath_);
}

bool CLobbyDlg::OnInitDialog() {
  // 1. Icons and the minimise box have no meaning for a borderless X window.
  OnOpeningStep(1);
  // 2.
  Base::CLogThread::Start();
  Base::CLogThread::Write(Base::CLogThread::kInfo, "********************Lobby*******************");
  OnOpeningStep(2);
  // 3. The window size from the screen, published for every window's layout.
  layout_ = ChooseMainWindowLayout(platform::ScreenSize());
  SetMainWindowLayout(layout_);
  g_mainWnd = this;
  OnOpeningStep(3);
  // 4. The skin folder.
  ReadResPath();
  OnOpeningStep(4);
  // 5. Placed and sized when the lobby is entered.
  Move(platform::Rect{0, 0, 0, 0});
  OnOpeningStep(5);
  // 6. The texts and the shielded words come with the skin issue.
  OnOpeningStep(6);
  // 7. The login panel, the focus, the text tip and the message-box pool.
  login_ = std::make_unique<CLoginDlg>(this);
  login_->Init(skinRoot_ + "login/");
  SetFocus();
  Activate();
  textTip_ = std::make_unique<CTextTipDlg>();
  if (skinFlag_ == 0) {
    textTip_->Init(0x0F0F0F, 0xCCFFFF, 0x0F0F0F);
  } else {
    textTip_->Init(0x079487, 0x004960, 0xD8F8FF);
  }
  auto box = std::make_unique<CMsgbox>(this);
  box->Create(skinRoot_ + "msgbox/");
  msgBoxes_.push_back(std::move(box));
  OnOpeningStep(7);
  // 8. The network, the download worker and the web logins come with the session issue.
  OnOpeningStep(8);
  // 9. A running "Glimwort" of ours is ended.
  platform::TerminateProcessByName(kGlimwortProgram, programFolder_);
  OnOpeningStep(9);
  // 10.
  SetTitle(kLobbyWindowText);
  OnOpeningStep(10);
  // 11.
  login_->Show(platform::ShowMode::kShow);
  OnOpeningStep(11);
  // 12. A wait screen left from an earlier run is ended.
  platform::TerminateProcessByName(kWaitScreenProgram, programFolder_);
  OnOpeningStep(12);
  // 13.
  SetTimer(kTimerShowAdvert, 200);
  SetTimer(kTimerDelayedClose, 500);
  OnOpeningStep(13);
  return true;
}

void CLobbyDlg::ShowWaitScreen(bool show, const std::string& text) {
  if (show) {
    platform::StartDetachedProcess(programFolder_ + platform::StripExeSuffix(kWaitScreenProgram),
                                   {WaitScreenParameter(skinFlag_, text)});
  } else {
    platform::TerminateProcessByName(kWaitScreenProgram, programFolder_);
  }
}

void CLobbyDlg::UpdateLevelIcon() {
  // A picture that does not load leaves the window without a level icon.
  levelIcon_ = Utility::LoadImageFile(LevelIconPath(skinRoot_, onlineMinutes_));
}

std::string CLobbyDlg::GetShopLink() const {
  std::string link = IniGetString("main", "shoplink", programFolder_ + "config.ini");
  return BuildShopLink(link, account_, passwordHash_, GetLocalTimeMs(), serverClockOffset_);
}

bool CLobbyDlg::CheckOldWindows() {
  oldWindows_ = IsOldWindows();
  return oldWindows_;
}

void CLobbyDlg::QueueDelayedClose(int roomId, int ticks) {
  delayedClose_.emplace_back(roomId, ticks);
}

void CLobbyDlg::OnTimer(uint32_t id) {
  switch (id) {
    case kTimerShowAdvert:
      if (login_)
        login_->ShowAdvert();
      KillTimer(kTimerShowAdvert);
      break;
    case kTimerDelayedClose:
      for (size_t i = 0; i < delayedClose_.size();) {
        if (--delayedClose_[i].second <= 0) {
          int room = delayedClose_[i].first;
          delayedClose_.erase(delayedClose_.begin() + long(i));
          CloseGameClient(room);
        } else {
          ++i;
        }
      }
      break;
    default:
      break;
  }
}

void CLobbyDlg::OnLButtonDown(const platform::MouseEvent& e) {
  // The top 30 pixels are the window's drag bar.
  if (e.point.y <= 30)
    StartDragMove();
}

void CLobbyDlg::OnPaint(platform::DeviceContext& dc) {
  // The main window's own drawing comes with the lobby; until it is entered the window has
  // no size.
  dc.FillRect(ClientRect(), platform::MakeRgb(236, 242, 250));
}

platform::LResult CLobbyDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                       platform::LParam lparam) {
  // The login panel was closed: the lobby quits. (Stand-in for the quit of the connection
  // issue: it ends the modal run, and the application ends with exit code 0.)
  if (id == WM_LOBBY_LOGINCMD && wparam == 1001) {
    platform::PostQuitMessage(0);
  }
  return CLobbyDispatch::OnMessage(id, wparam, lparam);
}

void CLobbyDlg::OnDestroy() {
  // 1.
  KillTimer(kTimerShowAdvert);
  KillTimer(kTimerDelayedClose);
  // 5.
  Base::CLogThread::Stop();
  // 8. and 9.
  login_.reset();
  textTip_.reset();
  msgBoxes_.clear();
  if (g_mainWnd == this)
    g_mainWnd = nullptr;
}

}  // namespace lobby
