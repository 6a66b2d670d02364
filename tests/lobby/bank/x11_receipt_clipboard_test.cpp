// A receipt's copy pasted in another program: on a real X server (Xvfb) of the test's own,
// xdotool presses the gold receipt's copy button and xclip then reads the clipboard as
// image/png, a picture of the dialog's own size. Skipped when Xvfb, xclip or xdotool is not
// installed.
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lobby/bank/give_recode_dlg.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/platform/x11_clipboard_fixture.h"

namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";

class ReceiptClipboardOnX11 : public x11_test::ClipboardFixture {
 protected:
  ReceiptClipboardOnX11() : ClipboardFixture({x11_test::kXclip, kXdotool}) {}
  void SetUp() override {
    ClipboardFixture::SetUp();
    if (!IsSkipped())
      lobby_test::ResetDesktop();
  }

  lobby_test::ScratchFolder scratch_;
};

TEST_F(ReceiptClipboardOnX11, TheCopyButtonPutsTheDialogsPictureOnTheClipboard) {
  const std::string cut = scratch_.Root().string() + "/cut";
  ASSERT_TRUE(platform::MakeDirectory(cut));
  lobby::CGoldGiveRecodeDlg dlg(nullptr);
  lobby::GiveReceipt receipt;
  receipt.number = "1709623812345";
  receipt.senderId = 20001;
  receipt.senderNickname = "player1";
  receipt.receiverId = 20002;
  receipt.receiverNickname = "player2";
  receipt.item = lobby::kGoldItem;
  receipt.count = 1500;
  receipt.time = std::time(nullptr);
  dlg.SetReceipt(scratch_.Program() + "resource/giverecode/", receipt);
  dlg.SetCutPath(cut);

  // Once the dialog runs, a real pointer presses its copy button; should the press never
  // end it, the run is ended after a minute so that the test fails instead of hanging.
  platform::MessageQueue& ui = platform::MessageQueue::Current();
  std::promise<void> ended;
  std::thread guard([&, done = ended.get_future()] {
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout)
      ui.PostTask([&] { platform::MessageQueue::EndModal(dlg, -2); });
  });
  pid_t press = -1;
  ui.PostTask([&] {
    display_->SyncNow();  // the dialog stands on the server before the pointer moves
    const platform::Rect r = dlg.BtnGroup()->GetBtnRect(lobby::kReceiptCopy);
    const platform::Point at = dlg.ClientToScreen(platform::Point{r.left + 8, r.top + 8});
    press = platform::StartProcess(
        "/usr/bin/env", {"DISPLAY=" + xvfb_.Name(), kXdotool, "mousemove", std::to_string(at.x),
                         std::to_string(at.y), "click", "1"});
  });
  const int answer = dlg.DoModal();
  ended.set_value();
  guard.join();
  if (press > 0)
    platform::WaitProcess(press, 60000);
  ASSERT_EQ(answer, lobby::kReceiptCopy) << "the pointer's press ended the receipt";
  EXPECT_FALSE(dlg.SavedPath().empty());

  x11_test::Paste paste = PasteElsewhere("TARGETS");
  EXPECT_NE(paste.text.find("image/png"), std::string::npos) << paste.text;
  paste = PasteElsewhere("image/png");
  ASSERT_TRUE(paste.ended);
  EXPECT_EQ(paste.status, 0);
  platform::DecodedPicture pasted;
  ASSERT_TRUE(platform::DecodePicture(reinterpret_cast<const uint8_t*>(paste.text.data()),
                                      paste.text.size(), &pasted))
      << paste.text.size() << " bytes";
  EXPECT_EQ(pasted.pixels.GetSize(), dlg.ClientRect().GetSize());
  // The same picture as the one saved in the cut folder.
  platform::DecodedPicture saved;
  ASSERT_TRUE(platform::ReadPictureFile(platform::ResolvePath(dlg.SavedPath()), &saved));
  ASSERT_EQ(saved.pixels.GetSize(), pasted.pixels.GetSize());
  int differ = 0;
  for (int y = 0; y < saved.pixels.GetSize().height; ++y)
    for (int x = 0; x < saved.pixels.GetSize().width; ++x)
      differ += saved.pixels.PixelAt(x, y) != pasted.pixels.PixelAt(x, y);
  EXPECT_EQ(differ, 0);
}

}  // namespace
