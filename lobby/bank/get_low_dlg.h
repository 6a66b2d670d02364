// The low-income allowance page: the recharge page of [sweeprecharge] link with the
// player's token, and the claim (its button 1002 or Enter): sent to the lobby server when the
// player's gold (carried plus bank) lies below the threshold the server announced, refused
// with a notice otherwise; the page hides either way.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/web/web_page_wnd.h"

namespace lobby {

inline constexpr char kAllowanceRefused[] = "很抱歉，金币少于%d才能领取低保";

// Whether a claim goes to the server: carried plus bank gold below the threshold. The sum
// is taken without overflow, so a fortune beyond the int32 range is never "below".
bool AllowanceClaimable(int32_t carriedGold, int32_t bankGold, int32_t threshold);

class CGetLowDlg : public CWebPageWnd {
 public:
  static constexpr int kBackButton = 1001;
  static constexpr int kClaim = 1002;

  explicit CGetLowDlg(IWebPageHost* host);
  // Builds the hidden child of the main window (id 147) from `skinFolder`.
  bool Create(platform::Window* parent, const std::string& skinFolder);
  // Opens the page again with a fresh token (no skin suffix).
  void Navigate();
  void OnBtnClick(int id) override;

 protected:
  void OnOk() override { OnBtnClick(kClaim); }
  void OnCancel() override { OnBtnClick(kBackButton); }
  void OnReloadSkin() override;

 private:
  // The page's address, with the skin suffix or without.
  std::string Address(bool withSkin) const;
  void Claim();
};

}  // namespace lobby
