// The main window's network and its road into the lobby: the network started from
// config.ini, the download worker, the login panel's command, the entry into the lobby
// once the sign-in chain has entered (panels, settings page, sound, place, the sign-up
// server and the session timers) and the stop.
#include "base/log_thread.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/lobby_network.h"
#include "lobby/play/room_wnd_host.h"
#include "lobby/sign_in/session_chain.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "net/clients.h"
#include "platform/audio.h"
#include "platform/process_memory.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/picture_read_ahead.h"
#include "utility/files/ini_profile.h"
#include "utility/web/download_queue.h"

namespace lobby {

using Base::CLogThread;

std::string CLobbyDlg::ResolveHost(const std::string& host) const {
  auto it = hostAlias_.find(host);
  return it == hostAlias_.end() ? host : it->second;
}

void CLobbyDlg::InitNet() {
  NetworkConfig config;
  config.port = IniGetInt("config", "port", ConfigPath());
  config.clientCount = IniGetInt("config", "clientcnt", ConfigPath());
  config.connectCount = IniGetInt("config", "connectcnt", ConfigPath());
  config.areaId = IniGetInt("config", "areaid", ConfigPath());
  network_.Start(config, Handle());
  core_.SetPool(network_.Registry());
}

void CLobbyDlg::StartDownloadWorker() {
  network_.StartDownloads(Handle());
  matchDspLink_ = IniGetString("config", "matchdsplink", ConfigPath());
}

void CLobbyDlg::AddDownload(const DownloadJob& job) {
  network_.AddDownload(job);
}

void CLobbyDlg::OnLoginCmd(platform::WParam command, const LoginInfo* info) {
  if (command == 1001) {
    platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
    return;
  }
  if (command != 1002 || !info)
    return;
  // What the sign-in will need on this thread is readied on others meanwhile: the look at
  // the system's fonts (the font package's check) and the sound libraries (the entry opens
  // the sound) and the entry's largest pictures.
  LookAheadForSkinFont();
  platform::audio::LoadAhead();
  ReadEntryPicturesAhead();
  signIn_.Login(info->account, info->passwordHash);
}

void CLobbyDlg::EnterLobby() {
  if (!signIn_.Enter())
    return;
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  LoadLobbyPictures();
  BuildPanels();
  settings_.InitSound();
  PlaceAndFillClasses();
  ConnectSignUpAndStart();
  // The lobby drawn now, while the pictures read ahead for it are held: its buttons' strips
  // are taken when they are first drawn. Then the read-ahead lets them go.
  UpdateNow();
  entryPictures_.reset();
  classPictures_.reset();
  // The sign-in's downloads, unpacking and decoding are over, on this thread and the
  // workers': what they freed goes back instead of staying with the allocator for good.
  platform::ReturnFreeMemory();
}

void CLobbyDlg::PlaceAndFillClasses() {
  const platform::Size desktop = platform::ScreenSize();
  platform::Point at;
  if (layout_.smallLayout && desktop.height < 800) {
    at = {(desktop.width - layout_.width) / 2, 0};
  } else {
    at = {(desktop.width - layout_.width) / 2, (desktop.height - layout_.height) / 2};
  }
  Move(platform::Rect::FromXYWH(at.x, at.y, layout_.width, layout_.height));
  CLogThread::Write(CLogThread::kInfo, "加载gamelist");
  roomWndHost_.FillClasses();
}

void CLobbyDlg::ConnectSignUpAndStart() {
  // 1. The player's mails, and those that arrived before the mail box was opened.
  core_.mails.Open(programFolder_ + "mail/", core_.session.account);
  core_.players.DeliverPendingMails();
  // 2.
  CLogThread::Write(CLogThread::kInfo, "连接报名服务");
  std::string host;
  int port = 0;
  if (SplitServerAddress(IniGetString("signupsvr", "adress", ServerListPath()), &host, &port) &&
      network_.Connector())
    network_.Connect(CLIENT_SIGNUP, ResolveHost(host), port, 0);
  // 3.
  SetTimer(kTimerSession1001, 120000);
  SetTimer(kTimerSession1002, 1200000);
  SetTimer(kTimerLobbyWebRefresh, kLobbyWebRefreshMs);
  // 4.
  CLogThread::Write(CLogThread::kInfo, "初始化完成");
  // 5.
  core_.requests.RequestRefreshInfo(0x104BB, 0);
  // 6.
  if (network_.Registry() && network_.Registry()->GetLobbyClient())
    core_.requests.RequestRouletteText();
  // 7.
  SetTimer(kTimerRefresh, static_cast<uint32_t>(signIn_.RefreshSpacing()));
  SetTimer(kTimerSession1003, 60000);
  SetTimer(kTimerBlink, 300);
}

void CLobbyDlg::StopNetwork() {
  network_.Stop();
  core_.SetPool(nullptr);
}

}  // namespace lobby
