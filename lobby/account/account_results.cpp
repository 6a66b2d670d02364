#include "lobby/account/account_results.h"

#include "base/log_thread.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/room_view.h"
#include "lobby/core/session.h"
#include "utility/text/fields.h"

namespace lobby {

namespace {

using Base::CLogThread;

constexpr char kVerifyFailed[] = "验证失败";

}  // namespace

const CodeText AccountResultTables::kPassword[] = {
    {100030, "修改密码与旧密码一样"}, {100032, "密码错误"}, {100034, "密码不合法"},
    {100043, "操作不合法"},           {0, nullptr},
};
const CodeText AccountResultTables::kBank[] = {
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
const CodeText AccountResultTables::kCardCode[] = {
    {111060, "充值失败，此卡已使用"},
    {111061, "充值失败\n每个帐号只能使用一次新手卡"},
    {0, nullptr},
};
const CodeText AccountResultTables::kSafePassword[] = {
    {100012, "验证码错误，请重新获取验证码"},
    {100013, "验证码超时，请重新获取验证码"},
    {0, nullptr},
};

CAccountResults::CAccountResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CAccountResults::OnPassword(const MsgResult& m) {
  std::string text;
  int32_t face = 1;
  if (m.code == 0 && m.value1 == 0) {
    text = "修改登陆密码成功！";
    face = 0;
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
    text = m.value1 == 0 ? "修改登录密码失败！" : m.value1 == 1 ? "修改安全密码失败！" : "";
  }
  Notice(face, text);
  LogReason(text, m.code);
}

void CAccountResults::OnBank(const MsgResult& m) {
  const char* word = m.value1 == 0 ? "存入" : m.value1 == 1 ? "取出" : "";
  std::string text;
  if (m.code == 0) {
    const bool inGame = views_.room && views_.room->IsInGame();
    text = Format(inGame && m.value1 == 1 ? "%s%d金币成功\n取出的金币下局生效" : "%s%d金币成功",
                  word, m.value2);
  } else if (const char* fixed = FindCodeText(AccountResultTables::kBank, m.code)) {
    text = Format(fixed, word);
  } else {
    text = Format("%s失败，其他错误 reason = %d", word, m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CAccountResults::OnSafePasswordReset(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    Notice(0, "密码设置成功，请保管好新密码");
    if (dlg)
      dlg->CloseAll();
    return;
  }
  if (m.code == 100012) {
    Notice(1, FindCodeText(AccountResultTables::kSafePassword, m.code));
  } else if (m.code == 100013) {
    Notice(1, FindCodeText(AccountResultTables::kSafePassword, m.code));
    if (dlg)
      dlg->ShowStep(false, "");
  } else {
    Notice(1, "密码设置失败，请重新再试");
  }
}

void CAccountResults::OnVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ShowStep(true, Text(m));
    return;
  }
  if (dlg)
    dlg->ShowStep(false, "");
  const char* fixed = FindCodeText(AccountResultTables::kSafePassword, m.code);
  Notice(1, fixed ? fixed : "密码设置失败，请重新再试");
}

void CAccountResults::OnGetVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ResetCodeButton(true);
    std::string text;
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

void CAccountResults::OnGm(const MsgResult& m) {
  if (m.code != 0) {
    Notice(1, "操作失败");
    return;
  }
  struct Row {
    int32_t v1, v2;
    const char* text;
  };
  static const Row kRows[] = {
      {0, 0, "解除封号成功"}, {1, 0, "封号成功"},     {0, 1, "解除禁言成功"},
      {1, 1, "禁言成功"},     {2, 2, "添加权限成功"}, {2, 3, "添加会员成功"},
  };
  const char* text = "操作成功";
  for (const Row& row : kRows) {
    if (row.v1 == m.value1 && row.v2 == m.value2)
      text = row.text;
  }
  Notice(0, text);
}

void CAccountResults::OnCardCode(const MsgResult& m) {
  if (m.code == 0) {
    Notice(0, Text(m) == "GIT" ? "激活成功，请到邮件查收" : "充值成功");
    return;
  }
  const char* fixed = FindCodeText(AccountResultTables::kCardCode, m.code);
  Notice(1, fixed ? fixed : "充值失败，请重新输入卡密");
}

void CAccountResults::OnLobbyLogin(const MsgResult& m) {
  if (m.code == 0) {
    if (views_.main)
      views_.main->EnterLobby();
    return;
  }
  std::string text;
  if (m.code == 110003) {
    text = Text(m).empty() ? std::string(kVerifyFailed) : Text(m);
  } else if (const char* fixed = FindCodeText(AccountResultTables::kLogin, m.code)) {
    text = fixed;
  } else {
    text = Format("认证失败，其他错误 reason = %d", m.code);
  }
  if (views_.main) {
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
      views_.main->ShowLobbyBtn(5, unlock);
      views_.main->ShowLobbyBtn(6, lock);
    }
  } else if (m.code == 111011 && (unlock || lock)) {
    text = unlock ? "帐号解锁失败！" : "帐号锁定失败！";
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

}  // namespace lobby
