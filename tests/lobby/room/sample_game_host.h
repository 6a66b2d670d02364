// The sample game module (games/tablesample) in a game window as the lobby hosts it: a
// visible host window at a known place, the module loaded from the build's program folder,
// the two sides of the host interface (the game window's records the chat), and clicks on
// the module's one button.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "lobby/bank/bank_view.h"
#include "lobby/core/caches.h"
#include "lobby/room/game_callback.h"
#include "lobby/room/game_host.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace lobby::game {

// The lobby's side of the host interface as far as the sample game uses it: its room, and
// the three requests it sends (game loaded, ready, a move), which a test answers; the rest
// does nothing.
class SampleLobbyPort : public GameLobbyPort {
 public:
  RoomInfo room;
  const RoomInfo* CurrentRoom(int32_t) override { return &room; }
  void EndWaitScreen() override {}
  void RequestSitDown(int32_t, int32_t, int32_t) override {}
  void PostRoomState(int32_t, int32_t) override {}
  void RequestBuyItem(int32_t, int32_t) override {}
  void NotifyLobbyRoom(int32_t) override {}
  bool PlaySoundFile(const std::string&) override { return false; }
  bool PlaySoundGroup(int32_t, const std::list<std::string>&) override { return false; }
  bool FreeSoundGroup(int32_t) override { return false; }
  void RequestChatMsg(int32_t, int32_t, int32_t, const std::string&) override {}
  void RequestRoomUseProp(int32_t, int32_t, int32_t, int32_t) override {}
  void AskLeave(int32_t, int32_t, const std::string&) override {}
  void ShowNotice(const std::string&, int32_t) override {}
  std::optional<int32_t> BagPropCount(int32_t) override { return std::nullopt; }
  UserInfo LocalPlayer(int32_t) override { return {}; }
  UserInfo RoomPlayer(int32_t, int64_t) override { return {}; }
  int64_t LocalKey() override { return 0; }
  bool VipExpired() override { return false; }
  void RequestPlayerAct(int32_t, int32_t, int64_t) override {}
  bool SmallLayout() override { return false; }
  std::string programFolder;
  std::string ProgramFolder() override { return programFolder; }
  ISettingsHost* SettingsHost() override { return nullptr; }
  IGameBankHost* BankHost() override { return nullptr; }
  IPropHost* PropHost() override { return nullptr; }
  std::vector<GoodsInfo> ShopGoods() override { return {}; }
};

class SampleGameHost : public GameWindowPort {
 public:
  static constexpr platform::Point kAt{100, 100};
  static constexpr platform::Rect kGameRect{0, 0, 640, 480};

  platform::Window window;  // the game window
  GameHost game;
  std::vector<std::string> chat;  // what the module wrote into the chat
  int32_t chatTab = -1;           // the chat panel's tab the module last asked for

  SampleGameHost(int32_t roomId, GameLobbyPort& lobby) : callback_(roomId, lobby, *this) {}
  ~SampleGameHost() {
    game.Destroy(true);
    FreeGameDlls();
  }

  // Opens the window and loads the module; false when either fails.
  bool Load(int64_t userKey, const RoomInfo& room) {
    platform::Window::CreateParams params;
    params.className = "GameDlg";
    params.rect = kGameRect.Translated(kAt);
    params.visible = true;
    if (!window.Create(params))
      return false;
    SetCacheProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
    return game.Load(GetGameDll(room.gamekey), &window, &callback_, userKey, room, kGameRect) ==
           GameLoad::kLoaded;
  }
  // A click on the module's button, at the bottom-right corner of its rectangle.
  void ClickButton() {
    platform::Input::Click({kAt.x + kGameRect.right - 60, kAt.y + kGameRect.bottom - 27});
    platform::MessageQueue::Current().PumpPending();
  }

  // GameWindowPort
  bool IsGameWindowVisible() override { return true; }
  void AskToLeave() override {}
  void FlashCaption() override {}
  void ShowBtnDlg(bool) override {}
  void ShowChatDlg(bool, int32_t tab) override { chatTab = tab; }
  void AddChatText(const std::string& text, platform::ColorRef) override { chat.push_back(text); }
  void ShowPropMenu(int32_t, int32_t, bool) override {}
  IGameBankView* BankDlg() override { return nullptr; }
  void ShowGameDlg(bool) override {}
  bool IsFeeChecked() override { return false; }

 private:
  GameCallback callback_;
};

}  // namespace lobby::game
