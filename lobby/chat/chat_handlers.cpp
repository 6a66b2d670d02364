/*
 * Turns records from the lobby server into calls on IChatView, the open game dialogs and the room
 * side panel. Handlers pick values out of a record by position, check which player or room it
 * concerns and then show a line, a notice, a receipt or a confirmation box. They keep no state
 * between messages: what a confirmation needs later, such as a transfer's digest or a gift's
 * count, travels in the arguments of the message box. Game dialogs and the side panel may be
 * absent, so they are tested before use, and list counts are clamped to the record's array before
 * it is read.
 */
#include "lobby/chat/chat_handlers.h"

#include <algorithm>
#include <cstring>

#include "utility/text/code_page.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby::chat {

namespace {

constexpr int32_t kNoticeKind = 3;
constexpr int32_t kButtonOk = 0x01;
constexpr int32_t kButtonsOkCancel = 0x81;
constexpr int32_t kTransferConfirmKind = 21;
constexpr int32_t kGiftConfirmKind = 23;
// A transfer's first answer whose digest field has no terminator.
constexpr char kTransferAnswerFaulty[] = "赠送失败，服务器返回的数据有误，请重试";
constexpr int kSystemColourKey = 0;
constexpr int kPropColourKey = 7;

// A fixed text field of a record up to its terminator (the codec bounds it).
template <size_t N>
std::string Field(const char (&text)[N]) {
  // A text that fills the array has no terminator; the length then stops at N instead of running
  // into the next field.
  return std::string(text, strnlen(text, N));
}

int32_t Wan(int32_t value) {
  // Whole units of 10,000, the rest dropped: 259999 gives 25.
  return value / 10000;
}

// Both ids must match; the same user id in another area is another player.
bool IsOwn(const IChatView& view, int32_t areaId, int32_t userId) {
  return areaId == view.OwnAreaId() && userId == view.OwnUserId();
}

int64_t KeyOf(int32_t areaId, int32_t userId) {
  // Area in the high half, user in the low: area 1 and user 5 give 4294967301. The unsigned casts
  // keep a negative user id from spreading its sign into the area's half.
  return int64_t(uint64_t(uint32_t(areaId)) << 32 | uint32_t(userId));
}

// Builds the side panel's line for a chat message; an empty result means the panel shows nothing.
// panelRoomId is the room the panel stands on, roomId the room the message came through.
std::string ChatLineFor(int32_t kind, const MsgChat& msg, const std::string& text,
                        int32_t panelRoomId, int32_t roomId) {
  const int32_t target = msg.target, messageRoom = msg.noticeRoomId;
  switch (kind) {
    case 0:
      // A target other than 0 limits the message to the room named in the record: with target 1
      // and room 12, only a panel on room 12 gets the line. With target 0 each room gets it.
      if (panelRoomId != messageRoom && target != 0)
        return std::string();
      return "[系统消息]: " + text;
    case 2:
      return "[系统消息]: " + text;
    case 1:
    case 3:
      return "[" + Field(msg.senderNickname) + "]: " + text;
    case 4:
    case 5:
      // Talk of a room stays in that room, so it is dropped when the panel stands on another one.
      if (roomId != panelRoomId)
        return std::string();
      return "[" + Field(msg.senderNickname) + "]: " + text;
    default:
      return std::string();
  }
}

// The line a used prop shows in the game window's chat, empty for props without one.
std::string PropLine(int32_t propId, const std::string& actor, const std::string& target) {
  switch (propId) {
    case 1:
      return FormatString("[%s]向[%s]献上了一束鲜花", actor.c_str(), target.c_str());
    case 2:
      return FormatString("[%s]向[%s]扔了一个臭鸡蛋", actor.c_str(), target.c_str());
    case 3:
      return FormatString("[%s]向[%s]送出一个飞吻", actor.c_str(), target.c_str());
    case 7:
      return FormatString("[%s]对[%s]使用了魔法猪头", actor.c_str(), target.c_str());
    case 4:
      return FormatString("[%s]抽了一下美女屁屁，传出了惨烈的叫声", actor.c_str());
    case 5:
      return FormatString("[%s]向在座各位展示出土豪金手机", actor.c_str());
    case 6:
      return FormatString("[%s]燃放了美丽的烟花", actor.c_str());
    default:
      return std::string();
  }
}

// The notice of a prop the own player used, empty for props without one.
std::string UsedPropNotice(int32_t propId, int32_t count) {
  switch (propId) {
    case 23:
      return "负分清零卡使用成功";
    case 1200:
      // The texts count in units of 10,000 gold: items 1200 and 1206 bring 100 units apiece, 1201
      // and 1202 one. Three of 1200 are announced as 300, three of 1201 as 3.
      return FormatString("金壶成功兑换%d万金币，请查收", count * 100);
    case 1201:
      return FormatString("银壶成功兑换%d万金币，请查收", count);
    case 1202:
      return FormatString("使用啤酒X%d成功,获得%d万金币", count, count);
    case 1206:
      return FormatString("使用跑车X%d成功,获得%d万金币", count, count * 100);
    default:
      return std::string();
  }
}

int64_t NowSeconds() {
  return GetLocalTimeMs() / 1000;
}

}  // namespace

void PlainNotice(IChatView& view, int32_t face, const std::string& text) {
  view.ShowMsgBox(kNoticeKind, 0, face, kButtonOk, text, 0, std::string(), std::string());
}

// Sends one chat message to up to three places by its kind: game dialogs, side panel and ticker.
// Kinds 4, 6 to 8, 11 and 12 go to the dialog of their own room, kinds 0 to 2 to the open dialogs,
// kinds 0 to 5 can give a panel line, and kinds 0 to 3 feed the ticker. One message may reach
// several of them.
void OnMSGCHAT(IChatView& view, const MsgChat& msg, int32_t roomId) {
  const int32_t kind = msg.kind, target = msg.target, messageRoom = msg.noticeRoomId;
  view.Log("初始化GB2312ToUTF_8");
  // The word filter is given UTF-8, while the record and the views use the ANSI code page, hence
  // the conversion there and back. Everything shown below uses the filtered text, never the
  // record's own.
  const std::string filtered = view.FilterWords(AnsiToUtf8(Field(msg.text)));
  view.Log("初始化UTF_8ToASCII");
  const std::string text = Utf8ToAnsi(filtered.c_str());
  view.Log("初始化完成");
  const std::string nickname = Field(msg.senderNickname);
  auto show = [&](IChatGameDlg& game) {
    game.AddChatMsg(kind, nickname, msg.value2, text, msg.senderAreaId, msg.senderUserId,
                    msg.receiverAreaId, msg.receiverUserId);
  };
  IRoomRightPanel* panel = view.RoomRight();
  // Room messages reach a dialog only while the side panel stands on the same room; without a
  // panel they are not shown in one.
  if ((kind == 4 || (kind >= 6 && kind <= 8) || kind == 11 || kind == 12) && panel &&
      roomId == panel->RoomId()) {
    if (IChatGameDlg* game = view.FindGameDlg(roomId))
      show(*game);
  }
  view.Log("1");
  if (kind >= 0 && kind <= 2) {
    for (IChatGameDlg* game : view.GameDlgs())
      if (kind != 0 || target == 0 || game->RoomId() == messageRoom)
        show(*game);
  }
  view.Log("2");
  if (panel && panel->ShowsGame()) {
    const std::string line = ChatLineFor(kind, msg, text, panel->RoomId(), roomId);
    if (!line.empty())
      panel->AddChatMsg(line, view.ChatColor(kind));
  }
  view.Log("3");
  // The target is not looked at here, so a kind 0 message meant for one room still runs through
  // the ticker.
  if (kind >= 0 && kind <= 3)
    view.AddTickerText(text);
  view.Log("4");
}

void OnMSGONLINE(IChatView& view, const MsgOnline& msg) {
  view.SetOnlineCount(msg.value);
  // The count comes with the record; clamped, a negative one reads nothing and one too large stops
  // at the end of the array.
  const int32_t n = std::clamp(msg.count, 0, MsgOnline::kMax);
  for (int32_t i = 0; i < n; ++i)
    view.UpdateRoomOnline(msg.entries[i].value0, msg.entries[i].value1);
  // Rebuilt once, after the last room has its new number, so that the list is not built per entry.
  view.RebuildMatchList();
}

// value[kAction] chooses the case: 0 and 3 add props to the bag, 1 is a prop used, 2 a gift
// between players. The bag is changed only for the own player and only when it exists; notices and
// receipts do not depend on it.
void OnMSGREFRESHPLAYERITEM(IChatView& view, const MsgRefreshPlayerItem& msg, int32_t roomId) {
  using M = MsgRefreshPlayerItem;
  const int32_t propId = msg.value[M::kPropId], count = msg.value[M::kCount];
  const bool ownActor = IsOwn(view, msg.value[M::kActorAreaId], msg.value[M::kActorUserId]);
  const bool ownTarget = IsOwn(view, msg.value[M::kTargetAreaId], msg.value[M::kTargetUserId]);
  switch (msg.value[M::kAction]) {
    case 0:
    case 3:
      if (ownActor && view.HasBag())
        view.BagAddProp(propId, count);
      break;
    case 1: {
      if (ownActor) {
        if (view.HasBag())
          view.BagSubProp(propId, count);
        const std::string notice = UsedPropNotice(propId, count);
        if (!notice.empty())
          PlainNotice(view, 0, notice);
      }
      // Only props 1 to 20 play in the game window. Props 8 to 20 have no line in PropLine but
      // still reach OnPlayerItem and the sound, while an item such as 1200 ends here after its
      // notice.
      IChatGameDlg* game = propId >= 1 && propId <= 20 ? view.FindGameDlg(roomId) : nullptr;
      if (!game || !game->HasGame())
        break;
      const std::string line = PropLine(
          propId,
          view.RoomPlayerNickname(roomId, msg.value[M::kActorAreaId], msg.value[M::kActorUserId]),
          view.RoomPlayerNickname(roomId, msg.value[M::kTargetAreaId],
                                  msg.value[M::kTargetUserId]));
      if (!line.empty())
        game->AddChatLine(line, kPropColourKey);
      game->OnPlayerItem(KeyOf(msg.value[M::kActorAreaId], msg.value[M::kActorUserId]),
                         KeyOf(msg.value[M::kTargetAreaId], msg.value[M::kTargetUserId]), propId);
      // The sound is looked up two levels above the game's folder, so prop 3 plays prop\3.mp3
      // there.
      game->PlaySoundFile(FormatString("%s..\\..\\prop\\%d.mp3", game->Folder().c_str(), propId));
      break;
    }
    case 2:
      if (ownActor) {
        if (view.HasBag())
          view.BagSubProp(propId, count);
        GiveReceipt receipt;
        // The record is given no receipt number here, so the local time in milliseconds serves as
        // one; a bank transfer's receipt takes its number from the server's record instead.
        receipt.number = std::to_string(GetLocalTimeMs());
        receipt.senderId = msg.value[M::kActorUserId];
        receipt.senderNickname = Field(msg.text1);
        receipt.receiverId = msg.value[M::kTargetUserId];
        receipt.receiverNickname = Field(msg.text2);
        receipt.item = propId;
        receipt.count = count;
        receipt.time = NowSeconds();
        view.ShowReceipt(receipt, false);
      }
      // Not an else: sender and receiver are tested apart, and each side updates its own bag.
      if (ownTarget) {
        if (view.HasBag())
          view.BagAddProp(propId, count);
        // Only the two pots are announced to the receiver; other gifts go into the bag without a
        // notice.
        const char* pot = propId == 1200 ? "金壶" : propId == 1201 ? "银壶" : nullptr;
        if (pot)
          PlainNotice(
              view, 0,
              FormatString("昵称：%s  ID：%d\n赠送您%s  %d个成功，请在背包核实",
                           Field(msg.text1).c_str(), msg.value[M::kActorUserId], pot, count));
      }
      break;
    default:
      break;
  }
}

void OnMSGSYSLOOTITEM(IChatView& view, const MsgSysLootItem& msg) {
  IChatGameDlg* game = view.FindGameDlg(msg.value);
  if (!game)
    return;
  const std::string text = Field(msg.text);
  if (IRoomRightPanel* panel = view.RoomRight())
    panel->AddChatMsg("[系统]：" + text, view.ChatColor(0));
  game->AddChatLine(text, kSystemColourKey);
  // The chat line needs only the dialog, but the loot event needs a running game in it.
  if (game->HasGame())
    game->OnLootItem(text);
}

void OnMSGSSAWARD(IChatView& view, const MsgSsAward& msg) {
  IChatGameDlg* game = view.FindGameDlg(msg.roomId);
  if (game && game->HasGame())
    game->OnMatchAward(msg.award);
}

void OnMSGSSZACTIVITYRECORD(IChatView& view, const MsgSszActivityRecord& msg) {
  IChatGameDlg* game = view.FindGameDlg(msg.value[0]);
  if (!game || !game->HasGame())
    return;
  const int32_t n = std::clamp(msg.count, 0, MsgSszActivityRecord::kMax);
  // The entries are copied into a vector of n elements, so the game is given just the filled part
  // of the array.
  game->OnActivityRecord(msg.block, std::vector<ActivityEntry>(msg.entries, msg.entries + n));
}

void OnMSGMatchError(IChatView& view, int32_t roomId) {
  view.RunSystemMessageBox("比赛", "比赛人数不足，取消该比赛！");
  if (IChatGameDlg* game = view.FindGameDlg(roomId))
    game->Hide();
}

void OnTickDownUserMsg(IChatView& view, const MsgTickDownUser& msg) {
  // The record names the player to be put out; for anyone else nothing happens here.
  if (IsOwn(view, msg.value0, msg.value1))
    view.PostQuit();
}

void OnSysMsgboxMsg(IChatView& view, const MsgSysMsgbox& msg) {
  if (IsOwn(view, msg.value0, msg.value1))
    PlainNotice(view, 0, Field(msg.text));
}

void OnWeiXinRegRes(IChatView& view, const MsgWeiXinRegRes& msg) {
  if (!IsOwn(view, msg.value[0], msg.value[1]))
    return;
  switch (msg.value[2]) {
    case 1:
      return PlainNotice(view, 0, "绑定成功!");
    case 2:
      return PlainNotice(view, 0, "充值成功!");
    case 3:
      return PlainNotice(view, 0, "领取低保成功!");
    case 4:
      return PlainNotice(view, 1, "操作成功!");
    default:
      return PlainNotice(view, 1, "处理成功!");
  }
}

std::string BankTransferFailureText(int32_t result, const std::string& nickname, int32_t receiverId,
                                    int32_t amount) {
  const char* reason = nullptr;
  // Cases that break leave a reason for the common text with nickname, id and amount. The others
  // return a text of their own, the default among them, so reason is never null at the final
  // format.
  switch (result) {
    case 100001:
      reason = "数据操作错误";
      break;
    case 100006:
      reason = "数字帐号错误";
      break;
    case 100007:
      reason = "密码错误";
      break;
    case 100040:
      reason = "超过转账上限";
      break;
    case 100041:
      reason = "不足转账下限";
      break;
    case 100042:
      reason = "银行资金不足)";
      break;
    case 111023:
      reason = "超过一天转账的总量";
      break;
    case 100033:
      return "赠送失败，请先修改安全密码";
    case 100043:
      return "赠送失败，操作不合法";
    default:
      return FormatString("赠送失败，其他错误 reason = %d", result);
  }
  return FormatString("赠送用户:%s [%d]\n%d 金币失败，%s", nickname.c_str(), receiverId, amount,
                      reason);
}

void OnMSGRESBANKTRANSFER(IChatView& view, const MsgResBankTransfer& msg) {
  const BankTransferEntry& e = msg.entry;
  const int32_t stage = e.value[0], receiverId = e.value[4], amount = e.value[5];
  const std::string nickname = Field(e.nickname);
  // A failure is reported before the stage is looked at, so a refused check and a refused transfer
  // give the same kind of notice. After that stage 0 asks for confirmation, stage 1 shows the
  // receipt, and another stage does nothing.
  if (msg.value != 0)
    return PlainNotice(view, 1, BankTransferFailureText(msg.value, nickname, receiverId, amount));
  if (stage == 0) {
    // The 33 bytes go back unchanged with the confirmation. A digest without its terminator
    // cannot be sent back, so the player is told instead of confirming a transfer that
    // would never leave.
    if (std::memchr(e.password, 0, sizeof e.password) == nullptr)
      return PlainNotice(view, 1, kTransferAnswerFaulty);
    // The explicit length keeps the bytes after the terminator too; building the string from the
    // pointer alone would cut it at the first zero.
    const std::string digest(reinterpret_cast<const char*>(e.password), sizeof e.password);
    // The box carries receiver, amount, digest and nickname, so the confirmed request can be made
    // from it without anything being remembered here.
    view.ShowMsgBox(
        kTransferConfirmKind, receiverId, 0, kButtonsOkCancel,
        FormatString("确定赠送 %s [%d]\n%d金币吗？", nickname.c_str(), receiverId, amount), amount,
        digest, nickname);
  } else if (stage == 1) {
    GiveReceipt receipt;
    receipt.number = Field(e.text);
    receipt.senderId = view.OwnUserId();
    receipt.senderNickname = view.OwnNickname();
    receipt.receiverId = receiverId;
    receipt.receiverNickname = nickname;
    receipt.item = kGoldItem;
    receipt.count = amount;
    receipt.time = NowSeconds();
    view.ShowReceipt(receipt, true);
  }
}

// Answers the lookup of a gift's receiver. Result 0 leads to a confirmation box that carries prop,
// receiver and count, the count as text because it travels in a string argument; other results
// only give a notice.
void OnMSGLSREGETNICKNAME(IChatView& view, const MsgLsReGetNickname& msg) {
  const int32_t result = msg.value[0], propId = msg.value[4], count = msg.value[5],
                receiverId = msg.value[7];
  if (result == 1)
    return PlainNotice(view, 1, "抱歉，获赠人ID不存在，请核实");
  if (result != 0)
    return PlainNotice(view, 1, "抱歉，获取获赠人信息失败，请核实");
  view.ShowMsgBox(
      kGiftConfirmKind, propId, 0, kButtonsOkCancel,
      FormatString("获赠人昵称：%s  ID：%d\n您确定要将 %d 个 %s 赠送给他吗？",
                   Field(msg.nickname).c_str(), receiverId, count, view.PropName(propId).c_str()),
      receiverId, std::to_string(count), std::string());
}

void OnMSGLSROULETTETEXT(IChatView& view, const RouletteText& msg) {
  view.AddWheelWinner(msg, IsOwn(view, msg.areaId, msg.userId) ? 1 : 0);
}

void OnMSGLSROULETTETEXTLIST(IChatView& view, const MsgLsRouletteTextList& msg) {
  const int32_t n = std::clamp(msg.count, 0, MsgLsRouletteTextList::kMax);
  // The listed winners are all added with 0, unlike the single message above, which passes 1 for
  // the own player. The first refused entry ends the loop, leaving the rest out.
  for (int32_t i = 0; i < n; ++i)
    if (!view.AddWheelWinner(msg.texts[i], 0))
      return;
}

void OnMSGLSRETICKET(IChatView& view, const MsgLsReTicket& msg) {
  const int32_t result = msg.value[0], gold = msg.value[3], tickets = msg.value[4];
  if (result == 0)
    return PlainNotice(
        view, 1,
        FormatString("兑换成功，本次花费%d万奖券兑换了%d万金币，请核实", Wan(tickets), Wan(gold)));
  if (result == 1)
    return PlainNotice(view, 1, FormatString("抱歉，奖券兑换不足%d万", Wan(tickets)));
  PlainNotice(view, 1, "抱歉，奖券兑换失败，给您造成不便还请谅解！");
}

void OnMSGLSRESQUERYTREASURELOG(IChatView&, const MsgLsResQueryTreasureLog&) {
  // Read by the dispatch; no window shows it.
}

void OnMSGGMRESPLAYERINFO(IChatView& view, const MsgGmResPlayerInfo& msg) {
  // Only a failure is told; a result of 0 shows nothing.
  if (msg.value[0] != 0)
    PlainNotice(view, 1, "获取用户信息失败");
}

void OnMSGGMRESPLAYERBALANCESCORE(IChatView& view, const MsgGmResPlayerBalanceScore& msg) {
  // The console is the room side panel's.
  if (!view.RoomRight())
    return;
  const int32_t n = std::clamp(msg.count, 0, MsgGmResPlayerBalanceScore::kMax);
  for (int32_t i = 0; i < n; ++i) {
    const BalanceScoreEntry& e = msg.entries[i];
    // A row starts with value1 and the name, followed by the extra values in the record's order.
    std::vector<std::string> texts{std::to_string(e.value1), Field(e.name)};
    for (int32_t v : e.extra)
      texts.push_back(std::to_string(v));
    view.AddBalanceRow(texts);
  }
}

void OnMSGGMRESMODFIYBALANCESCORE(IChatView& view, const MsgGmResModfiyBalanceScore& msg) {
  if (msg.value[0] != 0)
    return PlainNotice(view, 1, "修改平衡分失败");
  // The notice appears with or without a side panel; the row, found by user id, is updated only
  // when the panel is there to hold it.
  const int32_t userId = msg.value[2];
  PlainNotice(view, 0, FormatString("修改【%d】平衡分成功", userId));
  if (view.RoomRight())
    view.UpdateBalanceRow(userId, {std::to_string(msg.value[3]), std::to_string(msg.value[4]),
                                   std::to_string(msg.value[5])});
}

}  // namespace lobby::chat
