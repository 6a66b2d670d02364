// The lobby's main window: a borderless owner-drawn window that runs modally for the whole
// life of the program and owns every other window. This file holds its construction, its
// opening sequence, its frame handlers and its timers; the server, button and sub-window
// messages come with their own issues.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/lobby_dispatch.h"
#include "lobby/main_window_layout.h"
#include "platform/gfx/surface.h"
#include "platform/ui/window.h"
#include "update/novate_proxy.h"
#include "utility/picture.h"

namespace lobby {

class CGuardRun;
class CLoginDlg;
class CMsgbox;
class CTextTipDlg;

// Timer ids of the main window.
enum LobbyTimer : uint32_t {
  kTimerShowAdvert = 1004,    // once, 200 ms after opening: the login panel's advertisement
  kTimerDelayedClose = 1012,  // every 500 ms: ages the delayed-close list
};

class CLobbyDlg : public CLobbyDispatch, public Novate::INovateListener {
 public:
  // `programFolder` (ending with '/') is where the skin, the settings and our other
  // programs lie; the default is the running program's folder.
  explicit CLobbyDlg(std::string programFolder = {});
  ~CLobbyDlg() override;

  // Creates the window; its opening sequence (OnInitDialog) runs inside.
  bool CreateDialog();
  // The modal run of the whole program; returns when the run ends.
  int DoModal();

  // Keeps the crash guard and files the lobby's dumps under "LobbyDump".
  void SetCrashGuard(CGuardRun* guard);
  CGuardRun* CrashGuard() const { return guard_; }

  // Shows (starts "Splashy" from the program folder with "<style>#60#<text>") or hides
  // (ends the running one) the wait screen.
  void ShowWaitScreen(bool show, const std::string& text);

  // Loads the level icon for the online minutes ("lobby/lv/<level>.png" of the skin).
  void UpdateLevelIcon();
  void SetOnlineMinutes(int minutes) { onlineMinutes_ = minutes; }
  int OnlineMinutes() const { return onlineMinutes_; }
  const Utility::Picture* LevelIcon() const { return levelIcon_.get(); }
  // The shop link of config.ini [main] shoplink with the account and a token that changes
  // every 100 seconds of server time.
  std::string GetShopLink() const;
  // The session values the shop link reads (filled by the session when the player logs in).
  void SetSessionAccount(const std::string& account, const std::string& passwordHash) {
    account_ = account;
    passwordHash_ = passwordHash;
  }
  // Server milliseconds minus local milliseconds, modulo 2^32 (set by the time sync).
  void SetServerClockOffset(int32_t offset) { serverClockOffset_ = offset; }
  // Keeps and returns whether Windows is older than 8 (always true here: no version).
  bool CheckOldWindows();
  bool OldWindows() const { return oldWindows_; }

  // The left room's game link is closed after `ticks` ticks of timer 1012.
  void QueueDelayedClose(int roomId, int ticks = 2);
  const std::vector<std::pair<int, int>>& DelayedCloseList() const { return delayedClose_; }

  // Read-outs.
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& SkinRoot() const { return skinRoot_; }
  int SkinFlag() const { return skinFlag_; }
  CLoginDlg* LoginDlg() const { return login_.get(); }
  CTextTipDlg* TextTip() const { return textTip_.get(); }
  const std::vector<std::unique_ptr<CMsgbox>>& MsgBoxPool() const { return msgBoxes_; }

  // Novate::INovateListener (the update issue fills them in).
  void OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) override {}
  void OnLobbyUpdateFailed(int code, const std::string& text) override {}

  // A button of the lobby button group was clicked (0 is the close button). The buttons'
  // actions come with the lobby-buttons issue.
  virtual void OnBtnClick(int id) {}

 protected:
  // The opening sequence, in order.
  virtual bool OnInitDialog();
  // Closes the game client of a room whose delayed close fell due (when the client
  // registry exists).
  virtual void CloseGameClient(int roomId) {}
  // Called after each numbered step of the opening sequence (tests watch the order).
  virtual void OnOpeningStep(int step) {}

  bool OnCreate() override { return OnInitDialog(); }
  void OnDestroy() override;
  void OnPaint(platform::DeviceContext& dc) override;
  bool OnEraseBackground(platform::DeviceContext& dc) override { return true; }
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnTimer(uint32_t id) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(0); }
  void OnClose() override { OnBtnClick(0); }
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void ReadResPath();

  std::string programFolder_;
  CGuardRun* guard_ = nullptr;
  MainWindowLayout layout_;
  int skinFlag_ = 0;
  std::string resPath_;
  std::string skinRoot_;
  std::unique_ptr<CLoginDlg> login_;
  std::unique_ptr<CTextTipDlg> textTip_;
  std::vector<std::unique_ptr<CMsgbox>> msgBoxes_;
  std::vector<std::pair<int, int>> delayedClose_;  // {room id, ticks left}
  int onlineMinutes_ = 0;
  Utility::PicturePtr levelIcon_;
  std::string account_;       // GBK
  std::string passwordHash_;  // 32 upper-case hex digits
  int32_t serverClockOffset_ = 0;
  bool oldWindows_ = false;
};

// The main window of this run; null before it opens and after it is destroyed.
CLobbyDlg* GetMainWnd();

// The window text of the main window.
inline constexpr char kLobbyWindowText[] = "dromu游戏中心";
// The wait-screen program and the programs the lobby ends at opening.
inline constexpr char kWaitScreenProgram[] = "Splashy.exe";
inline constexpr char kGlimwortProgram[] = "Glimwort.exe";

}  // namespace lobby
