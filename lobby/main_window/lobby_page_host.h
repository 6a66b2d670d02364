// The main window as the web pages see it (IWebPageHost): configured links, the player,
// the skin and layout, the pooled box, the room window the pages go back to, the lobby
// buttons and the two requests a page may send.
//
// User-interface thread only.
#pragma once

#include "lobby/web/web_page_wnd.h"

namespace lobby {

class CLobbyDlg;

class CLobbyPageHost : public IWebPageHost {
 public:
  explicit CLobbyPageHost(CLobbyDlg& main) : main_(main) {}

  std::string ConfigText(const std::string& section, const std::string& key) const override;
  int32_t UserId() const override;
  std::string Account() const override;
  bool RedSkin() const override;
  bool SmallLayout() const override;
  void ShowMsgBox(const std::string& text, int face) override;
  bool HasRoomWindow() const override;
  void ShowRoomWindow() override;
  void ShowRoomSubWindow() override;
  void PostGameClick(int32_t gameId) override;
  bool InGameRoom() const override;
  void LobbyButton(int id) override;
  void RequestOpenGiftBag() override;
  void RequestGetLow() override;
  int32_t CarriedGold() const override;
  int32_t BankGold() const override;
  int32_t AllowanceThreshold() const override;

 private:
  CLobbyDlg& main_;
};

}  // namespace lobby
