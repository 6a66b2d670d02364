// CBankWnd: the lobby's bank, a panel of the main window (button 11). It shows the player's
// gold carried, bank gold, gold bars and tickets, and hosts the bank's pages as tabs:
// deposit, withdrawal, transfer, the safe password's two pages, and the bank's log and
// information web pages. The transfer and information tabs have buttons of their own beside
// the others (at 512, 174 and 629, 174), so that a player can reach their pages. Only one
// page shows at a time; deposits and withdrawals wait until the player left his game. Its back
// button shows the room window again, its refresh button asks for fresh values (once per refresh
// interval), the recharge button is the lobby's quick recharge, the forgotten-password button
// opens config.ini [bankpsd] getpsdlink in the browser, and a button of ours under the
// recharge button opens the dialog that resets the safe password by a mailed code.
//
// The lobby's handlers reach it through IBankView while it lives.
//
// Pictures from the skin root's "bank/": "bkg.png" ("bkg_small.png" in the small layout),
// the tab and action buttons' strips and the pages' own pictures.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_views.h"

namespace lobby {

class CBankInfoWnd;
class CBankLogWnd;
class CChgBankPsdWnd;
class CResetSafePsdDlg;
class IWebPageHost;
class CSetBankPsdWnd;
class CStorageWnd;
class CTakeOutWnd;
class CTransferWnd;

enum BankButton : int {
  kBankBack = 10000,
  kBankTabStorage = 10001,
  kBankTabTakeOut = 10010,
  kBankTabTransfer = 10019,
  kBankTabChangePassword = 10022,
  kBankTabSetPassword = 10023,
  kBankForgotPassword = 10026,
  kBankRecharge = 10027,
  kBankTabLog = 10030,
  kBankRefresh = 10031,
  kBankTabInfo = 10032,
  kBankResetPassword = 10033,
};

inline constexpr uint32_t kBankRefreshTimer = 1005;

class CBankWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback, public IBankView {
 public:
  // `pages`: the web pages' host the log page uses (may be null).
  CBankWnd(IBankHost& host, LobbyViews& views, IWebPageHost* pages);
  ~CBankWnd() override;

  // Creates the panel hidden in `main` and builds it with its pages from `skinFolder`.
  bool Create(platform::Window* main, const std::string& skinFolder);
  // After a skin switch: the panel's pictures, its labels turn white, and every page.
  void Reload(const std::string& skinFolder);

  // A tab or button pressed, by the player or by the main window (a box's answer).
  void OnBtnClick(int id) override;

  // IBankView
  void SetHasSafePassword(bool has) override;
  void SetBankValues(const PlayerValue& values) override;
  void SetTransferConfig(const BankTransferConfig& config) override;
  void AddLogButton() override;
  void PressTab(int id) override { OnBtnClick(id); }

  // The labels, in the order gold carried, bank gold, tickets, gold bars.
  const std::array<controls::EditPrompt, 4>& Labels() const { return labels_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  // The page of a tab, null when the panel has none.
  controls::CSkinWnd* Page(int tab) const;
  // The tab whose page shows; 0 when none does.
  int ShownTab() const;
  CStorageWnd* Storage() const { return storage_.get(); }
  CTakeOutWnd* TakeOut() const { return takeOut_.get(); }
  CTransferWnd* Transfer() const { return transfer_.get(); }
  CChgBankPsdWnd* ChangePassword() const { return changePassword_.get(); }
  CSetBankPsdWnd* SetPassword() const { return setPassword_.get(); }
  CBankLogWnd* Log() const { return log_.get(); }
  CBankInfoWnd* Info() const { return info_.get(); }
  CResetSafePsdDlg* ResetDlg() const { return reset_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnShow(bool shown) override;
  void OnTimer(uint32_t id) override;

 private:
  struct Tab {
    int id;
    controls::CSkinWnd* page;
  };
  std::vector<Tab> Tabs() const;
  void SelectTab(int id);
  void SetLabel(size_t index, int32_t value);
  bool CreatePages(const std::string& skinFolder);

  IBankHost& host_;
  LobbyViews& views_;
  ScopedView<IBankView> port_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<CStorageWnd> storage_;
  std::unique_ptr<CTakeOutWnd> takeOut_;
  std::unique_ptr<CTransferWnd> transfer_;
  std::unique_ptr<CChgBankPsdWnd> changePassword_;
  std::unique_ptr<CSetBankPsdWnd> setPassword_;
  std::unique_ptr<CBankLogWnd> log_;
  std::unique_ptr<CBankInfoWnd> info_;
  std::unique_ptr<CResetSafePsdDlg> reset_;
  IWebPageHost* pages_;
  std::array<controls::EditPrompt, 4> labels_;
};

}  // namespace lobby
