// The chat text: messages cut into text and face codes, the face table of a face folder,
// faces written back as codes, animated faces on the clock, links handed to the opener,
// typed text within a byte limit, and the view's scroll bars.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "controls/face_config.h"
#include "controls/rich_edit_ctrl_ex.h"
#include "platform/clock.h"
#include "platform/gfx/gif_animation.h"
#include "platform/ui/scroll_bars.h"
#include "tests/controls/controls_test_support.h"
#include "tests/support/log_capture.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Argb;

constexpr uint32_t kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0);

platform::GifFrame Frame(uint32_t color, int delayMs) {
  platform::GifFrame f{platform::Surface(16, 16), delayMs};
  f.pixels.Fill(color);
  return f;
}

class RichEditTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // 3.gif blinks red and green; 5.gif is named but missing.
    ASSERT_TRUE(platform::WriteGifFile(dir.Path("3.gif"), {Frame(kRed, 100), Frame(kGreen, 200)}));
    ASSERT_TRUE(platform::WriteGifFile(dir.Path("7.gif"), {Frame(kGreen, 100)}));
    WriteIni("[config]\nnum=3\nkey0=[:3],3.gif\nkey1=[:5],5.gif\nkey2=[:7],7.gif\n");
    owner.Make({100, 100, 500, 400});
  }
  void WriteIni(const std::string& text) {
    std::ofstream(dir.Path("config.ini"), std::ios::binary) << text;
  }
  CRichEditCtrlEx& Make(bool readOnly) {
    auto& edit = edits_.emplace_back(std::make_unique<CRichEditCtrlEx>());
    EXPECT_TRUE(edit->Create(&owner, 100 + int(edits_.size()), readOnly));
    edit->Move({0, 0, 300, 200});
    edit->LoadFaces(dir.Folder(), platform::MakeRgb(255, 255, 255));
    return *edit;
  }

  RecordingOwner owner;
  std::vector<std::unique_ptr<CRichEditCtrlEx>> edits_;
};

TEST(RichEditPiecesTest, MessagesAreCutAtBrackets) {
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"ab[:3]cd", {"ab", "[:3]", "cd"}},
      {"[[:3]]", {"[", "[:3]", "]"}},
      {"ab[cd", {"ab", "[cd"}},
      {"a]b", {"a]", "b"}},
      {"[:1][:2]", {"[:1]", "[:2]"}},
      {"中[文]", {"中", "[文]"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CRichEditCtrlEx::CutPieces(c.text), c.pieces);
  }
}

TEST_F(RichEditTest, FaceTableMergesConfigAndChannel) {
  const struct {
    const char* name;
    const char* ini;
    std::map<std::string, std::string> table;
  } cases[] = {
      {"both sections, channel replaces a code",
       "[config]\nnum=2\nkey0=[:1],1.gif\nkey1=[:2],2.gif\n"
       "[channel]\nnum=2\nkey0=[:2],22.gif\nkey1=[:30],30.gif\n",
       {{"[:1]", "1.gif"}, {"[:2]", "22.gif"}, {"[:30]", "30.gif"}}},
      {"lines without exactly two fields are skipped",
       "[config]\nnum=4\nkey0=[:1]\nkey1=[:2],2.gif,x\nkey2=[:3],3.gif\n",
       {{"[:3]", "3.gif"}}},
      {"a file outside the folder is refused",
       "[config]\nnum=3\nkey0=[:1],../1.gif\nkey1=[:2],..\\\\2.gif\nkey2=[:3],/etc/3.gif\n",
       {}},
      {"no num", "[config]\nkey0=[:1],1.gif\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    CRichEditCtrlEx edit;
    edit.LoadFaces(dir.Folder(), 0);
    EXPECT_EQ(edit.FaceTable(), c.table);
  }
  std::remove(dir.Path("config.ini").c_str());
  CRichEditCtrlEx none;
  none.LoadFaces(dir.Folder(), 0);
  EXPECT_TRUE(none.FaceTable().empty());
}

// Two sections of a thousand lines each, then short lines up to `bytes`.
std::string LongFaceList(size_t bytes) {
  std::string text;
  for (const char* section : {"config", "channel"}) {
    text += std::string("[") + section + "]\nnum=1000\n";
    for (int i = 0; i < 1000; ++i)
      text += "key" + std::to_string(i) + "=[:" + section + std::to_string(i) + "],3.gif\n";
  }
  text += "[filler]\n";
  while (text.size() + 4 <= bytes)
    text += "f=1\n";
  return text + std::string(bytes - text.size(), ';');
}

TEST_F(RichEditTest, FaceListOfABigFileIsReadOnce) {
  // As long as a face list may be.
  WriteIni(LongFaceList(kMaxFaceListBytes));
  const auto start = std::chrono::steady_clock::now();
  CRichEditCtrlEx edit;
  edit.LoadFaces(dir.Folder(), 0);
  EXPECT_EQ(edit.FaceTable().size(), 2000u);
  EXPECT_EQ(ReadFaceLines(dir.Path("config.ini"), "channel").back().code, "[:channel999]");
  // Generous for a loaded machine: reading the whole file once per key took minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// A face list longer than any skin's (a package may carry one of many megabytes) is left
// unread, and the log says so: every reader of the folder's faces finds none.
TEST_F(RichEditTest, AFaceListPastAnyRealOneIsLeftUnread) {
  testsupport::LogCapture log;
  const struct {
    size_t bytes;
    size_t lines;  // of both sections, as the chat reads them
  } cases[] = {{kMaxFaceListBytes, 2000}, {kMaxFaceListBytes + 1, 0}, {size_t(16) << 20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteIni(LongFaceList(c.bytes));
    CRichEditCtrlEx edit;
    edit.LoadFaces(dir.Folder(), 0);
    EXPECT_EQ(edit.FaceTable().size(), c.lines);
    const std::string told = log.Take();
    EXPECT_EQ(told.find(dir.Path("config.ini") + " holds " + std::to_string(c.bytes) +
                        " bytes, "
                        "more than any face list") != std::string::npos,
              c.lines == 0)
        << told;
  }
}

// Faces named by any chat line: one decoded face per file, shared by every view, each at
// most the face size, all of them together within a bound.
TEST_F(RichEditTest, FacesAreSharedSmallAndBoundedTogether) {
  // A big face is shown scaled down to the face size.
  platform::GifFrame big{platform::Surface(600, 300), 100};
  big.pixels.Fill(kRed);
  ASSERT_TRUE(platform::WriteGifFile(dir.Path("big.gif"), {big}));
  auto first = LoadSharedFace(dir.Path("big.gif"), {CRichEditCtrlEx::kFaceSide, 60});
  auto second = LoadSharedFace(dir.Path("big.gif"), {CRichEditCtrlEx::kFaceSide, 60});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second) << "one decoded face per file";
  EXPECT_EQ(first->Width(), CRichEditCtrlEx::kFaceSide);
  EXPECT_EQ(first->Height(), CRichEditCtrlEx::kFaceSide / 2);
  WriteIni("[config]\nnum=2\nkey0=[:1],big.gif\nkey1=[:2],big.gif\n");
  CRichEditCtrlEx& view = Make(true);
  view.AppendText("[:1][:2][:1]", 0);
  int pictures = 0;
  for (const auto& piece : view.Pieces())
    if (piece.picture) {
      ++pictures;
      EXPECT_EQ(piece.picture->GetSize(), (platform::Size{60, 30}));
    }
  EXPECT_EQ(pictures, 3);

  // Faces of many frames from many files: loading stops at the bound, while they are held.
  std::vector<platform::GifFrame> frames;
  for (int i = 0; i < 512; ++i) {
    frames.push_back({platform::Surface(60, 60), 100});
    frames.back().pixels.Fill(i % 2 ? kRed : kGreen);
  }
  ASSERT_TRUE(platform::WriteGifFile(dir.Path("many.gif"), frames));
  const uint64_t before = SharedFaceBytes();
  std::vector<std::shared_ptr<const platform::GifAnimation>> held;
  int refused = 0;
  for (int i = 0; i < 12; ++i) {
    const std::string copy = dir.Path("many" + std::to_string(i) + ".gif");
    std::filesystem::copy_file(dir.Path("many.gif"), copy);
    auto face = LoadSharedFace(copy, {60, 60});
    refused += face == nullptr;
    held.push_back(std::move(face));
  }
  EXPECT_GT(refused, 0);
  EXPECT_LE(SharedFaceBytes(), kMaxFaceBytes);
  EXPECT_GT(SharedFaceBytes(), before);
  held.clear();
  EXPECT_NE(LoadSharedFace(dir.Path("many0.gif"), {60, 60}), nullptr)
      << "faces nobody holds no longer count";
}

TEST_F(RichEditTest, AppendedMessagesAndTheirTextWithFaces) {
  const struct {
    const char* text;
    bool readOnly;
    const char* withFaces;
    size_t pictures;
    bool faceLines;  // a code of the table was met
  } cases[] = {
      {"hi[:3]", true, "hi[:3]\n", 1, true},
      {"hi[:3]", false, "hi[:3] ", 1, true},
      {"[:99] stays", true, "[:99] stays\n", 0, false},
      {"[[:3]]", true, "[[:3]]\n", 1, true},
      {"a[:5]b", true, "ab\n", 0, true},  // a face that cannot be loaded is left out
      {"ab[cd", false, "ab[cd ", 0, false},
      {"[:7]中[:3]", true, "[:7]中[:3]\n", 2, true},
      // "\r\n" and a lone "\r" are each one line break.
      {"a\r\nb\rc", true, "a\nb\nc\n", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CRichEditCtrlEx& edit = Make(c.readOnly);
    edit.AppendText(c.text, platform::MakeRgb(10, 20, 30));
    EXPECT_EQ(edit.GetTextWithFaces(), c.withFaces);
    EXPECT_EQ(edit.PictureCount(), c.pictures);
    // A message with a face code gets the taller lines.
    EXPECT_EQ(edit.CurrentParagraphFormat().lineHeight,
              c.faceLines ? CRichEditCtrlEx::kFaceLineHeight : CRichEditCtrlEx::kTextLineHeight);
    // The round trip: the text with faces appended again gives the same faces.
    CRichEditCtrlEx& again = Make(c.readOnly);
    std::string back = edit.GetTextWithFaces();
    back.pop_back();  // the end mark the first append added
    again.AppendText(back, platform::MakeRgb(10, 20, 30));
    EXPECT_EQ(again.GetTextWithFaces(), edit.GetTextWithFaces());
  }
}

TEST_F(RichEditTest, FaceAnimatesOnTheClock) {
  platform::ScopedManualClock clock;
  CRichEditCtrlEx& view = Make(true);
  view.AppendText("x[:3]", 0);
  const platform::Rect face = view.ItemRect(1);
  ASSERT_EQ(face.Width(), 16);
  const platform::Point centre = view.ClientToScreen(platform::Point{face.left + 8, face.top + 8});
  auto shown = [&] {
    Pump();
    owner.UpdateNow();
    const platform::Point at = owner.ScreenToClient(centre);
    return owner.GetSurface().PixelAt(at.x, at.y) | 0xFF000000u;
  };
  EXPECT_EQ(shown(), kRed);
  clock->Advance(99);
  EXPECT_EQ(shown(), kRed);
  clock->Advance(1);
  EXPECT_EQ(shown(), kGreen);
  clock->Advance(200);
  EXPECT_EQ(shown(), kRed);
  // The face sits on the line's bottom, inside the taller face line.
  EXPECT_LE(face.Height(), CRichEditCtrlEx::kFaceLineHeight);
}

TEST_F(RichEditTest, FacesInsertedAfterAFolderChangeComeFromTheNewFolder) {
  platform::ScopedManualClock clock;
  // The other skin's 3.gif is blue; the table stays the one loaded from the first folder.
  constexpr uint32_t kBlue = Argb(255, 0, 0, 255);
  std::filesystem::create_directory(dir.Path("other"));
  ASSERT_TRUE(platform::WriteGifFile(dir.Path("other/3.gif"), {Frame(kBlue, 100)}));
  CRichEditCtrlEx& view = Make(true);
  view.AppendText("x[:3]", 0);
  view.SetFaceFolder(dir.Folder() + "other/", platform::MakeRgb(255, 255, 255));
  view.AppendText("y[:3]", 0);
  ASSERT_EQ(view.PictureCount(), 2u);
  auto shownAt = [&](size_t item) {
    const platform::Rect face = view.ItemRect(item);
    const platform::Point centre =
        view.ClientToScreen(platform::Point{face.left + 8, face.top + 8});
    Pump();
    owner.UpdateNow();
    const platform::Point at = owner.ScreenToClient(centre);
    return owner.GetSurface().PixelAt(at.x, at.y) | 0xFF000000u;
  };
  EXPECT_EQ(shownAt(1), kRed);   // inserted before the change: kept
  EXPECT_EQ(shownAt(4), kBlue);  // "x", face, line break, "y", face
}

TEST_F(RichEditTest, OnlyWebLinksAreHandedToTheOpener) {
  const struct {
    const char* text;
    const char* clicked;  // the text under the click, or "" for none
  } cases[] = {
      {"http://example.com/a?b=1 after", "http://example.com/a?b=1"},
      {"HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"},
      {"ftp://example.com/file", ""},
      {"javascript:alert(1)", ""},
      {"http:// no host", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CRichEditCtrlEx& view = Make(true);
    std::vector<std::string> opened;
    view.SetLinkOpener([&](const std::string& link) {
      opened.push_back(link);
      return true;
    });
    view.AppendText(c.text, 0);
    const platform::Rect third = view.ItemRect(2);
    Input::Click(view.ClientToScreen(platform::Point{third.left + 1, third.top + 3}));
    Pump();
    if (*c.clicked) {
      EXPECT_EQ(opened, std::vector<std::string>{c.clicked});
      EXPECT_EQ(view.SelectedText(), c.clicked);
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

TEST_F(RichEditTest, TypingKeepsWithinTheByteLimitAndGivesFaceCodes) {
  CRichEditCtrlEx& input = Make(false);
  input.SetLimitBytes(7);
  input.SetFocus();
  Input::Char("中");
  Input::Char("[:3]");
  Input::Char("文");  // 2 + 4 + 2 > 7: refused whole
  Input::Char("a");
  Pump();
  EXPECT_EQ(input.GetTextWithFaces(), "中[:3]a");
  Input::KeyDown(platform::kKeyBack);
  Input::KeyDown(platform::kKeyBack);
  Pump();
  EXPECT_EQ(input.GetTextWithFaces(), "中[:3");
  // A face inserted from the picker counts as its code and is written back as one.
  input.Clear();
  input.InsertFace("[:7]");
  input.AppendText("好", 0);
  EXPECT_EQ(input.GetTextWithFaces(), "[:7]好 ");
  EXPECT_FALSE(input.InsertFace("[:99]"));
}

TEST_F(RichEditTest, ViewFollowsTheBottomAndPublishesItsScrollBar) {
  CRichEditCtrlEx& view = Make(true);
  ASSERT_NE(platform::ScrollBars::Attach(view, nullptr), nullptr);
  for (int i = 0; i < 40; ++i)
    view.AppendText("line " + std::to_string(i), 0);
  platform::ScrollInfo info;
  info.mask = platform::kSifAll;
  ASSERT_TRUE(platform::GetScrollInfo(view, platform::kSbVert, info));
  EXPECT_EQ(info.max + 1, view.ContentHeight());
  EXPECT_EQ(info.page, uint32_t(view.GetSize().height));
  EXPECT_GT(view.ContentHeight(), 40 * (CRichEditCtrlEx::kTextLineHeight - 1));
  EXPECT_EQ(info.pos, view.ContentHeight() - int(info.page));
  // The bar's notices scroll the text.
  platform::SendMessage(view.Handle(), platform::kMsgVScroll, platform::kSbTop, 0);
  EXPECT_EQ(view.ScrollY(), 0);
  ASSERT_TRUE(platform::GetScrollInfo(view, platform::kSbVert, info));
  EXPECT_EQ(info.pos, 0);
}

TEST_F(RichEditTest, ViewKeepsItsNewestWholeLines) {
  CRichEditCtrlEx& view = Make(true);
  view.SetMaxLength(50);
  for (int i = 10; i < 30; ++i)
    view.AppendText("line " + std::to_string(i), 0);  // 8 characters with the line break
  // A full view drops whole lines down to three quarters of its size at once.
  EXPECT_LE(view.Length(), 50u);
  EXPECT_GE(view.Length(), 50u * 3 / 4 - 8u);
  const std::string text = view.GetText();
  EXPECT_EQ(text.substr(0, 5), "line ");
  EXPECT_EQ(text.substr(text.size() - 8), "line 29\n");
}

TEST_F(RichEditTest, LinesLaidOutPieceByPieceMatchAFullLayout) {
  CRichEditCtrlEx& view = Make(true);
  for (int i = 0; i < 30; ++i)
    view.AppendText(
        "第" + std::to_string(i) + "行 [:3] 和一段会折行的很长很长很长很长的文字 abc def", 0);
  std::vector<platform::Rect> pieceByPiece;
  for (size_t i = 0; i < view.Length(); i += 7)
    pieceByPiece.push_back(view.ItemRect(i));
  const int height = view.ContentHeight();
  view.Move({0, 0, 250, 200});  // another width lays everything out again
  view.Move({0, 0, 300, 200});
  view.SetScrollY(view.ScrollY());
  std::vector<platform::Rect> full;
  for (size_t i = 0; i < view.Length(); i += 7)
    full.push_back(view.ItemRect(i));
  EXPECT_EQ(view.ContentHeight(), height);
  EXPECT_EQ(full, pieceByPiece);
}

}  // namespace
}  // namespace controls::testing
