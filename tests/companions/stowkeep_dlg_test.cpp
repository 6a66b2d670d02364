// The save manager's main window over a fixture tree of users, games, months and days: the
// user from the command line, the two tabs, the game choice, a day's files, a file's
// information, opening a screenshot, and the buttons of the title bar.
#include <gtest/gtest.h>

#include "companions/stowkeep_dlg.h"
#include "companions/stowkeep_layout.h"
#include "companions/stowkeep_messages.h"
#include "controls/control_messages.h"
#include "platform/clock.h"
#include "platform/desktop_open.h"
#include "platform/ui/input.h"
#include "tests/companions/stowkeep_test_support.h"

namespace stowkeep_test {
namespace {

using namespace companions;
namespace Input = platform::Input;

class StowkeepDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, {0, 0, 1280, 984});
    Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    previousOpener_ = platform::SetDesktopOpener([this](const std::string& disk) {
      opened_.push_back(disk);
      return true;
    });
  }
  void TearDown() override {
    dlg_.reset();
    Pump();
    platform::SetDesktopOpener(std::move(previousOpener_));
  }
  void Pump() { platform::MessageQueue::Current().PumpPending(); }
  // player1 keeps two games of recordings and one of screenshots; 玩家二 has no cut folder.
  void WriteTree() {
    f_.WriteUser("player1", "save/player1", "cut/player1");
    f_.WriteUser("玩家二", "save/玩家二", "");
    f_.Write("UserConfig/user.data");
    const std::string zelpo = "save/player1/录像比大小/";
    f_.Write(zelpo + "2026年12月/15号/093000.rp", SaveFixture::RecordingBytes(kZelpoRecording));
    f_.Write(zelpo + "2026年12月/15号/截图.png", "not a picture");
    f_.Write(zelpo + "2026年12月/16号/120000.rp");
    f_.Write(zelpo + "2026年11月/3号/080000.rp");
    f_.Write("save/player1/比大小/2026年1月/1号/x.rp");
    f_.Write("cut/player1/斗地主/2025年5月/20号/193000.jpg");
    f_.Write("save/玩家二/比大小/2026年2月/2号/y.rp");
  }
  void Open(const std::string& commandLine) {
    dlg_ = std::make_unique<CStowkeepDlg>(CStowkeepDlg::Options{
        commandLine, f_.Folder(), [this](int code) { exits_.push_back(code); }, &prompts_});
    ASSERT_TRUE(dlg_->CreateDialog());
    dlg_->Show(platform::ShowMode::kShow);
    Pump();
  }
  platform::Point At(int x, int y) { return dlg_->ClientToScreen(platform::Point{x, y}); }
  void Click(int x, int y) {
    Input::Click(At(x, y));
    Pump();
  }
  std::vector<std::string> ComboTexts(controls::CMyComboBox& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
      texts.push_back(combo.GetLBText(i));
    return texts;
  }
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts;
    for (const PathItem* row : dlg_->Tree().ShownRows())
      texts.push_back(row->text);
    return texts;
  }
  // Chooses entry `index` of a combo box as the player does: the arrow, then the row.
  void Choose(controls::CMyComboBox& combo, int index) {
    Input::Click(combo.ClientToScreen(combo.ArrowRect().TopLeft() + platform::Point{4, 4}));
    Pump();
    ASSERT_TRUE(combo.IsDroppedDown());
    const int row = combo.List().ItemHeight();
    Input::Click(combo.List().ClientToScreen(platform::Point{10, index * row + row / 2}));
    Pump();
  }

  SaveFixture f_;
  FakePrompts prompts_;
  std::unique_ptr<CStowkeepDlg> dlg_;
  std::vector<int> exits_;
  std::vector<std::string> opened_;
  platform::DesktopOpener previousOpener_;
};

TEST_F(StowkeepDlgTest, TheCommandLineNamesTheUserElseTheFirstIsShown) {
  WriteTree();
  struct Case {
    const char* commandLine;
    const char* user;
  } cases[] = {
      {"玩家二", "玩家二"}, {"player1", "player1"}, {"player", "player1"}, {"", "player1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    Open(c.commandLine);
    EXPECT_EQ(ComboTexts(dlg_->UserCombo()), (std::vector<std::string>{"player1", "玩家二"}));
    EXPECT_EQ(dlg_->CurrentUser(), c.user);
    EXPECT_EQ(dlg_->UserCombo().GetWindowText(), c.user);
  }
  // The window: its background's size plus one, centred, with its title.
  EXPECT_EQ(dlg_->GetSize(), (platform::Size{1025, 743}));
  EXPECT_EQ(dlg_->WindowRect().TopLeft(), (platform::Point{(1280 - 1025) / 2, (984 - 743) / 2}));
  EXPECT_EQ(dlg_->Title(), "游戏存档管理器");
}

TEST_F(StowkeepDlgTest, WithoutUsersTheListsStayEmpty) {
  f_.Write("UserConfig/user.data");
  Open("anyone");
  EXPECT_EQ(dlg_->UserCombo().GetCount(), 0);
  EXPECT_EQ(dlg_->CurrentUser(), "");
  EXPECT_EQ(dlg_->GameCombo().GetCount(), 0) << "no base folder: nothing listed, not the root";
  EXPECT_TRUE(dlg_->Tree().ShownRows().empty());
  EXPECT_EQ(dlg_->PathLabel(), "");
}

// With no day to choose under a tab the grid is no bare area: it says in its middle that
// nothing of the tab is kept; a tab with days shows no words.
TEST_F(StowkeepDlgTest, WithNothingKeptTheGridSaysSo) {
  f_.WriteUser("player1", "save/player1", "cut/player1");
  f_.Write("UserConfig/user.data");
  f_.Write("cut/player1/斗地主/2025年5月/20号/193000.jpg");
  Open("player1");
  // The pixels of the grid's middle band (in the window, which the grid paints into) that are
  // not its background.
  auto words = [&] {
    dlg_->UpdateNow();
    const platform::Surface& s = dlg_->GetSurface();
    const platform::Rect grid = dlg_->Grid().RectInParent();
    const uint32_t back = platform::Argb(255, 84, 133, 170);
    int n = 0;
    for (int y = grid.top + grid.Height() / 2 - 20; y < grid.top + grid.Height() / 2 + 20; ++y)
      for (int x = grid.left; x < grid.right - 40; ++x)
        n += s.PixelAt(x, y) != back;
    return n;
  };
  struct Case {
    const char* name;
    int tab;
    const char* text;
  } cases[] = {
      {"no recording", layout::kRecordingsTab, "暂无录像"},
      {"a day of screenshots", layout::kScreenshotsTab, ""},
      {"no recording again", layout::kRecordingsTab, "暂无录像"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Point at = dlg_->Buttons().GetBtnRect(c.tab).TopLeft() + platform::Point{5, 5};
    Click(at.x, at.y);
    EXPECT_EQ(dlg_->Grid().EmptyText(), c.text);
    if (*c.text)
      EXPECT_GT(words(), 30) << "the words are drawn";
    else
      EXPECT_EQ(words(), 0);
  }
  // Without a screenshot folder the other tab says its own words.
  f_.WriteUser("player1", "save/player1", "");
  const platform::Point at =
      dlg_->Buttons().GetBtnRect(layout::kScreenshotsTab).TopLeft() + platform::Point{5, 5};
  Click(at.x, at.y);
  EXPECT_EQ(dlg_->Grid().EmptyText(), "暂无截图");
  EXPECT_GT(words(), 30);
}

TEST_F(StowkeepDlgTest, TabsUsersAndGamesRefillTheListsAndTheTree) {
  WriteTree();
  Open("player1");
  // Recordings: the games of "savepath", the first chosen, its months and days.
  EXPECT_EQ(dlg_->Buttons().GetBtnState(layout::kRecordingsTab), layout::kChosenTab);
  EXPECT_FALSE(dlg_->ShowsScreenshots());
  EXPECT_EQ(ComboTexts(dlg_->GameCombo()), (std::vector<std::string>{"比大小", "录像比大小"}));
  EXPECT_EQ(dlg_->CurrentGameFolder(), "比大小");
  EXPECT_EQ(dlg_->PathLabel(), f_.Path("save/player1/比大小"));
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"2026年1月", "1号"}));

  // Another game: its tree; the games stay as they are.
  Choose(dlg_->GameCombo(), 1);
  EXPECT_EQ(dlg_->CurrentGameFolder(), "录像比大小");
  EXPECT_EQ(ComboTexts(dlg_->GameCombo()), (std::vector<std::string>{"比大小", "录像比大小"}));
  EXPECT_EQ(TreeTexts(),
            (std::vector<std::string>{"2026年11月", "3号", "2026年12月", "15号", "16号"}));
  EXPECT_EQ(dlg_->PathLabel(), f_.Path("save/player1/录像比大小"));

  // Screenshots: the games of "cutpath".
  Click(134 + 60, 33 + 16);
  EXPECT_TRUE(dlg_->ShowsScreenshots());
  EXPECT_EQ(dlg_->Buttons().GetBtnState(layout::kRecordingsTab), 0);
  EXPECT_EQ(ComboTexts(dlg_->GameCombo()), std::vector<std::string>{"斗地主"});
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"2025年5月", "20号"}));
  // Back to the recordings: refilled from "savepath", the first game chosen again.
  Click(1 + 60, 33 + 16);
  EXPECT_EQ(dlg_->CurrentGameFolder(), "比大小");
  EXPECT_EQ(ComboTexts(dlg_->GameCombo()), (std::vector<std::string>{"比大小", "录像比大小"}));

  // Another user, on the screenshots tab: no "cutpath", nothing to list.
  Click(134 + 60, 33 + 16);
  Choose(dlg_->UserCombo(), 1);
  EXPECT_EQ(dlg_->CurrentUser(), "玩家二");
  EXPECT_EQ(dlg_->GameCombo().GetCount(), 0);
  EXPECT_TRUE(dlg_->Tree().ShownRows().empty());
}

TEST_F(StowkeepDlgTest, ADayShowsItsFilesAndAFileItsInformation) {
  WriteTree();
  Open("player1");
  Choose(dlg_->GameCombo(), 1);
  // The day "15号": the fourth row of the tree.
  Input::Click(dlg_->Tree().ClientToScreen(platform::Point{60, 3 * 25 + 12}));
  Pump();
  const std::string day = f_.Path("save/player1/录像比大小/2026年12月/15号");
  EXPECT_EQ(dlg_->PathLabel(), day);
  EXPECT_EQ(dlg_->Grid().CurrentFolder(), day);
  ASSERT_EQ(dlg_->Grid().Items().size(), 2u);

  // A click on the recording: its full path and its information.
  Input::Click(dlg_->Grid().ClientToScreen(platform::Point{60, 65}));
  Pump();
  EXPECT_EQ(dlg_->PathLabel(), day + "/093000.rp");
  EXPECT_EQ(dlg_->Line(1).text, "文件名: 093000.rp");
  EXPECT_EQ(dlg_->Line(3).text, "大小: 3360字节");
  EXPECT_EQ(dlg_->Line(4).text, "公司: GameCentre");
  EXPECT_EQ(dlg_->Line(5).text, "版本: 1.0.0.1");
  EXPECT_EQ(dlg_->Line(6).text, "游戏: 录像比大小");
  EXPECT_EQ(dlg_->Line(7).text, "描叙: 录像比大小游戏录像文件");
  EXPECT_EQ(dlg_->Line(7).format, uint32_t(platform::kTextWordBreak));
  // The screenshot: the game folder twice; opened, it goes to the desktop's viewer.
  Input::Click(dlg_->Grid().ClientToScreen(platform::Point{180, 65}));
  Input::DoubleClick(platform::MouseButton::kLeft,
                     dlg_->Grid().ClientToScreen(platform::Point{180, 65}));
  Input::ButtonUp(platform::MouseButton::kLeft,
                  dlg_->Grid().ClientToScreen(platform::Point{180, 65}));
  Pump();
  EXPECT_EQ(dlg_->PathLabel(), day + "/截图.png");
  EXPECT_EQ(dlg_->Line(6).text, "游戏: 录像比大小");
  EXPECT_EQ(dlg_->Line(7).text, "描叙: 录像比大小游戏截图");
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], platform::ResolvePath(day + "/截图.png"));
  EXPECT_TRUE(prompts_.messages.empty());
}

// The road of a replay: a recording opened in the grid hides the browse view and plays in
// the sample game's table on the test clock; leaving it brings the browse view back.
TEST_F(StowkeepDlgTest, ARecordingOpenedInTheGridReplaysInTheMainWindow) {
  platform::ScopedManualClock clock;
  WriteTree();
  fs::create_directories(fs::path(platform::ResolvePath(f_.Folder())) / "games");
  fs::create_directory_symlink(fs::path(TEST_BINARY_DIR) / "bin" / "games" / "zelpo",
                               fs::path(platform::ResolvePath(f_.Folder())) / "games" / "zelpo");
  Open("player1");
  Choose(dlg_->GameCombo(), 1);
  Input::Click(dlg_->Tree().ClientToScreen(platform::Point{60, 3 * 25 + 12}));
  Pump();
  const platform::Point recording = dlg_->Grid().ClientToScreen(platform::Point{60, 65});
  Input::Click(recording);
  Input::DoubleClick(platform::MouseButton::kLeft, recording);
  Input::ButtonUp(platform::MouseButton::kLeft, recording);
  Pump();
  ASSERT_TRUE(dlg_->Replay().IsReplaying());
  EXPECT_FALSE(dlg_->Grid().IsShown());
  EXPECT_FALSE(dlg_->Tree().IsShown());
  EXPECT_FALSE(dlg_->UserCombo().IsShown());
  EXPECT_FALSE(dlg_->Buttons().IsBtnVisible(layout::kRecordingsTab));
  EXPECT_FALSE(dlg_->Buttons().IsBtnVisible(layout::kScreenshotsTab));
  EXPECT_TRUE(dlg_->Buttons().IsBtnVisible(layout::kClose));
  platform::Window* table = dlg_->Child(2001);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RectInParent(), kReplayArea);
  clock->Advance(10000);
  Pump();
  // Its button leaves: the posted end restores the browse view and frees the module.
  const platform::Rect area = table->ClientRect();
  Input::Click(table->ClientToScreen(platform::Point{area.right - 60, area.bottom - 27}));
  Pump();
  EXPECT_FALSE(dlg_->Replay().IsReplaying());
  EXPECT_EQ(dlg_->Child(2001), nullptr);
  EXPECT_TRUE(dlg_->Grid().IsShown());
  EXPECT_TRUE(dlg_->Tree().IsShown());
  EXPECT_TRUE(dlg_->GameCombo().IsShown());
  EXPECT_TRUE(dlg_->Buttons().IsBtnVisible(layout::kScreenshotsTab));
  EXPECT_EQ(dlg_->Grid().CurrentFolder(), f_.Path("save/player1/录像比大小/2026年12月/15号"));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(StowkeepDlgTest, EnterAndEscapeKeepItOpenTheCloseButtonEndsTheProcess) {
  WriteTree();
  Open("player1");
  dlg_->Activate();
  Input::KeyDown(platform::kKeyEscape);
  Input::KeyDown(platform::kKeyEnter);
  Pump();
  EXPECT_TRUE(dlg_->IsShown());
  EXPECT_TRUE(exits_.empty());
  // Minimise, then the close button (985, 2; 30 x 24).
  Click(945 + 15, 2 + 12);
  EXPECT_TRUE(dlg_->IsMinimized());
  dlg_->Show(platform::ShowMode::kRestore);
  Pump();
  Click(985 + 15, 2 + 12);
  EXPECT_EQ(exits_, std::vector<int>{0});
}

}  // namespace
}  // namespace stowkeep_test
