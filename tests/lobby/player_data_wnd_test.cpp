// The player data window against a fake main window: the tabs, the base-data page's
// setters, submit and reset, the avatar picker's choice, the copy to the clipboard, and
// the login-password rules with what they leave in the edits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_messages.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/bank/bank_input.h"
#include "lobby/core/session.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/text/time_format.h"

namespace lobby {
namespace {

// One recorded RequestModifyInfo call. The defaulted comparison covers all three fields, so a test
// can check a whole request with one EXPECT_EQ.
struct ProfileRequest {
  char sex;
  std::string nickname;
  int32_t head;
  bool operator==(const ProfileRequest&) const = default;
};

// Stands in for the main window by writing down what the pages ask for; it never applies a request
// to its session. So after a submit the session still holds the old profile, which is what the
// reset test relies on.
class FakePlayerDataHost : public IPlayerDataHost {
 public:
  CSession session;
  // Notices of both pages in order of arrival, as face and text. The password page's call has no
  // face and is stored with 0, so a count of this list covers either page.
  std::vector<std::pair<int32_t, std::string>> notices;
  std::vector<ProfileRequest> profiles;
  std::vector<std::vector<std::string>> passwords;  // kind, old, new
  // Matched as a substring: "my badword" counts as shielded because the word is found at position
  // 3. An empty value here would shield every text.
  std::string shielded = "badword";
  int safeOpened = 0;
  // The answer to RedSkin(). Set it before Make() when the window is to be created in red;
  // Reload() is told its skin by argument.
  bool red = false;

  void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                             const std::string& newDigest) override {
    // The kind is stored as text so that a request fits one vector of strings: kind 0 is compared
    // as "0".
    passwords.push_back({std::to_string(kind), oldDigest, newDigest});
  }
  void ShowPasswordNotice(const std::string& text) override { notices.emplace_back(0, text); }
  bool RedSkin() override { return red; }
  void RequestModifyInfo(char sex, const std::string& nickname, int32_t head) override {
    profiles.push_back({sex, nickname, head});
  }
  void ShowPlayerNotice(int32_t face, const std::string& text) override {
    notices.emplace_back(face, text);
  }
  bool HasShieldedWords(const std::string& text) override {
    return text.find(shielded) != std::string::npos;
  }
  void OpenSafePassword() override { ++safeOpened; }
  // Hands out the member itself, so what a test writes into `session` is what the window reads at
  // its next call.
  const CSession& Session() override { return session; }
};

class PlayerDataWndTest : public lobby_test::WindowTest {
 protected:
  // The session has to be filled before Make(), which passes it to the page. A failed ASSERT here,
  // or in Make() called from here, keeps the test body from running, so the tests can use the
  // window without checking it.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(lobby_test::CreateStandInMain(main_));
    host_.session.account = "player1";
    host_.session.areaId = 1;
    host_.session.userId = 10001;
    host_.session.SetNickname("玩家一");
    host_.session.baseInfo.sex = '1';
    host_.session.baseInfo.value[PlayerBaseInfo::kHead] = 3;
    Make(&host_);
  }
  // The child window goes before its parent, and the port is checked in between, while views_
  // still exists and only the page's own destruction can have cleared it.
  void TearDown() override {
    wnd_.reset();
    EXPECT_EQ(views_.playerBase, nullptr) << "the port goes with the page";
    main_.Destroy();
    WindowTest::TearDown();
  }
  void Make(IPlayerDataHost* host) {
    // The old window is destroyed before the next is constructed. Assigning straight over it would
    // build the new one while the old was still registered in views_, and the old one's cleanup
    // would come last.
    wnd_.reset();
    wnd_ = std::make_unique<CPlayerDataWnd>(host, views_);
    // ASSERT_TRUE leaves only this function; a test that calls Make() itself goes on to its next
    // line after a failure.
    ASSERT_TRUE(wnd_->Create(&main_, (lobby_test::BinFolder() / "resource/playerdata/").string()));
    EXPECT_EQ(views_.playerBase, wnd_->BasePage());
    // The page is filled from the fixture's session and not through `host`, so it shows the player
    // even when `host` is null.
    wnd_->BasePage()->SetInfo(host_.session);
  }
  CPlayerBaseDataWnd& Base() { return *wnd_->BasePage(); }
  // Plays the picker's click message, with the item's address in the WParam. The item is a local,
  // which is enough because a sent message is handled before SendMessage returns; a posted one
  // would find it gone.
  void ChooseHead(int id) {
    controls::HeadItem item;
    item.id = id;
    platform::SendMessage(Base().ChooseHead()->Handle(), controls::WM_HEADWND_CLICK,
                          reinterpret_cast<platform::WParam>(&item), 0);
  }

  // Members are destroyed in reverse order, so wnd_, declared last, goes before the host, the
  // views and the main window it was given. Keep it last.
  platform::Window main_;
  LobbyViews views_;
  FakePlayerDataHost host_;
  std::unique_ptr<CPlayerDataWnd> wnd_;
};

TEST_F(PlayerDataWndTest, TabsShowOnePageAndMarkTheirButton) {
  controls::IBtnGroup& b = *wnd_->Buttons();
  // At creation the base page shows although no tab is marked.
  EXPECT_TRUE(Base().IsShown());
  EXPECT_FALSE(wnd_->PasswordPage()->IsShown());
  EXPECT_EQ(b.GetBtnState(CPlayerDataWnd::kBtnBaseData), controls::kBtnNormal);
  struct Case {
    int button;
    bool base, password;
  };
  // The rows run on one window, each starting from the state the row before left. 4242 is no tab's
  // button: it comes while the password page is open, and must hide that page without showing or
  // marking the other.
  const Case cases[] = {
      {CPlayerDataWnd::kBtnChgPsd, false, true},
      {CPlayerDataWnd::kBtnBaseData, true, false},
      {CPlayerDataWnd::kBtnChgPsd, false, true},
      {4242, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    wnd_->OnBtnClick(c.button);
    EXPECT_EQ(Base().IsShown(), c.base);
    EXPECT_EQ(wnd_->PasswordPage()->IsShown(), c.password);
    // The marked tab is the disabled button. Comparing two booleans checks both directions:
    // disabled when its page shows, and not disabled when it doesn't.
    EXPECT_EQ(b.GetBtnState(CPlayerDataWnd::kBtnBaseData) == controls::kBtnDisabled, c.base);
    EXPECT_EQ(b.GetBtnState(CPlayerDataWnd::kBtnChgPsd) == controls::kBtnDisabled, c.password);
  }
  // Both pages sit at the same place; the title row drags the window.
  EXPECT_EQ(Base().RectInParent().TopLeft(), CPlayerDataWnd::kPageAt);
  EXPECT_EQ(wnd_->PasswordPage()->RectInParent().TopLeft(), CPlayerDataWnd::kPageAt);
  EXPECT_TRUE(wnd_->Caption().Contains({10, 30}));
  EXPECT_FALSE(wnd_->Caption().Contains({500, 30}));

  // The safe button opens nothing in this window; it is passed on to the host, whose counter shows
  // that one click made one call.
  wnd_->OnBtnClick(CPlayerDataWnd::kBtnSafe);
  EXPECT_EQ(host_.safeOpened, 1);
  // Shown first, so that the hidden state after the close button is a real change. Closing only
  // hides: the object is still there to be asked.
  wnd_->ShowWindow(true);
  EXPECT_TRUE(wnd_->IsShown());
  wnd_->OnBtnClick(CPlayerDataWnd::kBtnClose);
  EXPECT_FALSE(wnd_->IsShown());
}

TEST_F(PlayerDataWndTest, TheSessionFillsThePage) {
  CPlayerBaseDataWnd& page = Base();
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kAccount), "player1");
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kUserId), "10001");
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kNickname), "玩家一");
  EXPECT_EQ(page.Head(), 3);
  EXPECT_EQ(page.Sex(), '1');
  EXPECT_TRUE(page.Checks()->IsChecked(CPlayerBaseDataWnd::kCheckMale));
  EXPECT_FALSE(page.Checks()->IsChecked(CPlayerBaseDataWnd::kCheckFemale));

  // Amounts are printed as signed numbers, so -2 keeps its sign. The kGoldBars value is the one
  // that appears in the kIngots label.
  PlayerValue values;
  values.value[PlayerValue::kTickets] = 7;
  values.value[PlayerValue::kGoldBars] = -2;
  values.value[PlayerValue::kGold] = 123456;
  page.SetPlayerValues(values);
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kTickets), "7");
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kIngots), "-2");
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kGold), "123456");

  // The head number wraps onto the twelve avatars; any sex byte but '1' is female.
  struct Case {
    int32_t head;
    uint8_t sex;
    int32_t shownHead;
    char shownSex;
  };
  // 14 wraps to 2 and 24 to 0, while 11 is the last avatar and stays. -1 must become 11, though a
  // plain C++ remainder by 12 would give -1. The sex byte 0, which is not the character '0', also
  // reads as female.
  for (const Case& c : {Case{14, '0', 2, '0'}, Case{11, '1', 11, '1'}, Case{24, 0, 0, '0'},
                        Case{-1, '1', 11, '1'}}) {
    SCOPED_TRACE(c.head);
    host_.session.baseInfo.value[PlayerBaseInfo::kHead] = c.head;
    host_.session.baseInfo.sex = c.sex;
    page.SetInfo(host_.session);
    EXPECT_EQ(page.Head(), c.shownHead);
    EXPECT_EQ(page.Sex(), c.shownSex);
    EXPECT_EQ(page.ChooseHead()->Grid()->SelectedId(), c.shownHead) << "marked in the picker";
  }

  // The VIP badge: a level while the VIP time runs.
  const int32_t future = static_cast<int32_t>(GetLocalTimeMs() / 1000 + 3600);
  struct Vip {
    int32_t level, end;
    bool shown;
  };
  // Both conditions are needed: level 0 shows no badge even with an hour left, and level 2 shows
  // none when its end, 1000 seconds after the epoch, is long past. The last row brings the badge
  // back after it was hidden.
  for (const Vip& v :
       {Vip{0, future, false}, Vip{2, future, true}, Vip{2, 1000, false}, Vip{5, future, true}}) {
    host_.session.baseInfo.value[PlayerBaseInfo::kVipLevel] = v.level;
    host_.session.baseInfo.value[PlayerBaseInfo::kVipEnd] = v.end;
    page.SetInfo(host_.session);
    EXPECT_EQ(page.VipShown(), v.shown) << v.level << " " << v.end;
  }
}

TEST_F(PlayerDataWndTest, ASkinSwitchDrawsTheVipBadgeFromTheSwitchStripOfEitherSkin) {
  CPlayerBaseDataWnd& page = Base();
  ASSERT_NE(page.VipPicture(), nullptr);
  // Pictures are compared by address, which tells which strip the page draws from without looking
  // at pixels.
  EXPECT_EQ(page.VipPicture(), page.Skin("../common/vip.png")) << "the opening's strip";
  struct Case {
    const char* folder;
    bool red;
  };
  // The window was opened blue, so red comes first and blue after it; both rows are real switches.
  for (const Case& c : {Case{"res/playerdata/", true}, Case{"resource/playerdata/", false}}) {
    wnd_->Reload((lobby_test::BinFolder() / c.folder).string(), c.red);
    // Without this check two null pointers would pass the comparison below.
    EXPECT_NE(page.VipPicture(), nullptr) << c.folder;
    EXPECT_EQ(page.VipPicture(), page.Skin("../common/vipa.png")) << c.folder;
  }
}

TEST_F(PlayerDataWndTest, TheAvatarPickerTakesTheColoursOfTheSkinAndOfEverySwitch) {
  struct Case {
    bool red;
    platform::ColorRef fill, frame;
  };
  const Case blue{false, 0xEB8400, 0x321A01}, red{true, 0x026BBC, 0x00327F};
  // Each pass creates the window in one skin and switches to the other, so the two passes cover
  // creation and switch for both colour sets.
  for (const auto& [at, switched] : {std::pair{blue, red}, std::pair{red, blue}}) {
    // Must precede Make(): the folder Make() loads is the same for both skins, so the creation
    // colours can only follow the host's answer.
    host_.red = at.red;
    Make(&host_);
    // Fetched after Make(), which destroyed the previous picker. The pointer is then used across
    // Reload(), so a switch has to recolour the existing picker and not replace it.
    CChooseHeadDlg* picker = Base().ChooseHead();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->FillColor(), at.fill) << at.red;
    EXPECT_EQ(picker->FrameColor(), at.frame) << at.red;
    // The host still answers with the first skin here; the new colours have to come from
    // Reload()'s own argument.
    wnd_->Reload(
        (lobby_test::BinFolder() / (switched.red ? "res/playerdata/" : "resource/playerdata/"))
            .string(),
        switched.red);
    EXPECT_EQ(picker->FillColor(), switched.fill) << switched.red;
    EXPECT_EQ(picker->FrameColor(), switched.frame) << switched.red;
  }
}

TEST_F(PlayerDataWndTest, PasswordEditsTakeTheRedSkinsBackgroundOfCreationAndOfASwitch) {
  // Reads the three edits of whichever window wnd_ holds at the call, so it stays usable after
  // Make() replaces it. A missing edit yields 0xFFFFFFFF, which equals none of the expected
  // colours and fails the comparison instead of crashing.
  auto backgrounds = [&] {
    std::vector<platform::ColorRef> out;
    for (CChgPsdWnd::Field field : {CChgPsdWnd::kOld, CChgPsdWnd::kNew, CChgPsdWnd::kRepeat}) {
      controls::CMyEdit* edit = wnd_->PasswordPage()->Edit(field);
      out.push_back(edit && edit->InnerEdit() ? edit->InnerEdit()->BackgroundColor() : 0xFFFFFFFF);
    }
    return out;
  };
  auto all = [](platform::ColorRef c) { return std::vector<platform::ColorRef>(3, c); };
  host_.red = true;
  Make(&host_);
  // Red has two backgrounds, 0x04183E when the window is created and 0x04042F after a switch; blue
  // uses 0x793518 in both cases.
  EXPECT_EQ(backgrounds(), all(0x04183E)) << "red, at creation";
  // Each switch: blue, then red again with the switch's own background.
  struct Step {
    bool red;
    platform::ColorRef background;
  };
  for (const Step& s : {Step{false, 0x793518}, Step{true, 0x04042F}, Step{false, 0x793518}}) {
    host_.red = s.red;
    wnd_->Reload(
        (lobby_test::BinFolder() / (s.red ? "res/playerdata/" : "resource/playerdata/")).string(),
        s.red);
    EXPECT_EQ(backgrounds(), all(s.background)) << s.red;
  }
  host_.red = false;
  Make(&host_);
  EXPECT_EQ(backgrounds(), all(0x793518)) << "blue, at creation";
}

TEST_F(PlayerDataWndTest, SubmitSendsOnlyARealChangeAndResetRestoresTheSession) {
  CPlayerBaseDataWnd& page = Base();
  // The page still equals the session, so the click must end in a notice and send no request.
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  EXPECT_TRUE(host_.profiles.empty());
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0], std::make_pair(0, std::string("个人信息未改动，请重新输入！")));

  // The picker shows beside the head picture, and a chosen avatar hides it.
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnModify);
  CChooseHeadDlg* picker = page.ChooseHead();
  ASSERT_TRUE(picker->IsShown());
  // Both rectangles are in the same coordinates, so the picker's left edge is the page's left edge
  // plus the right side of the head picture and a gap of 5.
  EXPECT_EQ(picker->WindowRect().left,
            page.WindowRect().left + CPlayerBaseDataWnd::kHeadRect.right + 5);
  ChooseHead(7);
  EXPECT_FALSE(picker->IsShown());
  EXPECT_EQ(page.Head(), 7);
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  ASSERT_EQ(host_.profiles.size(), 1u);
  // A request carries the whole profile, not just the changed field: sex and nickname go along
  // with head 7, and head 7 goes along again with the later change of sex.
  EXPECT_EQ(host_.profiles[0], (ProfileRequest{'1', "玩家一", 7}));

  // The sex boxes act as a pair.
  page.OnCheckClick(CPlayerBaseDataWnd::kCheckFemale, true);
  EXPECT_TRUE(page.Checks()->IsChecked(CPlayerBaseDataWnd::kCheckFemale));
  EXPECT_FALSE(page.Checks()->IsChecked(CPlayerBaseDataWnd::kCheckMale));
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  ASSERT_EQ(host_.profiles.size(), 2u);
  EXPECT_EQ(host_.profiles[1], (ProfileRequest{'0', "玩家一", 7}));

  // A shielded nickname is refused before anything else.
  page.SetNickname("my badword");
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  EXPECT_EQ(host_.profiles.size(), 2u);
  EXPECT_EQ(host_.notices.back().second, "昵称有非法字符，请重新输入！");

  // The fake host never took over the submitted values, so the session still has head 3 and sex
  // '1', and the reset undoes all three edits at once.
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnReset);
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kNickname), "玩家一");
  EXPECT_EQ(page.Head(), 3);
  EXPECT_EQ(page.Sex(), '1');

  // Hiding the window hides the picker too.
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnModify);
  ASSERT_TRUE(picker->IsShown());
  wnd_->OnBtnClick(CPlayerDataWnd::kBtnClose);
  EXPECT_FALSE(picker->IsShown());
}

TEST_F(PlayerDataWndTest, CopyPutsIdAndNicknameOnTheClipboard) {
  // Emptied first, so that text left by an earlier test cannot satisfy the check.
  platform::ClearClipboard();
  Base().OnBtnClick(CPlayerBaseDataWnd::kBtnCopy);
  EXPECT_EQ(platform::GetClipboardText(), "你好，我的ID：10001，昵称：玩家一，谢谢");
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0].second, "您的个人信息，已复制到剪切板");
}

TEST_F(PlayerDataWndTest, WithoutAMainWindowThePageSendsAndTellsNothing) {
  // With a null host each handler has to test the pointer before it notifies, sends or reads the
  // session. The page's own data is still there, which is why the copy below works and only its
  // notice is dropped.
  Make(nullptr);
  platform::ClearClipboard();
  CPlayerBaseDataWnd& page = Base();
  page.SetNickname("someone");
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnReset);
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kNickname), "someone") << "no reset";
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnCopy);
  EXPECT_EQ(platform::GetClipboardText(), "你好，我的ID：10001，昵称：someone，谢谢");
  CChgPsdWnd& psd = *wnd_->PasswordPage();
  // These values pass the password rules, so the click gets as far as the point where a request
  // would be sent.
  psd.Edit(CChgPsdWnd::kOld)->SetText("abcdef");
  psd.Edit(CChgPsdWnd::kNew)->SetText("abcdefg1");
  psd.Edit(CChgPsdWnd::kRepeat)->SetText("abcdefg1");
  psd.OnBtnClick(CChgPsdWnd::kBtnOk);
  EXPECT_TRUE(host_.notices.empty());
  EXPECT_TRUE(host_.profiles.empty());
  EXPECT_TRUE(host_.passwords.empty());
}

TEST_F(PlayerDataWndTest, PasswordRulesRefuseInOrderAndEmptyTheFieldsAfterTheFirstFive) {
  CChgPsdWnd& psd = *wnd_->PasswordPage();
  // Five letters and a character of at least two bytes: long enough for the length rule, so only
  // the rule about Chinese text can refuse it.
  const std::string chinese = "中abcde";
  struct Case {
    std::string oldText, newText, repeat;
    std::string refusal;  // empty: sent
    bool emptied;
  };
  // Where a row breaks several rules, the expected text shows which is tested first: with all
  // three empty, the new password is reported. A lone "\x80" does not count as Chinese and falls
  // to the length rule. Eight or nine digits are too simple, ten are sent, and so are eight
  // characters with letters among them.
  const Case cases[] = {
      {"", "", "", "请输入新密码。", false},
      {"", "abcdef", "", "请重复新密码。", false},
      {"", "abcdef", "abcdef", "请输入当前密码。", false},
      {"old123", "abcdefg1", "abcdefg2", "新密码两次输入不同，请重新输入", false},
      {"abcdef", "abcdef", "abcdef", "新旧密码不能相同，请重新输入", false},
      {"old123", chinese, chinese, "密码中有中文，请重新输入！", true},
      {"old123", "ab1c5", "ab1c5", "密码少于6个字符，请重新输入！", true},
      {"old123", "\x80", "\x80", "密码少于6个字符，请重新输入！", true},
      {"old123", "12345678", "12345678", "密码过于简单，请重新输入！", true},
      {"old123", "123456789", "123456789", "密码过于简单，请重新输入！", true},
      {"old123", "1234567890", "1234567890", "", true},
      {"old123", "abcdefg1", "abcdefg1", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newText);
    // Cleared for every row, so the counts below belong to this click alone.
    host_.notices.clear();
    host_.passwords.clear();
    psd.Edit(CChgPsdWnd::kOld)->SetText(c.oldText);
    psd.Edit(CChgPsdWnd::kNew)->SetText(c.newText);
    psd.Edit(CChgPsdWnd::kRepeat)->SetText(c.repeat);
    psd.OnBtnClick(CChgPsdWnd::kBtnOk);
    if (c.refusal.empty()) {
      EXPECT_TRUE(host_.notices.empty());
      ASSERT_EQ(host_.passwords.size(), 1u);
      // The passwords leave the window only as digests. The expected ones come from the same
      // function, so this line checks which text is digested and in which order; the length of 32
      // is checked separately.
      EXPECT_EQ(host_.passwords[0], (std::vector<std::string>{"0", PasswordDigest(c.oldText),
                                                              PasswordDigest(c.newText)}));
      EXPECT_EQ(host_.passwords[0][2].size(), 32u);
    } else {
      ASSERT_EQ(host_.notices.size(), 1u) << "exactly one refusal";
      EXPECT_EQ(host_.notices[0].second, c.refusal);
      EXPECT_TRUE(host_.passwords.empty());
    }
    // The edits are emptied after a sent request as well, not only after the later refusals; a
    // refusal from the first five rows leaves the text for the player to correct.
    EXPECT_EQ(psd.Edit(CChgPsdWnd::kNew)->GetText(), c.emptied ? "" : c.newText);
    EXPECT_EQ(psd.Edit(CChgPsdWnd::kOld)->GetText(), c.emptied ? "" : c.oldText);
  }
  // Seventeen bytes cannot be typed (the edits stop at sixteen), so the rule is the
  // check's own.
  EXPECT_EQ(CheckLoginPassword("old123", std::string(17, 'a'), std::string(17, 'a')).refusal,
            "密码超过16个字符，请重新输入！");

  psd.Edit(CChgPsdWnd::kOld)->SetText("x");
  psd.OnBtnClick(CChgPsdWnd::kBtnReset);
  EXPECT_EQ(psd.Edit(CChgPsdWnd::kOld)->GetText(), "");
}

}  // namespace
}  // namespace lobby
