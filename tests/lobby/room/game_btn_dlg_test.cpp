// The chat input bar: its buttons from the skin, every click posted to the game window,
// the open/close pair swapping, Enter as the send button.
#include <gtest/gtest.h>

#include "lobby/room/game_btn_dlg.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/support/dated_files.h"

namespace lobby::game {
namespace {

// Plays the game window. It keeps the w parameter of each WM_GAME_BARCMD in arrival order and
// answers 0 to everything, so a test can compare a whole run of clicks at once.
class GameWindow : public platform::Window {
 public:
  std::vector<platform::WParam> commands;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam) override {
    if (id == WM_GAME_BARCMD)
      commands.push_back(w);
    return 0;
  }
};

// Builds a small skin on disk, then a game window with the bar on it, so the tests can drive the
// bar with real input and read the result from game_.commands.
class BtnDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_.Path() + "/";
    platform::Surface background(400, 40);
    background.Fill(0xFF203040);
    ASSERT_TRUE(platform::WritePngFile(folder_ + "btnbkg.png", background));
    // The game window's background lies in the same folder.
    ASSERT_TRUE(platform::WritePngFile(folder_ + "bkg.png", platform::Surface(800, 500)));
    // The chat field's picture stacks its states, and the field takes the size of one of them: 72
    // high here becomes the height of 24 that the field test expects.
    platform::Surface edit(200, 72);
    edit.Fill(0xFF000000);
    ASSERT_TRUE(platform::WritePngFile(folder_ + "editbkg.png", edit));
    platform::Surface button(120, 20);
    button.Fill(0xFF808080);
    for (const char* name :
         {"btn_pun.png", "btn_send.png", "btn_clear.png", "btn_open.png", "btn_close.png"})
      ASSERT_TRUE(platform::WritePngFile(folder_ + name, button));
    // The open and close buttons share the point 330,10, so they take turns in one place.
    ASSERT_TRUE(platform::WriteWholeFile(folder_ + "config.ini",
                                         "[btndlg]\nbtnpunpt=210,10\nbtnsendpt=250,10\n"
                                         "btnclearpt=290,10\nbtnopenpt=330,10\n"
                                         "btnclosept=330,10\neditpt=6,8\neditrc=4,2,192,20\n"));
    platform::Window::CreateParams params;
    params.className = "GameDlg";
    params.rect = {0, 0, 800, 600};
    params.visible = true;
    ASSERT_TRUE(game_.Create(params));
    // Init reads the skin from the folder, so the pictures and config.ini have to be written
    // before this line.
    ASSERT_TRUE(bar_.Init(&game_, folder_));
    // The bar's own background, not the game window's "bkg.png", gives its size.
    EXPECT_EQ(bar_.ClientRect(), (platform::Rect{0, 0, 401, 41}));
    // The clicks in this file add this 100,500 to positions inside the bar, so the two must change
    // together.
    bar_.Move(platform::Rect::FromXYWH(100, 500, 401, 41));
    bar_.Show(platform::ShowMode::kShowNoActivate);
    platform::MessageQueue::Current().PumpPending();
  }
  // Presses a button through the input layer, 2 pixels inside its corner, then pumps so the posted
  // command arrives. With the send button at 250,10 the click lands at 352,512.
  void ClickButton(int id) {
    const platform::Rect r = bar_.Buttons()->GetBtnRect(id);
    platform::Input::Click({100 + r.left + 2, 500 + r.top + 2});
    platform::MessageQueue::Current().PumpPending();
  }

  // Members are destroyed in reverse order: the bar goes before the game window it was given, and
  // the folder goes last.
  testsupport::ScratchFolder scratch_{"btndlg"};
  std::string folder_;
  GameWindow game_;
  CBtnDlg bar_;
};

TEST_F(BtnDlgTest, ClicksArePostedToTheGameWindowAndTheChatPairSwaps) {
  EXPECT_TRUE(bar_.Buttons()->IsBtnVisible(kBarSend));
  EXPECT_FALSE(bar_.Buttons()->IsBtnVisible(kBarOpenChat));
  EXPECT_FALSE(bar_.Buttons()->IsBtnVisible(kBarCloseChat));
  ClickButton(kBarSend);
  ClickButton(kBarPhrases);
  ClickButton(kBarClear);
  // Both buttons of the pair start hidden, so there is nothing to click yet. The direct call
  // brings up the close button, which can then be clicked.
  bar_.OnBtnClick(kBarOpenChat);
  EXPECT_FALSE(bar_.Buttons()->IsBtnVisible(kBarOpenChat));
  EXPECT_TRUE(bar_.Buttons()->IsBtnVisible(kBarCloseChat));
  ClickButton(kBarCloseChat);
  EXPECT_TRUE(bar_.Buttons()->IsBtnVisible(kBarOpenChat));
  EXPECT_FALSE(bar_.Buttons()->IsBtnVisible(kBarCloseChat));
  platform::MessageQueue::Current().PumpPending();
  // Comparing the full list checks the order and also that no click was posted twice.
  EXPECT_EQ(game_.commands, (std::vector<platform::WParam>{kBarSend, kBarPhrases, kBarClear,
                                                           kBarOpenChat, kBarCloseChat}));
  ASSERT_NE(bar_.Edit(), nullptr);
  EXPECT_EQ(bar_.Edit()->Prompt().text, "输入聊天信息");
}

// The chat field shows at its point of the bar with the size of its picture's state; a
// press there takes the keyboard, typed text lands in it, and Enter sends it.
TEST_F(BtnDlgTest, TheChatFieldShowsAtItsPointAndEnterSendsWhatWasTyped) {
  controls::CMyEdit* edit = bar_.Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsVisible());
  EXPECT_EQ(edit->RectInParent(), platform::Rect::FromXYWH(6, 8, 200, 24));
  EXPECT_TRUE(edit->ShowsPrompt());
  // The point is 50 right and 12 down inside the field, half its height of 24, which gives
  // 156,520.
  platform::Input::Click({100 + 6 + 50, 500 + 8 + 12});
  platform::MessageQueue::Current().PumpPending();
  EXPECT_FALSE(edit->ShowsPrompt());
  platform::Input::Char("hello");
  platform::Input::KeyDown(platform::kKeyEnter);
  platform::Input::KeyUp(platform::kKeyEnter);
  platform::MessageQueue::Current().PumpPending();
  // The bar leaves the text in place after Enter. The one command listed below also shows that
  // neither the press in the field nor the typing posted anything.
  EXPECT_EQ(edit->GetText(), "hello");
  EXPECT_EQ(game_.commands, (std::vector<platform::WParam>{kBarSend}));
}

}  // namespace
}  // namespace lobby::game
