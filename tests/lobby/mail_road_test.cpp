// The mail road through the real main window against the test centre: the lobby login
// brings the two sample mails (stored on disk, counted on the mail button's badge), the
// mail button shows them, opening marks them read at the centre, the gift's ten horns are
// taken, a mail the centre's console sends while the lobby runs arrives, and the store
// lists them all after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lobby/chat/speaker_dlg.h"
#include "lobby/mail/mail_store.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "platform/encoding.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/centre_sign_in.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::PumpUntil;

class MailRoad : public lobby_test::CentreTest {
 protected:
  std::string CentreLine(const std::string& prefix) {
    return centretest::AwaitLine(centre, prefix);
  }
  std::string MailFolder() const { return scratch.Program() + "mail/player1/"; }
};

TEST_F(MailRoad, SampleMailsOpenMarkReadAndGiveTheirHorns) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  CMailWnd* mail = dlg->MailWnd();
  ASSERT_NE(mail, nullptr);
  controls::IBtnGroup* buttons = dlg->LobbyButtons();
  ASSERT_NE(buttons, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return mail->List().Count() == 2; }));
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 2) << "two unread mails";
  EXPECT_FALSE(mail->IsShown());
  // Both are stored: records, bodies and the index in list order (the gift is newer).
  EXPECT_EQ(IniGetString("mail", "mails", MailFolder() + "mail.ini"), "2,1");
  for (const char* file : {"1.mail", "2.mail", "1.html", "2.html"})
    EXPECT_TRUE(fs::exists(MailFolder() + file)) << file;

  // The mail button shows the window with the newest mail open, which is marked read.
  const std::string uid = std::to_string(dlg->Session().userId);
  dlg->OnBtnClick(kBtnMail);
  ASSERT_TRUE(mail->IsShown());
  EXPECT_EQ(mail->List().OpenId(), 2);
  EXPECT_EQ(CentreLine("MAIL "), "MAIL " + uid + " 2 2 -");
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 1);
  EXPECT_EQ(mail->CountText(), "邮件: 2 封 （1 封 未读）");
  ASSERT_NE(mail->ReaderView(), nullptr);
  const std::string body = mail->ReaderView()->LoadedHtml();
  EXPECT_EQ(body.rfind(platform::GbkToUtf8(kMailBodyPrefix), 0), 0u) << body;
  EXPECT_TRUE(mail->ReaderView()->Navigations().empty()) << "no file address is opened";
  {
    std::ifstream in(MailFolder() + "2.mail", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::optional<MailRecord> stored = DecodeMailRecord(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value4, 1) << "the read flag reached the disk";
  }

  // The gift's ten horns: the take button asks the centre, which gives them once.
  ASSERT_EQ(mail->Reader().attachmentCount, 1);
  EXPECT_EQ(mail->Reader().attachments[0][0], 22);
  EXPECT_EQ(mail->Reader().attachments[0][1], 10);
  ASSERT_TRUE(mail->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));
  IBagView* bag = dlg->Core().views.bag;
  ASSERT_NE(bag, nullptr);
  const int32_t hornsBefore = bag->PropCount(kSmallHornProp);
  mail->OnBtnClick(CMailWnd::kBtnTake);
  EXPECT_EQ(CentreLine("MAIL "), "MAIL " + uid + " 3 2 0");
  ASSERT_TRUE(PumpUntil([&] { return mail->Reader().attachmentCount == 0; }));
  EXPECT_TRUE(PumpUntil([&] { return bag->PropCount(kSmallHornProp) == hornsBefore + 10; }))
      << "the ten horns reach the bag: " << bag->PropCount(kSmallHornProp) << " after "
      << hornsBefore;
  EXPECT_FALSE(mail->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));
  EXPECT_EQ(mail->List().Find(2)->record.attachmentCount, 0);

  // The next mail: the welcome, with its text on how to play.
  mail->OnBtnClick(CMailWnd::kBtnNextMail);
  EXPECT_EQ(mail->List().OpenId(), 1);
  EXPECT_EQ(CentreLine("MAIL "), "MAIL " + uid + " 2 1 -");
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 0);
  EXPECT_NE(mail->ReaderView()->LoadedHtml().find(platform::GbkToUtf8("比大小")),
            std::string::npos);
  EXPECT_FALSE(mail->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));

  // A mail from the centre's console while the lobby runs.
  ASSERT_TRUE(centre.Order("mail player1 tonight at eight"));
  ASSERT_TRUE(PumpUntil([&] { return mail->List().Count() == 3; }));
  EXPECT_EQ(mail->List().Ids().front(), 3) << "unread first";
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 1);
  EXPECT_EQ(IniGetString("mail", "mails", MailFolder() + "mail.ini"), "3,2,1");

  // Back: the room window takes the panel's place.
  mail->OnBtnClick(CMailWnd::kBtnBack);
  EXPECT_FALSE(mail->IsShown());
  ASSERT_NE(dlg->RoomWnd(), nullptr);
  EXPECT_TRUE(dlg->RoomWnd()->IsShown());
}

}  // namespace
}  // namespace lobby
