// The updater's panel on the default skin, headless: its layout, buttons, balloon and skin
// change, the rows it keeps from the tasks' 5235 messages, and the install window's texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/updater/updater_test_support.h"
#include "updater/skin_image.h"
#include "updater/skin_sets.h"
#include "updater/upgrade_panel.h"

namespace {

using platform::Point;
using platform::Rect;

const std::string kProgramFolder = std::string(TEST_BINARY_DIR) + "/bin/";

// The main dialog's place: a hidden window that records the commands it is posted.
class Dialog : public platform::Window {
 public:
  // Destroys the window while this class's OnMessage is still in place; once the base destructor
  // runs, a virtual call no longer reaches it.
  ~Dialog() override { Destroy(); }
  std::vector<platform::WParam> commands;

 protected:
  // Answers 0 to every message and records commands alone, so the tray icon's 0x1401 messages,
  // also sent to this window, leave no trace in `commands`.
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam) override {
    if (id == UpgradePanel::kMsgCommand)
      commands.push_back(w);
    return 0;
  }
};

// The parameter is the panel's second constructor argument: true makes it the copy, whose install
// window follows the install task.
class UpgradePanelTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Input state and images belong to the process, so whatever an earlier test left, such as
    // another skin set, is cleared first.
    platform::Input::Reset();
    CImageManager::GetInstance().Clear();
    // Four is the number of files SkinFilesOf names for a set, so all of them must have loaded.
    ASSERT_EQ(LoadSkinSet(kProgramFolder, 0), 4) << "the default skin is drawn by SkinGen";
    // The dialog has to exist before the panel, which is created on it and gives its handle to the
    // tray icon.
    ASSERT_TRUE(dialog.Create({}));
    panel = std::make_unique<UpgradePanel>("", GetParam());
    ASSERT_TRUE(panel->Create(&dialog));
    panel->Move(Rect::FromXYWH(100, 100, UpgradePanel::kWidth, UpgradePanel::kHeight));
    panel->InitColumns();
    ASSERT_TRUE(panel->AddTrayIcon(dialog.Handle(), 0x1401));
    panel->Show(platform::ShowMode::kShow);
    Pump();
  }
  void TearDown() override {
    // The buttons hold pointers to sprites, so the panel goes before the images are cleared.
    panel.reset();
    CImageManager::GetInstance().Clear();
  }
  static void Pump() { platform::MessageQueue::Current().PumpPending(); }
  // Takes a point in the panel's client area. The pump at the end delivers what the click posted,
  // such as a command to the dialog.
  void ClickAt(Point client) {
    const Point at = panel->ClientToScreen(client);
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
    Pump();
  }
  // A task whose worker never starts: the test reports for it.
  std::shared_ptr<CUpdateTask> AddTask(int mode, int* row) {
    // The task goes straight to the manager, so the test adds the list row itself and fills it
    // from the task. The returned pointer keeps the task usable after its final status has removed
    // it from the manager.
    const int id = panel->Tracker().Manager().AddTask("Lobby", "大厅更新", 0, "none", "Update/", "",
                                                      "Update/Lobby/", mode);
    *row = panel->List().AddRow();
    std::shared_ptr<CUpdateTask> task = panel->Tracker().Manager().GetTask(id);
    panel->List().UpdateRow(*row, *task);
    return task;
  }

  Dialog dialog;
  std::unique_ptr<UpgradePanel> panel;
};

TEST_P(UpgradePanelTest, LayoutButtonsAndDragStrip) {
  // The expected size comes from the sprite rather than from fixed numbers, so it holds for
  // whatever size the skin draws.
  const SkinSprite* close = CImageManager::GetInstance().GetSprite("mainframe.btnclose.normal");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(panel->CloseButton().GetRect(),
            Rect::FromXYWH(460 - 30, 2, close->width, close->height));
  EXPECT_EQ(panel->MinimiseButton().GetRect().TopLeft(), (Point{460 - 55, 2}));
  EXPECT_EQ(panel->CancelButton().GetRect().TopLeft(), (Point{196, 154}));
  EXPECT_EQ(panel->List().RectInParent(), Rect::FromXYWH(5, 30, 450, 112));
  EXPECT_EQ(panel->TitleLabel().GetRect(), Rect::FromXYWH(8, 4, 200, 20));
  EXPECT_TRUE(panel->HasRegion());
  EXPECT_EQ(panel->Install()->GetSize(), (platform::Size{265, 61}));
  EXPECT_FALSE(panel->Install()->IsShown());

  // The drag strip covers x below 385 (460 less 75) and y below 27, so (384, 26) is its last
  // pixel, and the two client points lie just past its right and lower edges.
  struct Case {
    Point at;
    platform::HitTest expected;
  } cases[] = {{{10, 10}, platform::HitTest::kCaption},
               {{384, 26}, platform::HitTest::kCaption},
               {{385, 10}, platform::HitTest::kClient},  // the buttons' 75 pixels
               {{10, 27}, platform::HitTest::kClient}};
  for (const Case& c : cases) {
    const Point screen = panel->ClientToScreen(c.at);
    platform::Window* top = platform::WindowFromPoint(screen);
    // The point (10, 10) lies within the title label, yet the panel itself must be found there, or
    // a press on the title would not drag the window.
    ASSERT_EQ(top, panel.get());
    // A press in the strip moves the window with the mouse; elsewhere it does not.
    const Rect before = panel->WindowRect();
    platform::Input::MouseMove(screen);
    platform::Input::ButtonDown(platform::MouseButton::kLeft, screen);
    platform::Input::MouseMove(screen + Point{7, 3});
    platform::Input::ButtonUp(platform::MouseButton::kLeft, screen + Point{7, 3});
    Pump();
    const bool moved = panel->WindowRect() != before;
    EXPECT_EQ(moved, c.expected == platform::HitTest::kCaption) << c.at.x << "," << c.at.y;
    panel->Move(before);
  }
}

TEST_P(UpgradePanelTest, CloseAsksTheDialogAndMinimiseHidesWithABalloonOnlyWhenATrayHoldsTheIcon) {
  const Rect close = panel->CloseButton().GetRect();
  ClickAt({close.left + 3, close.top + 3});
  // The close button hides nothing itself: it posts a command, and the panel stays up until the
  // dialog acts.
  EXPECT_EQ(dialog.commands, std::vector<platform::WParam>{UpgradePanel::kCommandCloseMenu});
  EXPECT_TRUE(panel->IsShown());

  // Set before the balloon can appear, so that its lifetime runs on this clock and no real time
  // has to pass.
  platform::ScopedManualClock clock;
  const Rect minimise = panel->MinimiseButton().GetRect();
  // No tray holds the icon (none runs here): hidden, the panel could not be brought back.
  ASSERT_FALSE(panel->Tray().IsDocked());
  ClickAt({minimise.left + 3, minimise.top + 3});
  EXPECT_TRUE(panel->IsShown());
  EXPECT_FALSE(panel->Balloon().IsShown());

  // Docked in a tray, as the display does once a tray embeds the icon.
  panel->Tray().SetDocked(true, Rect::FromXYWH(1800, 1050, 24, 24));
  ClickAt({minimise.left + 3, minimise.top + 3});
  EXPECT_FALSE(panel->IsShown());
  ASSERT_TRUE(panel->Balloon().IsShown());
  EXPECT_EQ(panel->Balloon().Title(), "提示");
  EXPECT_EQ(panel->Balloon().Text(), "双击打开自动更新窗口!");
  // Nearness is enough here: the icon's 24 by 24 pixels grow to 624 by 624, and the balloon has to
  // touch that area.
  EXPECT_TRUE(
      panel->Balloon().WindowRect().Intersects(panel->Tray().ScreenRect().Inflated(300, 300)));
  // The balloon is still up at 2900 and gone at 3100, which places its end between the two without
  // fixing the exact tick.
  clock->Advance(2900);
  Pump();
  EXPECT_TRUE(panel->Balloon().IsShown());
  clock->Advance(200);
  Pump();
  EXPECT_FALSE(panel->Balloon().IsShown());
}

TEST_P(UpgradePanelTest, SkinChangeLooksEverySpriteUpAgain) {
  const SkinSprite* before = panel->CloseButton().GetStateSprite();
  ASSERT_NE(before, nullptr);
  // Nothing is pumped from here until the skin message: a paint in between would use the sprites
  // looked up before the clear. For the same reason `before` is not read again.
  CImageManager::GetInstance().Clear();
  ASSERT_EQ(LoadSkinSet(kProgramFolder, 2), 4);
  EXPECT_EQ(CurrentSkinColours().stripe, 0xF9F0DBu);
  // The message is handled before SendMessage returns, so the button can be checked without a
  // pump.
  platform::SendMessage(panel->Handle(), CHostWnd::kMsgSkinChanged, 2, 1);
  const SkinSprite* after = CImageManager::GetInstance().GetSprite("mainframe.btnclose.normal");
  EXPECT_EQ(panel->CloseButton().GetStateSprite(), after);
  EXPECT_NE(after, nullptr);
  Pump();                          // paints with the new sprites only
  LoadSkinSet(kProgramFolder, 3);  // any set but 2 is the default one
  EXPECT_EQ(CurrentSkinColours().stripe, 0x43290Cu);
}

TEST_P(UpgradePanelTest, RowsFollowTheTasksMessages) {
  int row = 0;
  std::shared_ptr<CUpdateTask> task = AddTask(kModeAll, &row);
  // Testing and installing show done of total (1 of 4 is 25, 1 of 2 is 50), and progress shows
  // bytes of size (250 of 1000 is 25). The file step and the speed leave the percentage as it was:
  // the file step's 0 of 1000 still shows 25.
  struct Step {
    int state;
    int64_t bytes, size, done, total;
    int value;
    int percent;
    const char* text;
  } steps[] = {
      {kTaskTesting, 0, 0, 1, 4, 0, 25, "正在检测"},
      {kTaskFileStep, 0, 0, 0, 1000, 0, 25, "正在下载"},
      {kTaskProgress, 250, 1000, 0, 0, 0, 25, "正在下载"},
      {kTaskSpeed, 0, 0, 0, 0, 4096, 25, "正在下载"},
      {kTaskProgress, 1000, 1000, 0, 0, 0, 100, "正在下载"},
      {kTaskInstalled, 0, 0, 1, 2, 0, 50, "正在安装"},
  };
  for (const Step& s : steps) {
    // PostStatus takes the value before the byte counts, whereas the table lists it after them.
    task->PostStatus(s.state, "", s.value, s.bytes, s.size, s.done, s.total);
    Pump();
    const TaskRow* r = panel->List().FindRow(row);
    ASSERT_NE(r, nullptr) << s.state;
    EXPECT_EQ(r->percent, s.percent) << s.state;
    EXPECT_EQ(r->stateText, s.text) << s.state;
  }
  // The speed came three steps earlier; the later statuses, posted with value 0, must not
  // overwrite it.
  EXPECT_EQ(panel->List().FindRow(row)->speed, 4096);
  EXPECT_EQ(panel->List().FindRow(row)->totalSize, 1000);
  task->PostStatus(kTaskFinished, "");
  Pump();
  // A final status removes both the row and the task, so the row number is no longer valid after
  // the pump.
  EXPECT_EQ(panel->List().FindRow(row), nullptr);
  EXPECT_EQ(panel->Tracker().Manager().GetTaskCount(), 0);
}

TEST_P(UpgradePanelTest, InstallWindowFollowsTheLobbyInstallOnlyInTheCopy) {
  const bool copy = GetParam();
  // Entering install mode works alike for both parameters: the panel and its tray icon go, and the
  // install window comes up on top. The difference starts with the task's statuses.
  panel->EnterInstallMode();
  EXPECT_FALSE(panel->IsShown());
  EXPECT_FALSE(panel->Tray().IsAdded());
  InstallWnd& install = *panel->Install();
  EXPECT_TRUE(install.IsShown());
  EXPECT_TRUE(install.IsTopMost());
  EXPECT_EQ(install.Text(), "等待大厅退出...");
  panel->SetInstallText("正在安装大厅更新...");
  EXPECT_EQ(install.Label().Text(), "正在安装大厅更新...");

  int row = 0;
  std::shared_ptr<CUpdateTask> task = AddTask(kModeInstall, &row);
  task->PostStatus(kTaskInstalled, "", 0, 0, 0, 1, 4);
  Pump();
  // In the copy the first installed status brings up the bar at 1 of 4. Otherwise the bar stays
  // hidden at position 0 with its maximum of 100.
  EXPECT_EQ(install.Progress().IsVisible(), copy);
  EXPECT_EQ(install.Progress().Pos(), copy ? 1 : 0);
  task->PostStatus(kTaskInstalled, "", 0, 0, 0, 3, 4);
  Pump();
  EXPECT_EQ(install.Progress().Pos(), copy ? 3 : 0);
  EXPECT_EQ(install.Progress().Maximum(), copy ? 4 : 100);
  task->PostStatus(kTaskFinished, "");
  Pump();
  // Without the copy, the text set by hand above has to survive both the success and the failure.
  EXPECT_EQ(install.Text(), copy ? "大厅更新安装成功..." : "正在安装大厅更新...");

  // A failed install says so; a game task never touches the window.
  task = AddTask(kModeInstall, &row);
  // The copy's text changes from success to failure here, so a stale text would be noticed. The
  // task's own message is not shown in this window.
  task->PostStatus(kTaskFailed, "坏了");
  Pump();
  EXPECT_EQ(install.Text(), copy ? "大厅更新安装失败..." : "正在安装大厅更新...");
  // A text that no status produces, so any write by the game task would show.
  panel->SetInstallText("x");
  task = AddTask(kModeAll, &row);
  task->PostStatus(kTaskFinished, "");
  Pump();
  EXPECT_EQ(install.Text(), "x");
}

// Runs each TEST_P above twice, with false and then with true.
INSTANTIATE_TEST_SUITE_P(AsNovateAndAsTheCopy, UpgradePanelTest, ::testing::Bool());

TEST(SkinSettingTest, UserSetNamesTheSkinSet) {
  updatertest::ScratchFolder folder;
  EXPECT_EQ(ReadSkinSetting(folder.Path()), 0);  // no file: the default set
  // The number is returned as written, even 3, which has no files of its own; a skinid outside
  // [SET] does not count.
  struct Case {
    const char* contents;
    int set;
  } cases[] = {{"[SET]\nskinid=2\n", 2}, {"[SET]\nskinid=3\n", 3}, {"[OTHER]\nskinid=2\n", 0}};
  for (const Case& c : cases) {
    updatertest::WriteFile(folder / "UserSet.ini", c.contents);
    EXPECT_EQ(ReadSkinSetting(folder.Path()), c.set) << c.contents;
  }
  // Set 2 alone has its own files; the other numbers tried share the default ones.
  for (int set : {0, 1, 3})
    EXPECT_EQ(SkinFilesOf(set),
              (std::vector<std::string>{"skin/listctrl_bkg.xml", "skin/scrollbar.xml",
                                        "skin/mainframe.xml", "skin/install.xml"}));
  EXPECT_EQ(SkinFilesOf(2),
            (std::vector<std::string>{"skin/listctrl_bkg2.xml", "skin/scrollbar2.xml",
                                      "skin/mainframe2.xml", "skin/install2.xml"}));
}

}  // namespace
