// The save manager's replay host against real modules: a recording module that logs every
// call, the modules that refuse in each way, and the sample game "录像比大小", which plays the
// recorded lines on the test clock; and the wait screen that covers the loading.
#include <dlfcn.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "companions/file_info.h"
#include "companions/replay_host.h"
#include "companions/stowkeep_messages.h"
#include "platform/clock.h"
#include "platform/ui/input.h"
#include "tests/companions/stowkeep_test_support.h"

namespace stowkeep_test {
namespace {

using namespace companions;
namespace Input = platform::Input;

// The main window's part in a replay: its browse view, and the end of a replay it is told
// of.
class HostWindow : public platform::Window, public IReplayView {
 public:
  ~HostWindow() override { Destroy(); }
  void Make() {
    CreateParams p;
    p.rect = {100, 100, 1125, 843};
    p.visible = true;
    p.className = "ReplayHostTest";
    ASSERT_TRUE(Create(p));
  }
  void ShowBrowseView(bool show) override { browse.push_back(show); }
  std::vector<bool> browse;
  CReplayHost* host = nullptr;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam, platform::LParam) override {
    if (id == WM_REPLAY_END && host)
      host->StopReplay();
    return 0;
  }
};

// The host with its chat lines kept: the sample game tells each replayed line to the chat.
class ChatKeepingHost : public CReplayHost {
 public:
  using CReplayHost::CReplayHost;
  void AddChatText(std::string text, platform::ColorRef colour) override {
    chat.push_back(text);
    CReplayHost::AddChatText(std::move(text), colour);
  }
  std::vector<std::string> chat;
};

class ReplayHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, {0, 0, 1280, 984});
    Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    window_.Make();
    window_.host = &host_;
    const fs::path games = fs::path(platform::ResolvePath(f_.Folder())) / "games";
    fs::create_directories(games / "nocreate");
    for (const char* stub : {"stubgame", "stubnodestroy", "stubdecline"})
      fs::create_directory_symlink(fs::path(TEST_BINARY_DIR) / "test_games" / "games" / stub,
                                   games / stub);
    fs::create_directory_symlink(fs::path(TEST_BINARY_DIR) / "bin" / "games" / "zelpo",
                                 games / "zelpo");
    // A shared object without either export.
    fs::create_symlink("/lib/x86_64-linux-gnu/libm.so.6", games / "nocreate" / "nocreate.so");
  }
  void TearDown() override {
    host_.StopReplay();
    Pump();
  }
  void Pump() { platform::MessageQueue::Current().PumpPending(); }
  // A recording of the sample game's round under the module key `key`, in the fixture.
  std::string Recording(const std::string& key, const std::string& name = "093000.rp") {
    std::string json = kZelpoRecording;
    json.replace(json.find("\"key\": \"zelpo\""), 14, "\"key\": \"" + key + "\"");
    f_.Write("save/p/" + name, SaveFixture::RecordingBytes(json));
    return f_.Path("save/p/" + name);
  }
  // The log of a stub module loaded now (null when it is not loaded).
  static std::vector<std::string>* StubLog(const std::string& key) {
    const std::string path =
        std::string(TEST_BINARY_DIR) + "/test_games/games/" + key + "/" + key + ".so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
      return nullptr;
    using LogFn = std::vector<std::string>* (*)();
    auto log = reinterpret_cast<LogFn>(dlsym(handle, "StubGameLog"));
    dlclose(handle);  // the replay's own handle keeps it loaded
    return log ? log() : nullptr;
  }

  // Installed under a Chinese name: the module and the wait screen are found on disk.
  SaveFixture f_{"游戏中心"};
  FakePrompts prompts_;
  HostWindow window_;
  CSoundPlayer sound_;
  ChatKeepingHost host_{{window_, window_, prompts_, sound_, f_.Folder()}};
};

TEST_F(ReplayHostTest, TheModuleGetsTheRecordingInTheLobbysOrderAndIsFreedAfterTheEnd) {
  const std::string path = Recording("stubgame");
  for (int replay = 0; replay < 2; ++replay) {
    SCOPED_TRACE(replay);
    host_.StartReplay(path);
    EXPECT_TRUE(host_.IsReplaying());
    std::vector<std::string>* log = StubLog("stubgame");
    ASSERT_NE(log, nullptr);
    // No result block, so no result.
    EXPECT_EQ(*log, (std::vector<std::string>{"CreateGameWnd", "Init 0:0 room=0 key= replay=1",
                                              "SetSeat 0,1,0", "SetRect 2,34,1022,736",
                                              "PlayRecording 36"}));
    // Leaving, asked or not, ends the replay after the module's call, not inside it.
    EXPECT_EQ(host_.LeaveGame(replay == 0), 0);
    EXPECT_TRUE(host_.IsReplaying());
    EXPECT_EQ(log->size(), 5u);
    Pump();
    EXPECT_FALSE(host_.IsReplaying());
    EXPECT_EQ(StubLog("stubgame"), nullptr) << "the module is freed after each replay";
  }
  EXPECT_EQ(window_.browse, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(ReplayHostTest, WhatCannotBeReplayedIsRefusedWithItsMessageAndTheBrowseViewComesBack) {
  f_.Write("save/p/short.rp", SaveFixture::RecordingBytes(kZelpoRecording).substr(0, 3323));
  struct Case {
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {f_.Path("save/p/missing.rp"), {kOpenFailed}},
      {f_.Path("save/p/short.rp"), {kDamagedRecording}},
      {Recording("../zelpo", "a.rp"), {kGameLoadFailed}},  // not one plain name
      {Recording("absent", "b.rp"), {kGameLoadFailed}},    // no such module folder
      {Recording("nocreate", "c.rp"), {kNoCreateExport, kNoDestroyExport}},
      {Recording("stubnodestroy", "d.rp"), {kNoDestroyExport}},
      {Recording("stubdecline", "e.rp"), {}},  // no game object, no message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    prompts_.messages.clear();
    window_.browse.clear();
    host_.StartReplay(c.path);
    EXPECT_EQ(prompts_.messages, c.messages);
    Pump();
    EXPECT_FALSE(host_.IsReplaying());
    EXPECT_EQ(host_.Game(), nullptr);
    EXPECT_EQ(window_.browse, (std::vector<bool>{false, true}));
  }
}

// The sample game plays the recorded lines through its own game-message path, one a
// second on the test clock, and its button leaves the replay.
TEST_F(ReplayHostTest, TheSampleGameReplaysTheRecordedLinesInOrderOnTheClock) {
  platform::ScopedManualClock clock;
  host_.StartReplay(Recording("zelpo"));
  ASSERT_TRUE(host_.IsReplaying());
  ASSERT_NE(host_.Game(), nullptr);
  platform::Window* table = window_.Child(2001);
  ASSERT_NE(table, nullptr) << "the module's table view in the host window";
  EXPECT_EQ(table->RectInParent(), kReplayArea);
  EXPECT_TRUE(host_.chat.empty());
  const std::vector<std::string> lines = {"TURN 0", "PLAYED 0 12", "TURN 1", "PLAYED 1 3"};
  for (size_t step = 1; step <= lines.size(); ++step) {
    clock->Advance(999);
    Pump();
    EXPECT_EQ(host_.chat.size(), step - 1) << "not before its second is up";
    clock->Advance(1);
    Pump();
    std::vector<std::string> told(lines.begin(), lines.begin() + long(step));
    if (step == lines.size())
      told.push_back("回放结束：你输了 10 金币，甲 赢了");  // the last line ends it with its result
    EXPECT_EQ(host_.chat, told);
  }
  clock->Advance(10000);
  Pump();
  EXPECT_EQ(host_.chat.size(), lines.size() + 1) << "nothing after the result";
  // The button in the table's lower right corner now leaves.
  const platform::Rect area = table->ClientRect();
  Input::Click(table->ClientToScreen(platform::Point{area.right - 60, area.bottom - 27}));
  Pump();
  EXPECT_FALSE(host_.IsReplaying());
  EXPECT_EQ(window_.Child(2001), nullptr);
}

TEST_F(ReplayHostTest, TheWaitScreenRunsOnlyWhileItIsShown) {
  fs::copy_file(fs::path(TEST_BINARY_DIR) / "bin" / "Splashy",
                platform::ResolvePath(f_.Folder()) + "Splashy");
  EXPECT_EQ(WaitScreenParameter(kLoadingCaption), "0#5#正在加载数据");
  CWaitScreen& wait = host_.WaitScreen();
  EXPECT_EQ(wait.FindProcess(), 0);
  auto until = [](const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      usleep(10 * 1000);
    }
    return true;
  };
  ASSERT_TRUE(wait.Show(kLoadingCaption));
  EXPECT_TRUE(until([&] { return wait.FindProcess() != 0; }));
  wait.Hide();
  EXPECT_TRUE(until([&] { return wait.FindProcess() == 0; }));
  // A replay ends its wait screen before it returns, even when the replay starts normally.
  host_.StartReplay(Recording("stubgame"));
  EXPECT_TRUE(host_.IsReplaying());
  EXPECT_TRUE(until([&] { return wait.FindProcess() == 0; }));
}

}  // namespace
}  // namespace stowkeep_test
