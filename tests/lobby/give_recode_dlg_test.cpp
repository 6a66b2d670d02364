// The receipts of gifts: what each line shows, where the dialogs stand, which button ends
// them with what, and the copy that saves the dialog's own picture into the cut folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "lobby/bank/give_recode_dlg.h"
#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/support/dated_files.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

// A fixed receipt for the tests to vary by item and count. It leaves `result` at its default,
// which the prop labels show as "成功".
GiveReceipt Sample(int32_t item, int32_t count) {
  // Built as local time and turned into a time_t by mktime, so the label prints 15:30:12 whatever
  // time zone the machine runs in.
  std::tm when = testsupport::LocalMoment(2024, 3, 5, 15, 30, 12);
  GiveReceipt r;
  r.number = "1709623812345";
  r.senderId = 20001;
  r.senderNickname = "小明";
  r.receiverId = 20002;
  r.receiverNickname = "player2";
  r.item = item;
  r.count = count;
  r.time = std::mktime(&when);
  return r;
}

// Keeps the labels' order, so one comparison checks both the wording and the place of each line.
std::vector<std::string> Texts(const std::vector<controls::EditPrompt>& labels) {
  std::vector<std::string> out;
  for (const controls::EditPrompt& l : labels)
    out.push_back(l.text);
  return out;
}

TEST(ReceiptLabels, EachLineShowsItsFieldInItsPlace) {
  const GiveReceipt prop = Sample(1200, 12);
  const std::vector<controls::EditPrompt> p = PropReceiptLabels(prop, "金壶");
  // The count appears twice, in digits and in the capital numerals used on receipts: 12 becomes
  // 壹拾贰. The result comes last, which is why the failed case below can look at back().
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"小明", "20001", "金壶", "12    -    ",
                                                "壹拾贰  个", "1709623812345", "player2", "20002",
                                                "2024-03-05 15:30:12", "成功"}));
  EXPECT_EQ(p[4].rect, (platform::Rect{185, 191, 385, 211}));
  EXPECT_EQ(p[9].rect, (platform::Rect{130, 337, 330, 357}));
  GiveReceipt failed = prop;
  failed.result = 1;
  EXPECT_EQ(PropReceiptLabels(failed, "金壶").back().text, "失败");

  const std::vector<controls::EditPrompt> g = GoldReceiptLabels(Sample(kGoldItem, 1234567));
  // The gold receipt has eight lines, with neither item name nor result, and names the receiver
  // before the amount. 1234567 is grouped by thousands in digits but by ten thousands in words:
  // 123万, then 4567.
  EXPECT_EQ(Texts(g), (std::vector<std::string>{"小明", "20001", "player2", "20002", "1,234,567",
                                                "壹佰贰拾叁万肆仟伍佰陆拾柒", "1709623812345",
                                                "2024-03-05 15:30:12"}));
  EXPECT_EQ(g[0].rect, (platform::Rect{135, 105, 365, 125}));
  EXPECT_EQ(g[7].rect, (platform::Rect{135, 317, 365, 337}));
  for (const controls::EditPrompt& l : g) {
    EXPECT_EQ(l.color, platform::ColorRef(0xE1E1E1));
    EXPECT_EQ(l.format, 0u) << "left and top, one line each";
  }
}

class ReceiptDlgTest : public lobby_test::WindowTest {
 protected:
  // Ends with a slash, since the tests append picture names to it directly.
  std::string Folder() const { return scratch_.Program() + "resource/giverecode/"; }
  // Runs `dlg` with `press` posted into its modal run; the run's answer.
  int Run(CGiveRecodeDlg& dlg, std::function<void()> press) {
    // The task must be queued before DoModal, which does not return until the dialog ends. `press`
    // therefore has to do something that ends it.
    platform::MessageQueue::Current().PostTask(std::move(press));
    return dlg.DoModal();
  }
  // Goes through real pointer input, five pixels inside the button's corner. Button rectangles are
  // relative to the dialog, so the point is converted to screen coordinates first.
  void ClickButton(CGiveRecodeDlg& dlg, int id) {
    const platform::Rect r = dlg.BtnGroup()->GetBtnRect(id);
    const platform::Point at = dlg.ClientToScreen(platform::Point{r.left + 5, r.top + 5});
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
  }
};

TEST_F(ReceiptDlgTest, TheTwoReceiptsStandCentredWithTheirOwnButtons) {
  CGiveRecodeDlg prop(nullptr);
  prop.SetReceipt(Folder(), Sample(1200, 3));
  CGoldGiveRecodeDlg gold(nullptr);
  gold.SetReceipt(Folder(), Sample(kGoldItem, 500));
  const platform::Rect work = platform::WorkArea();
  struct Case {
    CGiveRecodeDlg* dlg;
    const char* background;
    // Pixels the window has beyond its background in each direction: none for the prop receipt,
    // one for the gold receipt.
    int extra;
    platform::Point close, copy;
    bool cancel;
  } cases[] = {{&prop, "bkg.png", 0, {362, 4}, {50, 378}, true},
               {&gold, "bkggold.png", 1, {320, 10}, {125, 400}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    // The checks run inside the modal run, while the window exists. Capturing `c` by reference
    // works because DoModal returns before the loop moves on.
    platform::MessageQueue::Current().PostTask([&] {
      Utility::PicturePtr background = Utility::LoadImageFile(Folder() + c.background);
      ASSERT_TRUE(background);
      const platform::Size size{background->Width() + c.extra, background->Height() + c.extra};
      EXPECT_EQ(c.dlg->GetSize(), size);
      const platform::Rect r = c.dlg->WindowRect();
      // Integer division: with an odd remainder the spare pixel falls to the right, and likewise
      // to the bottom for the top edge.
      EXPECT_EQ(r.left, work.left + (work.Width() - size.width) / 2);
      EXPECT_EQ(r.top, work.top + (work.Height() - size.height) / 2);
      EXPECT_EQ(c.dlg->BtnGroup()->GetBtnRect(kReceiptClose).TopLeft(), c.close);
      EXPECT_EQ(c.dlg->BtnGroup()->GetBtnRect(kReceiptCopy).TopLeft(), c.copy);
      EXPECT_EQ(c.dlg->BtnGroup()->IsBtnVisible(kReceiptCancel), c.cancel);
      EXPECT_EQ(c.dlg->HasRegion(), c.extra == 1) << "the gold receipt has round corners";
      // The 0 given here is what DoModal hands back below, which shows that the run ended through
      // this task and not through a button.
      platform::MessageQueue::EndModal(*c.dlg, 0);
    });
    EXPECT_EQ(c.dlg->DoModal(), 0);
  }
}

// The stamp covers no text of either receipt and no button: the prop receipt draws it over
// its labels at (215, 245), the gold receipt under them at (205, 285), and its red stands
// clear of every line the receipt writes, the time's seconds too.
TEST_F(ReceiptDlgTest, TheStampCoversNoTextAndNoButton) {
  Utility::PicturePtr stamp = Utility::LoadImageFile(Folder() + "stamp.png");
  ASSERT_TRUE(stamp);
  CGiveRecodeDlg prop(nullptr);
  // A count of four digits gives the amount in words more characters than the 12 of the label
  // test, so the stamp is tried against a longer line.
  prop.SetReceipt(Folder(), Sample(1200, 1234));
  CGoldGiveRecodeDlg gold(nullptr);
  gold.SetReceipt(Folder(), Sample(kGoldItem, 1234567));
  struct Case {
    CGiveRecodeDlg* dlg;
    platform::Point at;
    std::vector<controls::EditPrompt> labels;
  } cases[] = {{&prop, {215, 245}, PropReceiptLabels(Sample(1200, 1234), "金壶")},
               {&gold, {205, 285}, GoldReceiptLabels(Sample(kGoldItem, 1234567))}};
  // Serves only to measure text and nothing is drawn on it, so its size does not matter.
  platform::Surface scratch(8, 8);
  platform::DeviceContext measure(scratch);
  for (Case& c : cases) {
    // Where the receipt writes: each label's text as far as it reaches, and its buttons.
    std::vector<platform::Rect> taken;
    for (const controls::EditPrompt& l : c.labels) {
      platform::Rect r = l.rect;
      // With the calc flag DrawText draws nothing and fits `r` to the text instead. Label
      // rectangles are wider than most texts, and the stamp may lie over their unused part.
      measure.DrawText(l.text, l.font, r, l.format | platform::kTextCalcRect, 0);
      taken.push_back(r.Inflated(2, 2));  // with its outline
    }
    // Only visible buttons count, so the gold receipt's hidden cancel button takes up no room.
    platform::MessageQueue::Current().PostTask([&] {
      for (int id : {kReceiptClose, kReceiptCopy, kReceiptCancel})
        if (c.dlg->BtnGroup()->IsBtnVisible(id))
          taken.push_back(c.dlg->BtnGroup()->GetBtnRect(id));
      platform::MessageQueue::EndModal(*c.dlg, 0);
    });
    // The run has to finish before the pixel loop, because the posted task is what adds the
    // buttons to `taken`.
    ASSERT_EQ(c.dlg->DoModal(), 0);
    int covered = 0, drawn = 0;
    for (int y = 0; y < stamp->Height(); ++y)
      for (int x = 0; x < stamp->Width(); ++x) {
        // The top byte is the pixel's alpha; a fully transparent pixel of the stamp covers
        // nothing.
        if ((stamp->surface.PixelAt(x, y) >> 24) == 0)
          continue;
        // Counted so that an entirely transparent stamp cannot pass the test by covering nothing.
        ++drawn;
        // From stamp to dialog coordinates: on the prop receipt, stamp pixel (10, 20) lands at
        // (225, 265).
        const platform::Point p{c.at.x + x, c.at.y + y};
        for (const platform::Rect& r : taken)
          if (r.Contains(p)) {
            ++covered;
            // One hit is enough; a pixel under two overlapping rectangles is counted once.
            break;
          }
      }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(covered, 0) << "at " << c.at.x << ", " << c.at.y;
  }
}

TEST_F(ReceiptDlgTest, CloseCancelAndEscapeEndItEnterDoesNothing) {
  struct Case {
    bool gold;
    int press;  // a button, or 0 for the Escape key
    // Escape answers as the close button does, on both receipts.
    int answer;
  } cases[] = {{false, kReceiptClose, kReceiptClose},
               {false, kReceiptCancel, kReceiptCancel},
               {false, 0, kReceiptClose},
               {true, 0, kReceiptClose},
               {true, kReceiptClose, kReceiptClose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    CGiveRecodeDlg prop(nullptr);
    CGoldGiveRecodeDlg gold(nullptr);
    CGiveRecodeDlg& dlg = c.gold ? gold : prop;
    dlg.SetReceipt(Folder(), Sample(c.gold ? kGoldItem : 1200, 1));
    // A folder that exists, so that an unwanted copy would succeed and be found by the search
    // after the loop.
    dlg.SetCutPath(scratch_.Root().string());
    EXPECT_EQ(Run(dlg,
                  [&] {
                    // Enter comes before the press that ends the run and must leave it going, so
                    // that the answer comes from that later press.
                    platform::Input::KeyDown(platform::kKeyEnter);
                    if (c.press)
                      ClickButton(dlg, c.press);
                    else
                      platform::Input::KeyDown(platform::kKeyEscape);
                  }),
              c.answer);
    EXPECT_EQ(dlg.SavedPath(), "");
  }
  // Nothing was copied into the cut folder.
  for (const auto& entry : fs::directory_iterator(scratch_.Root()))
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(ReceiptDlgTest, CopySavesTheDialogAsItShowsInTheCutFolderAndEndsIt) {
  // A folder with a Chinese name: GBK here, UTF-8 on the disk.
  const std::string cut = scratch_.Root().string() + "/截图";
  // Made through the platform layer, which takes the name in the program's encoding; the saved
  // file is likewise found through ResolvePath below.
  ASSERT_TRUE(platform::MakeDirectory(cut));
  CGoldGiveRecodeDlg dlg(nullptr);
  dlg.SetReceipt(Folder(), Sample(kGoldItem, 1234567));
  dlg.SetCutPath(cut);
  // The copy's exact second is unknown, so the times before and after the run bracket it and each
  // second between is tried. A run from 15:30:12 to 15:30:13 accepts 153012.png and 153013.png.
  const std::time_t before = std::time(nullptr);
  // What the dialog shows when the copy is taken (a window that closed holds no picture).
  platform::Surface shown;
  EXPECT_EQ(Run(dlg,
                [&] {
                  ClickButton(dlg, kReceiptCopy);
                  // Taken in the same task as the click, before DoModal has returned and the
                  // window is gone.
                  shown = dlg.GetSurface();
                }),
            kReceiptCopy);
  const std::time_t after = std::time(nullptr);
  // Named by the time of the copy.
  bool named = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char name[16];
    std::snprintf(name, sizeof name, "%02d%02d%02d.png", local.tm_hour, local.tm_min, local.tm_sec);
    named = named || dlg.SavedPath() == cut + "/" + name;
  }
  EXPECT_TRUE(named) << dlg.SavedPath();
  platform::DecodedPicture saved;
  ASSERT_TRUE(platform::ReadPictureFile(platform::ResolvePath(dlg.SavedPath()), &saved));
  // Checked first, since two empty surfaces would agree in size and prove nothing.
  ASSERT_FALSE(shown.IsEmpty());
  ASSERT_EQ(saved.pixels.GetSize(), shown.GetSize());
  // The picture holds the drawn labels: the amount's line differs from the bare background.
  Utility::PicturePtr background = Utility::LoadImageFile(Folder() + "bkggold.png");
  ASSERT_TRUE(background);
  int drawn = 0, same = 0;
  // A patch of 95 by 20 pixels, 1900 in all, at the left end of the amount's line.
  for (int y = 225; y < 245; ++y)
    for (int x = 135; x < 230; ++x) {
      // Alpha is masked out here, as only a change of colour shows that text was drawn. The
      // comparison with `shown` keeps all 32 bits, so the file must give back each pixel of the
      // patch exactly.
      drawn +=
          (saved.pixels.PixelAt(x, y) & 0xFFFFFF) != (background->surface.PixelAt(x, y) & 0xFFFFFF);
      same += saved.pixels.PixelAt(x, y) == shown.PixelAt(x, y);
    }
  EXPECT_GT(drawn, 40);
  EXPECT_EQ(same, 20 * 95);
  platform::Surface clipboard;
  ASSERT_TRUE(platform::GetClipboardPicture(&clipboard));
  EXPECT_EQ(clipboard.GetSize(), shown.GetSize());
}

TEST_F(ReceiptDlgTest, WithoutItsCutFolderTheCopyWritesNothingButStillEnds) {
  // Emptied first, so that a picture left by an earlier copy cannot satisfy the last check.
  platform::ClearClipboard();
  CGiveRecodeDlg dlg(nullptr);
  dlg.SetReceipt(Folder(), Sample(1201, 2));
  dlg.SetPropName("银壶");
  // This folder is not created beforehand, and the dialog must not create it either. The button
  // still answers kReceiptCopy, so only the empty SavedPath tells that no file was written.
  dlg.SetCutPath((scratch_.Root() / "gone").string());
  EXPECT_EQ(Run(dlg, [&] { ClickButton(dlg, kReceiptCopy); }), kReceiptCopy);
  EXPECT_EQ(dlg.SavedPath(), "");
  EXPECT_FALSE(fs::exists(scratch_.Root() / "gone"));
  EXPECT_TRUE(platform::ClipboardHasPicture()) << "the clipboard copy is made all the same";
}

}  // namespace
}  // namespace lobby
