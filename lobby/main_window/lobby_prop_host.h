// The main window's side of the shop, the bag, the prop dialogs (IPropHost) and the ticket
// exchange (ITicketHost): the
// catalogue and the player's values from the store and the session, the main window's look
// and boxes, the requests on the lobby server's link, and the steps of their buttons.
//
// User-interface thread only.
#pragma once

#include "lobby/shop/prop_host.h"
#include "lobby/shop/ticket_to_gold_dlg.h"

namespace lobby {

class CLobbyDlg;

class CLobbyPropHost : public IPropHost, public ITicketHost {
 public:
  explicit CLobbyPropHost(CLobbyDlg& lobby) : lobby_(lobby) {}

  PropInfo GetPropInfo(int32_t propId) const override;
  bool SpecialItems() const override;
  int32_t OwnUserId() const override;
  int32_t Gold() const override;
  int32_t GoldBars() const override;
  bool IsInRoom() const override;
  bool RedSkin() const override;
  bool SmallLayout() const override;
  platform::Window* MainWindow() override;
  void ShowMsgBox(int32_t face, const std::string& text) override;
  void UseProp(int32_t propId, int32_t count) override;
  void RequestBuyItem(int32_t goodsId, int16_t count) override;
  void RequestGiveProp(int32_t propId, int32_t count, int32_t receiverId) override;
  void ShowBagOver(const platform::Rect& screenRect) override;
  void ShowRoomWindow() override;
  bool ConfirmExchange(platform::Window* parent, const std::string& text) override;
  void RequestTicketToGold(int32_t gold) override;
  void OpenTicketPage() override;

 private:
  CLobbyDlg& lobby_;
};

}  // namespace lobby
