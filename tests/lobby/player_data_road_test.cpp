// The player data road through the real main window against the test centre: button 14
// shows the window with the session's data, the login password changes at the centre
// (whose later requests then carry the new digest), a chosen avatar and sex reach the
// centre and come back in the session, button 13 copies the id text, and the safe-password
// button opens the bank on its change page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/control_messages.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/popups/msgbox.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

class PlayerDataRoad : public lobby_test::CentreTest {
 protected:
  std::string CentreLine(const std::string& prefix) {
    return centretest::AwaitLine(centre, prefix);
  }
  // Success once a pooled box shows `text`; the box is answered. Otherwise what the boxes
  // show then.
  ::testing::AssertionResult BoxShows(lobby_test::QuietLobbyDlg& dlg, const std::string& text) {
    const bool shown = PumpUntil([&] {
      for (const auto& box : dlg.MsgBoxPool())
        if (box->IsShown() && box->Text() == text) {
          box->OnBtnClick(kMsgIdOk);
          return true;
        }
      return false;
    });
    if (shown)
      return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "no box shows \"" << text << "\"; the boxes show:";
    for (const auto& box : dlg.MsgBoxPool())
      failure << " [" << (box->IsShown() ? "" : "hidden: ") << box->Text() << "]";
    return failure;
  }
};

TEST_F(PlayerDataRoad, DataPageShowsChangesPasswordAvatarAndSexAndCopies) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  CPlayerDataWnd* data = dlg->PlayerDataWnd();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->IsShown());
  const CSession& session = dlg->Session();
  const std::string uid = std::to_string(session.userId);

  dlg->OnBtnClick(kBtnPlayerData);
  ASSERT_TRUE(data->IsShown());
  // Centred over the room window.
  const platform::Rect rooms = dlg->SubWnd(SubWindow::kRoom)->WindowRect();
  const platform::Rect shown = data->WindowRect();
  EXPECT_EQ(shown.left, rooms.left + (rooms.Width() - shown.Width()) / 2);
  EXPECT_EQ(shown.top, rooms.top + (rooms.Height() - shown.Height()) / 2);
  CPlayerBaseDataWnd& page = *data->BasePage();
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kAccount), "player1");
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kUserId), uid);
  EXPECT_EQ(page.LabelText(CPlayerBaseDataWnd::kNickname), session.Nickname());
  ASSERT_TRUE(PumpUntil([&] {
    return page.LabelText(CPlayerBaseDataWnd::kGold) ==
           std::to_string(session.values.value[PlayerValue::kGold]);
  }));

  // The login password: only digests leave, and the session keeps the new one. The sign-up
  // link logs in on its own after the lobby is entered, with the digest of then: the
  // password changes once it is in. (A login still on its way when the centre takes the new
  // password fails, and its box takes the place of the success box.)
  EXPECT_EQ(CentreLine("SIGNUPLOGIN "), "SIGNUPLOGIN " + uid + " 0");
  data->OnBtnClick(CPlayerDataWnd::kBtnChgPsd);
  CChgPsdWnd& psd = *data->PasswordPage();
  ASSERT_TRUE(psd.IsShown());
  psd.Edit(CChgPsdWnd::kOld)->SetText("123456");
  psd.Edit(CChgPsdWnd::kNew)->SetText("newpass77");
  psd.Edit(CChgPsdWnd::kRepeat)->SetText("newpass77");
  psd.OnBtnClick(CChgPsdWnd::kBtnOk);
  EXPECT_EQ(CentreLine("PASSWORD "), "PASSWORD " + uid + " 0 0");
  // The success box stays: the links that log in after the change carry the new digest.
  EXPECT_TRUE(BoxShows(*dlg, "修改登陆密码成功！"));
  EXPECT_EQ(session.passwordHash, PasswordDigest("newpass77"));
  EXPECT_EQ(psd.Edit(CChgPsdWnd::kNew)->GetText(), "");

  // Another avatar and sex: the centre checks the request's (new) digest, stores them and
  // answers; the session takes them.
  data->OnBtnClick(CPlayerDataWnd::kBtnBaseData);
  ASSERT_TRUE(page.IsShown());
  const int32_t head = (page.Head() + 5) % 12;
  const char sex = page.Sex() == '1' ? '0' : '1';
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnModify);
  ASSERT_TRUE(page.ChooseHead()->IsShown());
  controls::HeadItem item;
  item.id = head;
  platform::SendMessage(page.ChooseHead()->Handle(), controls::WM_HEADWND_CLICK,
                        reinterpret_cast<platform::WParam>(&item), 0);
  EXPECT_FALSE(page.ChooseHead()->IsShown());
  page.OnCheckClick(sex == '1' ? CPlayerBaseDataWnd::kCheckMale : CPlayerBaseDataWnd::kCheckFemale,
                    true);
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  EXPECT_EQ(CentreLine("PROFILE "), "PROFILE " + uid + " 0");
  EXPECT_TRUE(BoxShows(*dlg, "修改资料成功"));
  EXPECT_EQ(session.baseInfo.value[PlayerBaseInfo::kHead], head);
  EXPECT_EQ(session.baseInfo.sex, static_cast<uint8_t>(sex));
  // The same data again is no change.
  page.OnBtnClick(CPlayerBaseDataWnd::kBtnSubmit);
  EXPECT_TRUE(BoxShows(*dlg, "个人信息未改动，请重新输入！"));

  // The main window's copy button goes through the page.
  platform::ClearClipboard();
  dlg->OnBtnClick(kBtnCopy);
  EXPECT_EQ(platform::GetClipboardText(),
            "你好，我的ID：" + uid + "，昵称：" + session.Nickname() + "，谢谢");
  EXPECT_TRUE(BoxShows(*dlg, "您的个人信息，已复制到剪切板"));

  data->OnBtnClick(CPlayerDataWnd::kBtnClose);
  EXPECT_FALSE(data->IsShown());

  // The safe-password button: the bank on its change page (player1 has a safe password;
  // 10023 would be the first setting), the data window out of its way.
  dlg->OnBtnClick(kBtnPlayerData);
  ASSERT_TRUE(data->IsShown());
  data->OnBtnClick(CPlayerDataWnd::kBtnSafe);
  const auto* bank = static_cast<const CBankWnd*>(dlg->SubWnd(SubWindow::kBank));
  ASSERT_NE(bank, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return bank->IsShown() && bank->ShownTab() == 10022; }));
  EXPECT_FALSE(data->IsShown());
}

}  // namespace
}  // namespace lobby
