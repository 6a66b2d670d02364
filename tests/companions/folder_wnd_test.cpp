// The save manager's file grid in a day folder of its own: which files it shows and where,
// clicks and the context menu, rename and description through the box, delete after the
// question, copies to the desktop, and the JPEG and PNG previews under the test clock.
#include <cstdlib>

#include <gtest/gtest.h>

#include "companions/file_info.h"
#include "companions/folder_wnd.h"
#include "companions/recording_file.h"
#include "companions/stowkeep_messages.h"
#include "platform/clock.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "tests/companions/stowkeep_test_support.h"

namespace stowkeep_test {
namespace {

using namespace companions;
namespace Input = platform::Input;

constexpr char kDay[] = "save/p/录像比大小/2026年12月/15号";

class FolderWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetScreen({1280, 1024}, {0, 0, 1280, 984});
    Input::Reset();
    owner_.Make({100, 100, 1125, 843});
    owner_.Activate();
    ASSERT_TRUE(grid_.Create(&owner_, 1003));
    grid_.Init(f_.Folder() + "otherres/", platform::MakeRgb(84, 133, 170), 0, "宋体,12,0");
    grid_.Move({268, 34, 1022, 736});
    grid_.Show(platform::ShowMode::kShowNoActivate);
    grid_.SetRoots({f_.Path("save/p"), f_.Path("cut/p")});
  }
  void TearDown() override { Pump(); }
  void Pump() { platform::MessageQueue::Current().PumpPending(); }
  std::string Day(const std::string& name) const { return f_.Path(std::string(kDay) + "/" + name); }
  void WriteDay(const std::string& name, const std::string& contents = "x") {
    f_.Write(std::string(kDay) + "/" + name, contents);
  }
  void Load() {
    grid_.LoadFolder(f_.Path(kDay));
    Pump();
  }
  // The screen point in the middle of cell `index` (as laid out now).
  platform::Point Cell(int index) {
    const platform::Rect& r = grid_.Items().at(index).rect;
    return grid_.ClientToScreen(
        platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2 - grid_.ScrollOffset()});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [index, item] : grid_.Items())
      names.push_back(item.fileName);
    return names;
  }
  // Replaces the box's text as the player would and commits it with Enter.
  void TypeIntoBox(const std::string& text) {
    grid_.Box().Edit().InnerEdit()->SelectAll();
    Input::KeyDown(platform::kKeyBack);
    Input::Char(text);
    Input::KeyDown(platform::kKeyEnter);
    Pump();
  }

  SaveFixture f_;
  FakePrompts prompts_;
  RecordingOwner<FileItem> owner_{WM_FOLDER_ITEM};
  CFolderWnd grid_{prompts_};
};

TEST_F(FolderWndTest, ShowsRecordingsAndPicturesInCellsOfTheHighlightsSize) {
  for (const char* name : {"a.RP", "a.Rp", "a.b.rp", "a.rp", "notes.txt", "rp", "x.jpg", "y.png"})
    f_.WriteExact(kDay, name);
  Load();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.RP", "a.rp", "x.jpg", "y.png"}));
  EXPECT_EQ(grid_.Items().at(0).kind, FileItem::kRecording);
  EXPECT_EQ(grid_.Items().at(2).kind, FileItem::kPicture);
  // filebkg.png is 100 x 90: cells of 120 x 130, six to a row in 754 - 14 pixels.
  EXPECT_EQ(grid_.CellSize(), (platform::Size{120, 130}));
  EXPECT_EQ(grid_.Columns(), 6);
  EXPECT_EQ(grid_.Items().at(3).rect, (platform::Rect{360, 0, 480, 130}));
  EXPECT_EQ(grid_.CurrentFolder(), f_.Path(kDay));

  // Narrower than a cell and the bar's strip: no column, nothing to hit.
  grid_.Move({268, 34, 268 + 133, 736});
  Pump();
  EXPECT_EQ(grid_.Columns(), 0);
  Input::Click(grid_.ClientToScreen(platform::Point{10, 10}));
  Pump();
  EXPECT_TRUE(owner_.messages.empty());
  EXPECT_EQ(grid_.SelectedIndex(), -1);
}

TEST_F(FolderWndTest, ClicksSelectTellTheOwnerAndOpenTheMenuOfTheKind) {
  WriteDay("0930.rp");
  WriteDay("1000.rp");
  WriteDay("截图.jpg");
  Load();
  Input::Click(Cell(1));
  Input::Click(Cell(1));  // already selected: nothing new
  Pump();
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].w, platform::WParam(kItemClick));
  EXPECT_EQ(owner_.messages[0].item.fileName, "1000.rp");
  EXPECT_TRUE(grid_.HasFocus());

  // A right click on another cell selects it, says so, then shows the pictures' menu there.
  Input::Click(Cell(2), platform::MouseButton::kRight);
  Pump();
  ASSERT_EQ(owner_.messages.size(), 2u);
  EXPECT_EQ(owner_.messages[1].w, platform::WParam(kItemRightClick));
  EXPECT_EQ(grid_.SelectedIndex(), 2);
  ASSERT_EQ(prompts_.menus.size(), 1u);
  std::vector<std::string> texts;
  for (const MenuEntry& e : prompts_.menus[0].entries)
    texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"打开", "重命名", "复制到桌面", "删除"}));
  EXPECT_EQ(prompts_.menus[0].at, Cell(2));
  EXPECT_FALSE(prompts_.menus[0].alignRight);
  // On a selected recording: no new notice, the recordings' menu; nothing beside the cells.
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Input::Click(grid_.ClientToScreen(platform::Point{700, 600}), platform::MouseButton::kRight);
  Pump();
  EXPECT_EQ(owner_.messages.size(), 3u);
  ASSERT_EQ(prompts_.menus.size(), 3u);
  EXPECT_EQ(prompts_.menus[2].entries.size(), 5u);
  EXPECT_EQ(prompts_.menus[2].entries[1].text, "修改描叙");

  // A double click opens; so does the menu's "打开".
  Input::DoubleClick(platform::MouseButton::kLeft, Cell(1));
  Input::ButtonUp(platform::MouseButton::kLeft, Cell(1));
  prompts_.choices = {kCmdRecordingOpen};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  std::vector<std::pair<int, std::string>> opened;
  for (const auto& m : owner_.messages)
    if (m.w == kItemOpen)
      opened.emplace_back(m.item.index, m.item.fileName);
  EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{1, "1000.rp"}, {0, "0930.rp"}}));
}

TEST_F(FolderWndTest, RenameThroughTheBoxKeepsTheExtensionAndTheCell) {
  WriteDay("0930.rp", "first");
  WriteDay("1015.rp", "second");
  WriteDay("截图.png", "picture");
  Load();
  prompts_.choices = {kCmdRecordingRename};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  ASSERT_TRUE(grid_.Box().IsShown());
  EXPECT_EQ(grid_.Box().GetMode(), CModifyDlg::kRename);
  EXPECT_EQ(grid_.Box().Edit().GetText(), "0930");
  EXPECT_EQ(grid_.RenameIndex(), 0);
  // Over the cell's name line.
  const platform::Rect grid = grid_.WindowRect();
  EXPECT_EQ(grid_.Box().WindowRect().TopLeft(), (platform::Point{grid.left + 5, grid.top + 102}));
  EXPECT_TRUE(grid_.Box().Edit().InnerEdit()->HasFocus());

  TypeIntoBox("1000");
  EXPECT_FALSE(grid_.Box().IsShown());
  EXPECT_EQ(grid_.RenameIndex(), -1);
  std::string text;
  EXPECT_TRUE(platform::ReadWholeFile(Day("1000.rp"), &text));
  EXPECT_EQ(text, "first");
  EXPECT_FALSE(platform::PathExists(Day("0930.rp")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1000.rp", "1015.rp", "截图.png"}))
      << "the cell keeps its place";
  ASSERT_FALSE(owner_.messages.empty());
  EXPECT_EQ(owner_.messages.back().w, platform::WParam(kItemClick));
  EXPECT_EQ(owner_.messages.back().item.fileName, "1000.rp");

  // Onto an existing name, or with a separator: refused, nothing replaced.
  for (const char* name : {"1015", "a/b", ""}) {
    prompts_.choices = {kCmdRecordingRename};
    Input::Click(Cell(0), platform::MouseButton::kRight);
    Pump();
    TypeIntoBox(name);
  }
  EXPECT_EQ(prompts_.messages, std::vector<std::string>(3, kRenameFailed));
  EXPECT_TRUE(platform::ReadWholeFile(Day("1015.rp"), &text));
  EXPECT_EQ(text, "second");
  EXPECT_EQ(Names()[0], "1000.rp");

  // Escape leaves the name as it was.
  prompts_.choices = {kCmdPictureRename};
  Input::Click(Cell(2), platform::MouseButton::kRight);
  Pump();
  EXPECT_EQ(grid_.Box().Edit().GetText(), "截图");
  Input::Char("x");
  Input::KeyDown(platform::kKeyEscape);
  Pump();
  EXPECT_FALSE(grid_.Box().IsShown());
  EXPECT_EQ(grid_.RenameIndex(), -1);
  EXPECT_TRUE(platform::PathExists(Day("截图.png")));
  EXPECT_EQ(prompts_.messages.size(), 3u);
}

TEST_F(FolderWndTest, ADescriptionIsWrittenWhenTheBoxLosesTheFocus) {
  WriteDay("0930.rp", SaveFixture::RecordingBytes(kZelpoRecording));
  WriteDay("short.rp", "too short for a header");
  Load();
  prompts_.choices = {kCmdRecordingDescription};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  ASSERT_TRUE(grid_.Box().IsShown());
  EXPECT_EQ(grid_.Box().GetMode(), CModifyDlg::kDescription);
  EXPECT_EQ(grid_.Box().Edit().GetText(), "录像比大小游戏录像文件");
  grid_.Box().Edit().InnerEdit()->SelectAll();
  Input::Char("和高手的一局");
  const size_t before = owner_.messages.size();
  // A click elsewhere: the box commits as its edit loses the focus.
  Input::Click(owner_.ClientToScreen(platform::Point{20, 300}));
  Pump();
  EXPECT_FALSE(grid_.Box().IsShown());
  RecordingImage image;
  ASSERT_EQ(ReadRecordingFile(Day("0930.rp"), &image), RecordingRead::kOk);
  EXPECT_EQ(image.file.description, "和高手的一局");
  ASSERT_EQ(owner_.messages.size(), before + 1);
  EXPECT_EQ(owner_.messages.back().w, platform::WParam(kItemClick));

  // A recording too short for its header is refused with a message, and left alone.
  prompts_.choices = {kCmdRecordingDescription};
  Input::Click(Cell(1), platform::MouseButton::kRight);
  Pump();
  EXPECT_FALSE(grid_.Box().IsShown());
  EXPECT_EQ(prompts_.messages, std::vector<std::string>{kDamagedRecording});
}

// A click on another cell while the box is up selects that cell before the box loses its
// focus; the box's text still goes to the file it was opened for.
TEST_F(FolderWndTest, TheBoxCommitsToItsOwnFileWhenAnotherCellIsClicked) {
  const std::string recording = SaveFixture::RecordingBytes(kZelpoRecording);
  WriteDay("0930.rp", recording);
  WriteDay("1015.rp", recording);
  Load();

  prompts_.choices = {kCmdRecordingRename};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  ASSERT_TRUE(grid_.Box().IsShown());
  grid_.Box().Edit().InnerEdit()->SelectAll();
  Input::KeyDown(platform::kKeyBack);
  Input::Char("1000");
  Input::Click(Cell(1));
  Pump();
  EXPECT_FALSE(grid_.Box().IsShown());
  EXPECT_TRUE(platform::PathExists(Day("1000.rp")));
  EXPECT_FALSE(platform::PathExists(Day("0930.rp")));
  EXPECT_TRUE(platform::PathExists(Day("1015.rp"))) << "the clicked file keeps its name";
  EXPECT_EQ(Names(), (std::vector<std::string>{"1000.rp", "1015.rp"}));
  EXPECT_TRUE(prompts_.messages.empty());

  prompts_.choices = {kCmdRecordingDescription};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  ASSERT_TRUE(grid_.Box().IsShown());
  grid_.Box().Edit().InnerEdit()->SelectAll();
  Input::Char("和高手的一局");
  Input::Click(Cell(1));
  Pump();
  EXPECT_FALSE(grid_.Box().IsShown());
  RecordingImage first, second;
  ASSERT_EQ(ReadRecordingFile(Day("1000.rp"), &first), RecordingRead::kOk);
  ASSERT_EQ(ReadRecordingFile(Day("1015.rp"), &second), RecordingRead::kOk);
  EXPECT_EQ(first.file.description, "和高手的一局");
  EXPECT_EQ(second.file.description, "录像比大小游戏录像文件") << "the clicked file is untouched";
}

TEST_F(FolderWndTest, DeleteAsksFirstAndShowsTheFolderAgain) {
  WriteDay("0930.rp");
  WriteDay("1000.rp");
  Load();
  prompts_.choices = {kCmdRecordingDelete, kCmdRecordingDelete};
  prompts_.answers = {false, true};
  Input::Click(Cell(1), platform::MouseButton::kRight);
  Pump();
  EXPECT_TRUE(platform::PathExists(Day("1000.rp"))) << "the player said No";
  EXPECT_EQ(grid_.SelectedIndex(), 1);
  Input::Click(Cell(1), platform::MouseButton::kRight);
  Pump();
  EXPECT_EQ(prompts_.questions, std::vector<std::string>(2, kDeleteQuestion));
  EXPECT_FALSE(platform::PathExists(Day("1000.rp")));
  EXPECT_EQ(Names(), std::vector<std::string>{"0930.rp"});
  EXPECT_EQ(grid_.SelectedIndex(), -1);
}

TEST_F(FolderWndTest, CopyToTheDesktopSaysHowItWent) {
  WriteDay("0930.rp", "recording");
  Load();
  const char* oldHome = std::getenv("HOME");
  const std::string saved = oldHome ? oldHome : "";
  setenv("HOME", f_.Path("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", f_.Path("home/.config").c_str(), 1);
  f_.MakeFolders(f_.Path("home"));
  prompts_.choices = {kCmdRecordingCopy};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  std::string text;
  EXPECT_TRUE(platform::ReadWholeFile(f_.Path("home/Desktop/0930.rp"), &text));
  EXPECT_EQ(text, "recording");
  // A folder in the file's place on the desktop: the copy fails and says so.
  ASSERT_TRUE(platform::RemoveFile(f_.Path("home/Desktop/0930.rp")));
  f_.MakeFolders(f_.Path("home/Desktop/0930.rp"));
  prompts_.choices = {kCmdRecordingCopy};
  Input::Click(Cell(0), platform::MouseButton::kRight);
  Pump();
  EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kCopyDone, kCopyFailed}));
  if (oldHome)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
}

// The preview: the picture of the hovered cell, below it, above it near the bottom edge and
// right-aligned with it near the right edge; a file that does not load shows an empty pane.
TEST_F(FolderWndTest, PreviewsJpegAndPngBesideTheHoveredCell) {
  platform::ScopedManualClock clock;
  platform::Surface jpeg(64, 48), png(40, 30);
  jpeg.Fill(0xFF2080C0);
  png.Fill(0x80C02010);
  for (int i = 0; i < 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.rp", i);
    WriteDay(name);
  }
  ASSERT_TRUE(platform::RemoveFile(Day("00.rp")) && platform::RemoveFile(Day("05.rp")) &&
              platform::RemoveFile(Day("24.rp")) && platform::RemoveFile(Day("25.rp")));
  f_.MakeFolders(f_.Path(kDay));
  ASSERT_TRUE(platform::WriteJpegFile(platform::ResolvePath(f_.Path(kDay)) + "/00.jpg", jpeg));
  ASSERT_TRUE(platform::WritePngFile(platform::ResolvePath(f_.Path(kDay)) + "/05.png", png));
  ASSERT_TRUE(platform::WriteJpegFile(platform::ResolvePath(f_.Path(kDay)) + "/24.jpg", jpeg));
  WriteDay("25.png", "not a picture");
  Load();
  ASSERT_EQ(grid_.Items().at(5).fileName, "05.png");
  struct Case {
    int index;
    platform::Size picture;
    platform::Rect pane;  // grid client coordinates
  } cases[] = {
      {0, {64, 48}, platform::Rect::FromXYWH(0, 130, 256, 184)},          // below
      {5, {40, 30}, platform::Rect::FromXYWH(720 - 256, 130, 256, 184)},  // right-aligned
      {24, {64, 48}, platform::Rect::FromXYWH(0, 520 - 184, 256, 184)},   // above
      {25, {0, 0}, platform::Rect::FromXYWH(120, 520 - 184, 256, 184)},   // nothing to show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Input::MouseMove(Cell(c.index));
    Pump();
    EXPECT_EQ(grid_.HoverIndex(), c.index);
    EXPECT_FALSE(grid_.Preview().IsShown()) << "only after the mouse rested";
    clock->Advance(CFolderWnd::kPreviewDelayMs + 10);
    Pump();
    ASSERT_TRUE(grid_.Preview().IsShown());
    EXPECT_EQ(grid_.Preview().RectInParent(), c.pane);
    const Utility::Picture* shown = grid_.Preview().Picture();
    const platform::Size size =
        shown ? platform::Size{shown->Width(), shown->Height()} : platform::Size{};
    EXPECT_EQ(size, c.picture);
  }
  // A recording shows none; leaving the grid hides it.
  Input::MouseMove(Cell(1));
  Pump();
  EXPECT_FALSE(grid_.Preview().IsShown());
  Input::MouseMove(Cell(0));
  clock->Advance(CFolderWnd::kPreviewDelayMs + 10);
  Pump();
  EXPECT_TRUE(grid_.Preview().IsShown());
  Input::MouseMove({5, 5});
  Pump();
  EXPECT_FALSE(grid_.Preview().IsShown());
  EXPECT_EQ(grid_.HoverIndex(), -1);
}

}  // namespace
}  // namespace stowkeep_test
