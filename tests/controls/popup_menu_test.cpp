// The desktop-style popup menu and question box: where they open, how the player answers
// them, and that every way of leaving them without a choice gives no command and no Yes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/popup_menu.h"
#include "controls/question_box.h"
#include "platform/gfx/surface.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/window.h"

namespace {

using controls::CPopupMenu;
using controls::CQuestionBox;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Input::Click;

class Owner : public platform::Window {
 public:
  // Destroys the window while the object is still a whole Owner, before the base class destructor
  // runs.
  ~Owner() override { Destroy(); }
};

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held keys, a pending quit and the screen size are shared by the tests of a run, so each test
    // starts by setting them back. A quit left in the queue could end the next modal run at once.
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    platform::SetScreen({1920, 1080}, {0, 0, 1920, 1040});
    CreateParams p;
    p.rect = Rect::FromXYWH(100, 100, 400, 300);
    p.visible = true;
    ASSERT_TRUE(owner.Create(p));
    owner.Activate();
  }
  using CreateParams = platform::Window::CreateParams;
  // Runs `act` inside the modal run that follows.
  static void During(std::function<void()> act) {
    // The task waits in the queue until the loop inside Track or Ask takes it, so During has to be
    // called before them. What `act` captures by reference must still exist then, and `act` has to
    // bring about the end of the run, because Track and Ask return only after it.
    platform::MessageQueue::Current().PostTask(std::move(act));
  }
  Owner owner;
};

// Built anew on each call, so the tests can also take the expected command from it.
std::vector<controls::PopupMenuItem> TrayItems() {
  return {{"打开自动更新窗口", 32775}, {"关闭", 32776}};
}

TEST_F(PopupTest, MenuPlacementFollowsTheAlignmentAndStaysOnTheScreen) {
  const Rect screen{0, 0, 1920, 1080};
  const Size size{150, 48};
  // Right alignment puts the right edge at the point, 500 - 150 = 350, and bottom alignment the
  // lower edge, 400 - 48 = 352. At {1900, 1070} the menu would reach 2050 and 1118, past the
  // screen, so it flips to 1750 and 1022. Right-aligned at x 40 it would start at -110, so it
  // starts at 40 instead.
  struct Case {
    Point at;
    uint32_t align;
    Rect expected;
  } cases[] = {
      {{500, 400}, 0, Rect::FromXYWH(500, 400, 150, 48)},
      {{500, 400}, controls::kMenuRightAlign, Rect::FromXYWH(350, 400, 150, 48)},
      {{500, 400}, controls::kMenuBottomAlign, Rect::FromXYWH(500, 352, 150, 48)},
      {{500, 400},
       controls::kMenuRightAlign | controls::kMenuBottomAlign,
       Rect::FromXYWH(350, 352, 150, 48)},
      // At the bottom-right corner (the tray) it opens up and to the left.
      {{1900, 1070}, 0, Rect::FromXYWH(1750, 1022, 150, 48)},
      // Right-aligned at the left edge it opens to the right instead.
      {{40, 10}, controls::kMenuRightAlign, Rect::FromXYWH(40, 10, 150, 48)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPopupMenu::Place(size, c.at, c.align, screen), c.expected)
        << c.at.x << "," << c.at.y << " align " << c.align;
}

TEST_F(PopupTest, ClickOnAnItemReturnsItsCommand) {
  for (size_t pick = 0; pick < 2; ++pick) {
    // A run ends with the menu's window gone, so each pick gets a fresh menu.
    CPopupMenu menu(TrayItems());
    During([&] {
      ASSERT_TRUE(menu.IsVisible());
      EXPECT_EQ(menu.WindowRect().TopLeft(), (Point{300, 200}));
      EXPECT_FALSE(owner.IsEnabled());
      // Row rectangles are in the menu's client coordinates, while the input functions take screen
      // positions. The added {10, 5} lands inside the row and not on its edge.
      const Point at = menu.ClientToScreen(menu.RowRect(pick).TopLeft() + Point{10, 5});
      platform::Input::MouseMove(at);
      EXPECT_EQ(menu.HotItem(), int(pick));
      Click(at);
    });
    // Blocks until the click above has ended the run. By then the menu's window is gone and the
    // owner, disabled in the meantime, takes input again.
    EXPECT_EQ(menu.Track(&owner, {300, 200}), TrayItems()[pick].command);
    EXPECT_FALSE(menu.IsCreated());
    EXPECT_TRUE(owner.IsEnabled());
  }
}

TEST_F(PopupTest, MenuLeftWithoutAChoiceReturnsNothing) {
  struct Case {
    const char* how;
    std::function<void(CPopupMenu&)> act;
  } cases[] = {
      {"press outside",
       [](CPopupMenu&) {
         Click({50, 50});
       }},
      {"right press outside",
       [](CPopupMenu&) {
         Click({50, 50}, platform::MouseButton::kRight);
       }},
      {"escape", [](CPopupMenu&) { platform::Input::KeyDown(platform::kKeyEscape); }},
      {"click on the frame",
       [](CPopupMenu& m) {
         // A press on the frame chooses nothing and leaves the menu open, so a second press
         // outside is needed to end the run.
         Click(m.ClientToScreen(Point{0, 0}));
         Click({50, 50});
       }},
      {"another window activated", [this](CPopupMenu&) { owner.Activate(); }},
  };
  for (const Case& c : cases) {
    CPopupMenu menu(TrayItems());
    // Track also returns 0 for a menu that never opened. The flag shows that the menu was up and
    // held the mouse capture when the case acted.
    bool ran = false;
    During([&] {
      ran = menu.IsVisible() && menu.HasCapture();
      c.act(menu);
    });
    EXPECT_EQ(menu.Track(&owner, {300, 200}), 0u) << c.how;
    EXPECT_TRUE(ran) << c.how;
  }
}

TEST_F(PopupTest, KeysChooseAnItemAndTheDefaultItemIsBold) {
  CPopupMenu menu(TrayItems());
  menu.SetDefaultItem(0);
  // The same menu without a default item. Bold text may need more width, so the marked menu must
  // be at least as wide, while its height depends only on the rows and the two borders.
  const Size plain = CPopupMenu(TrayItems()).MenuSize();
  EXPECT_GE(menu.MenuSize().width, plain.width);
  EXPECT_EQ(menu.MenuSize().height, 2 * CPopupMenu::kRowHeight + 2 * CPopupMenu::kBorder);
  During([] {
    platform::Input::KeyDown(platform::kKeyUp);  // from nothing up: the last item
    platform::Input::KeyDown(platform::kKeyEnter);
  });
  EXPECT_EQ(menu.Track(&owner, {300, 200}), 32776u);
  // With no items Track returns at once without creating a window, so no task is needed to end it.
  CPopupMenu none({});
  EXPECT_EQ(none.Track(&owner, {300, 200}), 0u);
  EXPECT_FALSE(none.IsCreated());
}

// A greyed item is drawn grey and cannot be chosen, by click or by Enter: the menu stays up
// until an item that can act is chosen.
TEST_F(PopupTest, AGreyedItemCannotBeChosen) {
  std::vector<controls::PopupMenuItem> items = {{"剪切", 1, false}, {"粘贴", 3}};
  CPopupMenu menu(items);
  bool stayedAfterClick = false, stayedAfterEnter = false;
  platform::Surface drawn;
  During([&] {
    // Paints the menu before the copy is taken. The copy has to be made during the run, since the
    // window is gone after Track, and before the mouse moves, so that no row is highlighted in it.
    menu.UpdateNow();
    drawn = menu.GetSurface();
    const Point greyed = menu.ClientToScreen(menu.RowRect(0).TopLeft() + Point{10, 5});
    platform::Input::MouseMove(greyed);
    Click(greyed);
    // Stored and checked after Track, when the rest of the run is over.
    stayedAfterClick = menu.IsVisible();
    platform::Input::KeyDown(platform::kKeyEnter);  // the greyed item is the hot one
    stayedAfterEnter = menu.IsVisible();
    // The item that can act ends the run; the greyed one must not have done so.
    const Point paste = menu.ClientToScreen(menu.RowRect(1).TopLeft() + Point{10, 5});
    platform::Input::MouseMove(paste);
    Click(paste);
  });
  EXPECT_EQ(menu.Track(&owner, {300, 200}), 3u);
  EXPECT_TRUE(stayedAfterClick);
  EXPECT_TRUE(stayedAfterEnter);
  // The greyed row's text is grey, the other's black.
  auto darkest = [&](size_t row) {
    const Rect r = menu.RowRect(row);
    uint32_t least = 0xFF;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        least = std::min(least, drawn.PixelAt(x, y) & 0xFF);
    return least;
  };
  // An empty surface means the task never painted the menu, and there would be no pixels to judge.
  ASSERT_FALSE(drawn.IsEmpty());
  EXPECT_GE(darkest(0), 0x60u) << "no black text in the greyed row";
  EXPECT_LT(darkest(1), 0x40u) << "black text in the other row";
}

TEST_F(PopupTest, QuestionBoxAnswers) {
  // Each case acts on the open box and names the answer Ask must return. Closing or destroying the
  // box counts as No, so only a deliberate choice gives Yes.
  struct Case {
    const char* how;
    controls::QuestionButtons buttons;
    std::function<void(CQuestionBox&)> act;
    int expected;
  } cases[] = {
      {"yes button", controls::QuestionButtons::kYesNo,
       [](CQuestionBox& b) {
         const Rect r = b.Buttons()[0].rect;
         Click(b.ClientToScreen(r.TopLeft() + Point{5, 5}));
       },
       controls::kAnswerYes},
      {"no button", controls::QuestionButtons::kYesNo,
       [](CQuestionBox& b) {
         const Rect r = b.Buttons()[1].rect;
         Click(b.ClientToScreen(r.TopLeft() + Point{5, 5}));
       },
       controls::kAnswerNo},
      {"Y key", controls::QuestionButtons::kYesNo,
       [](CQuestionBox&) { platform::Input::KeyDown('Y'); }, controls::kAnswerYes},
      {"N key", controls::QuestionButtons::kYesNo,
       [](CQuestionBox&) { platform::Input::KeyDown('N'); }, controls::kAnswerNo},
      {"enter", controls::QuestionButtons::kYesNo,
       [](CQuestionBox&) { platform::Input::KeyDown(platform::kKeyEnter); }, controls::kAnswerYes},
      {"escape", controls::QuestionButtons::kYesNo,
       [](CQuestionBox&) { platform::Input::KeyDown(platform::kKeyEscape); }, controls::kAnswerNo},
      {"closed", controls::QuestionButtons::kYesNo,
       [](CQuestionBox& b) { platform::PostMessage(b.Handle(), platform::kMsgClose); },
       controls::kAnswerNo},
      {"destroyed", controls::QuestionButtons::kYesNo, [](CQuestionBox& b) { b.Destroy(); },
       controls::kAnswerNo},
      {"pressed on yes, released off it", controls::QuestionButtons::kYesNo,
       [](CQuestionBox& b) {
         // The button goes down on Yes and up at x 5 in the same line, left of the buttons, which
         // must not answer. The N key then ends the run; had the release counted, the result would
         // be Yes.
         const Rect r = b.Buttons()[0].rect;
         platform::Input::ButtonDown(platform::MouseButton::kLeft,
                                     b.ClientToScreen(r.TopLeft() + Point{5, 5}));
         platform::Input::ButtonUp(platform::MouseButton::kLeft,
                                   b.ClientToScreen(Point{5, r.top + 5}));
         platform::Input::KeyDown('N');
       },
       controls::kAnswerNo},
      {"ok box escape", controls::QuestionButtons::kOk,
       [](CQuestionBox&) { platform::Input::KeyDown(platform::kKeyEscape); }, controls::kAnswerOk},
  };
  for (const Case& c : cases) {
    // The box is built before the task is posted, because the task refers to it.
    CQuestionBox box("警告", "还有末完成的更新任务，确定要退出吗?", c.buttons,
                     controls::QuestionIcon::kWarning);
    During([&] {
      ASSERT_TRUE(box.IsVisible());
      EXPECT_FALSE(owner.IsEnabled());
      c.act(box);
    });
    EXPECT_EQ(box.Ask(&owner), c.expected) << c.how;
    EXPECT_TRUE(owner.IsEnabled());
  }
}

// A key held since before the question came up (its auto-repeat) answers nothing; the key
// pressed anew while the box shows does.
TEST_F(PopupTest, QuestionBoxIsNotAnsweredByAKeyHeldSinceBeforeIt) {
  const struct {
    uint32_t key;
    int expected;
  } cases[] = {{'Y', controls::kAnswerYes},
               {'N', controls::kAnswerNo},
               {platform::kKeyEnter, controls::kAnswerYes},
               {platform::kKeyEscape, controls::kAnswerNo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The box of the round before took the activation, so the owner needs it back to receive the
    // first key press.
    owner.Activate();
    platform::Input::KeyDown(c.key);  // in the window the question stands over
    CQuestionBox box("警告", "确定要取消所有更新程序吗?", controls::QuestionButtons::kYesNo,
                     controls::QuestionIcon::kWarning);
    During([&] {
      // Three repeats stand for the key still being held while the box is already up.
      for (int i = 0; i < 3; ++i)
        platform::Input::KeyDown(c.key, /*repeat=*/true);
      int code = 0;
      // The run must still be going on after the repeats. If it has ended, `code` holds the answer
      // for the message.
      EXPECT_FALSE(platform::detail::ModalEnded(box, &code)) << "answered " << code;
      platform::Input::KeyUp(c.key);
      // Only after the release does the same key count as a new press, and this one ends the run.
      platform::Input::KeyDown(c.key);
    });
    EXPECT_EQ(box.Ask(&owner), c.expected);
    // Releases the key pressed inside the run, so the next round does not start with it held.
    platform::Input::KeyUp(c.key);
  }
}

TEST_F(PopupTest, QuestionBoxLayoutKeepsTextIconAndButtonsApart) {
  // Three hundred letters without a space give no place to break between words, and the text must
  // still stay within a width of 400.
  const std::string longText(300, 'x');
  for (const std::string& text : {std::string("确定要取消所有更新程序吗?"), longText}) {
    for (auto icon : {controls::QuestionIcon::kNone, controls::QuestionIcon::kWarning}) {
      CQuestionBox box("警告", text, controls::QuestionButtons::kYesNo, icon);
      // The layout is known once the box is constructed; Ask is never called here.
      const Rect all{0, 0, box.BoxSize().width, box.BoxSize().height};
      const Rect yes = box.Buttons()[0].rect, no = box.Buttons()[1].rect;
      EXPECT_LT(yes.right, no.left);
      // An intersection equal to the rectangle itself means it lies wholly inside the box. The
      // text is checked the same way.
      EXPECT_EQ(all.Intersected(no), no);
      EXPECT_EQ(all.Intersected(box.TextRect()), box.TextRect());
      EXPECT_LE(box.TextRect().bottom, yes.top);
      EXPECT_GE(box.TextRect().top, CQuestionBox::kCaptionHeight);
      EXPECT_LE(box.TextRect().Width(), 400);
      if (box.HasIcon()) {
        EXPECT_FALSE(box.IconRect().Intersects(box.TextRect()));
      }
    }
  }
}

}  // namespace
