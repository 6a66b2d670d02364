/*
 * Turns the servers' result codes into session changes, window updates and a text for the player.
 * A handler deals with code 0 and the codes that need special care first, then looks in its fixed
 * table if it has one, and falls back to a general text. The session is written on success only,
 * so a refused change leaves the stored data as it was. Windows may be absent, hence the null
 * checks before their use.
 */
#include "lobby/account/account_results.h"

#include "base/log_thread.h"
#include "lobby/account/player_base_view.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"

namespace lobby {

namespace {

using Base::CLogThread;

constexpr char kVerifyFailed[] = "验证失败";

}  // namespace

// The row {0, nullptr} closes each table, so new codes go above it. Code 0 is free for this
// because the handlers deal with success before they search.
const CodeText AccountResultTables::kPassword[] = {
    {100030, "修改密码与旧密码一样"}, {100032, "密码错误"}, {100034, "密码不合法"},
    {100043, "操作不合法"},           {0, nullptr},
};
const CodeText AccountResultTables::kLogin[] = {
    {100006, "认证失败，帐号错误"},
    {100007, "认证失败，密码错误"},
    {110001, "认证失败，硬件码不合法"},
    {110002, "尚未登陆"},
    {100015, kVerifyFailed},
    {100016, kVerifyFailed},
    {100017, kVerifyFailed},
    {100035, "帐号被封，请拨打 4009-870-112 联系客服了解相关信息"},
    {0, nullptr},
};
const CodeText AccountResultTables::kProfile[] = {
    {110011, "修改失败，注册昵称已经存在"},
    {110013, "修改失败，昵称长度不合法"},
    {0, nullptr},
};

CAccountResults::CAccountResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CAccountResults::OnPassword(const MsgResult& m) {
  std::string text;
  int32_t face = 1;
  // value1 tells which password the answer is about: 0 the login password, 1 the safe password.
  if (m.code == 0 && m.value1 == 0) {
    text = "修改登陆密码成功！";
    face = 0;
    // The answer's text is the new hash. The session must take it at once, because later requests
    // such as RequestRefreshInfo send session_.passwordHash. The remembered account is saved with
    // it too, or the next start would offer the old password.
    session_.passwordHash = Text(m);
    if (views_.main && views_.main->HasLoginPanel() && views_.main->IsRememberChecked())
      views_.main->SaveAccounts(session_.account, session_.passwordHash);
  } else if (m.code == 0 && m.value1 == 1) {
    text = "修改安全密码成功！";
    face = 0;
    session_.hasSafePassword = true;
    if (views_.bank)
      views_.bank->SetHasSafePassword(true);
  } else if (m.code == 100033) {
    if (m.value1 != 1)
      return;  // nothing shown, nothing logged
    text = "修改失败，初始安全密码为空";
  } else if (const char* fixed = FindCodeText(AccountResultTables::kPassword, m.code)) {
    text = fixed;
  } else {
    // A value1 other than 0 or 1 leaves the text empty; this branch also takes code 0 with such a
    // value1.
    text = m.value1 == 0 ? "修改登录密码失败！" : m.value1 == 1 ? "修改安全密码失败！" : "";
  }
  Notice(face, text);
  LogReason(text, m.code);
}

void CAccountResults::OnLobbyLogin(const MsgResult& m) {
  if (m.code == 0) {
    if (views_.main)
      views_.main->EnterLobby();
    return;
  }
  std::string text;
  // For this code the server's own text is preferred, and the fixed one stands in only when that
  // is empty.
  if (m.code == 110003) {
    text = Text(m).empty() ? std::string(kVerifyFailed) : Text(m);
  } else if (const char* fixed = FindCodeText(AccountResultTables::kLogin, m.code)) {
    text = fixed;
  } else {
    text = Format("认证失败，其他错误 reason = %d", m.code);
  }
  if (views_.main) {
    // The wait screen goes first and the login panel is back before the notice appears, so the
    // player can try again once it is closed.
    views_.main->ShowWaitScreen(false, "");
    views_.main->ResetLoginButton();
    views_.main->ShowLoginPanel();
    views_.main->ShowNotice({24, 0, 1, kMsgBtnOk, text});
  }
  LogReason(text, m.code);
}

void CAccountResults::OnSignUpLogin(const MsgResult& m) {
  if (m.code == 0) {
    Log(CLogThread::kInfo, "报名服务认证成功");
    return;
  }
  Log(CLogThread::kInfo, "报名服务认证失败");
  std::string text;
  // This code is also in kLogin, but is caught before the search: the sign-up link has its own
  // wording and must close the wait screen.
  if (m.code == 100035) {
    text = "帐号被封，请联系客服了解相关信息";
    if (views_.main)
      views_.main->ShowWaitScreen(false, "");
  } else if (m.code == 110003) {
    text = Text(m).empty() ? std::string(kVerifyFailed) : Text(m);
  } else if (const char* fixed = FindCodeText(AccountResultTables::kLogin, m.code)) {
    text = fixed;
  } else {
    text = Format("认证失败，其他错误 reason = %d", m.code);
  }
  Notice(1, text);
  LogReason(text, m.code);
}

void CAccountResults::OnLock(const MsgResult& m) {
  std::string text;
  const bool unlock = m.value1 == 0, lock = m.value1 == 1;
  if (m.code == 0 && (unlock || lock)) {
    text = unlock ? "帐号解锁成功！" : "帐号锁定成功！";
    if (views_.main) {
      // The two buttons swap: value1 = 0 (unlocked) shows button 5 and hides 6, value1 = 1
      // (locked) does the reverse.
      views_.main->ShowLobbyBtn(5, unlock);
      views_.main->ShowLobbyBtn(6, lock);
    }
  } else if (m.code == 111011 && (unlock || lock)) {
    text = unlock ? "帐号解锁失败！" : "帐号锁定失败！";
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CAccountResults::OnProfile(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    text = "修改资料成功";
    // Both head slots get the same value and must stay equal. The sex is the low byte of value2,
    // so 0x0101 is stored as 1.
    session_.baseInfo.value[PlayerBaseInfo::kHead] = m.value1;
    session_.baseInfo.value[PlayerBaseInfo::kHead2] = m.value1;
    session_.baseInfo.sex = static_cast<uint8_t>(m.value2 & 0xFF);
    session_.SetNickname(Text(m));
  } else if (const char* fixed = FindCodeText(AccountResultTables::kProfile, m.code)) {
    text = fixed;
  } else {
    text = Format("修改失败，其他错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  // The session still holds the old profile here, since only code 0 changes it.
  if (m.code != 0 && views_.playerBase)
    views_.playerBase->ResetInfo();
  LogReason(text, m.code);
}

}  // namespace lobby
