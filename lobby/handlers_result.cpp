/*
 * Turns the servers' MSGRESULT answers into what the player sees. The router calls OnMSGRESULT,
 * which picks a handler by request id; the handler reads code 0 as success in most cases and
 * otherwise looks the code up in its table of texts, then shows a notice and often logs the
 * reason. Successful answers also update the session or drive a view. Views come and go, so their
 * pointers are tested before use. The meaning of value1, value2 and the text field depends on the
 * request, and sometimes on the code too.
 */
#include "lobby/handlers_result.h"

#include <cstdio>
#include <cstring>

#include "base/log_thread.h"
#include "lobby/account/bank_view.h"
#include "lobby/game_store.h"
#include "lobby/main_window_port.h"
#include "lobby/notice.h"
#include "lobby/panels/mail_view.h"
#include "lobby/panels/player_base_view.h"
#include "lobby/panels/task_view.h"
#include "lobby/panels/wheel_view.h"
#include "lobby/requests.h"
#include "lobby/room/game_module.h"
#include "lobby/room/room_view.h"
#include "lobby/session.h"
#include "net/message_router.h"
#include "platform/ui/message_queue.h"
#include "protocol/msg_ids.h"
#include "utility/fields.h"

namespace lobby {

namespace {

using Base::CLogThread;

std::string Text(const MsgResult& m) {
  // The field may be filled to its last byte with no terminating zero, so the length is bounded by
  // the field size.
  return std::string(m.text, strnlen(m.text, sizeof m.text));
}

template <typename... A>
std::string Format(const char* format, A... args) {
  // Longer results are cut to 511 bytes plus the terminating zero. The arguments must match the
  // format exactly, which also binds the table texts that are used as formats.
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

constexpr char kWheelTickets[] = "很抱歉，您的幸运券不足\n现在是否去道具商城购买？";
constexpr char kUsedElsewhere[] = "帐号在其他地方登录\n请注意保护您的密码";
constexpr char kVerifyFailed[] = "验证失败";

// Request ids answered here.
enum : int32_t {
  kReqGm = 15,
  kReqMarkMail = 26,
  kReqPassword = 40,
  kReqResetSafe = 41,
  kReqBank = 42,
  kReqVerifyCode = 80,
  kReqUseProp = 100,
  kReqBuy = 110,
  kReqTask = 120,
  kReqAuth10040 = 10040,
  kReqLobbyLogin = 11001,
  kReqProfile = 11020,
  kReqLock = 11030,
  kReqAllowance = 11091,
  kReqDailyGift = 11093,
  kReqCardCode = 11120,
  kReqWheel = 11130,
  kReqGetVerifyCode = 11140,
  kReqSignUpLogin = 12001,
  kReqEnterRoom = 13010,
  kReqSitDown = 13080,
  kReqPlayerAct = 13110,
  kReqLeaveRoom = 13130,
};

// The requests below 10000 that go out on the lobby link only (the bank and the use of a
// prop go out on game links too).
bool AnswersLobbyRequest(int32_t request) {
  // Example: an answer to kReqBuy (110) that arrives with room 7 is dropped by OnMSGRESULT, while
  // one to kReqBank (42) from the same room is handled.
  switch (request) {
    case kReqGm:
    case kReqMarkMail:
    case kReqPassword:
    case kReqResetSafe:
    case kReqVerifyCode:
    case kReqBuy:
    case kReqTask:
      return true;
    default:
      return false;
  }
}

}  // namespace

const CodeText ResultTables::kPassword[] = {
    {100030, "修改密码与旧密码一样"}, {100032, "密码错误"}, {100034, "密码不合法"},
    {100043, "操作不合法"},           {0, nullptr},
};
// Each text is a format with exactly one %s, which OnBank fills with the word for deposit or
// withdrawal. A new row must keep to that.
const CodeText ResultTables::kBank[] = {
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
const CodeText ResultTables::kMail[] = {
    {100070, "领取附件失败，邮件不存在"},
    {100071, "领取附件失败，附件已领取"},
    {100072, "领取附件失败，没有附件"},
    {100020, "该邮件不能在游戏房子中领取"},
    {0, nullptr},
};
// Code 100064 has no row because its text depends on the price type of the goods; OnBuy builds it.
const CodeText ResultTables::kBuy[] = {
    {100060, "购买失败,此商品不存在"},
    {100061, "购买失败，此商品停售"},
    {100062, "购买失败，此商品不能赠送"},
    {100063, "购买失败，此商品价格不合法"},
    {100065, "购买失败，此商品不存在"},
    {100007, "购买失败，安全密码错误"},
    {100001, "购买失败，数据库操作失败"},
    {100020, "购买失败，请先退出游戏房间再试"},
    {0, nullptr},
};
// Each text holds one %s for the common opening that OnUseProp puts in front.
const CodeText ResultTables::kUseProp[] = {
    {100050, "%s没有匹配的道具"},
    {100053, "%s道具数量不足"},
    {100054, "%s您的游戏积分不为负"},
    {100051, "%s没有该道具"},
    {100001, "%s数据操作失败"},
    {100055, "%s今日红包接受已达上限"},
    {100056, "%s今日红包赠送已达上限"},
    {100020, "%s该道具不能再游戏中使用"},
    {0, nullptr},
};
const CodeText ResultTables::kTask[] = {
    {100100, "很抱歉，您请求的任务不存在"},     {100102, "很抱歉，您请求的任务过期"},
    {100103, "很抱歉，您请求的任务状态不合法"}, {100110, "很抱歉，您请求的任务已接取"},
    {100111, "很抱歉，您请求任务奖励不存在"},   {0, nullptr},
};
// Shared by the lobby and the sign-up login. Both handle 110003 before they look here, and the
// sign-up login also handles 100035 itself, so that row serves the lobby login only.
const CodeText ResultTables::kLogin[] = {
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
// The empty text of 113007 is deliberate data for OnEnterRoom: the code counts as known, is logged
// and cleaned up after, but no notice appears. Codes 113005, 113006 and 113016 need more than a
// fixed text and are handled there.
const CodeText ResultTables::kEnterRoom[] = {
    {113000, "账号验证失败"},
    {113001, "您不在房间白名单列表中"},
    {113002, "获取游戏信息失败"},
    {113003, "获取个人信息失败"},
    {113004, "房间人满"},
    {113007, ""},
    {113015, "会员条件不满足"},
    {113017, "积分条件不满足"},
    {113022, "您或者其他玩家设置了不与相同IP一起游戏，可在房间设置里取消设置"},
    {113023, "本桌限制相同IP玩家不能一起游戏"},
    {113024, "本房间限制相同IP玩家不能一起游戏"},
    {113060, "金币不足"},
    {100007, "进入房间失败，密码错误"},
    {113041, kUsedElsewhere},
    {0, nullptr},
};
const CodeText ResultTables::kSitDown[] = {
    {113010, "您正在游戏中"},
    {113042, "您处于游戏托管中，请等待游戏结束"},
    {113018, "您被系统强制托管"},
    {113011, "请求的座位不存在"},
    {113012, "座位已经有人了"},
    {113013, "密码不正确"},
    {113022, "本桌其他玩家限制不与IP相同玩家一起游戏"},
    {113023, "本桌限制相同IP玩家不能一起游戏"},
    {113024, "本房间限制相同IP玩家不能一起游戏"},
    {113015, "需要会员玩家"},
    {113017, "积分条件不满足"},
    {113030, "该桌不支持旁观"},
    {113031, "旁观不合法"},
    {113080, "桌子异常站起"},
    {113090, "桌子结算异常站起"},
    {113020, "游戏已开始"},
    {113021, "未找到合适位置"},
    {0, nullptr},
};
const CodeText ResultTables::kLeaveRoom[] = {
    {113001, "不在玩家列表中"},
    {113043, "被强制离开"},
    {113080, "游戏桌子异常"},
    {0, nullptr},
};
const CodeText ResultTables::kProfile[] = {
    {110011, "修改失败，注册昵称已经存在"},
    {110013, "修改失败，昵称长度不合法"},
    {0, nullptr},
};
const CodeText ResultTables::kAllowanceDaily[] = {
    {111070, "领取失败，当日已领取"},
    {111071, "领取失败，奖励未开放"},
    {0, nullptr},
};
const CodeText ResultTables::kCardCode[] = {
    {111060, "充值失败，此卡已使用"},
    {111061, "充值失败\n每个帐号只能使用一次新手卡"},
    {0, nullptr},
};
const CodeText ResultTables::kWheel[] = {
    {111080, "很抱歉，您金币不足"},
    {111081, "很抱歉，幸运轮盘暂未开放"},
    {100020, "很抱歉，请退出游戏房间再试"},
    {0, nullptr},
};
// Read by both OnSafePasswordReset and OnVerifyCode.
const CodeText ResultTables::kSafePassword[] = {
    {100012, "验证码错误，请重新获取验证码"},
    {100013, "验证码超时，请重新获取验证码"},
    {0, nullptr},
};

// The search ends at the row whose text is null, not at code 0, so every table must close with
// such a row. The first matching row wins; null means the code has no fixed text, and callers must
// test for it before making a string of it.
const char* FindCodeText(const CodeText* table, int32_t code) {
  for (; table->text != nullptr; ++table) {
    if (table->code == code)
      return table->text;
  }
  return nullptr;
}

CResultHandler::CResultHandler(CSession& session, CGameStore& store, LobbyViews& views,
                               CLobbyRequests& requests)
    : session_(session), store_(store), views_(views), requests_(requests) {}

void CResultHandler::Log(int level, const std::string& line) {
  WriteLog(log_, level, line);
}

// The handlers pass face 0 with good news and 1 with refusals and warnings. Without a main window
// the notice is dropped.
void CResultHandler::Notice(int32_t face, const std::string& text) {
  if (views_.main)
    views_.main->ShowNotice({3, 0, face, kMsgBtnOk, text});
}

void CResultHandler::LogReason(const std::string& text, int32_t code) {
  Log(CLogThread::kDebug, Format("%s reason = %d", text.c_str(), code));
}

void CResultHandler::OnMSGRESULT(const MsgResult& m, int32_t roomId) {
  if (roomId != 0 && AnswersLobbyRequest(m.request)) {
    // Only the lobby server answers these; a game server has no say in them.
    Log(CLogThread::kError,
        Format("MSGRESULT %d from room %d dropped: a lobby answer", m.request, roomId));
    return;
  }
  switch (m.request) {
    case kReqPassword:
      return OnPassword(m);
    case kReqBank:
      return OnBank(m);
    case kReqMarkMail:
      return OnMail(m);
    case kReqResetSafe:
      return OnSafePasswordReset(m);
    case kReqVerifyCode:
      return OnVerifyCode(m);
    case kReqGetVerifyCode:
      return OnGetVerifyCode(m);
    case kReqGm:
      return OnGm(m);
    case kReqBuy:
      return OnBuy(m);
    case kReqUseProp:
      return OnUseProp(m);
    case kReqTask:
      return OnTask(m);
    case kReqLobbyLogin:
      return OnLobbyLogin(m);
    case kReqSignUpLogin:
      return OnSignUpLogin(m);
    case kReqAuth10040:
      return;  // no visible effect
    case kReqProfile:
      return OnProfile(m);
    case kReqLock:
      return OnLock(m);
    case kReqAllowance:
      return OnAllowance(m);
    case kReqDailyGift:
      return OnDailyGift(m);
    case kReqCardCode:
      return OnCardCode(m);
    case kReqWheel:
      return OnWheel(m);
    case kReqEnterRoom:
      return OnEnterRoom(m, roomId);
    case kReqSitDown:
      return OnSitDown(m, roomId);
    case kReqLeaveRoom:
      return OnLeaveRoom(m, roomId);
    case kReqPlayerAct:
      return OnPlayerAct(m);
    // Unknown request ids are ignored without a notice or a log line.
    default:
      return;
  }
}

// value1 says which password the answer is about: 0 the login password, 1 the safe password. The
// success cases come first, then 100033, which has a meaning for the safe password only, then the
// table.
void CResultHandler::OnPassword(const MsgResult& m) {
  std::string text;
  int32_t face = 1;
  if (m.code == 0 && m.value1 == 0) {
    text = "修改登陆密码成功！";
    face = 0;
    // The answer's text carries the new digest. The session takes it before SaveAccounts runs, so
    // a remembered account is stored with the new digest and not the old one.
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
  } else if (const char* fixed = FindCodeText(ResultTables::kPassword, m.code)) {
    text = fixed;
  } else {
    text = m.value1 == 0 ? "修改登录密码失败！" : m.value1 == 1 ? "修改安全密码失败！" : "";
  }
  Notice(face, text);
  LogReason(text, m.code);
}

void CResultHandler::OnBank(const MsgResult& m) {
  const char* word = m.value1 == 0 ? "存入" : m.value1 == 1 ? "取出" : "";
  std::string text;
  if (m.code == 0) {
    const bool inGame = views_.room && views_.room->IsInGame();
    // Both formats take the same two arguments. Example: value1 1 and value2 500 outside a game
    // give "取出500金币成功"; inside a game a second line adds that the gold counts from the next round.
    text = Format(inGame && m.value1 == 1 ? "%s%d金币成功\n取出的金币下局生效" : "%s%d金币成功",
                  word, m.value2);
  } else if (const char* fixed = FindCodeText(ResultTables::kBank, m.code)) {
    // Example: code 100042 with value1 1 gives "取出失败，金币不足".
    text = Format(fixed, word);
  } else {
    text = Format("%s失败，其他错误 reason = %d", word, m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CResultHandler::OnMail(const MsgResult& m) {
  if (m.code == 0) {
    // A taken attachment brings no notice; the mail view alone reflects it.
    if (views_.mail)
      views_.mail->OnAttachmentTaken(m.value1);
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kMail, m.code);
  Notice(1, fixed ? fixed : "领取附件失败，数据错误");
}

void CResultHandler::OnSafePasswordReset(const MsgResult& m) {
  // The dialog is used only while the bank view exists. Without the bank the notices still appear
  // and just the dialog steps are left out; the next two handlers do the same.
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    Notice(0, "密码设置成功，请保管好新密码");
    if (dlg)
      dlg->CloseAll();
    return;
  }
  if (m.code == 100012) {
    // The lookup cannot give null here, since both codes tested in this chain have a row in
    // kSafePassword. A wrong code leaves the dialog on its present step, an expired one changes
    // the step.
    Notice(1, FindCodeText(ResultTables::kSafePassword, m.code));
  } else if (m.code == 100013) {
    Notice(1, FindCodeText(ResultTables::kSafePassword, m.code));
    if (dlg)
      dlg->ShowStep(false, "");
  } else {
    Notice(1, "密码设置失败，请重新再试");
  }
}

void CResultHandler::OnVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ShowStep(true, Text(m));
    return;
  }
  // A failed check sets the step back before the notice appears, whatever the code was.
  if (dlg)
    dlg->ShowStep(false, "");
  const char* fixed = FindCodeText(ResultTables::kSafePassword, m.code);
  Notice(1, fixed ? fixed : "密码设置失败，请重新再试");
}

void CResultHandler::OnGetVerifyCode(const MsgResult& m) {
  IResetSafePsdView* dlg = views_.bank ? views_.resetSafePsd : nullptr;
  if (m.code == 0) {
    if (dlg)
      dlg->ResetCodeButton(true);
    std::string text;
    // value1 names the channel the code was sent by: 1024 for mail, 512 for the phone. The address
    // or number goes through a mask, so the notice does not show it in full.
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

void CResultHandler::OnGm(const MsgResult& m) {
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
  // Both values must match a row; the pairs are all different, so at most one does. Example:
  // value1 2 and value2 3 give "添加会员成功", while a pair without a row keeps the general text.
  for (const Row& row : kRows) {
    if (row.v1 == m.value1 && row.v2 == m.value2)
      text = row.text;
  }
  Notice(0, text);
}

void CResultHandler::OnBuy(const MsgResult& m) {
  if (m.code == 0) {
    std::string place;
    // value2 is a set of bits: 2 names the bag, 4 the mail, and 1 suppresses the place altogether.
    // Example: 6 gives "背包、邮件", 4 gives "邮件", and 7 falls back to the general text because bit 1
    // is set.
    if (!(m.value2 & 1)) {
      if (m.value2 & 2)
        place = "背包";
      if (m.value2 & 4)
        place += place.empty() ? "邮件" : "、邮件";
    }
    Notice(0, place.empty() ? std::string("购买成功，请注意查收")
                            : Format("购买成功，请在%s查收", place.c_str()));
    return;
  }
  std::string text;
  if (m.code == 100064) {
    // value1 is the goods id here; the price type of the goods tells which currency ran short, 1
    // for gold and 2 for gold bars.
    const int32_t priceType = store_.GetGoodsInfo(m.value1).priceType;
    text = priceType == 1 ? "购买失败，金币不足" : priceType == 2 ? "购买失败，金条不足" : "";
  } else if (const char* fixed = FindCodeText(ResultTables::kBuy, m.code)) {
    text = fixed;
  } else {
    text = Format("购买失败，reason = %d", m.code);
  }
  Notice(1, text);
}

void CResultHandler::OnUseProp(const MsgResult& m) {
  // Example: code 100053 gives "道具使用失败，道具数量不足".
  const char* fixed = FindCodeText(ResultTables::kUseProp, m.code);
  Notice(1, fixed ? Format(fixed, "道具使用失败，")
                  : Format("道具使用失败，未知错误 reason = %d", m.code));
}

void CResultHandler::OnTask(const MsgResult& m) {
  if (m.code == 0) {
    // Only value2 3 announces a finished task, and only with the task view present, as the name
    // comes from it. Other successes pass silently.
    if (m.value2 == 3 && views_.task) {
      const std::string name = views_.task->TaskName(m.value1).value_or("");
      Notice(0, Format("恭喜，任务：%s \n已完成,请在邮箱查收奖励", name.c_str()));
    }
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kTask, m.code);
  Notice(1, fixed ? std::string(fixed) : Format("数据异常，reason = %d", m.code));
}

// Success opens the lobby with no notice. A refusal brings the player back to a login panel that
// can be used again.
void CResultHandler::OnLobbyLogin(const MsgResult& m) {
  if (m.code == 0) {
    if (views_.main)
      views_.main->EnterLobby();
    return;
  }
  std::string text;
  if (m.code == 110003) {
    // For this code the server may send its own wording; an empty text falls back to the general
    // one.
    text = Text(m).empty() ? std::string(kVerifyFailed) : Text(m);
  } else if (const char* fixed = FindCodeText(ResultTables::kLogin, m.code)) {
    text = fixed;
  } else {
    text = Format("认证失败，其他错误 reason = %d", m.code);
  }
  if (views_.main) {
    // The login panel is usable again before the notice comes up. The notice is not sent through
    // Notice() because it has a kind of its own, 24 instead of 3.
    views_.main->ShowWaitScreen(false, "");
    views_.main->ResetLoginButton();
    views_.main->ShowLoginPanel();
    views_.main->ShowNotice({24, 0, 1, kMsgBtnOk, text});
  }
  LogReason(text, m.code);
}

void CResultHandler::OnSignUpLogin(const MsgResult& m) {
  if (m.code == 0) {
    Log(CLogThread::kInfo, "报名服务认证成功");
    return;
  }
  Log(CLogThread::kInfo, "报名服务认证失败");
  std::string text;
  // Tested ahead of the table, which holds another text for the same code. This is also the only
  // refusal here that ends the wait screen; none of them returns the player to the login panel.
  if (m.code == 100035) {
    text = "帐号被封，请联系客服了解相关信息";
    if (views_.main)
      views_.main->ShowWaitScreen(false, "");
  } else if (m.code == 110003) {
    text = Text(m).empty() ? std::string(kVerifyFailed) : Text(m);
  } else if (const char* fixed = FindCodeText(ResultTables::kLogin, m.code)) {
    text = fixed;
  } else {
    text = Format("认证失败，其他错误 reason = %d", m.code);
  }
  Notice(1, text);
  LogReason(text, m.code);
}

void CResultHandler::OnProfile(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    text = "修改资料成功";
    // The answer repeats the accepted profile, so the session is filled from it: value1 goes to
    // both head fields, the low byte of value2 is the sex and the text is the nickname, which
    // SetNickname cuts to 20 bytes.
    session_.baseInfo.value[PlayerBaseInfo::kHead] = m.value1;
    session_.baseInfo.value[PlayerBaseInfo::kHead2] = m.value1;
    session_.baseInfo.sex = static_cast<uint8_t>(m.value2 & 0xFF);
    session_.SetNickname(Text(m));
  } else if (const char* fixed = FindCodeText(ResultTables::kProfile, m.code)) {
    text = fixed;
  } else {
    text = Format("修改失败，其他错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  // A refusal leaves the session as it was, and the panel is told to reset its fields.
  if (m.code != 0 && views_.playerBase)
    views_.playerBase->ResetInfo();
  LogReason(text, m.code);
}

void CResultHandler::OnLock(const MsgResult& m) {
  std::string text;
  const bool unlock = m.value1 == 0, lock = m.value1 == 1;
  if (m.code == 0 && (unlock || lock)) {
    text = unlock ? "帐号解锁成功！" : "帐号锁定成功！";
    if (views_.main) {
      // Buttons 5 and 6 are switched in opposition, so exactly one gets true. Example: value1 0
      // (unlocked) gives true to 5 and false to 6.
      views_.main->ShowLobbyBtn(5, unlock);
      views_.main->ShowLobbyBtn(6, lock);
    }
  } else if (m.code == 111011 && (unlock || lock)) {
    text = unlock ? "帐号解锁失败！" : "帐号锁定失败！";
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

// The values change meaning with the code: on success value1 is the gold and value2 the number of
// the claim, for 111050 value1 is the daily maximum, for 111051 it is a waiting time in seconds.
void CResultHandler::OnAllowance(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    // The count is the server's: a claim takes one when there is one to take.
    if (relief_ && relief_->claimsLeft > 0)
      --relief_->claimsLeft;
    text = Format("第%d次成功%d金币", m.value2, m.value1);
  } else if (m.code == 111050) {
    text = Format("每天领取低保次数不能超过%d次", m.value1);
  } else if (m.code == 111051) {
    // The division drops the rest: 150 seconds are shown as 2 minutes, 59 seconds as 0.
    text = Format("离下次领低保时间还有%d分钟", m.value1 / 60);
  } else if (m.code == 111052) {
    // The limit is not in the answer; it comes from the relief settings, and without them 0 is
    // shown.
    text = Format("很抱歉，金币少于%d才能领取低保", relief_ ? relief_->goldLimit : 0);
  } else {
    text = Format("领取失败，未知错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CResultHandler::OnDailyGift(const MsgResult& m) {
  if (m.code == 0) {
    Notice(0, Format("领取%d金币成功，请在银行查收", m.value1));
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kAllowanceDaily, m.code);
  Notice(1, fixed ? fixed : "领取失败，数据错误");
}

void CResultHandler::OnCardCode(const MsgResult& m) {
  if (m.code == 0) {
    // An answer text of exactly "GIT" marks a card whose content arrives by mail; with another
    // text the notice speaks of a recharge.
    Notice(0, Text(m) == "GIT" ? "激活成功，请到邮件查收" : "充值成功");
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kCardCode, m.code);
  Notice(1, fixed ? fixed : "充值失败，请重新输入卡密");
}

void CResultHandler::OnWheel(const MsgResult& m) {
  if (m.code == 0) {
    // value1 tells the wheel view what to spin to; no notice is shown at this point.
    if (views_.wheel)
      views_.wheel->StartSpin(m.value1);
    return;
  }
  // Missing tickets are the one refusal with an offer: the box has a buy button, so it bypasses
  // Notice(), which has only OK.
  if (m.code == 100053) {
    if (views_.main)
      views_.main->ShowNotice({17, 0, 1, kMsgBtnBuy | kMsgBtnCancel, kWheelTickets});
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kWheel, m.code);
  Notice(1, fixed ? fixed : "很抱歉，数据异常");
}

// Room types 1 to 3 have tables and go on through the room view; type 0 starts its game at once.
// Each failure ends with a cleanup that follows the same division.
void CResultHandler::OnEnterRoom(const MsgResult& m, int32_t roomId) {
  const RoomInfo room = store_.GetRoomInfo(roomId);
  Log(CLogThread::kDebug, Format("recv MSGGSCLIENTENTER reason = %d, roomid = %d", m.code, roomId));
  const bool tables = room.roomtype >= 1 && room.roomtype <= 3;
  if (m.code == 0) {
    if (views_.room) {
      if (tables)
        views_.room->ContinueRoomEntry(roomId);
      else if (room.roomtype == 0)
        views_.room->StartRoomGame(roomId);
    }
    // A text that comes with success is a message to the player, shown in addition to the entry
    // and not in place of it.
    if (!Text(m).empty())
      Notice(1, Text(m));
    return;
  }
  // Only a failure ends the wait screen here; after success the entry is still under way.
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
  if (m.code == 113016) {
    if (views_.main) {
      // Gold in the bank decides the advice: with some, the box suggests withdrawing it; with
      // none, it offers recharge and allowance. needgold is text and is inserted as it stands.
      if (session_.values.value[PlayerValue::kBankGold] > 0)
        views_.main->ShowNotice(
            {13, 0, 0, kMsgBtnOk | kMsgBtnCancel,
             Format("余额不足%s\n您可取出银行金币再试", room.needgold.c_str())});
      else
        views_.main->ShowNotice(
            {13, 0, 1, kMsgBtnRecharge | kMsgBtnAllowance,
             Format("余额不足%s\n您可通过充值或者领低保获得金币", room.needgold.c_str())});
    }
  } else {
    std::string text;
    if (m.code == 113005) {
      text = tables ? "不合法的房间" : "比赛不存在";
    } else if (m.code == 113006) {
      // value1 is the id of the room the player is already in. An empty room name means there is
      // no name to show, so the general text is used.
      const RoomInfo other = store_.GetRoomInfo(m.value1);
      text = other.roomname.empty() ? std::string("您已经在互通游戏中")
                                    : Format("已经在<%s>房间中", other.roomname.c_str());
    } else if (const char* fixed = FindCodeText(ResultTables::kEnterRoom, m.code)) {
      text = fixed;
    } else {
      text = Format("进入房间失败，reason = %d", m.code);
    }
    // The links are closed before the box opens, because the modal box holds this method until the
    // player answers. Only OK restarts the lobby.
    if (m.code == 113041) {
      // The account signed in elsewhere: the lobby and sign-up links end for good, and
      // the player decides whether the lobby starts again.
      if (closeLinks_)
        closeLinks_();
      if (views_.main && views_.main->RunModalMsgBox(1, 1, kUsedElsewhere) == kModalIdOk)
        views_.main->RestartLobby();
    } else if (!text.empty()) {
      Notice(1, text);
    }
    LogReason(text, m.code);
  }
  // Reached after every refusal, the two special cases above included, so no half-entered room
  // stays behind. Rooms with tables are cleaned up by the room view, others through the erase
  // callback.
  if (tables) {
    if (views_.room)
      views_.room->LeaveRoomCleanup(roomId);
  } else if (erase_) {
    erase_(roomId);
  }
}

void CResultHandler::OnSitDown(const MsgResult& m, int32_t roomId) {
  if (m.code == 113016) {
    // The same choice as in OnEnterRoom, but without an amount, and the player stays in the room.
    if (views_.main) {
      if (session_.values.value[PlayerValue::kBankGold] > 0)
        views_.main->ShowNotice(
            {13, 0, 0, kMsgBtnOk | kMsgBtnCancel, "余额不足，请取出银行金币再试"});
      else
        views_.main->ShowNotice({13, 0, 1, kMsgBtnRecharge | kMsgBtnAllowance, "金币余额不足"});
    }
    return;
  }
  if (m.code == 113032) {
    Notice(1, "您旁观的玩家离开");
    return;
  }
  if (m.code == 113019) {
    // The room is taken from value1 here, not from the roomId parameter. The window is only hidden
    // and stays in the store, so it can be used again when the player gets a new table.
    if (IGameDlg* dlg = store_.FindGameDlg(m.value1)) {
      dlg->Hide();
      if (IGameWnd* game = dlg->GameObject())
        game->Show(false);
    }
    if (views_.room && views_.room->IsSoundRunning())
      views_.room->FreeSoundGroup(m.value1);
    // value3 is the number of seconds the player had to get ready.
    Notice(1, Format("您在%d秒内没准备，系统重新配桌", m.value3));
    return;
  }
  const char* fixed = FindCodeText(ResultTables::kSitDown, m.code);
  const std::string text =
      fixed ? std::string(fixed) : Format("坐下失败，未知错误 reason = %d", m.code);
  Notice(1, text);
  LogReason(text, m.code);
}

// Success needs nothing from here. A refusal is shown, logged and passed on to the main window.
void CResultHandler::OnLeaveRoom(const MsgResult& m, int32_t roomId) {
  if (m.code == 0)
    return;
  const char* fixed = FindCodeText(ResultTables::kLeaveRoom, m.code);
  const std::string text = fixed ? std::string(fixed) : Format("其他错误 reason = %d", m.code);
  Notice(1, text);
  LogReason(text, m.code);
  // Posted so that the main window acts on it from its message queue, after this handler has
  // returned.
  if (mainWindow_ != platform::kNoWindow)
    platform::PostMessage(mainWindow_, WM_LOBBY_ROOMACTION, static_cast<platform::WParam>(roomId),
                          2);
}

// Codes other than these two, 0 included, pass without a trace.
void CResultHandler::OnPlayerAct(const MsgResult& m) {
  if (m.code == 113040) {
    Notice(1, "玩家设置拒绝任何人邀请");
    LogReason("玩家设置拒绝任何人邀请", m.code);
  } else if (m.code == 113050) {
    const std::string text = Format("玩家[%s]使用了防踢卡", Text(m).c_str());
    Notice(1, text);
    LogReason(text, m.code);
  }
}

}  // namespace lobby

// ---- registration ----

namespace lobby {

// The router keeps both lambdas, which hold a pointer to results and a reference to relief, so
// both objects must live as long as the router can still deliver messages.
void RegisterResultMessages(CMessageRouter& router, CResultHandler& results, ReliefConfig& relief) {
  CResultHandler* r = &results;
  router.On<MsgResult>(MSGRESULT, [r](const MsgResult& m, int room) { r->OnMSGRESULT(m, room); });
  // Stored in this order: the gold limit, then the claims left.
  router.On<MsgLsSingUpCfg>(MSGLSSINGUPCFG, [&relief](const MsgLsSingUpCfg& m, int) {
    // Every settings message replaces both numbers, whatever they were before.
    relief.goldLimit = m.threshold;
    relief.claimsLeft = m.count;
  });
}

}  // namespace lobby
