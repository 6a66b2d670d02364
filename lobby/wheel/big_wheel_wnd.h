// The lucky wheel: a content panel of the main window on which a ticket buys a spin. The
// server picks the prize; the pointer speeds up, runs at full speed until the stop (the
// button, or by itself 5 s after the grant), and brakes onto the prize's sector, where the
// prize text shows. Beside the wheel: the player's lucky tickets, the last winners (the
// core's list, kept while the window does not exist), the rules and the ticket exchange.
//
// Everything comes from the wheel's own folder of the program folder ("bigwheel/", which a
// skin switch leaves alone): "bkg.png", "pointer.png", the buttons' strips and config.lua
// with the sectors.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/core/lobby_views.h"
#include "lobby/shop/ticket_to_gold_dlg.h"
#include "lobby/wheel/wheel_host.h"
#include "lobby/wheel/wheel_model.h"
#include "lobby/wheel/wheel_spin.h"
#include "lobby/wheel/wheel_view.h"

class LuaTimeBudget;

namespace lobby {

class CBigWheelWnd : public controls::CSkinWnd,
                     public IWheelView,
                     public controls::IBtnGroupCallback {
 public:
  static constexpr int kChildId = 1200;
  enum Button : int {
    kBtnClose = 1001,
    kBtnStart = 1002,
    kBtnStop = 1003,
    kBtnRules = 1004,
    kBtnTickets = 1005,
  };
  enum Timer : uint32_t {
    kTimerTick = 1001,  // every 15 ms while the pointer moves
    kTimerStop = 1002,  // the automatic stop, 5 s after the grant
  };
  static constexpr uint32_t kTickMs = 15;
  static constexpr uint32_t kAutoStopMs = 5000;
  // The wheel's centre, where the pointer stands.
  static constexpr double kCentreX = 279.0, kCentreY = 252.0;
  static constexpr platform::Rect kTicketRect{25, 400, 175, 430};
  static constexpr platform::Rect kWinnersRect{265, 446, 537, 536};

  // `winners`: the core's list, which the window shows as it stands.
  CBigWheelWnd(IWheelHost* host, ITicketHost* tickets, LobbyViews& views, WheelModel& winners);
  ~CBigWheelWnd() override;

  // Builds the hidden child of `main` from `folder` (the program folder + "bigwheel/"),
  // sized to its background, with the sectors of its config.lua.
  // The awards' script draws on `scripts` when it is given (the sign-in's budget).
  bool Create(platform::Window* main, const std::string& folder, LuaTimeBudget* scripts = nullptr);
  // The lucky tickets again from the bag (0 without one); each time the panel shows.
  void RefreshTickets();

  // IWheelView
  void StartSpin(int32_t award) override;
  void RefuseSpin() override;
  void ShowWinners() override;

  void OnBtnClick(int id) override;
  // One tick of timer 1001 and the stop of timer 1002, as the timers run them.
  void Tick();
  void StopSpin();

  const WheelSpin& Spin() const { return spin_; }
  const WheelWinners& Winners() const { return winners_.Winners(); }
  const std::map<int32_t, WheelAward>& Awards() const { return awards_; }
  int32_t Tickets() const { return tickets_; }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  CTicketToGoldDlg* TicketDlg() const { return ticketDlg_.get(); }
  // The texts of the winners' rows as drawn, newest first: "left|right".
  std::vector<std::string> WinnerRows() const;
  std::string TicketText() const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  void OnOk() override {}
  void OnCancel() override { OnBtnClick(kBtnClose); }

 private:
  void ComeToRest();
  void ShowTickets();
  void ShowRules();

  IWheelHost* host_;
  ITicketHost* ticketHost_;
  LobbyViews& views_;
  ScopedView<IWheelView> port_;
  std::map<int32_t, WheelAward> awards_;
  WheelSpin spin_;
  WheelModel& winners_;
  int32_t tickets_ = 0;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<CTicketToGoldDlg> ticketDlg_;
};

}  // namespace lobby
