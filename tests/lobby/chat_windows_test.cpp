// The emoticon picker (which cells react, what a click sends, the skin colours) and the horn
// dialog (bytes left, line breaks, sending with and without a horn, closing keeps the text).
#include <gtest/gtest.h>

#include <fstream>

#include "lobby/chat/speaker_dlg.h"
#include "lobby/room/face_dlg.h"
#include "platform/gfx/gif_animation.h"
#include "platform/ui/clipboard.h"
#include "tests/controls/controls_test_support.h"

namespace lobby {
namespace {

using controls::testing::RecordingOwner;
using controls::testing::UiFixture;
namespace Input = platform::Input;

platform::Point CentreOf(const platform::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class FaceDlgTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::create_directories(dir.Path("gif"));
    platform::GifFrame frame{platform::Surface(20, 20), 100};
    frame.pixels.Fill(platform::Argb(255, 255, 0, 0));
    ASSERT_TRUE(platform::WriteGifFile(dir.Path("gif/0.gif"), {frame}));
    ASSERT_TRUE(platform::WriteGifFile(dir.Path("gif/2.gif"), {frame}));
    owner.Make({0, 0, 800, 600});
  }
  void WriteConfig(const std::string& text) {
    std::ofstream(dir.Path("gif/config.ini"), std::ios::binary) << text;
  }
  RecordingOwner owner;
};

TEST_F(FaceDlgTest, OnlyTheFirstFacesCountReacts) {
  const struct {
    const char* name;
    const char* config;
    std::vector<int> loaded;
    std::vector<int> reacting;  // of cells 0-4
  } cases[] = {
      {"three faces",
       "[config]\nnum=3\nkey0=[:0],0.gif\nkey1=[:1],0.gif\nkey2=[:2],2.gif\n",
       {0, 1, 2},
       {0, 1, 2}},
      {"line 1 missing", "[config]\nnum=3\nkey0=[:0],0.gif\nkey2=[:2],2.gif\n", {0, 2}, {0, 1}},
      {"no list", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.config);
    CFaceDlg picker;
    ASSERT_TRUE(picker.Create(&owner));
    picker.Init(dir.Folder(), kFaceColorsBlue);
    std::vector<int> loaded, reacting;
    for (const auto& [index, face] : picker.Faces())
      loaded.push_back(index);
    EXPECT_EQ(loaded, c.loaded);
    ASSERT_EQ(picker.Cells().size(), 40u);
    for (int i = 0; i < 5; ++i)
      if (picker.HitTest(CentreOf(picker.Cells()[size_t(i)])) == i)
        reacting.push_back(i);
    EXPECT_EQ(reacting, c.reacting);
    EXPECT_FALSE(picker.IsVisible());
  }
}

// A GIF made byte by byte: a screen of the given size with two colours and `frames` images
// of one red pixel each. A tiny file with a big canvas.
std::string TinyFramesOnABigScreen(int side, int frames) {
  std::string g = "GIF89a";
  g += {char(side & 0xFF), char(side >> 8), char(side & 0xFF), char(side >> 8)};
  g += std::string("\x80\x00\x00", 3) + std::string("\x00\x00\x00\xFF\x00\x00", 6);
  for (int i = 0; i < frames; ++i)
    g += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10) +
         std::string("\x02\x02\x4C\x01\x00", 5);
  return g + ";";
}

// Each face is decoded at its cell's size: a list naming one small file whose screen is
// 4096 x 4096 over and over took over a gigabyte; faces past the last cell are not read.
TEST_F(FaceDlgTest, FacesAreDecodedAtTheirCellsSize) {
  std::ofstream(dir.Path("gif/big.gif"), std::ios::binary) << TinyFramesOnABigScreen(4096, 20);
  std::string config = "[config]\nnum=60\n";
  for (int i = 0; i < 60; ++i)
    config += "key" + std::to_string(i) + "=[:" + std::to_string(i) + "],big.gif\n";
  WriteConfig(config);
  CFaceDlg picker;
  ASSERT_TRUE(picker.Create(&owner));
  picker.Init(dir.Folder(), kFaceColorsBlue);
  ASSERT_EQ(picker.Faces().size(), 60u);
  for (const auto& [index, face] : picker.Faces()) {
    SCOPED_TRACE(index);
    if (index < 40) {
      EXPECT_EQ(face.picture.Width(), CFaceDlg::kCell);
      EXPECT_EQ(face.picture.Height(), CFaceDlg::kCell);
    } else {
      EXPECT_TRUE(face.picture.IsEmpty());
    }
  }
}

TEST_F(FaceDlgTest, ClickSendsTheFaceAndClosesAndSkinsChangeColours) {
  WriteConfig("[config]\nnum=3\nkey0=[:0],0.gif\nkey1=[:1],0.gif\nkey2=[:2],2.gif\n");
  CFaceDlg picker;
  ASSERT_TRUE(picker.Create(&owner));
  picker.Init(dir.Folder(), kFaceColorsBlue);
  EXPECT_EQ(picker.Cells()[9], platform::Rect(45, 45, 75, 75));  // row 1, column 1
  // Faces are drawn centred in their cells.
  EXPECT_EQ(picker.Cached().PixelAt(30, 30) | 0xFF000000u, platform::Argb(255, 255, 0, 0));
  const struct {
    platform::Point at;  // client
    std::vector<platform::WParam> sent;
  } clicks[] = {{{75, 30}, {2}}, {{3, 90}, {}}, {{30 + 90, 30}, {}}};
  for (const auto& c : clicks) {
    owner.messages.clear();
    picker.Show(platform::ShowMode::kShow);
    Pump();
    Input::MouseMove(picker.ClientToScreen(c.at));
    Input::Click(picker.ClientToScreen(c.at));
    Pump();
    std::vector<platform::WParam> sent;
    for (const auto& m : owner.Of(WM_FACE_SELECT))
      sent.push_back(m.w);
    EXPECT_EQ(sent, c.sent);
    EXPECT_FALSE(picker.IsVisible());
  }
  auto fill = [&] {
    const uint32_t p = picker.Cached().PixelAt(8, 90);
    return platform::MakeRgb(platform::RedOfArgb(p), platform::GreenOfArgb(p),
                             platform::BlueOfArgb(p));
  };
  EXPECT_EQ(fill(), kFaceColorsBlue.fill);
  picker.ReloadSkin(dir.Folder(), kFaceColorsRed);
  EXPECT_EQ(fill(), kFaceColorsRed.fill);
  EXPECT_EQ(picker.Faces().size(), 3u);
}

class Host : public ISpeakerHost {
 public:
  int32_t horns = 1;
  std::vector<std::string> calls;
  bool RedSkin() override { return false; }
  bool HasBag() override { return true; }
  int32_t PropCount(int32_t id) override { return id == kSmallHornProp ? horns : 0; }
  void RequestChatMsg(int32_t room, int32_t kind, const std::string& text) override {
    calls.push_back("chat " + std::to_string(room) + " " + std::to_string(kind) + " " + text);
  }
  void ShowMsgBox(int32_t kind, int32_t, int32_t face, int32_t buttons,
                  const std::string& text) override {
    calls.push_back("box " + std::to_string(kind) + " " + std::to_string(face) + " " +
                    std::to_string(buttons) + " " + text);
  }
};

class SpeakerDlgTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    owner.Make({0, 0, 800, 600});
    ASSERT_TRUE(dlg.Init(std::string(TEST_BINARY_DIR) + "/bin/resource/speaker/"));
    dlg.ShowWithCount(kHornChatKind, 5, 3);
    dlg.Edit().SetFocus();
    Pump();
  }
  RecordingOwner owner;
  Host host;
  CSpeakerDlg dlg{&owner, &host};
};

TEST_F(SpeakerDlgTest, BytesLeftCountDoubleBytesAndLineBreaksAsTwo) {
  EXPECT_EQ(dlg.CountCaption().text, "3");
  EXPECT_EQ(dlg.GetSize(), (platform::Size{360, 290}));
  const struct {
    const char* typed;
    bool enter;
    const char* left;
  } cases[] = {
      {"abc", false, "122"},
      {"中文", false, "118"},
      {"", true, "116"},  // one after the other; \r\n
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    if (*c.typed)
      Input::Char(c.typed);
    if (c.enter)
      Input::KeyDown(platform::kKeyEnter);
    Pump();
    EXPECT_EQ(dlg.LeftCaption().text, c.left);
  }
  EXPECT_EQ(dlg.MessageText(), "abc中文\r\n");
  dlg.Edit().SetText("");
  Input::Char(std::string(130, 'x'));
  Pump();
  EXPECT_EQ(dlg.LeftCaption().text, "0");
  EXPECT_EQ(dlg.MessageText().size(), CSpeakerDlg::kMaxBytes);
}

// Pasted lines: each break counts as the CR LF it is sent as, so the field takes no more than
// is sent and the last line it shows goes out whole.
TEST_F(SpeakerDlgTest, PastedLinesAreSentAsTheFieldHoldsThem) {
  std::string pasted;
  for (int line = 1; line <= 50; ++line)
    pasted += "第" + std::to_string(line) + "行abc中文\n";
  platform::SetClipboardText(pasted);
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown('V');
  Input::SetModifiers(0);
  Pump();
  // Eight lines of 12 bytes and their breaks, then the ninth without its break (1 byte left).
  std::string held, sent;
  for (int line = 1; line <= 9; ++line) {
    const std::string text = "第" + std::to_string(line) + "行abc中文";
    held += text + (line < 9 ? "\n" : "");
    sent += text + (line < 9 ? "\r\n" : "");
  }
  EXPECT_EQ(dlg.Edit().GetText(), held);
  EXPECT_EQ(dlg.MessageText(), sent);
  EXPECT_EQ(dlg.LeftCaption().text, std::to_string(CSpeakerDlg::kMaxBytes - sent.size()));
  // Room for one byte: a typed break does not fit, a letter does.
  Input::KeyDown(platform::kKeyEnter);
  Input::Char("x");
  Pump();
  sent += "x";
  EXPECT_EQ(dlg.MessageText(), sent);
  EXPECT_EQ(dlg.LeftCaption().text, "0");
  dlg.OnBtnClick(kSpeakerBtnSend);
  EXPECT_EQ(host.calls, std::vector<std::string>{"chat 5 4 " + sent});
}

TEST_F(SpeakerDlgTest, SendingWithAndWithoutAHorn) {
  const struct {
    const char* name;
    int32_t horns;
    const char* typed;
    std::vector<std::string> calls;
  } cases[] = {
      {"sent", 1, "大家好[:3]", {"chat 5 4 大家好[:3]"}},
      {"no horn", 0, "hi", {"box 17 0 136 您的小喇叭不足，快去购买吧"}},
      {"empty", 1, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.calls.clear();
    host.horns = c.horns;
    dlg.ShowWithCount(kHornChatKind, 5, c.horns);
    dlg.Edit().SetText(c.typed);
    dlg.OnBtnClick(kSpeakerBtnSend);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_FALSE(dlg.IsVisible());
    EXPECT_EQ(dlg.Edit().GetText(), "");
    EXPECT_EQ(dlg.LeftCaption().text, "125");
  }
  // Closing keeps the text for the next showing.
  dlg.ShowWithCount(kHornChatKind, 5, 1);
  dlg.Edit().SetText("keep");
  dlg.OnBtnClick(kSpeakerBtnClose);
  EXPECT_FALSE(dlg.IsVisible());
  dlg.ShowWithCount(kHornChatKind, 5, 1);
  EXPECT_EQ(dlg.Edit().GetText(), "keep");
}

}  // namespace
}  // namespace lobby
