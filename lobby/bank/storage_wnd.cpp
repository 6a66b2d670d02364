/*
 * Gives the shared money page the deposit's pictures, positions and control ids, and checks a
 * typed amount before asking the host to move the gold.
 */
#include "lobby/bank/storage_wnd.h"

#include "lobby/bank/bank_input.h"
#include "lobby/core/notice.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

const CBankMoneyPage::Layout kStorageLayout{
    /*windowId=*/1051,
    /*className=*/"CStorageWnd",
    /*background=*/"storage.png",
    /*smallCut=*/{90, 82},
    /*smallCorner=*/{90, 40},
    kStorageConfirm,
    kStorageAll,
    kStorageFirstQuick,
    /*confirmPicture=*/"btn_storageok.png",
    /*amountPrompt=*/"输入存入数额",
    /*amountAt=*/{{222, 115}, {312, 155}},
    /*confirmAt=*/{{253, 160}, {343, 224}},
    /*allAt=*/{{460, 115}, {550, 155}},
    /*password=*/false,
    /*passwordAt=*/{},
    /*quickFirst=*/false,
};

}  // namespace

CStorageWnd::CStorageWnd(IBankHost& host) : CBankMoneyPage(host, kStorageLayout) {}

void CStorageWnd::Confirm() {
  controls::CMyEdit* edit = AmountEdit();
  if (!edit)
    return;
  const int64_t amount = ParseAmount(edit->GetText());
  if (amount <= 0)
    return Host().ShowMsgBox(kNoticePlain, "请输入要存入的金币数。");
  // An amount past this check is no more than the gold carried, so the narrowing cast in the
  // request keeps its value.
  if (amount > Host().Gold())
    return Host().ShowMsgBox(
        kNoticePlain,
        FormatString("存入金币不能大于当前现持金币(%d)，请重新输入。", Host().Gold()));
  // Emptied only after the checks have passed; a refused amount stays in the edit to be corrected.
  edit->SetText("");
  Host().RequestBankInOut(0, static_cast<int32_t>(amount), std::string());
}

}  // namespace lobby
