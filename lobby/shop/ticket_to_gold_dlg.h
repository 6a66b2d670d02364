// The ticket exchange: three fixed offers that turn lottery tickets (奖券) into gold coins,
// each confirmed in a modal box before the request goes out, and the link to the web page
// where tickets buy gifts. The wheel panel holds it; the server decides whether the player
// has the tickets. Escape hides it.
//
// Pictures from the skin folder (the wheel's): "bkg_ticket.png", "btn_8w.png", "btn_29w.png",
// "btn_40w.png", "btn_shop.png" and "btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"

namespace lobby {

enum TicketButton : int {
  kTicketClose = 1002,
  kTicket8w = 1003,
  kTicket29w = 1004,
  kTicket40w = 1005,
  kTicketShop = 1006,
};

// One exchange: its button, the question and the gold it brings.
struct TicketOffer {
  int button;
  const char* confirmation;
  int32_t gold;
};
// The offer of a button; null for the other buttons.
const TicketOffer* FindTicketOffer(int button);

// What the dialog needs of the main window.
class ITicketHost {
 public:
  virtual ~ITicketHost() = default;
  // Asks `text` in the modal box (OK and cancel) over `parent`; true for OK.
  virtual bool ConfirmExchange(platform::Window* parent, const std::string& text) = 0;
  // MSGLSTICKETTOGOLD for `gold` coins.
  virtual void RequestTicketToGold(int32_t gold) = 0;
  // config.ini [main] ticketlink with the player's ticket token, in the browser.
  virtual void OpenTicketPage() = 0;
};

class CTicketToGoldDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  explicit CTicketToGoldDlg(ITicketHost* host);
  ~CTicketToGoldDlg() override;

  // Creates the hidden dialog over `owner` (the wheel panel), centred on it.
  bool Init(platform::Window* owner, const std::string& skinFolder);
  void OnBtnClick(int id) override;
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kTicketClose); }

 private:
  ITicketHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
};

}  // namespace lobby
