// The save manager apart from its windows: the users and their folders as the lobby leaves
// them, the file names it shows, a recording's header and description against the test
// centre's writer and reader, the information panel's lines, and the file commands with
// their refusals.
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "companions/file_info.h"
#include "companions/recording_file.h"
#include "companions/save_files.h"
#include "companions/save_folders.h"
#include "games/sdk/game_recording.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "tests/companions/stowkeep_test_support.h"

namespace stowkeep_test {
namespace {

using namespace companions;

// The description of a recording file, or "(damaged)".
std::string DescriptionOf(const std::string& path) {
  RecordingImage image;
  return ReadRecordingFile(path, &image) == RecordingRead::kOk ? image.file.description
                                                               : "(damaged)";
}

TEST(SaveFoldersTest, UsersAreTheLobbysSettingsFilesAndTheirFoldersByGameMonthAndDay) {
  SaveFixture f;
  f.WriteUser("player1", "save/player1", "cut/player1");
  f.WriteUser("玩家二", "save/玩家二", "");
  // An upper-case extension counts too, and a file that names no folders still puts its user,
  // "Third", in the list below.
  f.Write("UserConfig/Third.INI", "[set]\r\n");
  // None of these is a name that ends in .ini: two have another extension, one only contains it,
  // and the last has nothing before it.
  for (const char* other : {"user.data", "recorduser.data", "player1.ini.bak", ".ini"})
    f.Write(std::string("UserConfig/") + other);
  const std::string game = "save/player1/录像比大小/";
  f.Write(game + "2026年12月/15号/093000.rp");
  f.Write(game + "2026年12月/16号/120000.rp");
  // A day without files and a month without days are listed all the same, since the listing goes
  // by folders and not by recordings.
  f.MakeFolders(f.Path(game + "2026年11月/3号"));
  f.MakeFolders(f.Path(game + "2026年10月"));
  f.MakeFolders(f.Path(game + ".hidden/1号"));
  // The second game folder tests the order. In UTF-8 bytes 录 (E5) would come before 比 (E6), yet
  // 比大小 is expected first below, so a plain sort of UTF-8 names would fail here.
  f.Write("save/player1/比大小/2026年12月/1号/x.rp");
  fs::create_directory_symlink("/tmp", platform::ResolvePath(f.Path("save/player1")) + "/link");

  EXPECT_EQ(ListUsers(f.Folder()), (std::vector<std::string>{"Third", "player1", "玩家二"}));
  EXPECT_EQ(UserSettingsPath(f.Folder(), "玩家二"), f.Folder() + "UserConfig/玩家二.ini");
  const BaseFolders bases = ReadBaseFolders(UserSettingsPath(f.Folder(), "player1"));
  EXPECT_EQ(bases.save, f.Path("save/player1"));
  EXPECT_EQ(bases.cut, f.Path("cut/player1"));
  EXPECT_EQ(ReadBaseFolders(UserSettingsPath(f.Folder(), "玩家二")).cut, "");
  EXPECT_EQ(ReadBaseFolders(UserSettingsPath(f.Folder(), "nobody")).save, "");

  // Plain folders only, in name order: no hidden name, no link.
  EXPECT_EQ(ListSubFolders(bases.save), (std::vector<std::string>{"比大小", "录像比大小"}));
  EXPECT_TRUE(ListSubFolders("").empty()) << "an empty base folder names no folder";
  const std::vector<MonthFolder> months = ListMonths(JoinPath(bases.save, "录像比大小"));
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].name, "2026年10月");
  EXPECT_TRUE(months[0].days.empty());
  EXPECT_EQ(months[1].name, "2026年11月");
  EXPECT_EQ(months[1].days, std::vector<std::string>{"3号"});
  EXPECT_EQ(months[2].path, f.Path(game + "2026年12月"));
  EXPECT_EQ(months[2].days, (std::vector<std::string>{"15号", "16号"}));
}

// The extension counts when it is all in small or all in capital letters, not mixed, and the name
// may hold only one dot: a.RP is a recording, a.Rp and a.b.rp are nothing. The rename test expects
// the same rule when x.b.rp is refused.
TEST(SaveFoldersTest, FileNamesTheGridShows) {
  struct Case {
    const char* name;
    SaveFileKind kind;
  } cases[] = {
      {"a.rp", SaveFileKind::kRecording},    {"a.RP", SaveFileKind::kRecording},
      {"录像.rp", SaveFileKind::kRecording}, {"a.Rp", SaveFileKind::kNone},
      {"a.b.rp", SaveFileKind::kNone},       {"rp", SaveFileKind::kNone},
      {"a.jpg", SaveFileKind::kPicture},     {"a.BMP", SaveFileKind::kPicture},
      {"a.png", SaveFileKind::kPicture},     {"a.Png", SaveFileKind::kNone},
      {"a.txt", SaveFileKind::kNone},        {"", SaveFileKind::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KindOfFileName(c.name), c.kind) << c.name;
  // Exactly one slash joins the parts, whether or not the folder ends in one. An empty folder adds
  // none, so the result stays relative instead of pointing at the root.
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
}

// A recording file the test centre writes as the lobby does, read through the game
// library; what it refuses stays unread past its end.
TEST(SaveRecordingTest, ReadsTheTestCentresRecordingAndTellsADamagedOne) {
  SaveFixture f;
  const std::string bytes = SaveFixture::RecordingBytes(kZelpoRecording);
  // The 36 bytes of data are the four recorded lines and the breaks between them: 6 + 11 + 6 + 10
  // characters and 3 line feeds. With a header of 3324 bytes this makes the 3360 that the
  // information panel's test expects.
  ASSERT_EQ(bytes.size(), lobby::game::kReplayHeaderSize + 36);
  f.Write("0930.rp", bytes);
  RecordingImage image;
  ASSERT_EQ(ReadRecordingFile(f.Path("0930.rp"), &image), RecordingRead::kOk);
  EXPECT_EQ(image.file.roomType, 2);
  EXPECT_EQ(image.file.seat, 1);
  EXPECT_EQ(image.file.version, "1.0.0.1");
  EXPECT_EQ(image.file.title, "录像比大小");
  EXPECT_EQ(image.file.gameKey, "zelpo");
  EXPECT_EQ(image.file.description, "录像比大小游戏录像文件");
  EXPECT_EQ(std::string(image.file.data.begin(), image.file.data.end()),
            "TURN 0\nPLAYED 0 12\nTURN 1\nPLAYED 1 3");
  // The data is a view into the image's own bytes, not a copy. It holds good only while `image`
  // lives and is not read into again, as the loop below does.
  EXPECT_EQ(static_cast<const void*>(image.file.data.data()),
            static_cast<const void*>(image.bytes.data() + lobby::game::kReplayHeaderSize));

  std::string versionWithoutEnd = bytes;
  // Fills the whole 64-byte version field, so no zero byte ends the text. The file's length stays
  // the same, which leaves the missing end as the only reason to refuse it.
  versionWithoutEnd.replace(2940, 64, std::string(64, 'x'));
  struct Case {
    const char* name;
    std::string contents;
    RecordingRead read;
  } cases[] = {
      {"header.rp", bytes.substr(0, lobby::game::kReplayHeaderSize), RecordingRead::kOk},
      {"short.rp", bytes.substr(0, lobby::game::kReplayHeaderSize - 1), RecordingRead::kDamaged},
      {"version.rp", versionWithoutEnd, RecordingRead::kDamaged},
  };
  // A header with no data behind it still reads as a recording, while one byte less is damaged:
  // 3324 bytes pass and 3323 do not.
  for (const Case& c : cases) {
    f.Write(c.name, c.contents);
    EXPECT_EQ(ReadRecordingFile(f.Path(c.name), &image), c.read) << c.name;
  }
  EXPECT_EQ(ReadRecordingFile(f.Path("missing.rp"), &image), RecordingRead::kUnreadable);
}

TEST(FileInfoTest, LinesForARecordingAScreenshotAndWhatChangesNothing) {
  SaveFixture f;
  const std::string day = "save/p/录像比大小/2026年12月/15号/";
  std::string image = SaveFixture::RecordingBytes(kZelpoRecording);
  f.Write(day + "093000.rp", image);
  image.replace(3068, 128, std::string(128, '\0'));  // no description
  f.Write(day + "100000.RP", image);
  f.Write(day + "截图.png", std::string(1234, 'p'));
  f.Write(day + "short.rp", image.substr(0, 1000));
  f.Write(day + "notes.txt", "abc");

  // One set of lines goes through all the calls below, so their order matters: what a call leaves
  // alone still holds the text of the call before it.
  FileInfoLines lines;
  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "093000.rp"), "录像比大小", lines));
  EXPECT_EQ(lines[0], "文件名: 093000.rp");
  // The label is 10 bytes long: four Chinese characters of two bytes each, the colon and the
  // space. In UTF-8 it would be 14, so a change of the strings' encoding breaks this cut.
  EXPECT_EQ(lines[1].substr(0, 10), "创建时间: ");
  EXPECT_EQ(lines[1].size(), 10u + 19u);  // YYYY-MM-DD hh:mm:ss
  EXPECT_EQ(lines[2], "大小: 3360字节");
  EXPECT_EQ(lines[3], "公司: GameCentre");
  EXPECT_EQ(lines[4], "版本: 1.0.0.1");
  EXPECT_EQ(lines[5], "游戏: 录像比大小");
  EXPECT_EQ(lines[6], "描叙: 录像比大小游戏录像文件");

  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "100000.RP"), "录像比大小", lines));
  EXPECT_EQ(lines[6], "描叙: ") << "an empty description";

  // A screenshot names the current game folder twice.
  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "截图.png"), "比大小", lines));
  EXPECT_EQ(lines[0], "文件名: 截图.png");
  EXPECT_EQ(lines[2], "大小: 1234字节");
  EXPECT_EQ(lines[4], "版本: 1.0.0.1");
  EXPECT_EQ(lines[5], "游戏: 比大小");
  EXPECT_EQ(lines[6], "描叙: 比大小游戏截图");

  // Another extension keeps lines 5 to 7; a damaged recording says so.
  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "notes.txt"), "x", lines));
  EXPECT_EQ(lines[0], "文件名: notes.txt");
  // Passing "x" as the game shows that the line is kept: a newly written one would name x instead
  // of 比大小.
  EXPECT_EQ(lines[6], "描叙: 比大小游戏截图");
  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "short.rp"), "x", lines));
  EXPECT_EQ(lines[4], "版本: ");
  EXPECT_EQ(lines[6], kDamagedRecording);

  // A file gone since the listing: its name, nothing else to tell, lines 5 to 7 kept.
  ASSERT_TRUE(UpdateFileInfo(f.Path(day + "gone.rp"), "x", lines));
  EXPECT_EQ(lines[0], "文件名: gone.rp");
  EXPECT_EQ(lines[1], "创建时间: ");
  EXPECT_EQ(lines[2], "大小: ");
  EXPECT_EQ(lines[6], kDamagedRecording);

  // Five names or fewer (a base folder at the root): nothing changes.
  const FileInfoLines kept = lines;
  EXPECT_FALSE(UpdateFileInfo("/game/2026年12月/15号/a.rp", "x", lines));
  EXPECT_EQ(lines, kept);
}

// Sets up the two base folders of one user, save and cut, beside a folder that belongs to neither.
// A linked folder and a linked file lead from the save folder to that outside one, so a command
// can be tried through a link as well as by the direct path.
class SaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roots_ = {f_.Path("save/p"), f_.Path("cut/p")};
    f_.Write(kDay + "093000.rp", "recording");
    f_.Write(kDay + "101500.rp", "other");
    f_.Write("cut/p/游戏/2026年12月/15号/截图.jpg", "picture");
    f_.Write("elsewhere/secret.rp", "not ours");
    f_.MakeFolders(f_.Path("save/p/游戏/2026年12月/16号"));
    link_ = platform::ResolvePath(f_.Path("save/p/游戏/2026年12月")) + "/链接";
    fs::create_directory_symlink(platform::ResolvePath(f_.Path("elsewhere")), link_);
    fs::create_symlink(platform::ResolvePath(f_.Path("elsewhere/secret.rp")),
                       platform::ResolvePath(f_.Path(kDay)) + "/link.rp");
  }
  std::string Day(const std::string& name) { return f_.Path(kDay + name); }
  std::string Read(const std::string& path) {
    std::string text;
    platform::ReadWholeFile(path, &text);
    return text;
  }
  const std::string kDay = "save/p/游戏/2026年12月/15号/";
  SaveFixture f_;
  SaveRoots roots_;
  std::string link_;
};

// A path is refused for how it gets to a file, not just for where it ends: Day("../15号/093000.rp")
// names the same file as the first case, yet it does not count as managed.
TEST_F(SaveFilesTest, OnlyPlainFilesBelowTheUsersFoldersAreManaged) {
  struct Case {
    std::string path;
    bool managed;
  } cases[] = {
      {Day("093000.rp"), true},
      {f_.Path("cut/p/游戏/2026年12月/15号/截图.jpg"), true},
      {f_.Path("save/p/游戏/2026年12月/链接/secret.rp"), false},  // through a linked folder
      {Day("link.rp"), false},                                    // a link itself
      {Day("../15号/093000.rp"), false},
      {Day("missing.rp"), false},
      {f_.Path("save/p/游戏/2026年12月/16号"), false},  // a folder
      {f_.Path("elsewhere/secret.rp"), false},
      {f_.Path("save/pp/x.rp"), false},  // a sibling whose name starts like the root
      {f_.Path("save/p"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsManagedFile(roots_, c.path), c.managed) << c.path;
  EXPECT_FALSE(IsManagedFile({}, Day("093000.rp"))) << "no roots, nothing managed";
  EXPECT_TRUE(IsManagedFile({f_.Path("save/p/"), ""}, Day("093000.rp")));
}

TEST_F(SaveFilesTest, RenameRefusesOtherNamesAndNeverReplaces) {
  // The one rename that succeeds has to stay last. It moves 093000.rp away, and a refusal after it
  // would come from the missing file instead of the name.
  struct Case {
    std::string path;
    std::string name;
    bool done;
  } cases[] = {
      {Day("093000.rp"), "../x.rp", false},   {Day("093000.rp"), "a/b.rp", false},
      {Day("093000.rp"), ".rp", false},        // hidden from every listing
      {Day("093000.rp"), "x.b.rp", false},     // a name the grid does not show
      {Day("093000.rp"), "x.jpg", false},      // a recording stays a recording
      {Day("093000.rp"), "101500.rp", false},  // exists
      {Day("093000.rp"), "101500.RP", false},  // exists, whatever the case
      {Day("link.rp"), "x.rp", false},        {f_.Path("elsewhere/secret.rp"), "x.rp", false},
      {Day("093000.rp"), "一局.rp", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenameSaveFile(roots_, c.path, c.name), c.done) << c.path << " -> " << c.name;
  EXPECT_EQ(Read(Day("一局.rp")), "recording");
  EXPECT_EQ(Read(Day("101500.rp")), "other");
  EXPECT_FALSE(platform::PathExists(Day("093000.rp")));
  EXPECT_EQ(Read(f_.Path("elsewhere/secret.rp")), "not ours");
}

TEST_F(SaveFilesTest, CopyToTheDesktopAndDelete) {
  const std::string home = f_.Path("home");
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may overwrite the text that getenv returned; oldHome is used afterwards
  // only to see whether HOME was set.
  const std::string saved = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  // The desktop folder can also be named in the user's XDG settings, so that lookup is led into
  // the fixture too; otherwise the copy could land on the real desktop.
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  f_.MakeFolders(home);
  // No desktop yet: it is made, then the file lands in it; a second copy replaces the first.
  EXPECT_TRUE(CopySaveFileToDesktop(roots_, Day("093000.rp")));
  EXPECT_EQ(Read(home + "/Desktop/093000.rp"), "recording");
  f_.Write("home/Desktop/093000.rp", "older");
  EXPECT_TRUE(CopySaveFileToDesktop(roots_, Day("093000.rp")));
  EXPECT_EQ(Read(home + "/Desktop/093000.rp"), "recording");
  // A link on the desktop is not written through.
  fs::create_symlink(platform::ResolvePath(f_.Path("elsewhere/secret.rp")),
                     platform::ResolvePath(home + "/Desktop") + "/101500.rp");
  EXPECT_FALSE(CopySaveFileToDesktop(roots_, Day("101500.rp")));
  EXPECT_EQ(Read(f_.Path("elsewhere/secret.rp")), "not ours");
  EXPECT_FALSE(CopySaveFileToDesktop(roots_, f_.Path("elsewhere/secret.rp")));
  // The checks above are EXPECT, which go on after a failure, so this point is still reached and
  // HOME does not keep the fixture's path for later tests. An ASSERT up there would return too
  // early.
  if (oldHome)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");

  EXPECT_FALSE(DeleteSaveFile(roots_, Day("link.rp")));
  EXPECT_TRUE(platform::PathExists(Day("link.rp")));
  EXPECT_FALSE(DeleteSaveFile(roots_, f_.Path("elsewhere/secret.rp")));
  EXPECT_TRUE(DeleteSaveFile(roots_, Day("093000.rp")));
  EXPECT_FALSE(platform::PathExists(Day("093000.rp")));
  // A file that is already gone counts as a failure, not as done.
  EXPECT_FALSE(DeleteSaveFile(roots_, Day("093000.rp")));
}

TEST_F(SaveFilesTest, DescriptionOnlyForAManagedRecording) {
  // A full recording stands behind all three names, so the refusals below come from the kind of
  // file or its place and not from damaged contents. The first write also replaces the short text
  // from SetUp, which is no recording.
  const std::string image = SaveFixture::RecordingBytes(kZelpoRecording);
  f_.Write(kDay + "093000.rp", image);
  f_.Write("cut/p/游戏/2026年12月/15号/截图.jpg", image);
  f_.Write("elsewhere/secret.rp", image);
  EXPECT_TRUE(WriteSaveDescription(roots_, Day("093000.rp"), "新的描叙"));
  EXPECT_EQ(DescriptionOf(Day("093000.rp")), "新的描叙");
  EXPECT_FALSE(WriteSaveDescription(roots_, f_.Path("cut/p/游戏/2026年12月/15号/截图.jpg"), "x"));
  EXPECT_FALSE(WriteSaveDescription(roots_, f_.Path("save/p/游戏/2026年12月/链接/secret.rp"), "x"));
  EXPECT_EQ(Read(f_.Path("elsewhere/secret.rp")), image);
}

}  // namespace
}  // namespace stowkeep_test
