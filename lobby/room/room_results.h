// The rooms' answers to MSGRESULT: entering a room, sitting down, leaving, and the player
// actions at a table.
//
// User-interface thread only; see lobby/core/result_base.h for what the answers share.
#pragma once

#include <cstdint>
#include <functional>

#include "lobby/core/result_base.h"
#include "lobby/core/ui_messages.h"
#include "platform/ui/types.h"

namespace lobby {

// The fixed tables of the rooms' answers (the "other" text comes separately).
struct RoomResultTables {
  static const CodeText kEnterRoom[];  // request 13010 (113005, 113006 apart)
  static const CodeText kSitDown[];    // request 13080, the logged rows
  static const CodeText kLeaveRoom[];  // request 13130
};

class CRoomResults : public virtual CResultBase {
 public:
  CRoomResults(CSession& session, CGameStore& store, LobbyViews& views);

  // The main window, which gets message 11031.
  void SetMainWindow(platform::WindowHandle window) { mainWindow_ = window; }
  // Takes a room out of the set of rooms being connected.
  void SetEraseConnecting(std::function<void(int32_t)> erase) { erase_ = std::move(erase); }
  // Closes the lobby and sign-up links for good (reconnect count 0).
  void SetCloseServiceLinks(std::function<void()> close) { closeLinks_ = std::move(close); }

  // `roomId`: the game connection that carried the answer.
  void OnEnterRoom(const MsgResult& m, int32_t roomId);  // 13010
  void OnSitDown(const MsgResult& m, int32_t roomId);    // 13080
  void OnLeaveRoom(const MsgResult& m, int32_t roomId);  // 13130
  void OnPlayerAct(const MsgResult& m);                  // 13110

 private:
  platform::WindowHandle mainWindow_{};
  std::function<void(int32_t)> erase_;
  std::function<void()> closeLinks_;
};

}  // namespace lobby
