// Shared set-up of the save manager's tests.
//
// SaveFixture: a program folder of its own for each test of the save manager: the users' settings
// files as the lobby writes them, their recordings and screenshots by game, month and day (GBK
// names, UTF-8 on disk), and the default skin's "otherres/" linked in from the build.
// Recordings come from the test centre's writer, an implementation of the file layout of
// its own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "companions/stowkeep_prompts.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/support/command_output.h"

namespace stowkeep_test {

namespace fs = std::filesystem;

class SaveFixture {
 public:
  // `name` (GBK), when given, is a folder inside the temporary one that becomes the program
  // folder: the suite installed under a name such as "游戏中心" (UTF-8 on disk).
  explicit SaveFixture(const std::string& name = {}) {
    char pattern[] = "/tmp/stowkeep-test-XXXXXX";
    if (mkdtemp(pattern))
      base_ = std::string(pattern) + "/";
    const std::string disk = base_ + (name.empty() ? "" : platform::GbkToUtf8(name) + "/");
    fs::create_directories(disk);
    root_ = platform::Utf8ToGbk(disk);
    fs::create_directory_symlink(fs::path(TEST_BINARY_DIR) / "bin" / "otherres", disk + "otherres");
  }
  ~SaveFixture() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  SaveFixture(const SaveFixture&) = delete;
  SaveFixture& operator=(const SaveFixture&) = delete;

  // The program folder, ending with '/'.
  const std::string& Folder() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + relative; }

  // A file below the program folder (GBK path), with its folders.
  void Write(const std::string& relative, const std::string& contents = "x") const {
    const std::string path = root_ + relative;
    MakeFolders(path.substr(0, path.rfind('/')));
    ASSERT_TRUE(platform::WriteWholeFile(path, contents)) << relative;
  }
  void MakeFolders(const std::string& path) const {
    std::string walked;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
      walked = path.substr(0, slash);
      if (!platform::IsDirectory(walked)) {
        ASSERT_TRUE(platform::MakeDirectory(walked)) << walked;
      }
      if (slash == std::string::npos)
        break;
    }
  }
  // A file named exactly so (not found in another letter case), with its folders.
  void WriteExact(const std::string& folder, const std::string& name,
                  const std::string& contents = "x") const {
    MakeFolders(root_ + folder);
    std::ofstream(platform::ResolvePath(root_ + folder) + "/" + platform::GbkToUtf8(name))
        << contents;
  }
  // UserConfig/<user>.ini with the two folders (relative to the program folder; empty
  // leaves the key out).
  void WriteUser(const std::string& user, const std::string& save, const std::string& cut) const {
    std::string ini = "[set]\r\nmusic=1\r\n";
    if (!save.empty())
      ini += "savepath=" + root_ + save + "\r\n";
    if (!cut.empty())
      ini += "cutpath=" + root_ + cut + "\r\n";
    Write("UserConfig/" + user + ".ini", ini);
  }

  // The bytes of a recording: the test centre's writer, given the JSON fields (GBK).
  static std::string RecordingBytes(const std::string& json) {
    const std::string out = Temporary();
    int status = -1;
    testsupport::CommandOutput(
        "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/recording.py write '" + out + "'",
        platform::GbkToUtf8(json), &status);
    std::string bytes;
    EXPECT_EQ(status, 0) << json;
    EXPECT_TRUE(platform::ReadWholeFile(out, &bytes));
    std::remove(out.c_str());
    return bytes;
  }
  // What the test centre's reader makes of a file, as JSON (UTF-8).
  static std::string ReadRecording(const std::string& diskPath, int* status) {
    return testsupport::CommandOutput(
        "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/recording.py '" + diskPath + "'", {},
        status);
  }

 private:
  static std::string Temporary() {
    char pattern[] = "/tmp/stowkeep-recording-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
      close(fd);
    return pattern;
  }
  std::string base_;  // the temporary folder, on disk
  std::string root_;
};

// A recording of the sample game "录像比大小" as the lobby writes one: key zelpo, room type
// 2, the player on seat 1, the round's lines as its data.
inline constexpr char kZelpoRecording[] = R"({"roomtype": 2, "tally": 10, "seat": 1,
  "players": [{"area": 1, "user": 1001, "name": "甲", "values": [0, 0, 0, 12, 20, 0]},
              {"area": 1, "user": 1002, "name": "乙", "values": [0, 0, 1, 3, -10, 0]}],
  "publisher": "GameCentre", "version": "1.0.0.1", "title": "录像比大小", "key": "zelpo",
  "description": "录像比大小游戏录像文件",
  "data": "5455524e20300a504c4159454420302031320a5455524e20310a504c4159454420312033"})";

// The player's side of the boxes and menus: records what was shown and answers from a
// script (No, and no menu choice, when the script has run out).
class FakePrompts : public companions::IStowkeepPrompts {
 public:
  struct Menu {
    std::vector<companions::MenuEntry> entries;
    platform::Point at;
    bool alignRight = false;
    bool alignBottom = false;
  };
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty())
      return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  int TrackMenu(const std::vector<companions::MenuEntry>& entries, platform::Point screen,
                bool alignRight, bool alignBottom) override {
    menus.push_back({entries, screen, alignRight, alignBottom});
    if (choices.empty())
      return 0;
    const int command = choices.front();
    choices.pop_front();
    return command;
  }
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<bool> answers;
  std::vector<Menu> menus;
  std::deque<int> choices;
};

// A top-level window that records the numbered messages its children send it, with a copy
// of what their pointers pointed to.
template <class Item>
class RecordingOwner : public platform::Window {
 public:
  struct Msg {
    uint32_t id;
    platform::WParam w;
    Item item;
  };
  explicit RecordingOwner(uint32_t watched) : watched_(watched) {}
  ~RecordingOwner() override { Destroy(); }
  void Make(const platform::Rect& rect) {
    CreateParams p;
    p.rect = rect;
    p.visible = true;
    p.className = "TestOwner";
    ASSERT_TRUE(Create(p));
  }
  std::vector<Msg> messages;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == watched_ && l != 0)
      messages.push_back({id, w, *reinterpret_cast<const Item*>(l)});
    return 0;
  }

 private:
  uint32_t watched_;
};

}  // namespace stowkeep_test
