/*
 * Turns the server's answers to bank requests into the notices the player reads, and moves the
 * password-reset dialog along. Code 0 is success in each handler; other codes are looked up in a
 * table or compared directly, with a general text for the rest. The dialog is reached through
 * LobbyViews and may be absent, in which case the notice is still given. The money and allowance
 * handlers also log their text with the code.
 */
#include "lobby/bank/bank_results.h"

#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/room_view.h"
#include "utility/text/fields.h"

namespace lobby {

// Every text here needs exactly one %s, because OnBank formats it with the word for the action.
// The row with the null text ends the table and has to stay last.
const CodeText BankResultTables::kBank[] = {
    {100032, "%s失败，密码错误"},
    {100007, "%s失败，密码错误"},
    {100040, "%s失败，超过存取上限"},
    {100041, "%s失败，不足存取下限"},
    {100042, "%s失败，金币不足"},
    {100020, "%s失败，请退出游戏房间再试"},
    {100001, "%s失败，数据操作失败"},
    {100033, "%s失败，请先修改安全密码"},
    {0, nullptr},
};
const CodeText BankResultTables::kSafePassword[] = {
    {100012, "验证码错误，请重新获取验证码"},
    {100013, "验证码超时，请重新获取验证码"},
    {0, nullptr},
};
const CodeText BankResultTables::kCardCode[] = {
    {111060, "充值失败，此卡已使用"},
    {111061, "充值失败\n每个帐号只能使用一次新手卡"},
    {0, nullptr},
};
const CodeText BankResultTables::kAllowanceDaily[] = {
    {111070, "领取失败，当日已领取"},
    {111071, "领取失败，奖励未开放"},
    {0, nullptr},
};

CBankResults::CBankResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CBankResults::OnBank(const MsgResult& m) {
  const char* word = m.value1 == 0 ? "存入" : m.value1 == 1 ? "取出" : "";
  std::string text;
  if (m.code == 0) {
    // Only gold taken out during a game gets the second line: value1 = 1 and value2 = 5000 give
    // "取出5000金币成功" followed by the note that it counts from the next round.
    const bool inGame = views_.room && views_.room->IsInGame();
    text = Format(inGame && m.value1 == 1 ? "%s%d金币成功\n取出的金币下局生效" : "%s%d金币成功",
                  word, m.value2);
  } else if (const char* fixed = FindCodeText(BankResultTables::kBank, m.code)) {
    text = Format(fixed, word);
  } else {
    text = Format("%s失败，其他错误 reason = %d", word, m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CBankResults::OnSafePasswordReset(const MsgResult& m) {
  // The reset dialog belongs to the bank window, so its port is used only while the bank's own
  // port is set.
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    Notice(0, "密码设置成功，请保管好新密码");
    if (dlg)
      dlg->CloseAll();
    return;
  }
  // A wrong code leaves the dialog on its current step, while an expired one (100013) sends it
  // back to the first, where a new code can be requested. Both codes must keep their rows in
  // kSafePassword, as the lookup result is used here without a null check.
  if (m.code == 100012) {
    Notice(1, FindCodeText(BankResultTables::kSafePassword, m.code));
  } else if (m.code == 100013) {
    Notice(1, FindCodeText(BankResultTables::kSafePassword, m.code));
    if (dlg)
      dlg->ShowStep(false, "");
  } else {
    Notice(1, "密码设置失败，请重新再试");
  }
}

void CBankResults::OnVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ShowStep(true, Text(m));
    return;
  }
  // Any failure returns the dialog to the first step, whatever the code; only success opens the
  // second, with the server's text handed on to it.
  if (dlg)
    dlg->ShowStep(false, "");
  const char* fixed = FindCodeText(BankResultTables::kSafePassword, m.code);
  Notice(1, fixed ? fixed : "密码设置失败，请重新再试");
}

void CBankResults::OnGetVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ResetCodeButton(true);
    std::string text;
    // value1 tells where the code went: 1024 for mail, 512 for a phone. Each address is masked in
    // its own way before it is shown.
    if (m.value1 == 1024)
      text = Format("验证码已发至邮箱%s，请查收", Utility::MaskEmail(Text(m)).c_str());
    else if (m.value1 == 512)
      text = Format("验证码已发至手机%s，请查收", Utility::MaskText(Text(m)).c_str());
    Notice(0, text);
    return;
  }
  if (dlg)
    dlg->ResetCodeButton(false);
  Notice(1, m.code == 100014 ? "获取验证码失败，请重新再试" : "获取验证码失败，数据错误");
}

void CBankResults::OnCardCode(const MsgResult& m) {
  if (m.code == 0) {
    // A success text of "GIT" marks a code whose reward arrives by mail, so the notice points
    // there.
    Notice(0, Text(m) == "GIT" ? "激活成功，请到邮件查收" : "充值成功");
    return;
  }
  const char* fixed = FindCodeText(BankResultTables::kCardCode, m.code);
  Notice(1, fixed ? fixed : "充值失败，请重新输入卡密");
}

void CBankResults::OnAllowance(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    // The count is the server's: a claim takes one when there is one to take.
    if (relief_ && relief_->claimsLeft > 0)
      --relief_->claimsLeft;
    text = Format("第%d次成功%d金币", m.value2, m.value1);
  } else if (m.code == 111050) {
    text = Format("每天领取低保次数不能超过%d次", m.value1);
  } else if (m.code == 111051) {
    // The wait arrives in seconds and is cut to whole minutes: 150 shows 2, and anything under 60
    // shows 0.
    text = Format("离下次领低保时间还有%d分钟", m.value1 / 60);
  } else if (m.code == 111052) {
    // The limit comes from the local configuration, not from the answer, and reads 0 when none is
    // set.
    text = Format("很抱歉，金币少于%d才能领取低保", relief_ ? relief_->goldLimit : 0);
  } else {
    text = Format("领取失败，未知错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CBankResults::OnDailyGift(const MsgResult& m) {
  if (m.code == 0) {
    Notice(0, Format("领取%d金币成功，请在银行查收", m.value1));
    return;
  }
  const char* fixed = FindCodeText(BankResultTables::kAllowanceDaily, m.code);
  Notice(1, fixed ? fixed : "领取失败，数据错误");
}

}  // namespace lobby
