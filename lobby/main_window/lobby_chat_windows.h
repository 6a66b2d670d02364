// The main window's chat windows: the ticker (the health slogan under the header), the
// emoticon picker, the horn dialog and the room side panel with the room's chat, and the
// receipts of gifts. They are
// rows of the sub-window table (their factories are here), so the main window builds,
// re-skins and destroys them with its other panels. CLobbyChatWindows is the main window's
// side of the chat handlers' port (LobbyViews::chat) while it lives, the horn dialog's
// host and the room side panel's host; the main window makes it before the panels and
// drops it after them.
//
// The rooms' side of the chat port (the game windows, the room list) is not here: whoever
// holds the room windows sets LobbyViews::chatRooms.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/ticker.h"
#include "lobby/admin/gm_ctrl_dlg.h"
#include "lobby/chat/chat_windows.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/chat/speaker_dlg.h"
#include "lobby/core/lobby_views.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/room/face_dlg.h"

namespace lobby {

class CLobbyDlg;

inline constexpr char kHealthSlogan[] =
    "抵制不良游戏，拒绝盗版游戏，注意自我保护，谨防受骗上当，适度游戏益脑，沉迷游戏伤身，"
    "合理安排时间，享受健康生活";

class CLobbyChatWindows : public chat::IChatWindows,
                          public chat::IReceiptView,
                          public ISpeakerHost,
                          public IRoomRightHost,
                          public IGmConsoleHost {
 public:
  explicit CLobbyChatWindows(CLobbyDlg& lobby);
  ~CLobbyChatWindows() override;
  CLobbyChatWindows(const CLobbyChatWindows&) = delete;
  CLobbyChatWindows& operator=(const CLobbyChatWindows&) = delete;

  // The room the player plays in: the room side panel's while the room window shows a
  // game, else 0.
  int32_t CurrentGameRoom();
  // The room of the room side panel while it shows (the player is in that room), else 0.
  int32_t ShownPanelRoom() const;
  // Prop 22 used: the horn dialog for the current game room. False (nothing shown) when
  // the bag is missing or the player is not in a game.
  bool ShowHornForCurrentRoom();

  // The windows, null while the main window has not made them.
  controls::CDisplayedWnd* Ticker() const;
  CFaceDlg* FacePicker() const;
  CSpeakerDlg* Speaker() const;
  // The room side panel, made when first asked for (the first table room entered).
  CRoomRightWnd* RoomRightWnd();
  // The panel when made, else null: a panel not made shows no room.
  CRoomRightWnd* BuiltRoomRightWnd() const;

  // The modal system box of a match that could not start; tests answer it themselves.
  using ModalBox = std::function<void(const std::string& caption, const std::string& text)>;
  void SetModalBox(ModalBox run) { modalBox_ = std::move(run); }

  // chat::IChatWindows
  chat::IRoomRightPanel* RoomRight() override { return BuiltRoomRightWnd(); }
  void AddTickerText(const std::string& text) override;
  void SetOnlineCount(int32_t total) override;
  void RunSystemMessageBox(const std::string& caption, const std::string& text) override;
  void PostQuit() override;
  // The receipt of a prop gift or of a gold transfer, run modally over the main window.
  void ShowReceipt(const GiveReceipt& receipt, bool gold) override;

  // ISpeakerHost
  bool RedSkin() override;
  bool HasBag() override;
  int32_t PropCount(int32_t propId) override;
  void RequestChatMsg(int32_t roomId, int32_t kind, const std::string& text) override;
  void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                  const std::string& text) override;

  // IRoomRightHost
  bool RoomShowsGame() override;
  void ShowHornDialog(int32_t roomId) override;
  void ToggleFacePicker(const platform::Rect& panelOnScreen) override;
  void ShowWebDetail() override;
  bool OpenLink(const std::string& gbkLink) override;
  // Entering a table room hides the right-top web view (a window of its own above the
  // panels) so that the room side panel shows in its place; leaving the room, which hides
  // the panel, shows the web view again.
  void OnRoomRightShown(bool shown) override;
  UserInfo RoomPlayer(int32_t roomId, int64_t key) override;
  int32_t RoomType(int32_t roomId) override;
  bool VipExpired() override;
  CMenuDlg* PlayerMenu() override;
  void HideTextTip() override;
  bool IsAdministrator() override;
  void RunAdminConsole() override;

  // IGmConsoleHost
  int32_t ShownRoom() override;
  void RequestGmBalanceScore(int32_t roomId) override;
  void RequestGmSetBalanceScore(int32_t userId, int32_t score, int32_t rounds,
                                int32_t seconds) override;
  // The administrators' console while one was opened.
  CGMCtrlDlg* AdminConsole() const { return console_.get(); }

 private:
  CLobbyDlg& lobby_;
  ModalBox modalBox_;
  ScopedView<chat::IChatWindows> port_;
  ScopedView<chat::IReceiptView> receiptPort_;
  std::unique_ptr<CGMCtrlDlg> console_;  // made at its first opening
};

}  // namespace lobby
