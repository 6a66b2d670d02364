/*
 * Gives the shared money page the withdrawal's layout, which adds a password edit, and checks
 * amount and password before asking the host to move gold out of the bank.
 */
#include "lobby/bank/take_out_wnd.h"

#include "lobby/bank/bank_input.h"
#include "lobby/core/notice.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

const CBankMoneyPage::Layout kTakeOutLayout{
    /*windowId=*/1053,
    /*className=*/"CTakeOutWnd",
    /*background=*/"takeout.png",
    /*smallCut=*/{90, 60},
    /*smallCorner=*/{90, 47},
    kTakeOutConfirm,
    kTakeOutAll,
    kTakeOutFirstQuick,
    /*confirmPicture=*/"btn_takeoutok.png",
    /*amountPrompt=*/"输入取出数额",
    /*amountAt=*/{{224, 113}, {314, 153}},
    /*confirmAt=*/{{280, 175}, {343, 273}},
    /*allAt=*/{{458, 113}, {548, 153}},
    /*password=*/true,
    /*passwordAt=*/{{224, 145}, {314, 185}},
    /*quickFirst=*/true,
};

}  // namespace

CTakeOutWnd::CTakeOutWnd(IBankHost& host) : CBankMoneyPage(host, kTakeOutLayout) {}

void CTakeOutWnd::Confirm() {
  controls::CMyEdit* edit = AmountEdit();
  controls::CMyEdit* passwordEdit = PasswordEdit();
  if (!edit || !passwordEdit)
    return;
  const int64_t amount = ParseAmount(edit->GetText());
  const std::string password = passwordEdit->GetText();
  // Comes before the input checks, so a player who has no safe password is sent to set one instead
  // of being asked to type it.
  if (!Host().HasSafePassword())
    return Host().ShowMsgBox(kNoticeSetSafePassword, "请先设置安全密码");
  if (amount <= 0)
    return Host().ShowMsgBox(kNoticePlain, "请输入要取出的金币数。");
  if (password.empty())
    return Host().ShowMsgBox(kNoticePlain, "请输入银行密码。");
  // The whole balance may be taken: with 5000 in the bank, 5000 passes and 5001 is refused.
  if (amount > Host().BankGold())
    return Host().ShowMsgBox(
        kNoticePlain, FormatString("取出金币超出银行最大金币(%d)\n请重新输入", Host().BankGold()));
  // Both texts were copied above, so the digest below is still made from what was typed.
  edit->SetText("");
  passwordEdit->SetText("");
  Host().RequestBankInOut(1, static_cast<int32_t>(amount), PasswordDigest(password));
}

}  // namespace lobby
