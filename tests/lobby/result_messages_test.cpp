// MSGRESULT: the code-to-text tables row by row (kind, face, buttons and text of the box
// the player sees), and the state each success changes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"
#include "lobby/sums/handlers_result.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/lobby/fake_views_test.h"

namespace {

using namespace lobby;

// Flat copy of the notice fields the tests compare. Rows fill it by position (kind, param, face,
// buttons, text), so the order of the members is part of every table below.
struct Box {
  int32_t kind, param, face, buttons;
  std::string text;
  bool operator==(const Box&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison of boxes fails.
// PrintToString quotes the text and writes a newline as an escape, so an empty text or a line
// break inside a message stays visible in the failure output.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.kind << "," << b.param << "," << b.face << "," << b.buttons << ","
            << testing::PrintToString(b.text) << "}";
}

// Recording double that stands behind the views of the fixture. Since they share one object, calls
// made through different windows land in a single list and their relative order can be compared.
// Notices go to boxes and lobby buttons to buttons, so an exact comparison of calls says nothing
// about those two.
class ResultWindows : public lobby_test::FakeLobbyWindows {
 public:
  std::vector<Box> boxes;
  std::vector<std::string> calls;
  // Answers for the handler's questions; a test changes them before it sends. The defaults
  // describe a player outside a game whose account is remembered.
  bool inGame = false, loginPanel = true, remember = true;
  int modalAnswer = kModalIdOk;
  // Last visibility given for each button id. Reading an id through operator[] that was never set
  // inserts and returns false.
  std::map<int, bool> buttons;

  void ShowNotice(const Notice& n) override {
    boxes.push_back({n.kind, n.param, n.face, n.buttons, n.text});
  }
  // Returns the prepared answer at once instead of waiting for a player. The two numbers come
  // before the text in the record, as in "modal 1 1 ...".
  int RunModalMsgBox(int32_t kind, int32_t set, const std::string& text) override {
    calls.push_back("modal " + std::to_string(kind) + " " + std::to_string(set) + " " + text);
    return modalAnswer;
  }
  // The text of the wait screen is dropped, so the tests can check only that it is shown or
  // hidden.
  void ShowWaitScreen(bool show, const std::string&) override {
    calls.push_back(show ? "wait show" : "wait hide");
  }
  void ShowLobbyBtn(int id, bool show) override { buttons[id] = show; }
  bool IsInGame() override { return inGame; }
  void RestartLobby() override { calls.push_back("restart"); }
  void EnterLobby() override { calls.push_back("enter lobby"); }
  void ContinueRoomEntry(int32_t r) override { calls.push_back("room " + std::to_string(r)); }
  void StartRoomGame(int32_t r) override { calls.push_back("game " + std::to_string(r)); }
  void LeaveRoomCleanup(int32_t r) override { calls.push_back("leave " + std::to_string(r)); }
  void SaveAccounts(const std::string& a, const std::string& h) override {
    calls.push_back("save " + a + "," + h);
  }
  bool HasLoginPanel() override { return loginPanel; }
  bool IsRememberChecked() override { return remember; }
  void ResetLoginButton() override { calls.push_back("reset login"); }
  void ShowLoginPanel() override { calls.push_back("login panel"); }
  // The flag is promoted to int for to_string, which gives "safe 1" or "safe 0" and not a word.
  void SetHasSafePassword(bool has) override { calls.push_back("safe " + std::to_string(has)); }
  void CloseAll() override { calls.push_back("reset close"); }
  // With an empty text the record still ends in a blank, as in "step 0 ", and an expected string
  // has to carry that blank too.
  void ShowStep(bool second, const std::string& t) override {
    calls.push_back("step " + std::to_string(second) + " " + t);
  }
  void ResetCodeButton(bool keep) override {
    calls.push_back("code button " + std::to_string(keep));
  }
  void OnAttachmentTaken(int32_t id) override { calls.push_back("taken " + std::to_string(id)); }
  // Knows a name for whatever id it is given: task 12 becomes "Daily12", which the row for request
  // 120 expects inside its text.
  std::optional<std::string> TaskName(int32_t id) override { return "Daily" + std::to_string(id); }
  void StartSpin(int32_t prize) override { calls.push_back("spin " + std::to_string(prize)); }
  void RefuseSpin() override { calls.push_back("refuse spin"); }
  void ResetInfo() override { calls.push_back("base reset"); }
  // Fixed to true, so the cases here run with sound on.
  bool IsSoundRunning() override { return true; }
  void FreeSoundGroup(int32_t r) override { calls.push_back("sound " + std::to_string(r)); }
};

// GoogleTest builds a new fixture for each TEST_F, so nothing carries over between tests. Within
// one test the session, the relief settings and the recorded lists keep growing or changing from
// one Send to the next, which is why loops clear what they compare.
class ResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.account = "alice";
    // The level is dropped; expectations on log_ concern only the text and order of the lines.
    handler_.SetLogSink([this](int level, const std::string& line) { log_.push_back(line); });
    // Handed over by address, so a claim changes this very object and a test can set the number of
    // claims left between two sends.
    handler_.SetRelief(&relief_);
    handler_.SetEraseConnecting([this](int32_t r) { erased_.push_back(r); });
    // Recorded in the same list as the window calls, so that a case can require the links to be
    // closed before the modal box runs.
    handler_.SetCloseServiceLinks([this] { windows_.calls.push_back("close links"); });
    // Rooms 301 and 302 differ in roomtype, 2 against 0, and the entry cases expect different
    // paths for them: "room 301" against "game 302" on success. The needgold strings come back in
    // the texts about a short balance, as 5000 and 800, and the name "Hall" in the answer to
    // 113006.
    RoomInfo tables;
    tables.roomid = 301;
    tables.roomtype = 2;
    tables.roomname = "Hall";
    tables.needgold = "5000";
    store_.AddRoomInfo(301, tables);
    RoomInfo match;
    match.roomid = 302;
    match.roomtype = 0;
    match.needgold = "800";
    store_.AddRoomInfo(302, match);
    // Goods 1 and 2 differ only in priceType. For a purchase refused with 100064, value1 is the
    // goods id: 1 gives the text about gold coins, 2 the one about gold bars, and 3, which is not
    // in the store, a box with an empty text.
    GoodsInfo goldGoods, barGoods;
    goldGoods.priceType = 1;
    barGoods.priceType = 2;
    store_.AddGoodsInfo(1, goldGoods);
    store_.AddGoodsInfo(2, barGoods);
  }

  // Builds one answer record and hands it straight to the handler. Room 0 stands for the lobby
  // link; any other number names the game room the answer came from. The handler runs inside this
  // call, so its effects can be checked on the next line, except for messages posted to a window.
  void Send(int32_t request, int32_t code, int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0,
            const std::string& text = {}, int32_t room = 0) {
    MsgResult m;
    m.request = request;
    m.code = code;
    m.value1 = v1;
    m.value2 = v2;
    m.value3 = v3;
    // Copies at most one byte less than the field holds, so a long text neither runs past the
    // record nor overwrites the field's last byte.
    std::memcpy(m.text, text.data(), std::min(text.size(), sizeof m.text - 1));
    handler_.OnMSGRESULT(m, room);
  }
  // Finds an exact match anywhere in the calls recorded since the last clear. It tells nothing
  // about order or number; tests that care about those compare the whole list.
  bool Called(const std::string& call) const {
    return std::find(windows_.calls.begin(), windows_.calls.end(), call) != windows_.calls.end();
  }

  // Members are built in the order they are declared. The store needs the session and the views,
  // and the handler needs all three, so this order has to stay.
  CSession session_;
  ResultWindows windows_;
  LobbyViews views_ = lobby_test::AllViewsOf(windows_);
  CGameStore store_{session_, views_};
  CResultHandler handler_{session_, store_, views_};
  // 3000 is the gold limit quoted in the answer to 111052; 2 is the number of claims left, which a
  // single successful claim lowers to 1.
  ReliefConfig relief_{3000, 2};
  // Ids passed to the erase hook. The entry cases expect it for room 302 and not for 301.
  std::vector<int32_t> erased_;
  std::vector<std::string> log_;
};

// One answer and the box it must produce. An empty box means that no notice may appear, with one
// exception: a successful 11140 row without a box is left unchecked here, because its text holds a
// masked address.
struct Row {
  int32_t request, code, v1, v2, v3;
  const char* text;  // the record's text
  std::optional<Box> box;
};

constexpr int32_t kOk = kMsgBtnOk;

// One row per distinct branch of every request's table.
std::vector<Row> Rows() {
  // Values pick the wording or fill it in. For purchase 110, v2 is read as bits: 6 = 4 + 2 names
  // backpack and mail, 4 only mail, 2 only backpack, while 0 and 1 give the general text. For
  // 11091 the wait is in seconds and rounds down: 119 gives 1 minute. For 11120 the text is
  // compared with its case, so "GIT" and "git" lead to different messages. A code no branch knows,
  // such as 9 or 77, covers the fallback.
  return {
      // 40, change of password.
      {40, 0, 0, 0, 0, "NEWHASH", Box{3, 0, 0, kOk, "修改登陆密码成功！"}},
      {40, 0, 1, 0, 0, "", Box{3, 0, 0, kOk, "修改安全密码成功！"}},
      {40, 100030, 0, 0, 0, "", Box{3, 0, 1, kOk, "修改密码与旧密码一样"}},
      {40, 100033, 1, 0, 0, "", Box{3, 0, 1, kOk, "修改失败，初始安全密码为空"}},
      {40, 100033, 0, 0, 0, "", std::nullopt},
      {40, 100032, 0, 0, 0, "", Box{3, 0, 1, kOk, "密码错误"}},
      {40, 100034, 0, 0, 0, "", Box{3, 0, 1, kOk, "密码不合法"}},
      {40, 100043, 0, 0, 0, "", Box{3, 0, 1, kOk, "操作不合法"}},
      {40, 5, 0, 0, 0, "", Box{3, 0, 1, kOk, "修改登录密码失败！"}},
      {40, 5, 1, 0, 0, "", Box{3, 0, 1, kOk, "修改安全密码失败！"}},
      {40, 5, 2, 0, 0, "", Box{3, 0, 1, kOk, ""}},
      // 42, bank.
      {42, 0, 0, 500, 0, "", Box{3, 0, 0, kOk, "存入500金币成功"}},
      {42, 0, 1, 700, 0, "", Box{3, 0, 0, kOk, "取出700金币成功"}},
      {42, 100032, 1, 0, 0, "", Box{3, 0, 1, kOk, "取出失败，密码错误"}},
      {42, 100007, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，密码错误"}},
      {42, 100040, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，超过存取上限"}},
      {42, 100041, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，不足存取下限"}},
      {42, 100042, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，金币不足"}},
      {42, 100020, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，请退出游戏房间再试"}},
      {42, 100001, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，数据操作失败"}},
      {42, 100033, 0, 0, 0, "", Box{3, 0, 1, kOk, "存入失败，请先修改安全密码"}},
      {42, 9, 1, 0, 0, "", Box{3, 0, 1, kOk, "取出失败，其他错误 reason = 9"}},
      // 26, mail attachment.
      {26, 0, 8, 0, 0, "", std::nullopt},
      {26, 100070, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取附件失败，邮件不存在"}},
      {26, 100071, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取附件失败，附件已领取"}},
      {26, 100072, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取附件失败，没有附件"}},
      {26, 100020, 0, 0, 0, "", Box{3, 0, 1, kOk, "该邮件不能在游戏房子中领取"}},
      {26, 1, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取附件失败，数据错误"}},
      // 41 and 80, safe password reset.
      {41, 0, 0, 0, 0, "", Box{3, 0, 0, kOk, "密码设置成功，请保管好新密码"}},
      {41, 100012, 0, 0, 0, "", Box{3, 0, 1, kOk, "验证码错误，请重新获取验证码"}},
      {41, 100013, 0, 0, 0, "", Box{3, 0, 1, kOk, "验证码超时，请重新获取验证码"}},
      {41, 1, 0, 0, 0, "", Box{3, 0, 1, kOk, "密码设置失败，请重新再试"}},
      {80, 0, 0, 0, 0, "t", std::nullopt},
      {80, 100012, 0, 0, 0, "", Box{3, 0, 1, kOk, "验证码错误，请重新获取验证码"}},
      {80, 100013, 0, 0, 0, "", Box{3, 0, 1, kOk, "验证码超时，请重新获取验证码"}},
      {80, 2, 0, 0, 0, "", Box{3, 0, 1, kOk, "密码设置失败，请重新再试"}},
      // 11140, verification code requested.
      {11140, 0, 1024, 0, 0, "abcdef@x.com", std::nullopt},  // text checked apart
      {11140, 0, 7, 0, 0, "", Box{3, 0, 0, kOk, ""}},
      {11140, 100014, 0, 0, 0, "", Box{3, 0, 1, kOk, "获取验证码失败，请重新再试"}},
      {11140, 3, 0, 0, 0, "", Box{3, 0, 1, kOk, "获取验证码失败，数据错误"}},
      // 15, administrators.
      {15, 0, 0, 0, 0, "", Box{3, 0, 0, kOk, "解除封号成功"}},
      {15, 0, 1, 0, 0, "", Box{3, 0, 0, kOk, "封号成功"}},
      {15, 0, 0, 1, 0, "", Box{3, 0, 0, kOk, "解除禁言成功"}},
      {15, 0, 1, 1, 0, "", Box{3, 0, 0, kOk, "禁言成功"}},
      {15, 0, 2, 2, 0, "", Box{3, 0, 0, kOk, "添加权限成功"}},
      {15, 0, 2, 3, 0, "", Box{3, 0, 0, kOk, "添加会员成功"}},
      {15, 0, 1, 3, 0, "", Box{3, 0, 0, kOk, "操作成功"}},
      {15, 4, 0, 0, 0, "", Box{3, 0, 1, kOk, "操作失败"}},
      // 110, purchase.
      {110, 0, 1, 6, 0, "", Box{3, 0, 0, kOk, "购买成功，请在背包、邮件查收"}},
      {110, 0, 1, 4, 0, "", Box{3, 0, 0, kOk, "购买成功，请在邮件查收"}},
      {110, 0, 1, 2, 0, "", Box{3, 0, 0, kOk, "购买成功，请在背包查收"}},
      {110, 0, 1, 0, 0, "", Box{3, 0, 0, kOk, "购买成功，请注意查收"}},
      {110, 0, 1, 1, 0, "", Box{3, 0, 0, kOk, "购买成功，请注意查收"}},
      {110, 100060, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败,此商品不存在"}},
      {110, 100061, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，此商品停售"}},
      {110, 100062, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，此商品不能赠送"}},
      {110, 100063, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，此商品价格不合法"}},
      {110, 100064, 1, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，金币不足"}},
      {110, 100064, 2, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，金条不足"}},
      {110, 100064, 3, 0, 0, "", Box{3, 0, 1, kOk, ""}},
      {110, 100065, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，此商品不存在"}},
      {110, 100007, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，安全密码错误"}},
      {110, 100001, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，数据库操作失败"}},
      {110, 100020, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，请先退出游戏房间再试"}},
      {110, 77, 0, 0, 0, "", Box{3, 0, 1, kOk, "购买失败，reason = 77"}},
      // 100, prop use: every code is a failure.
      {100, 0, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，未知错误 reason = 0"}},
      {100, 100050, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，没有匹配的道具"}},
      {100, 100053, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，道具数量不足"}},
      {100, 100054, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，您的游戏积分不为负"}},
      {100, 100051, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，没有该道具"}},
      {100, 100001, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，数据操作失败"}},
      {100, 100055, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，今日红包接受已达上限"}},
      {100, 100056, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，今日红包赠送已达上限"}},
      {100, 100020, 0, 0, 0, "", Box{3, 0, 1, kOk, "道具使用失败，该道具不能再游戏中使用"}},
      // 120, tasks.
      {120, 0, 12, 3, 0, "", Box{3, 0, 0, kOk, "恭喜，任务：Daily12 \n已完成,请在邮箱查收奖励"}},
      {120, 0, 12, 1, 0, "", std::nullopt},
      {120, 100100, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您请求的任务不存在"}},
      {120, 100102, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您请求的任务过期"}},
      {120, 100103, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您请求的任务状态不合法"}},
      {120, 100110, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您请求的任务已接取"}},
      {120, 100111, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您请求任务奖励不存在"}},
      {120, 8, 0, 0, 0, "", Box{3, 0, 1, kOk, "数据异常，reason = 8"}},
      // 11001, lobby login: kind 24.
      {11001, 0, 0, 0, 0, "", std::nullopt},
      {11001, 100006, 0, 0, 0, "", Box{24, 0, 1, kOk, "认证失败，帐号错误"}},
      {11001, 100007, 0, 0, 0, "", Box{24, 0, 1, kOk, "认证失败，密码错误"}},
      {11001, 110001, 0, 0, 0, "", Box{24, 0, 1, kOk, "认证失败，硬件码不合法"}},
      {11001, 110002, 0, 0, 0, "", Box{24, 0, 1, kOk, "尚未登陆"}},
      {11001, 100016, 0, 0, 0, "", Box{24, 0, 1, kOk, "验证失败"}},
      {11001, 110003, 0, 0, 0, "Server says", Box{24, 0, 1, kOk, "Server says"}},
      {11001, 110003, 0, 0, 0, "", Box{24, 0, 1, kOk, "验证失败"}},
      {11001, 100035, 0, 0, 0, "",
       Box{24, 0, 1, kOk, "帐号被封，请拨打 4009-870-112 联系客服了解相关信息"}},
      {11001, 6, 0, 0, 0, "", Box{24, 0, 1, kOk, "认证失败，其他错误 reason = 6"}},
      // 12001, sign-up login.
      {12001, 0, 0, 0, 0, "", std::nullopt},
      {12001, 100035, 0, 0, 0, "", Box{3, 0, 1, kOk, "帐号被封，请联系客服了解相关信息"}},
      {12001, 100007, 0, 0, 0, "", Box{3, 0, 1, kOk, "认证失败，密码错误"}},
      // 10040: nothing.
      {10040, 3, 0, 0, 0, "", std::nullopt},
      // 11020, profile.
      {11020, 0, 4, 0x31, 0, "NewNick", Box{3, 0, 0, kOk, "修改资料成功"}},
      {11020, 110011, 0, 0, 0, "", Box{3, 0, 1, kOk, "修改失败，注册昵称已经存在"}},
      {11020, 110013, 0, 0, 0, "", Box{3, 0, 1, kOk, "修改失败，昵称长度不合法"}},
      {11020, 2, 0, 0, 0, "", Box{3, 0, 1, kOk, "修改失败，其他错误 reason = 2"}},
      // 11030, lock.
      {11030, 0, 0, 0, 0, "", Box{3, 0, 0, kOk, "帐号解锁成功！"}},
      {11030, 0, 1, 0, 0, "", Box{3, 0, 0, kOk, "帐号锁定成功！"}},
      {11030, 0, 2, 0, 0, "", Box{3, 0, 0, kOk, ""}},
      {11030, 111011, 0, 0, 0, "", Box{3, 0, 1, kOk, "帐号解锁失败！"}},
      {11030, 111011, 1, 0, 0, "", Box{3, 0, 1, kOk, "帐号锁定失败！"}},
      {11030, 3, 1, 0, 0, "", Box{3, 0, 1, kOk, ""}},
      // 11091, allowance.
      {11091, 0, 2000, 2, 0, "", Box{3, 0, 0, kOk, "第2次成功2000金币"}},
      {11091, 111050, 3, 0, 0, "", Box{3, 0, 1, kOk, "每天领取低保次数不能超过3次"}},
      {11091, 111051, 119, 0, 0, "", Box{3, 0, 1, kOk, "离下次领低保时间还有1分钟"}},
      {11091, 111052, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，金币少于3000才能领取低保"}},
      {11091, 4, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取失败，未知错误 reason = 4"}},
      // 11093, daily gift.
      {11093, 0, 300, 0, 0, "", Box{3, 0, 0, kOk, "领取300金币成功，请在银行查收"}},
      {11093, 111070, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取失败，当日已领取"}},
      {11093, 111071, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取失败，奖励未开放"}},
      {11093, 5, 0, 0, 0, "", Box{3, 0, 1, kOk, "领取失败，数据错误"}},
      // 11120, card code.
      {11120, 0, 0, 0, 0, "GIT", Box{3, 0, 0, kOk, "激活成功，请到邮件查收"}},
      {11120, 0, 0, 0, 0, "git", Box{3, 0, 0, kOk, "充值成功"}},
      {11120, 111060, 0, 0, 0, "", Box{3, 0, 1, kOk, "充值失败，此卡已使用"}},
      {11120, 111061, 0, 0, 0, "", Box{3, 0, 1, kOk, "充值失败\n每个帐号只能使用一次新手卡"}},
      {11120, 5, 0, 0, 0, "", Box{3, 0, 1, kOk, "充值失败，请重新输入卡密"}},
      // 11130, wheel.
      {11130, 0, 4, 0, 0, "", std::nullopt},
      {11130, 111080, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，您金币不足"}},
      {11130, 111081, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，幸运轮盘暂未开放"}},
      {11130, 100020, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，请退出游戏房间再试"}},
      {11130, 100053, 0, 0, 0, "",
       Box{17, 0, 1, 0x88, "很抱歉，您的幸运券不足\n现在是否去道具商城购买？"}},
      {11130, 9, 0, 0, 0, "", Box{3, 0, 1, kOk, "很抱歉，数据异常"}},
      // 13080, sit down: every code a failure.
      {13080, 113032, 0, 0, 0, "", Box{3, 0, 1, kOk, "您旁观的玩家离开"}},
      {13080, 113019, 301, 0, 15, "", Box{3, 0, 1, kOk, "您在15秒内没准备，系统重新配桌"}},
      {13080, 113010, 0, 0, 0, "", Box{3, 0, 1, kOk, "您正在游戏中"}},
      {13080, 113042, 0, 0, 0, "", Box{3, 0, 1, kOk, "您处于游戏托管中，请等待游戏结束"}},
      {13080, 113018, 0, 0, 0, "", Box{3, 0, 1, kOk, "您被系统强制托管"}},
      {13080, 113011, 0, 0, 0, "", Box{3, 0, 1, kOk, "请求的座位不存在"}},
      {13080, 113012, 0, 0, 0, "", Box{3, 0, 1, kOk, "座位已经有人了"}},
      {13080, 113013, 0, 0, 0, "", Box{3, 0, 1, kOk, "密码不正确"}},
      {13080, 113022, 0, 0, 0, "", Box{3, 0, 1, kOk, "本桌其他玩家限制不与IP相同玩家一起游戏"}},
      {13080, 113023, 0, 0, 0, "", Box{3, 0, 1, kOk, "本桌限制相同IP玩家不能一起游戏"}},
      {13080, 113024, 0, 0, 0, "", Box{3, 0, 1, kOk, "本房间限制相同IP玩家不能一起游戏"}},
      {13080, 113015, 0, 0, 0, "", Box{3, 0, 1, kOk, "需要会员玩家"}},
      {13080, 113017, 0, 0, 0, "", Box{3, 0, 1, kOk, "积分条件不满足"}},
      {13080, 113030, 0, 0, 0, "", Box{3, 0, 1, kOk, "该桌不支持旁观"}},
      {13080, 113031, 0, 0, 0, "", Box{3, 0, 1, kOk, "旁观不合法"}},
      {13080, 113080, 0, 0, 0, "", Box{3, 0, 1, kOk, "桌子异常站起"}},
      {13080, 113090, 0, 0, 0, "", Box{3, 0, 1, kOk, "桌子结算异常站起"}},
      {13080, 113020, 0, 0, 0, "", Box{3, 0, 1, kOk, "游戏已开始"}},
      {13080, 113021, 0, 0, 0, "", Box{3, 0, 1, kOk, "未找到合适位置"}},
      {13080, 0, 0, 0, 0, "", Box{3, 0, 1, kOk, "坐下失败，未知错误 reason = 0"}},
      // 13130, leave after loading.
      {13130, 0, 0, 0, 0, "", std::nullopt},
      {13130, 113001, 0, 0, 0, "", Box{3, 0, 1, kOk, "不在玩家列表中"}},
      {13130, 113043, 0, 0, 0, "", Box{3, 0, 1, kOk, "被强制离开"}},
      {13130, 113080, 0, 0, 0, "", Box{3, 0, 1, kOk, "游戏桌子异常"}},
      {13130, 4, 0, 0, 0, "", Box{3, 0, 1, kOk, "其他错误 reason = 4"}},
      // 13110, actions on other players.
      {13110, 113040, 0, 0, 0, "", Box{3, 0, 1, kOk, "玩家设置拒绝任何人邀请"}},
      {13110, 113050, 0, 0, 0, "Bob", Box{3, 0, 1, kOk, "玩家[Bob]使用了防踢卡"}},
      {13110, 0, 0, 0, 0, "", std::nullopt},
      {13110, 5, 0, 0, 0, "", std::nullopt},
      // An unlisted request.
      {4242, 1, 0, 0, 0, "", std::nullopt},
  };
}

// Sends every row as an answer from the lobby link through one fixture. Only the boxes are cleared
// between rows; session changes made by a successful row stay in place for the rows after it.
TEST_F(ResultTest, EveryBranchShowsItsBoxOrNone) {
  for (const Row& r : Rows()) {
    SCOPED_TRACE(std::to_string(r.request) + " code " + std::to_string(r.code) + " v1 " +
                 std::to_string(r.v1));
    windows_.boxes.clear();
    Send(r.request, r.code, r.v1, r.v2, r.v3, r.text);
    if (r.box) {
      // Has to be an ASSERT: it leaves the test before boxes[0] is read from an empty list. It
      // also catches an answer that shows two notices.
      ASSERT_EQ(windows_.boxes.size(), 1u);
      EXPECT_EQ(windows_.boxes[0], *r.box);
    } else if (!(r.request == 11140 && r.code == 0)) {
      // Reached by rows that expect silence. The condition above lets through only the 11140
      // success with value 1024, whose text the masking test compares.
      EXPECT_TRUE(windows_.boxes.empty());
    }
  }
}

// Which answers write "<text> reason = <code>" (and the other lines some write), and which
// write nothing at all.
TEST_F(ResultTest, OnlyTheLoggedAnswersWriteTheirReasonLine) {
  // value2, value3 and the text are fixed to zero and empty for these cases; the room is given
  // because entry answers carry one.
  struct Case {
    int32_t request, code, v1, room;
    std::vector<std::string> lines;
  };
  // The lists are complete and in order, so an empty one means that nothing may be logged. The
  // reason line is not tied to failure: the successful lock, 11030 with code 0, writes one too.
  // Entry answers first log their receipt; 113007 then adds a line with an empty text before "
  // reason", while 113016 stops after the receipt. 120 seconds give 2 minutes, the counterpart of
  // 119 giving 1 in the rows.
  const Case cases[] = {
      {40, 100032, 0, 0, {"密码错误 reason = 100032"}},
      {40, 100033, 0, 0, {}},
      {42, 100042, 0, 0, {"存入失败，金币不足 reason = 100042"}},
      {11001, 100006, 0, 0, {"认证失败，帐号错误 reason = 100006"}},
      {12001, 0, 0, 0, {"报名服务认证成功"}},
      {12001, 100007, 0, 0, {"报名服务认证失败", "认证失败，密码错误 reason = 100007"}},
      {11020, 110011, 0, 0, {"修改失败，注册昵称已经存在 reason = 110011"}},
      {11030, 0, 1, 0, {"帐号锁定成功！ reason = 0"}},
      {11091, 111051, 120, 0, {"离下次领低保时间还有2分钟 reason = 111051"}},
      {13010,
       113004,
       0,
       301,
       {"recv MSGGSCLIENTENTER reason = 113004, roomid = 301", "房间人满 reason = 113004"}},
      {13010,
       113007,
       0,
       301,
       {"recv MSGGSCLIENTENTER reason = 113007, roomid = 301", " reason = 113007"}},
      {13010, 113016, 0, 301, {"recv MSGGSCLIENTENTER reason = 113016, roomid = 301"}},
      {13080, 113010, 0, 0, {"您正在游戏中 reason = 113010"}},
      {13080, 113032, 0, 0, {}},
      {13080, 113016, 0, 0, {}},
      {13130, 113001, 0, 301, {"不在玩家列表中 reason = 113001"}},
      {13110, 113040, 0, 0, {"玩家设置拒绝任何人邀请 reason = 113040"}},
      {26, 100070, 0, 0, {}},
      {41, 100012, 0, 0, {}},
      {80, 1, 0, 0, {}},
      {11140, 1, 0, 0, {}},
      {15, 1, 0, 0, {}},
      {110, 100060, 0, 0, {}},
      {100, 100050, 0, 0, {}},
      {120, 100100, 0, 0, {}},
      {11093, 111070, 0, 0, {}},
      {11120, 111060, 0, 0, {}},
      {11130, 111080, 0, 0, {}},
      {11130, 100053, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.request) + " code " + std::to_string(c.code));
    // Without this the whole-list comparison below would also see the lines of earlier cases.
    log_.clear();
    Send(c.request, c.code, c.v1, 0, 0, "", c.room);
    EXPECT_EQ(log_, c.lines);
  }
}

// Covers texts that the row table cannot state as constants: those built from a masked address and
// the one that depends on the player being in a game.
TEST_F(ResultTest, MaskedAddressesAndTheGameStateWordingOfWithdrawals) {
  // value1 picks the channel: 1024 is mail and 512, further down, is the phone. The expected text
  // calls the same masking helpers, so it follows them if the masking pattern changes.
  Send(11140, 0, 1024, 0, 0, "abcdef@x.com");
  ASSERT_EQ(windows_.boxes.size(), 1u);
  EXPECT_EQ(windows_.boxes[0].text,
            "验证码已发至邮箱" + Utility::MaskEmail("abcdef@x.com") + "，请查收");
  // The code button gets true after a success and false after a failure, as the request with code
  // 1 shows below.
  EXPECT_TRUE(Called("code button 1"));
  Send(11140, 0, 512, 0, 0, "13812345678");
  EXPECT_EQ(windows_.boxes[1].text,
            "验证码已发至手机" + Utility::MaskText("13812345678") + "，请查收");
  // The comparison above would also hold if MaskText returned its input unchanged; this line rules
  // that out.
  EXPECT_NE(Utility::MaskText("13812345678"), "13812345678") << "the number is masked";
  Send(11140, 1, 512);
  EXPECT_TRUE(Called("code button 0"));

  // In a game, a withdrawal (value1 = 1) gains a second line saying that the gold counts from the
  // next round. A deposit of the same 700 keeps its plain text.
  windows_.inGame = true;
  Send(42, 0, 1, 700);
  EXPECT_EQ(windows_.boxes.back().text, "取出700金币成功\n取出的金币下局生效");
  Send(42, 0, 0, 700);
  EXPECT_EQ(windows_.boxes.back().text, "存入700金币成功");
}

// Walks through the successes in one session. Calls pile up between the clears, so a check that
// something was not called must stand before the send that may cause it.
TEST_F(ResultTest, SuccessesChangeTheSessionAndTheWindows) {
  // value1 = 0 is the login password: the record's text becomes the session's hash and is saved
  // under the account "alice" set in SetUp.
  Send(40, 0, 0, 0, 0, "NEWHASH");
  EXPECT_EQ(session_.passwordHash, "NEWHASH");
  EXPECT_TRUE(Called("save alice,NEWHASH"));
  windows_.calls.clear();
  // With the remember box off, the session may still take the new hash, but the saved account
  // entry must not be written.
  windows_.remember = false;
  Send(40, 0, 0, 0, 0, "OTHER");
  EXPECT_FALSE(Called("save alice,OTHER")) << "not remembered: the saved entry stays";

  // value1 = 1 is the safe password: the session and the window both learn that one exists.
  Send(40, 0, 1);
  EXPECT_TRUE(session_.hasSafePassword);
  EXPECT_TRUE(Called("safe 1"));

  // Three conversions at once: the 30 letters are cut to a nickname of 20, value1 fills both head
  // fields, and only the low byte of value2 is kept as sex, so 0x131 becomes 0x31.
  Send(11020, 0, 4, 0x131, 0, std::string(30, 'n'));
  EXPECT_EQ(session_.Nickname(), std::string(20, 'n'));
  EXPECT_EQ(session_.baseInfo.value[PlayerBaseInfo::kHead], 4);
  EXPECT_EQ(session_.baseInfo.value[PlayerBaseInfo::kHead2], 4);
  EXPECT_EQ(session_.baseInfo.sex, 0x31);
  // Must come before the refused change below, since that one does reset the profile window and
  // Called searches everything recorded so far.
  EXPECT_FALSE(Called("base reset"));
  Send(11020, 110011);
  EXPECT_TRUE(Called("base reset"));

  // Buttons 5 and 6 trade places: locking (value1 = 1) hides 5 and shows 6, unlocking does the
  // reverse. Sending both in turn proves that each answer sets both buttons.
  Send(11030, 0, 1);
  EXPECT_FALSE(windows_.buttons[5]);
  EXPECT_TRUE(windows_.buttons[6]);
  Send(11030, 0, 0);
  EXPECT_TRUE(windows_.buttons[5]);
  EXPECT_FALSE(windows_.buttons[6]);

  Send(11091, 0, 2000, 1);
  // The fixture starts with 2 claims left and one successful claim takes away exactly one.
  EXPECT_EQ(relief_.claimsLeft, 1);

  Send(26, 0, 8);
  EXPECT_TRUE(Called("taken 8"));
  Send(11130, 0, 4);
  EXPECT_TRUE(Called("spin 4"));
  Send(80, 0, 0, 0, 0, "to step two");
  EXPECT_TRUE(Called("step 1 to step two"));
  Send(41, 100013);
  // A wrong or expired code sends the player back to the first step with an empty text, hence the
  // blank at the end.
  EXPECT_TRUE(Called("step 0 "));
  Send(41, 0);
  EXPECT_TRUE(Called("reset close"));

  // Cleared so that the next check can compare the full list: a successful login enters the lobby
  // and touches nothing else that is recorded there.
  windows_.calls.clear();
  Send(11001, 0);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"enter lobby"}));
  // A refused login has to undo the waiting state: the wait screen goes, the login button is reset
  // and the login panel returns. Their order is not checked.
  Send(11001, 100007);
  EXPECT_TRUE(Called("wait hide"));
  EXPECT_TRUE(Called("reset login"));
  EXPECT_TRUE(Called("login panel"));
  EXPECT_EQ(log_.back(), "认证失败，密码错误 reason = 100007");
}

// A refused spin gives the wheel its start button back, whatever the code; a granted one
// turns the pointer to the prize and refuses nothing.
TEST_F(ResultTest, EveryRefusedSpinGivesTheWheelItsStartBackOnce) {
  // 100053 differs from the others in the box it shows, and 9 runs the fallback; both must release
  // the wheel as well.
  for (int32_t code : {111080, 111081, 100020, 100053, 9}) {
    SCOPED_TRACE(code);
    windows_.calls.clear();
    // A prize number is sent along with the refusal to show that the code alone decides and the
    // wheel does not spin.
    Send(11130, code, 4);
    // Comparing the whole list proves both that the refusal came exactly once and that no spin was
    // started.
    EXPECT_EQ(windows_.calls, (std::vector<std::string>{"refuse spin"}));
  }
  windows_.calls.clear();
  Send(11130, 0, 4);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"spin 4"}));
}

// The counter goes down only while it is above zero. A count that is already negative is left as
// it is, not raised to zero.
TEST_F(ResultTest, AClaimNeverCountsTheClaimsLeftBelowNothing) {
  // Subtracting one from the smallest int32_t would be signed overflow, which is undefined in C++,
  // so this value checks that the test for zero comes before the subtraction.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t before, after;
  };
  for (const Case& c : {Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-3, -3}, Case{kMin, kMin}}) {
    SCOPED_TRACE(c.before);
    // Takes effect in the handler because it was given the address of relief_ in SetUp.
    relief_.claimsLeft = c.before;
    Send(11091, 0, 2000, 1);
    EXPECT_EQ(relief_.claimsLeft, c.after);
  }
}

TEST_F(ResultTest, AnswersToLobbyRequestsAreTakenOnlyFromTheLobbyLink) {
  // A game server answering the lobby's own requests (the password change above all) is
  // not heard: the saved password digest stays.
  for (int32_t request : {40, 41, 26, 15, 80, 110, 120}) {
    SCOPED_TRACE(request);
    windows_.calls.clear();
    // The log is not cleared in this loop, so the count before the send is needed to show that
    // exactly one line was added.
    const size_t lines = log_.size();
    // Code 0 is used because successes are the answers that change state: had the handler accepted
    // request 40 here, this text would have become the password hash.
    Send(request, 0, 0, 0, 0, "FROMAGAME", 9);
    EXPECT_NE(session_.passwordHash, "FROMAGAME");
    EXPECT_TRUE(windows_.calls.empty()) << ::testing::PrintToString(windows_.calls);
    // One line per refused answer, and an ASSERT because the next check reads the last line.
    ASSERT_EQ(log_.size(), lines + 1);
    EXPECT_NE(log_.back().find("room 9"), std::string::npos) << log_.back();
  }
  // The same request with room 0 goes through, which shows that the refusals above depend on the
  // link and not on the record.
  Send(40, 0, 0, 0, 0, "FROMLOBBY", 0);
  EXPECT_EQ(session_.passwordHash, "FROMLOBBY");
}

// Each view may be null, and the handler then leaves out only the step that needs it.
TEST_F(ResultTest, MissingWindowsSkipTheirSteps) {
  // The handler was built with views_ before these pointers are cleared, so the test counts on it
  // consulting views_ when an answer arrives and not a copy taken earlier.
  views_.mail = nullptr;
  views_.wheel = nullptr;
  views_.bank = nullptr;
  views_.playerBase = nullptr;
  views_.task = nullptr;
  Send(26, 0, 8);
  Send(11130, 0, 4);
  Send(41, 0);
  Send(11020, 110011);
  Send(120, 0, 12, 3);
  EXPECT_TRUE(windows_.calls.empty());
  // The two boxes are the password reset and the refused profile change. Mail and wheel successes
  // show none anyway, and the finished task shows none here because its name comes from the task
  // view.
  ASSERT_EQ(windows_.boxes.size(), 2u) << "the notices still show";
}

// Runs answer 13010 for both kinds of room. Success goes on into the room or the game; failure
// hides the wait screen and gives up the entry in the way that suits the room.
TEST_F(ResultTest, EnteringARoomOpensItOrUnwindsIt) {
  struct Case {
    int32_t room, code, bankGold;
    const char* text;
    std::vector<std::string> calls;
    std::optional<Box> box;
    std::vector<int32_t> erased;
  };
  // A failed entry cleans up 301 through LeaveRoomCleanup, while 302 goes to the erase hook
  // instead. Too little gold (113016) looks at the bank: with 10 there the box offers a
  // withdrawal, with 0 it points to recharge or allowance. Code 113005 words its text by room
  // type. For 113041 the order matters: links close before the modal box, and the restart comes
  // before the room is left. A success carrying a text shows it and still enters.
  const Case cases[] = {
      {301, 0, 0, "", {"room 301"}, std::nullopt, {}},
      {302, 0, 0, "", {"game 302"}, std::nullopt, {}},
      {301, 0, 0, "Welcome", {"room 301"}, Box{3, 0, 1, kOk, "Welcome"}, {}},
      {301,
       113016,
       10,
       "",
       {"wait hide", "leave 301"},
       Box{13, 0, 0, 0x81, "余额不足5000\n您可取出银行金币再试"},
       {}},
      {302,
       113016,
       0,
       "",
       {"wait hide"},
       Box{13, 0, 1, 0x06, "余额不足800\n您可通过充值或者领低保获得金币"},
       {302}},
      {301, 113007, 0, "", {"wait hide", "leave 301"}, std::nullopt, {}},
      {301, 113005, 0, "", {"wait hide", "leave 301"}, Box{3, 0, 1, kOk, "不合法的房间"}, {}},
      {302, 113005, 0, "", {"wait hide"}, Box{3, 0, 1, kOk, "比赛不存在"}, {302}},
      {301, 113004, 0, "", {"wait hide", "leave 301"}, Box{3, 0, 1, kOk, "房间人满"}, {}},
      {301,
       100015,
       0,
       "",
       {"wait hide", "leave 301"},
       Box{3, 0, 1, kOk, "进入房间失败，reason = 100015"},
       {}},
      {301,
       113041,
       0,
       "",
       {"wait hide", "close links", "modal 1 1 帐号在其他地方登录\n请注意保护您的密码", "restart",
        "leave 301"},
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.code));
    // All three records are compared whole below, so each must start empty for every case.
    windows_.calls.clear();
    windows_.boxes.clear();
    erased_.clear();
    // Set for every case, zero included, so that the 10 from one case does not steer the next into
    // the bank offer.
    session_.values.value[PlayerValue::kBankGold] = c.bankGold;
    Send(13010, c.code, 0, 0, 0, c.text, c.room);
    EXPECT_EQ(windows_.calls, c.calls);
    if (c.box) {
      ASSERT_EQ(windows_.boxes.size(), 1u);
      EXPECT_EQ(windows_.boxes[0], *c.box);
    } else {
      EXPECT_TRUE(windows_.boxes.empty());
    }
    EXPECT_EQ(erased_, c.erased);
  }
  // 113006 names the room the player is in, when the store knows it.
  windows_.boxes.clear();
  // value1 is the room the player already sits in, not the room being entered (302). Room 301 is
  // in the store and gives its name "Hall"; 999 is not, and the text falls back to a general
  // sentence.
  Send(13010, 113006, 301, 0, 0, "", 302);
  Send(13010, 113006, 999, 0, 0, "", 302);
  ASSERT_EQ(windows_.boxes.size(), 2u);
  EXPECT_EQ(windows_.boxes[0].text, "已经在<Hall>房间中");
  EXPECT_EQ(windows_.boxes[1].text, "您已经在互通游戏中");
  // The modal answered with anything but OK: no restart.
  windows_.calls.clear();
  // Only the OK answer restarts the lobby. The calls were cleared first because the table case
  // above already recorded a restart.
  windows_.modalAnswer = kModalIdClose;
  Send(13010, 113041, 0, 0, 0, "", 301);
  EXPECT_FALSE(Called("restart"));
}

// The sit-down answer 113016 chooses its box by the bank balance as room entry does, but its texts
// name no amount.
TEST_F(ResultTest, SitDownShortOfGoldOffersTheBankOrRecharge) {
  // A single coin in the bank is enough for the withdrawal box; the balance is not weighed against
  // a required sum.
  session_.values.value[PlayerValue::kBankGold] = 1;
  Send(13080, 113016);
  session_.values.value[PlayerValue::kBankGold] = 0;
  Send(13080, 113016);
  ASSERT_EQ(windows_.boxes.size(), 2u);
  EXPECT_EQ(windows_.boxes[0], (Box{13, 0, 0, 0x81, "余额不足，请取出银行金币再试"}));
  EXPECT_EQ(windows_.boxes[1], (Box{13, 0, 1, 0x06, "金币余额不足"}));
  EXPECT_TRUE(log_.empty()) << "these two are not logged";
  // Being unseated for not getting ready also frees a sound group; value1 = 301 is the room and
  // value3 = 15 the seconds quoted in the text.
  Send(13080, 113019, 301, 0, 15);
  EXPECT_TRUE(Called("sound 301"));
}

// The main window's side of a failed report of a loaded game: message 11031.
class ActionWindow : public platform::Window {
 public:
  ActionWindow() {
    CreateParams p;
    p.className = "CLobbyDlg";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  // Destroys the window while this class is still whole. Once the base destructor runs, the
  // override of OnMessage no longer applies and actions is gone.
  ~ActionWindow() override { Destroy(); }
  std::vector<std::pair<platform::WParam, platform::LParam>> actions;

 protected:
  // Keeps only the room state message and answers 0 to everything else, so other window messages
  // cannot disturb the count in the test.
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_ROOMSTATE)
      actions.emplace_back(w, l);
    return 0;
  }
};

TEST_F(ResultTest, AFailedLoadReportAsksTheMainWindowForAPlayerAction) {
  ActionWindow main;
  // The handler gets only the handle, so its request reaches this window as a message and not
  // through a view.
  handler_.SetMainWindow(main.Handle());
  Send(13130, 0, 0, 0, 0, "", 301);
  Send(13130, 113043, 0, 0, 0, "", 301);
  // The request is posted, not sent: it waits in this thread's queue, and without pumping the list
  // of actions would still be empty here.
  platform::MessageQueue::Current().PumpPending();
  ASSERT_EQ(main.actions.size(), 1u) << "a success posts nothing";
  // The first parameter carries the room of the failed report, the second the value 2 as the
  // action.
  EXPECT_EQ(main.actions[0].first, 301u);
  EXPECT_EQ(main.actions[0].second, 2);
  EXPECT_EQ(log_.back(), "被强制离开 reason = 113043");
}

}  // namespace
