// The chat handlers' view over the lobby's core: the session's key and nickname, the store's
// shielded words, prop names and rooms, the chat colours, the main window's boxes, the bag,
// the chat windows' ports (LobbyViews::chat, chatRooms) and those of the receipts, the
// wheel and the administrators' console.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/chat/chat_view.h"

namespace lobby {

class CGameStore;
class CSession;
class WheelModel;
struct LobbyViews;

namespace chat {

class CoreChatView : public IChatView {
 public:
  CoreChatView(CSession& session, CGameStore& store, LobbyViews& views, WheelModel& wheel)
      : session_(session), store_(store), views_(views), wheel_(wheel) {}

  int32_t OwnAreaId() const override;
  int32_t OwnUserId() const override;
  std::string OwnNickname() const override;
  void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                  const std::string& text, int32_t value, const std::string& text1,
                  const std::string& text2) override;
  void RunSystemMessageBox(const std::string& caption, const std::string& text) override;
  std::string FilterWords(const std::string& utf8) override;
  uint32_t ChatColor(int32_t kind) override;
  void AddTickerText(const std::string& text) override;
  void SetOnlineCount(int32_t total) override;
  void UpdateRoomOnline(int32_t roomId, int32_t count) override;
  void RebuildMatchList() override;
  void PostQuit() override;
  void Log(const std::string& text) override;
  std::vector<IChatGameDlg*> GameDlgs() override;
  IChatGameDlg* FindGameDlg(int32_t roomId) override;
  IRoomRightPanel* RoomRight() override;
  std::string RoomPlayerNickname(int32_t roomId, int32_t areaId, int32_t userId) override;
  bool HasBag() override;
  void BagAddProp(int32_t propId, int32_t count) override;
  void BagSubProp(int32_t propId, int32_t count) override;
  std::string PropName(int32_t propId) override;
  void ShowReceipt(const GiveReceipt& receipt, bool gold) override;
  bool AddWheelWinner(const RouletteText& text, int flag) override;
  void AddBalanceRow(const std::vector<std::string>& texts) override;
  void UpdateBalanceRow(int32_t userId, const std::vector<std::string>& texts) override;

 private:
  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;
  WheelModel& wheel_;
};

}  // namespace chat
}  // namespace lobby
