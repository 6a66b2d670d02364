// The message boxes: button layouts by flags, showing and replacing a message, answers and
// keys, centring, the modal box's run, and the pool's choice of box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/control_fonts.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/msgbox_pool.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/queue_state.h"
#include "tests/controls/controls_test_support.h"

namespace lobby {
namespace {

namespace Input = platform::Input;
using controls::testing::RecordingOwner;
using controls::testing::WriteGrid;
using platform::Point;

// A skin folder "resource/msgbox/" (blue) or "res/msgbox/" (red) with every picture.
std::string MakeSkin(const controls::testing::ScratchDir& dir, const std::string& root) {
  const std::string folder = dir.Folder() + root + "/msgbox/";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(dir.Folder() + root + "/common");
  WriteGrid(folder + "msgbox.png", 360, 200, 1, 1, 3);
  WriteGrid(folder + "face.png", 48, 48, 3, 1, 4);
  WriteGrid(dir.Folder() + root + "/common/btn_cls.png", 28, 28, 4, 1);
  for (const char* name : {"btn_ok.png", "btn_cancel.png", "btn_recharge.png", "btn_getlow.png",
                           "btn_buy.png", "btn_quitlobby.png", "btn_chgact.png"})
    WriteGrid(folder + name, 80, 30, 4, 1);
  return folder;
}

using Layout = std::vector<std::pair<int, Point>>;

TEST(MsgBoxLayoutTest, ButtonsByFlags) {
  const Point A{20, 120}, B{125, 120}, C{230, 120}, D{60, 120}, E{200, 120};
  struct Case {
    int32_t flags;
    Layout modeless;
    Layout modal;
  } cases[] = {
      {0x01, {{1002, B}}, {{1001, B}}},
      {0x81, {{1002, D}, {1003, E}}, {{1001, D}, {1002, E}}},
      {0x06, {{1004, D}, {1005, E}}, {{1003, D}, {1004, E}}},
      {0x88, {{1006, D}, {1003, E}}, {{1002, B}}},
      {0x83, {{1002, A}, {1004, B}, {1003, C}}, {{1001, A}, {1003, B}, {1002, C}}},
      {0x30, {{1007, D}, {1008, E}}, {}},
      {0x08, {{1006, B}}, {}},
      {0x40, {}, {}},
      {0x41, {{1002, B}}, {{1001, B}}},
      {0x0F, {}, {{1001, A}, {1003, B}, {1004, C}}},
      {0x00, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MsgBoxLayout(c.flags, false), c.modeless) << std::hex << c.flags;
    EXPECT_EQ(MsgBoxLayout(c.flags, true), c.modal) << std::hex << c.flags;
  }
}

class MsgBoxTest : public controls::testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    skin = MakeSkin(dir, "resource");
    main.Make({0, 0, 1227, 909});
    main.onMessage = [this](uint32_t id, platform::WParam w, platform::LParam l) {
      if (id == WM_LOBBY_MSGBOXRESULT)
        answers.push_back({int(w), *reinterpret_cast<const MsgBoxRequest*>(l)});
      if (onAnswer)
        onAnswer();
    };
  }
  MsgBoxContent Content(int kind, int buttons, const std::string& text, int param = 0) {
    MsgBoxContent c;
    c.request = {kind, param, 0, "t1", "t2"};
    c.buttons = buttons;
    c.text = text;
    return c;
  }
  void ClickButton(CMsgbox& box, int id) {
    const platform::Rect r = box.BtnGroup()->GetBtnRect(id);
    const Point at = box.ClientToScreen(Point{r.left + 5, r.top + 5});
    Input::MouseMove(at);
    Input::Click(at);
    Pump();
  }
  struct Answer {
    int button;
    MsgBoxRequest request;
  };
  std::string skin;
  RecordingOwner main;
  std::vector<Answer> answers;
  std::function<void()> onAnswer;
};

TEST_F(MsgBoxTest, CreatesHiddenAndShowsTheFlaggedButtons) {
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  EXPECT_EQ(box.LoadedPictures(), 0) << "nothing is read before the first message";
  EXPECT_EQ(box.BtnGroup(), nullptr);
  EXPECT_FALSE(box.IsShown());
  EXPECT_TRUE(box.IsTopMost());
  EXPECT_EQ(box.TextColor(), 0xFFFFFFu) << "blue skin";
  box.ShowMsg(Content(3, 0x81, "确定吗？"));
  EXPECT_EQ(box.LoadedPictures(), 10);
  EXPECT_EQ(box.GetSize(), (platform::Size{361, 201}));
  EXPECT_EQ(box.FaceRect(), (platform::Rect{25, 38, 73, 86}));
  EXPECT_TRUE(box.IsShown());
  EXPECT_TRUE(box.IsActive()) << "a shown box takes the keyboard";
  EXPECT_EQ(box.BtnGroup()->GetBtnRect(1002).TopLeft(), (Point{60, 120}));
  EXPECT_EQ(box.BtnGroup()->GetBtnRect(1003).TopLeft(), (Point{200, 120}));
  for (int id = 1001; id <= 1008; ++id)
    EXPECT_EQ(box.BtnGroup()->IsBtnVisible(id), id <= 1003) << id;
  // Four buttons, or only the ignored flag: not shown, but the request is stored.
  CMsgbox other(&main);
  ASSERT_TRUE(other.Create(skin));
  for (int flags : {0x0F, 0x40}) {
    other.ShowMsg(Content(7, flags, "x"));
    EXPECT_FALSE(other.IsShown()) << flags;
    EXPECT_EQ(other.Request().kind, 7);
  }
  // A red skin writes in yellow, and so does a box without main window.
  CMsgbox red(&main), orphan(nullptr);
  ASSERT_TRUE(red.Create(MakeSkin(dir, "res")));
  ASSERT_TRUE(orphan.Create(skin));
  EXPECT_EQ(red.TextColor(), 0x00FFFFu);
  EXPECT_EQ(orphan.TextColor(), 0x00FFFFu);
}

// A skin switch keeps the size and the face rectangle the box took at Create, and a picture
// missing then stays missing, whether or not the box has shown a message yet; a second
// Create builds the box anew from its own folder.
TEST_F(MsgBoxTest, SkinSwitchKeepsWhatCreateTookBeforeAndAfterTheFirstMessage) {
  std::filesystem::remove(skin + "face.png");
  const std::string red = MakeSkin(dir, "res");
  WriteGrid(red + "msgbox.png", 400, 240, 1, 1, 5);
  WriteGrid(red + "face.png", 60, 60, 3, 1, 4);
  enum Step { kReloadRed, kCreateRed, kShow };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    platform::Size size;
    platform::Rect face;
    int loaded;
  } cases[] = {
      {"switch, then message", {kReloadRed, kShow}, {361, 201}, {}, 9},
      {"switch twice, then message", {kReloadRed, kReloadRed, kShow}, {361, 201}, {}, 9},
      {"message, then switch", {kShow, kReloadRed}, {361, 201}, {}, 9},
      {"created again, then message", {kCreateRed, kShow}, {401, 241}, {25, 38, 85, 98}, 10},
      {"message, then created again", {kShow, kCreateRed}, {401, 241}, {25, 38, 85, 98}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMsgbox box(&main);
    ASSERT_TRUE(box.Create(skin));
    for (Step step : c.steps) {
      if (step == kReloadRed)
        box.ReloadSkin(red);
      else if (step == kCreateRed)
        ASSERT_TRUE(box.Create(red));
      else
        box.ShowMsg(Content(3, 0x01, "x"));
    }
    EXPECT_TRUE(box.IsShown());
    EXPECT_EQ(box.TextColor(), 0x00FFFFu) << "red skin";
    EXPECT_EQ(box.LoadedPictures(), c.loaded);
    EXPECT_EQ(box.GetSize(), c.size);
    EXPECT_EQ(box.FaceRect(), c.face);
    EXPECT_EQ(box.Skin("face.png") != nullptr, c.loaded == 10);
    // The background painted is the red skin's.
    ASSERT_NE(box.Background(), nullptr);
    EXPECT_EQ(box.Background()->surface.PixelAt(10, 10), controls::testing::CellColor(5));
  }
}

// A text that needs two lines or more breaks into even lines, never leaving a word's last
// character alone on the last one: each line the box draws is at least 40% as wide as its
// widest.
TEST_F(MsgBoxTest, LongTextsBreakIntoEvenLines) {
  const char* const texts[] = {
      "登录失败，请重新输入您的帐号和密码",
      "注册成功，请妥善保管您的帐号、密码",
      "您确定用100万奖券兑换8万金币吗？",
      "您确定要绑定本机吗？\n绑定后本帐号将不能在别的机器上登录",
  };
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    box.ShowMsg(Content(3, 0x01, text));
    Pump();
    const platform::Surface& painted = box.GetSurface();
    const platform::Rect area = box.TextRect();
    // The lines' bands of rows with text (the text's own white, inside its black outline)
    // and each band's width.
    std::vector<int> widths;
    bool inLine = false;
    for (int y = area.top; y <= area.bottom; ++y) {
      int left = area.right, right = area.left;
      for (int x = area.left; y < area.bottom && x < area.right; ++x)
        if ((painted.PixelAt(x, y) & 0xFFFFFF) == 0xFFFFFF) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      if (right > left) {
        if (!inLine)
          widths.push_back(0);
        widths.back() = std::max(widths.back(), right - left);
      }
      inLine = right > left;
    }
    ASSERT_GE(widths.size(), 2u);
    const int widest = *std::max_element(widths.begin(), widths.end());
    for (int w : widths)
      EXPECT_GE(w * 10, widest * 4) << ::testing::PrintToString(widths);
  }
}

// A text whose lines do not all fit at the face's size (a missing library's path and the
// package to install, a long text from a server) is drawn smaller, so that its last line is
// not cut off; one that fits keeps the size.
TEST_F(MsgBoxTest, ATextTooLongForTheBoxIsDrawnSmallerWhole) {
  const struct {
    const char* text;
    bool smaller;
  } cases[] = {
      {"登录失败，请重新输入您的帐号和密码", false},
      {"无法登录：系统库已损坏\n/tmp/signin_missing.Xy12ab/liblua5.1.so.0（file too short）\n"
       "请重新安装软件包 liblua5.1-0",
       true},
      {"无法登录：无法载入系统库\nlibminizip.so.1.missing-for-test\n请安装软件包 libminizip1",
       false},
  };
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  platform::Surface scratch(8, 8);
  platform::DeviceContext dc(scratch);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box.ShowMsg(Content(3, 0x01, c.text));
    box.UpdateNow();
    EXPECT_EQ(box.TextSize() < kMsgBoxTextSize, c.smaller) << box.TextSize();
    EXPECT_GE(box.TextSize(), kMsgBoxSmallestTextSize);
    const platform::Font font =
        controls::GetFont("微软雅黑," + std::to_string(box.TextSize()) + ",0");
    platform::Rect needed = box.TextRect();
    dc.DrawText(c.text, font, needed, 17 | platform::kTextCalcRect, 0);
    EXPECT_LE(needed.Height(), box.TextRect().Height());
  }
}

// A text the box breaks into lines breaks between its words, never inside one ("请重新输 /
// 入" splits 输入): the box draws it as it draws the same words broken by hand.
TEST_F(MsgBoxTest, LongTextsBreakBetweenWords) {
  const struct {
    const char* text;
    const char* lines;
  } cases[] = {
      {"登录失败，请重新输入您的帐号和密码", "登录失败，请重新\n输入您的帐号和密码"},
      {"注册成功，请妥善保管您的帐号、密码", "注册成功，请妥善\n保管您的帐号、密码"},
  };
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  auto painted = [&](const char* text) {
    box.ShowMsg(Content(3, 0x01, text));
    Pump();
    return box.GetSurface();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const platform::Surface drawn = painted(c.text);
    EXPECT_EQ(controls::testing::DifferingPixels(drawn, painted(c.lines), box.TextRect()), 0);
  }
}

// A box whose window was never made (its Create failed) stays as it is: no pictures are
// read for a message it cannot show.
TEST_F(MsgBoxTest, ABoxWithoutWindowReadsNothingForAMessage) {
  CMsgbox box(&main);
  for (int i = 0; i < 2; ++i) {
    box.ShowMsg(Content(3, 0x01, "x"));
    EXPECT_FALSE(box.IsShown());
    EXPECT_EQ(box.BtnGroup(), nullptr);
    EXPECT_EQ(box.LoadedPictures(), 0);
    EXPECT_EQ(box.Request().kind, 3) << "the request is kept, as before";
  }
}

TEST_F(MsgBoxTest, AnswersKeysAndReplacement) {
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  box.ShowMsg(Content(9, 0x81, "离开？", 77));
  ClickButton(box, 1002);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].button, 1002);
  EXPECT_EQ(answers[0].request.kind, 9);
  EXPECT_EQ(answers[0].request.param, 77);
  EXPECT_EQ(answers[0].request.text2, "t2");
  EXPECT_FALSE(box.IsShown());
  // Keys reach the box as soon as it shows, whatever had the keyboard before (the main
  // window here). Enter is the default answer, OK, even where OK is not shown.
  struct KeyCase {
    int buttons;
    uint32_t key;
    int answered;
  } keys[] = {{0x01, platform::kKeyEnter, 1002},
              {0x08, platform::kKeyEnter, 1002},
              {0x06, platform::kKeyEnter, 1002},
              {0x88, platform::kKeyEscape, 1003},
              {0x01, platform::kKeyEscape, 1003}};
  for (const KeyCase& k : keys) {
    answers.clear();
    main.Activate();
    box.ShowMsg(Content(17, k.buttons, "x"));
    Input::KeyDown(k.key);
    Pump();
    ASSERT_EQ(answers.size(), 1u) << k.buttons;
    EXPECT_EQ(answers[0].button, k.answered);
    EXPECT_FALSE(box.IsShown());
  }
  // A second message replaces text, buttons and request; a plain one without an answer,
  // a pending transfer as cancelled.
  answers.clear();
  box.ShowMsg(Content(3, 0x81, "第一条"));
  box.ShowMsg(Content(3, 0x01, "第二条"));
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(box.Text(), "第二条");
  EXPECT_FALSE(box.BtnGroup()->IsBtnVisible(1003));
  box.ShowMsg(Content(21, 0x81, "确定赠送？", 12345));
  box.ShowMsg(Content(3, 0x01, ""));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].button, 1003);
  EXPECT_EQ(answers[0].request.kind, 21);
  EXPECT_EQ(answers[0].request.param, 12345);
  EXPECT_EQ(box.Text(), "确定赠送？") << "an empty text keeps the previous one";
  EXPECT_EQ(box.Request().kind, 3);
}

TEST_F(MsgBoxTest, HandOverButtonsAndDragElsewhere) {
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  box.ShowMsg(Content(3, 0x01, "x"));
  const platform::Rect ok = box.BtnGroup()->GetBtnRect(1002);
  Input::MouseMove(box.ClientToScreen(Point{ok.left + 3, ok.top + 3}));
  EXPECT_EQ(platform::CurrentCursor(), platform::Cursor::Standard(platform::StandardCursor::kHand));
  const Point grip = box.ClientToScreen(Point{150, 20});
  Input::MouseMove(grip);
  EXPECT_EQ(platform::CurrentCursor(),
            platform::Cursor::Standard(platform::StandardCursor::kArrow));
  const Point before = box.WindowRect().TopLeft();
  Input::ButtonDown(platform::MouseButton::kLeft, grip);
  Input::MouseMove({grip.x + 40, grip.y + 30});
  Input::ButtonUp(platform::MouseButton::kLeft, {grip.x + 40, grip.y + 30});
  EXPECT_EQ(box.WindowRect().TopLeft(), (Point{before.x + 40, before.y + 30}));
  EXPECT_TRUE(answers.empty());
}

TEST_F(MsgBoxTest, AMessageShownWhileAnsweringStaysVisible) {
  CMsgBoxPool pool;
  pool.Boxes().push_back(std::make_unique<CMsgbox>(&main));
  ASSERT_TRUE(pool.Boxes()[0]->Create(skin));
  pool.ShowMsgBox(12, 3, 0, 0x81, "邀请");
  onAnswer = [&] {
    onAnswer = nullptr;
    pool.ShowMsgBox(3, 0, 2, 0x01, "您正在游戏中，不能接受邀请");
  };
  ClickButton(*pool.Boxes()[0], 1002);
  EXPECT_TRUE(pool.Boxes()[0]->IsShown());
  EXPECT_EQ(pool.Boxes()[0]->Text(), "您正在游戏中，不能接受邀请");
}

TEST_F(MsgBoxTest, CentresOnA1024WideMainWindowElseOnTheWorkArea) {
  struct Case {
    platform::Rect main;
    Point expected;
  } cases[] = {{{100, 50, 1124, 778}, {100 + (1024 - 361) / 2, 50 + (728 - 201) / 2}},
               {{100, 50, 1327, 959}, {(1920 - 361) / 2, (1040 - 201) / 2}}};
  for (const Case& c : cases) {
    main.Move(c.main);
    CMsgbox box(&main);
    ASSERT_TRUE(box.Create(skin));
    box.ShowMsg(Content(3, 0x01, "x"));
    EXPECT_EQ(box.WindowRect().TopLeft(), c.expected);
  }
}

TEST_F(MsgBoxTest, ModalBoxReturnsTheClickedButton) {
  struct Case {
    int32_t flags;
    int click;
    int expected;
  } cases[] = {{0x08, 1000, 1000}, {0x81, 1001, 1001}, {0x81, 1002, 1002}, {0x06, 1004, 1004}};
  for (const Case& c : cases) {
    CModelMsgBoxDlg dlg(&main);
    dlg.SetContent(skin, 1, c.flags, "余额不足");
    platform::MessageQueue::Current().PostTask([&] {
      EXPECT_FALSE(main.IsEnabled());
      EXPECT_EQ(dlg.GetSize(), (platform::Size{360, 200}));
      if (c.flags == 0x08) {
        for (int id = 1001; id <= 1004; ++id)
          EXPECT_FALSE(dlg.BtnGroup()->IsBtnVisible(id));
      }
      const platform::Rect r = dlg.BtnGroup()->GetBtnRect(c.click);
      const Point at = dlg.ClientToScreen(Point{r.left + 5, r.top + 5});
      Input::MouseMove(at);
      Input::Click(at);
    });
    EXPECT_EQ(dlg.DoModal(), c.expected) << std::hex << c.flags;
    EXPECT_EQ(dlg.TextColor(), 0x00FFFFu);
    EXPECT_TRUE(main.IsEnabled());
  }
}

// The modal box takes the keyboard too: Return is OK and Escape cancel where the box shows
// them, else each closes it with its close button (no answer the box did not offer).
TEST_F(MsgBoxTest, ModalBoxTakesReturnAndEscape) {
  struct Case {
    int32_t flags;
    uint32_t key;
    int expected;
  } cases[] = {{0x81, platform::kKeyEnter, 1001}, {0x81, platform::kKeyEscape, 1002},
               {0x01, platform::kKeyEnter, 1001}, {0x01, platform::kKeyEscape, 1000},
               {0x06, platform::kKeyEnter, 1000}, {0x06, platform::kKeyEscape, 1000},
               {0x08, platform::kKeyEnter, 1000}};
  // The first answer counts; a box the key left open ends with an answer no button gives.
  constexpr int kKeyLeftItOpen = -2;
  class AnsweringBox : public CModelMsgBoxDlg {
   public:
    using CModelMsgBoxDlg::CModelMsgBoxDlg;
    int answered = 0;
    void OnBtnClick(int id) override {
      if (answered != 0)
        return;
      answered = id;
      CModelMsgBoxDlg::OnBtnClick(id);
    }
  };
  for (const Case& c : cases) {
    AnsweringBox dlg(&main);
    dlg.SetContent(skin, 1, c.flags, "余额不足");
    platform::MessageQueue::Current().PostTask([&] {
      Input::KeyDown(c.key);
      if (dlg.answered == 0)
        platform::MessageQueue::EndModal(dlg, kKeyLeftItOpen);
    });
    EXPECT_EQ(dlg.DoModal(), c.expected) << std::hex << c.flags << " " << c.key;
    EXPECT_TRUE(main.IsEnabled());
  }
}

// A key held in the window behind since before a box came up (Return in the bank's field
// that asked for the confirmation) is no answer: its auto-repeat leaves both boxes waiting,
// and the key pressed anew answers them.
TEST_F(MsgBoxTest, AKeyHeldSinceBeforeTheBoxIsNoAnswer) {
  const struct {
    uint32_t key;
    int modeless;  // the answer of CMsgbox
    int modal;     // of CModelMsgBoxDlg
  } cases[] = {{platform::kKeyEnter, kMsgIdOk, kModalIdOk},
               {platform::kKeyEscape, kMsgIdCancel, kModalIdCancel}};
  auto holdOn = [this](uint32_t key) {
    for (int i = 0; i < 3; ++i)
      Input::KeyDown(key, /*repeat=*/true);
    Pump();
  };
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    answers.clear();
    main.Activate();
    Input::KeyDown(c.key);
    box.ShowMsg(Content(21, 0x81, "确定赠送 player2 [10002]\n100金币吗？", 10002));
    holdOn(c.key);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(box.IsShown());
    Input::KeyUp(c.key);
    Input::KeyDown(c.key);
    Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].button, c.modeless);
    Input::KeyUp(c.key);

    main.Activate();
    Input::KeyDown(c.key);
    CModelMsgBoxDlg dlg(&main);
    dlg.SetContent(skin, 0, 0x81, "您确定用100万奖券兑换8万金币吗？");
    platform::MessageQueue::Current().PostTask([&] {
      holdOn(c.key);
      int code = 0;
      EXPECT_FALSE(platform::detail::ModalEnded(dlg, &code)) << "answered " << code;
      Input::KeyUp(c.key);
      Input::KeyDown(c.key);
    });
    EXPECT_EQ(dlg.DoModal(), c.modal);
    Input::KeyUp(c.key);
  }
}

// The boxes draw no title bar of their own; the desktop's task bar and window list show the
// window's name, which is "提示" unless the caller names the modal box.
TEST_F(MsgBoxTest, TheBoxesNameTheirWindows) {
  CMsgbox box(&main);
  ASSERT_TRUE(box.Create(skin));
  EXPECT_EQ(box.Title(), "提示");
  for (const std::string& given : {std::string(), std::string("大厅")}) {
    CModelMsgBoxDlg dlg(&main);
    if (!given.empty())
      dlg.SetTitle(given);
    dlg.SetContent(skin, 0, 0x01, "x");
    std::string shown;
    platform::MessageQueue::Current().PostTask([&] {
      shown = dlg.Title();
      const platform::Rect r = dlg.BtnGroup()->GetBtnRect(1001);
      const Point at = dlg.ClientToScreen(Point{r.left + 5, r.top + 5});
      Input::MouseMove(at);
      Input::Click(at);
    });
    EXPECT_EQ(dlg.DoModal(), 1001);
    EXPECT_EQ(shown, given.empty() ? "提示" : given);
  }
}

TEST(MsgBoxPoolTest, ChoiceOfBox) {
  // Visibility is what the choice reads; boxes are real windows here.
  platform::Input::Reset();
  std::vector<std::unique_ptr<CMsgbox>> boxes;
  for (int i = 0; i < 3; ++i) {
    boxes.push_back(std::make_unique<CMsgbox>(nullptr));
    ASSERT_TRUE(boxes.back()->Create("/nonexistent/msgbox/"));
  }
  struct Case {
    std::vector<bool> visible;
    int lastUsed;
    int expected;
  } cases[] = {
      {{false, false, false}, 2, 0}, {{false, true, false}, 1, 2}, {{false, true, true}, 2, 0},
      {{true, true, true}, 2, 0},    {{true, true, true}, 0, 1},   {{true, false, true}, 0, 1},
      {{true, false, false}, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<const CMsgbox*> view;
    for (size_t i = 0; i < 3; ++i) {
      boxes[i]->Show(c.visible[i] ? platform::ShowMode::kShowNoActivate
                                  : platform::ShowMode::kHide);
      view.push_back(boxes[i].get());
    }
    EXPECT_EQ(CMsgBoxPool::ChooseBox(view, c.lastUsed), c.expected);
  }
  EXPECT_EQ(CMsgBoxPool::ChooseBox({}, 0), -1);
  EXPECT_EQ(CMsgBoxPool::ChooseBox({nullptr, boxes[1].get()}, 0), -1) << "slot 0 empty";
  // One box: the second message replaces the first.
  CMsgBoxPool pool;
  pool.Boxes().push_back(std::move(boxes[0]));
  pool.Boxes()[0]->Show(platform::ShowMode::kHide);
  EXPECT_EQ(pool.ShowMsgBox(3, 0, 0, 0x01, "一"), 0);
  EXPECT_EQ(pool.ShowMsgBox(3, 0, 0, 0x01, "二"), 0);
  EXPECT_EQ(pool.Boxes()[0]->Text(), "二");
  // No box for 0x0F, but the last used index has moved.
  EXPECT_EQ(pool.ShowMsgBox(3, 0, 0, 0x0F, "三"), 0);
  EXPECT_EQ(pool.Boxes()[0]->Text(), "二");
}

}  // namespace
}  // namespace lobby
