#include "lobby/bank/get_low_dlg.h"

#include <cstdio>

#include "lobby/web/web_link_token.h"

namespace lobby {
namespace {

constexpr platform::Point kBackAt{834, 4}, kSmallBackAt{634, 4};
// The claim button sits in the title strip left of the back button: the page itself is the
// recharge site's, so the claim needs a control of the lobby's own ("btn_get.png" is the
// picture the skin switch gives it).
constexpr platform::Point kClaimAt{746, 4}, kSmallClaimAt{546, 4};

}  // namespace

bool AllowanceClaimable(int32_t carriedGold, int32_t bankGold, int32_t threshold) {
  return int64_t(carriedGold) + int64_t(bankGold) < int64_t(threshold);
}

CGetLowDlg::CGetLowDlg(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CGetLowDlg::Create(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 147, "CGetLowDlg"))
    return false;
  SizeForLayout();
  MakeView<platform::web::HtmlViewNoScroll>(PageViewRect(), 1116);
  MakeButtons({{kBackButton, "../common/btn_back.png", ForLayout(kBackAt, kSmallBackAt)},
               {kClaim, "btn_get.png", ForLayout(kClaimAt, kSmallClaimAt)}});
  OpenPage(Address(true));
  return true;
}

std::string CGetLowDlg::Address(bool withSkin) const {
  std::string suffix = withSkin ? WebLink::SkinSuffix(RedSkin()) : std::string();
  suffix += WebLink::SmallLayoutSuffix(SmallLayout());
  return WebLink::PageAddress(Link("sweeprecharge", "link"), Token(), suffix);
}

void CGetLowDlg::Navigate() {
  OpenPage(Address(false));
}

void CGetLowDlg::OnReloadSkin() {
  OpenPage(Address(true));
  if (buttons_) {
    buttons_->SetBtnImage(kBackButton, SkinFolder() + "../common/btn_cls.png");
    buttons_->SetBtnImage(kClaim, SkinFolder() + "btn_get.png");
  }
}

void CGetLowDlg::OnBtnClick(int id) {
  if (id == kBackButton)
    BackToRoom();
  else if (id == kClaim)
    Claim();
}

void CGetLowDlg::Claim() {
  if (host_) {
    const int32_t threshold = host_->AllowanceThreshold();
    if (AllowanceClaimable(host_->CarriedGold(), host_->BankGold(), threshold)) {
      host_->RequestGetLow();
    } else {
      char text[128];
      std::snprintf(text, sizeof text, kAllowanceRefused, threshold);
      host_->ShowMsgBox(text, 1);
    }
  }
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby
