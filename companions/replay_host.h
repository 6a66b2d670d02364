// The save manager's replay of a recording: for the time of a replay the main window hosts
// the recording's game module, the same kind of module the lobby's game window hosts, and
// hands it the recording instead of a live game server. The browse view is hidden meanwhile
// and the wait screen covers the loading.
//
// A recording is the lobby's file (its 3324-byte header, then the data to the end of the
// file; no result block, so no result reaches the module). A file too short for its header,
// a module key that is not one plain name, and a module that does not load or lacks its
// exports are refused with a message; the replay then ends through WM_REPLAY_END like one the
// module ends itself, never inside the module's call.
//
// As the module's host it serves the operations a replay has a use for: leaving ends the
// replay, sounds go to the sound player (whose switches stay off), a flash asks for the
// player's attention; everything that would reach a server, a chat, a menu or a bank does
// nothing, since a replay has none of them.
//
// User-interface thread of the save manager.
#pragma once

#include <list>
#include <map>
#include <string>

#include "companions/recording_file.h"
#include "companions/stowkeep_prompts.h"
#include "companions/wait_screen.h"
#include "games/sdk/game_module.h"
#include "platform/module.h"
#include "utility/sound_player.h"

namespace companions {

// The player's messages.
inline constexpr char kOpenFailed[] = "打开文件失败!";
inline constexpr char kGameLoadFailed[] = "游戏加载失败!";
inline constexpr char kNoCreateExport[] = "获取创建函数地址失败！";
inline constexpr char kNoDestroyExport[] = "获取销毁函数地址失败！";
// A replay's game area in the main window.
inline constexpr platform::Rect kReplayArea{2, 34, 1022, 736};

// What a replay asks of the main window.
class IReplayView {
 public:
  virtual ~IReplayView() = default;
  // Shows or hides the browse view: the folder tree, both combo boxes, the file grid and the
  // two tab buttons.
  virtual void ShowBrowseView(bool show) = 0;
};

class CReplayHost : public lobby::game::IGameWndCallback {
 public:
  struct Setup {
    platform::Window& window;  // the main window: the module's host window
    IReplayView& view;
    IStowkeepPrompts& prompts;
    CSoundPlayer& sound;
    std::string programFolder;  // GBK, ends with '/'
  };

  explicit CReplayHost(Setup setup);
  // Ends the game of a replay that still runs (the browse view is the main window's own).
  ~CReplayHost() override;

  // Loads the recording's module and hands it the recording; whatever happens, the wait
  // screen is gone when it returns.
  void StartReplay(const std::string& path);
  // Ends a replay and shows the browse view again; harmless when none runs.
  void StopReplay();
  bool IsReplaying() const { return module_.IsLoaded(); }
  const lobby::game::IGameWnd* Game() const { return game_; }
  CWaitScreen& WaitScreen() { return waitScreen_; }

  // ---- the module's host ----
  void OnGameReady() override;
  int LeaveGame(bool ask) override;
  void SendReady() override;
  void SendGameData(int32_t length, const void* data) override;
  void PlaySoundFile(const std::string& path) override;
  void PlaySoundGroup(const std::list<std::string>& paths) override;
  void FlashWindow() override;
  void ShowBtnDlg(bool show) override;
  void ShowChatDlg(bool show, int32_t tab) override;
  void AddChatText(std::string text, platform::ColorRef colour) override;
  void ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) override;
  void ShowBankDlg(bool show) override;
  void ShowGameDlg(bool show) override;
  bool IsFeeChecked() override;
  void BuyQuickItem(int32_t amount) override;
  void NotifyLobbyRoom() override;

 private:
  // Loads and starts the module for a read recording; false (with the message shown) when
  // it cannot.
  bool Load(const RecordingImage& image);
  void Abandon();
  // Destroys the game object and frees its module.
  void EndGame();

  Setup setup_;
  CWaitScreen waitScreen_;
  platform::Module module_;
  lobby::game::CreateGameWndFn create_ = nullptr;
  lobby::game::DestroyGameWndFn destroy_ = nullptr;
  lobby::game::IGameWnd* game_ = nullptr;
};

}  // namespace companions
