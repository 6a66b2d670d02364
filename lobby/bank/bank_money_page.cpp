/*
 * Builds and runs a deposit or withdrawal page from the layout its derived class hands in. Create
 * makes the window, then the edits, then the buttons, and ties Return in the edits to the same
 * path as a click on confirm. OnBtnClick only fills the amount edit for the quick and "all"
 * buttons; confirm goes on to the derived class, which checks and sends. Reload takes up a new
 * skin without moving anything, so the places chosen in Create stay.
 */
#include "lobby/bank/bank_money_page.h"

#include <string>

#include "lobby/bank/bank_page.h"

namespace lobby {

// The layout is held by reference and has to outlive the page.
CBankMoneyPage::CBankMoneyPage(IBankHost& host, const Layout& layout)
    : host_(host), layout_(layout) {}

CBankMoneyPage::~CBankMoneyPage() = default;

platform::Size CBankMoneyPage::SmallCut() const {
  return host_.SmallLayout() ? layout_.smallCut : platform::Size{0, 0};
}

bool CBankMoneyPage::Create(platform::Window* panel, const std::string& skinFolder) {
  if (!CreateBankPage(*this, panel, layout_.windowId, layout_.className, skinFolder,
                      layout_.background, SmallCut()))
    return false;
  // One index picks the place of each control, so edits and buttons agree on the layout in force
  // at creation.
  const int at = LayoutIndex();
  const BankEditLook look = CreatedEditLook(host_.RedSkin(), kMoneyPageRedBackground);
  // May come back null when the edit's picture does not load; Create still succeeds, and the later
  // uses in this class allow for a null edit.
  amount_ =
      MakeBankEdit(this, skinFolder, layout_.amountPrompt,
                   controls::ES_NUMBER | controls::ES_AUTOHSCROLL, 0, look, layout_.amountAt[at]);
  if (layout_.password) {
    password_ = MakeBankEdit(this, skinFolder, "输入安全密码",
                             controls::ES_PASSWORD | controls::ES_AUTOHSCROLL, 16, look,
                             layout_.passwordAt[at]);
    // Tab goes round between the two fields, which takes both of them.
    if (amount_ && password_) {
      amount_->SetTabNext(password_.get());
      password_->SetTabNext(amount_.get());
    }
  }
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  auto addAll = [&] {
    buttons_->AddBtn(layout_.allId, skinFolder + "btn_all.png", layout_.allAt[at].x,
                     layout_.allAt[at].y, true, controls::kBtnNormal, false);
  };
  auto addConfirm = [&] {
    buttons_->AddBtn(layout_.confirmId, skinFolder + layout_.confirmPicture,
                     layout_.confirmAt[at].x, layout_.confirmAt[at].y, true, controls::kBtnNormal,
                     false);
  };
  auto addQuick = [&] {
    static const char* const kQuickPictures[6] = {"btn_50w.png",   "btn_100w.png",  "btn_500w.png",
                                                  "btn_1000w.png", "btn_5000w.png", "btn_1y.png"};
    // The big layout's row is the small one's moved by (90, 40): the first button goes from (81,
    // 29) to (171, 69).
    static constexpr int kQuickX[2][6] = {{81, 158, 235, 312, 407, 502},
                                          {171, 248, 325, 402, 497, 592}};
    static constexpr int kQuickY[2] = {29, 69};
    for (int i = 0; i < 6; ++i)
      buttons_->AddBtn(layout_.firstQuickId + i, skinFolder + kQuickPictures[i], kQuickX[at][i],
                       kQuickY[at], true, controls::kBtnNormal, false);
  };
  // The deposit page adds all, confirm, then the quick amounts; the withdrawal page the quick
  // amounts, confirm, then all.
  if (layout_.quickFirst) {
    addQuick();
    addConfirm();
    addAll();
  } else {
    addAll();
    addConfirm();
    addQuick();
  }
  SetParts({buttons_.get()});
  // A page without a password field passes a null here, which is skipped. The captured page
  // pointer holds because the edits are the page's own members.
  ConfirmOnReturn({amount_.get(), password_.get()}, [this] { OnBtnClick(layout_.confirmId); });
  return true;
}

void CBankMoneyPage::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_) {
    buttons_->SetBtnImage(layout_.allId, skinFolder + "btn_all.png");
    buttons_->SetBtnImage(layout_.confirmId, skinFolder + layout_.confirmPicture);
  }
  const BankEditLook look = ReloadedEditLook(host_.RedSkin());
  ReskinBankEdit(amount_.get(), skinFolder, look);
  ReskinBankEdit(password_.get(), skinFolder, look);
  InvalidateAll(false);
}

void CBankMoneyPage::OnBtnClick(int id) {
  // The quick buttons' ids run on from firstQuickId: the third has firstQuickId + 2 and puts in
  // kQuickAmounts[2], 5000000. This range is tested first, so the ids of "all" and confirm must
  // lie outside it.
  if (id >= layout_.firstQuickId && id < layout_.firstQuickId + 6) {
    if (amount_)
      amount_->SetText(std::to_string(kQuickAmounts[id - layout_.firstQuickId]));
  } else if (id == layout_.allId) {
    if (amount_)
      amount_->SetText(std::to_string(AllAmount()));
  } else if (id == layout_.confirmId) {
    Confirm();
  }
}

void CBankMoneyPage::OnPaintContent(platform::DeviceContext& dc) {
  PaintBankPage(*this, dc, layout_.background, host_.SmallLayout(), layout_.smallCorner,
                platform::BlitMode::kBlend);
}

}  // namespace lobby
