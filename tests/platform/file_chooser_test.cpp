// The desktop's chooser as the programs call it, without ever opening a dialog: a test's
// answer in its place, no display, and the helper program on a display it cannot reach.
#include "platform/ui/file_chooser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/native_child.h"
#include "platform/ui/window.h"
#include "platform/web/helper_program.h"

namespace platform {
namespace {

class Owner : public Window {
 public:
  Owner() {
    CreateParams p;
    p.className = "ChooserOwner";
    p.rect = Rect{0, 0, 200, 100};
    p.visible = true;
    Create(p);
  }
  ~Owner() override { Destroy(); }
};

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = NativeDisplay();
    // The helper the programs start, beside them in the program folder.
    web::SetHelperProgramFolder(std::string(TEST_BINARY_DIR) + "/bin/");
  }
  void TearDown() override {
    web::SetHelperProgramFolder({});
    SetNativeDisplay(display_);
    MessageQueue::Current().ClearQuit();
  }
  std::string display_;
  Owner owner_;
};

TEST_F(FileChooserTest, InjectedAnswerStandsInForTheDesktop) {
  std::vector<ChooserRequest> asked;
  std::optional<std::string> answer = "/srv/录像";
  ChooserHook previous = SetChooserHookForTest([&](const ChooserRequest& r) {
    asked.push_back(r);
    return answer;
  });
  EXPECT_EQ(BrowseForFolder(&owner_, "选择文件夹", "/home/a"), answer);
  answer.reset();
  EXPECT_EQ(BrowseForFile(&owner_, "", "/home/a/b.txt"), std::nullopt);
  SetChooserHookForTest(std::move(previous));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, ChooserKind::kFolder);
  EXPECT_EQ(asked[0].title, "选择文件夹");
  EXPECT_EQ(asked[0].initial, "/home/a");
  EXPECT_EQ(asked[1].kind, ChooserKind::kFile);
  EXPECT_EQ(asked[1].initial, "/home/a/b.txt");
}

TEST_F(FileChooserTest, WithoutADisplayThereIsNoAnswer) {
  SetNativeDisplay("");
  EXPECT_EQ(BrowseForFolder(&owner_, "", "/"), std::nullopt);
  EXPECT_TRUE(owner_.IsEnabled());
}

TEST_F(FileChooserTest, HelperThatCannotReachItsDisplayGivesNoAnswerAndTheOwnerBack) {
  // The helper program starts, fails to open the display and exits: the same as a cancel.
  SetNativeDisplay(":987");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(BrowseForFolder(&owner_, "", "/"), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_TRUE(owner_.IsEnabled());
}

}  // namespace
}  // namespace platform
