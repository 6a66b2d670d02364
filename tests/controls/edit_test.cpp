// The edit: the text model (GBK boundaries, limit in bytes, digits, read-only), the plain
// edit control driven by keys, mouse and clipboard, and the skinned frame with its prompt
// and notices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/control_notice.h"
#include "controls/edit_menu.h"
#include "controls/my_edit.h"
#include "controls/popup_menu.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_text.h"
#include "tests/controls/controls_test_support.h"
#include "tests/platform/gfx_test_png.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::EditText;

TEST(EditTextTest, InsertionRulesAsTable) {
  struct Case {
    const char* name;
    const char* start;
    size_t limit;
    bool digits;
    bool readOnly;
    const char* typed;
    const char* expected;
    bool changed;
  } cases[] = {
      {"ascii within limit", "abc", 6, false, false, "def", "abcdef", true},
      {"seventh byte refused", "abcdef", 6, false, false, "g", "abcdef", false},
      {"double-byte fits exactly", "中文a", 6, false, false, "b", "中文ab", true},
      {"double-byte does not split", "中文a", 6, false, false, "中", "中文a", false},
      {"paste cut at a boundary", "中文", 7, false, false, "x中y", "中文x中", true},
      {"paste cut before a double-byte", "abcde", 6, false, false, "中x", "abcde", false},
      {"no limit", "", 0, false, false, "一二三四五六七八", "一二三四五六七八", true},
      {"digits accept digits", "12", 0, true, false, "34", "1234", true},
      {"digits refuse letters", "12", 0, true, false, "3a", "12", false},
      {"digits refuse double-byte", "12", 0, true, false, "１", "12", false},
      {"read-only refuses", "abc", 0, false, true, "d", "abc", false},
      {"control characters dropped", "a", 0, false, false, "b\tc\r\n", "abc", true},
      {"four-byte GB18030 character dropped", "a", 0, false, false,
       "\x81\x30\x81\x30"
       "b",
       "ab", true},
      {"broken lead byte dropped", "a", 0, false, false, "\x81", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditText t;
    t.SetText(c.start);
    t.SetLimit(c.limit);
    t.SetDigitsOnly(c.digits);
    t.SetReadOnly(c.readOnly);
    t.End(false);
    EXPECT_EQ(t.Insert(c.typed), c.changed);
    EXPECT_EQ(t.Text(), c.expected);
    EXPECT_EQ(t.Caret(), c.changed ? t.Text().size() : std::string(c.start).size());
  }
}

// A multi-line text is sent with CR LF line breaks: each break takes two bytes of the limit,
// whether typed, pasted or already in the text, and a single-line text keeps none.
TEST(EditTextTest, AMultiLineLimitCountsEachLineBreakAsTwoBytes) {
  struct Case {
    const char* name;
    bool multiLine;
    const char* start;
    long selStart, selEnd;  // -1: the caret at the end
    const char* typed;
    const char* expected;
  } cases[] = {
      {"a break fits in two", true, "ab", -1, -1, "\nd", "ab\nd"},
      {"a break does not fit in one", true, "abcd", -1, -1, "\ne", "abcd"},
      {"breaks already held count", true, "a\nb", -1, -1, "cdef", "a\nbc"},
      {"a selected break frees two", true, "a\nb", 1, 2, "xyzw", "axyzb"},
      {"pasted CR LF is one break", true, "", -1, -1, "a\r\nb\r\nc", "a\nb"},
      {"single line drops breaks", false, "", -1, -1, "a\nb\ncdef", "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditText t;
    t.SetMultiLine(c.multiLine);
    t.SetText(c.start);
    t.SetLimit(5);
    t.MoveCaret(t.Text().size(), false);
    if (c.selStart >= 0)
      t.SetSel(c.selStart, c.selEnd);
    t.Insert(c.typed);
    EXPECT_EQ(t.Text(), c.expected);
  }
}

TEST(EditTextTest, CharacterLengthsAndPrefixesNeverSplitACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t length;  // of the character at 0
    size_t fitIn3;  // longest prefix of at most 3 bytes
  } cases[] = {
      {"ascii", "abcd", 1, 3},
      {"double-byte", "\xD6\xD0\xCE\xC4", 2, 2},
      {"four-byte",
       "\x95\x32\x82\x36"
       "a",
       4, 0},
      {"four-byte after ascii", "a\x95\x32\x82\x36", 1, 1},
      {"lead and digit cut short", "\x95\x32\x82", 1, 3},
      {"broken lead byte", "\x81", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::GbkCharLength(c.text, 0), c.length);
    EXPECT_EQ(platform::GbkFitPrefix(c.text, 3), c.fitIn3);
  }
}

// The boundary at or before a position, and the caret's step left, read from a place near
// the position: the same as reading the text from its start, in text where ASCII letters
// and digits could be the trail bytes and the digits of multi-byte characters.
TEST(EditTextTest, BoundariesReadNearAPositionAreThoseReadFromTheStart) {
  const std::string texts[] = {
      "abc中文def",
      "a\x95\x32\x82\x36"
      "12\x81\x30\x81\x30"
      "9z",
      "中A文B 帐9号\x81"
      "0x\x7F\x81\x40",
      "\xB0\xA1\xB0\xA1\xB0\xA1 a\xB0",
      "\x81\x30\x81\x30\x81\x30\x81"
      "1\x81",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::vector<size_t> starts;  // read from the start
    for (size_t i = 0; i < text.size(); i += platform::GbkCharLength(text, i))
      starts.push_back(i);
    for (size_t pos = 0; pos <= text.size(); ++pos) {
      size_t floor = text.size();
      if (pos < text.size())
        floor = *std::prev(std::upper_bound(starts.begin(), starts.end(), pos));
      EXPECT_EQ(platform::GbkFloorBoundary(text, pos), floor) << pos;
    }
    EditText t;
    t.SetText(text);
    t.End(false);
    for (size_t k = starts.size(); k > 0; --k) {
      t.Left(false);
      EXPECT_EQ(t.Caret(), starts[k - 1]);
    }
  }
}

TEST(EditTextTest, CaretAndSelectionStayOnCharacterBoundaries) {
  EditText t;
  t.SetText("a中b文");  // a(1) 中(2) b(1) 文(2) = 6 bytes
  t.End(false);
  t.Left(true);
  EXPECT_EQ(t.SelectedText(), "文");
  t.Left(true);
  t.Left(true);
  EXPECT_EQ(t.SelectedText(), "中b文");
  EXPECT_TRUE(t.Backspace());
  EXPECT_EQ(t.Text(), "a");
  t.SetText("中文");
  t.SetSel(1, 3);  // a selection inside characters snaps to the boundary before
  EXPECT_EQ(t.SelStart(), 0u);
  EXPECT_EQ(t.SelEnd(), 2u);
  t.SetSel(0, -1);
  EXPECT_EQ(t.SelectedText(), "中文");
  t.SetSel(-1, 0);
  EXPECT_FALSE(t.HasSelection());
  t.SetSel(0xFFFF, 0xFFFF);
  EXPECT_EQ(t.Caret(), 4u);
  EXPECT_TRUE(t.Backspace());
  EXPECT_EQ(t.Text(), "中");
  t.Home(false);
  EXPECT_TRUE(t.Delete());
  EXPECT_EQ(t.Text(), "");
  // A long text replaced by a short one gives its room back.
  t.SetText(std::string(1 << 20, 'x'));
  t.SetSel(0, -1);
  EXPECT_TRUE(t.Insert("abc"));
  EXPECT_LT(t.Text().capacity(), size_t(64 * 1024));
  t.SetText(std::string(1 << 20, 'x'));
  t.SetText("abc");
  EXPECT_LT(t.Text().capacity(), size_t(64 * 1024));
  // A replaced selection frees its bytes for the limit.
  t.SetText("abcdef");
  t.SetLimit(6);
  t.SetSel(2, 4);
  EXPECT_TRUE(t.Insert("中"));
  EXPECT_EQ(t.Text(), "ab中ef");
}

class EditWindowTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("editbkg.png"), 200, 30, 1, 3);  // 200 x 90: three looks
    owner.Make({100, 100, 600, 400});
    owner.Activate();
    platform::ClearClipboard();
    SetNoticeFunction([this](const std::string& text) { notices.push_back(text); });
  }
  void TearDown() override {
    SetNoticeFunction(nullptr);
    UiFixture::TearDown();
  }
  MyEditStyle Style(uint32_t bits = WS_VISIBLE, int limit = 0) {
    MyEditStyle s;
    s.picture = dir.Path("editbkg.png");
    s.style = bits;
    s.rect = {10, 5, 190, 25};
    s.limit = limit;
    s.textColor = platform::MakeRgb(0, 0, 0);
    s.editBackColor = platform::MakeRgb(255, 255, 255);
    s.prompt = "请输入帐号";
    s.promptColor = platform::MakeRgb(128, 128, 128);
    s.promptFont = platform::Font::Create("微软雅黑", 16);
    return s;
  }
  void MakeEdit(CMyEdit& edit, const MyEditStyle& style, int x, int y) {
    ASSERT_TRUE(edit.CreateWnd(&owner));
    ASSERT_TRUE(edit.Create(style));
    edit.SetPosition({x, y});
    edit.Show(platform::ShowMode::kShowNoActivate);
    Pump();
  }
  platform::Point Screen(const CMyEdit& e, int x, int y) {
    return e.ClientToScreen(platform::Point{x, y});
  }
  std::vector<std::string> notices;
  RecordingOwner owner;
};

TEST_F(EditWindowTest, PromptFocusAndChangeNotices) {
  CMyEdit edit;
  MakeEdit(edit, Style(WS_VISIBLE), 20, 20);
  CMyEdit other;
  MakeEdit(other, Style(WS_VISIBLE), 20, 80);
  edit.SetTabNext(&other);
  EXPECT_EQ(edit.GetSize(), (platform::Size{200, 30}));
  // Empty at start: the inner edit shows until the first focus loss; SetText("") hides it.
  edit.SetText("");
  EXPECT_TRUE(edit.ShowsPrompt());
  ASSERT_EQ(owner.Of(WM_EDIT_CHANGE).size(), 1u) << "the program's SetText notifies too";
  owner.messages.clear();
  // Click on the frame: the inner edit shows with the caret; the owner hears 11040 from the
  // frame's own notice for the press and again from the inner edit taking the focus.
  Input::Click(Screen(edit, 100, 15));
  Pump();
  EXPECT_FALSE(edit.ShowsPrompt());
  EXPECT_TRUE(edit.InnerEdit()->HasFocus());
  EXPECT_EQ(edit.GetLook(), CMyEdit::kLookFocused);
  ASSERT_EQ(owner.Of(WM_EDIT_SETFOCUS).size(), 2u);
  for (const auto& m : owner.Of(WM_EDIT_SETFOCUS))
    EXPECT_EQ(m.w, platform::WParam(reinterpret_cast<uintptr_t>(&edit)));
  // Typing: one change notice per character, the frame as wparam.
  Input::Char("a");
  Input::Char("中");
  Pump();
  EXPECT_EQ(edit.GetText(), "a中");
  ASSERT_EQ(owner.Of(WM_EDIT_CHANGE).size(), 2u);
  EXPECT_EQ(owner.Of(WM_EDIT_CHANGE)[1].w, platform::WParam(reinterpret_cast<uintptr_t>(&edit)));
  // Emptied and tabbed away: prompt again and 11041.
  Input::KeyDown(platform::kKeyBack);
  Input::KeyDown(platform::kKeyBack);
  Input::KeyDown(platform::kKeyTab);
  Pump();
  EXPECT_TRUE(other.InnerEdit()->HasFocus());
  EXPECT_TRUE(edit.ShowsPrompt());
  EXPECT_EQ(edit.GetLook(), CMyEdit::kLookNormal);
  EXPECT_EQ(owner.Of(WM_EDIT_KILLFOCUS).size(), 1u);
  EXPECT_EQ(owner.Of(WM_EDIT_SETFOCUS).size(), 3u);  // the third is the other field's
  // Tab without a Tab-next window keeps the focus where it is.
  Input::KeyDown(platform::kKeyTab);
  Pump();
  EXPECT_TRUE(other.InnerEdit()->HasFocus());
  // The program's SetText notifies too, and a non-empty text shows the inner edit.
  const size_t changes = owner.Of(WM_EDIT_CHANGE).size();
  edit.SetText("abc");
  EXPECT_EQ(owner.Of(WM_EDIT_CHANGE).size(), changes + 1);
  EXPECT_FALSE(edit.ShowsPrompt());
  EXPECT_EQ(edit.InnerEdit()->CaretPos(), 3u);
}

// The hover look lasts while the pointer is over the field, whether over its frame or its
// inner edit, and ends wherever the pointer leaves it: several fields passed over never keep
// a look of their own, and the focused one alone looks focused.
TEST_F(EditWindowTest, TheHoverLookEndsWhenThePointerLeavesTheField) {
  CMyEdit first, second;
  MakeEdit(first, Style(WS_VISIBLE), 20, 20);
  MakeEdit(second, Style(WS_VISIBLE), 20, 80);
  first.SetText("abc");
  second.SetText("def");
  struct Case {
    const char* name;
    platform::Point via;  // in the first field
    int look;             // there
  } cases[] = {
      {"over the frame's margin", {3, 3}, CMyEdit::kLookHover},
      {"over the inner edit", {100, 15}, CMyEdit::kLookHover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::MouseMove(Screen(first, c.via.x, c.via.y));
    Pump();
    EXPECT_EQ(first.GetLook(), c.look);
    // Straight out of the field, from the inner edit's own rows.
    Input::MouseMove(Screen(first, 100, 15));
    Pump();
    Input::MouseMove(Screen(first, 100, -20));
    Pump();
    EXPECT_EQ(first.GetLook(), CMyEdit::kLookNormal);
  }
  // Clicked, then the pointer passes over the other field and leaves: only the clicked field
  // keeps its focused look.
  Input::Click(Screen(first, 100, 15));
  Pump();
  Input::MouseMove(Screen(second, 100, 15));
  Pump();
  Input::MouseMove(Screen(second, 100, 60));
  Pump();
  EXPECT_EQ(first.GetLook(), CMyEdit::kLookFocused);
  EXPECT_EQ(second.GetLook(), CMyEdit::kLookNormal);
}

// The save manager's plain build: no picture or prompt, none of the frame's notices, Tab
// left to the dialog, and one WM_EDIT_DONE to the owner each time the focus leaves it (but
// not when the frame passes its focus on to the edit).
TEST_F(EditWindowTest, PlainBuildSaysOnlyThatItLostTheFocus) {
  CMyEdit plain;
  ASSERT_TRUE(plain.CreatePlain(&owner, {5, 3, 95, 17}, 2000, GetPointFont(100, "宋体")));
  CMyEdit other;
  MakeEdit(other, Style(WS_VISIBLE), 20, 80);
  Pump();
  EXPECT_TRUE(plain.IsPlain());
  EXPECT_EQ(plain.Id(), 2000);
  EXPECT_EQ(plain.InnerEdit()->RectInParent(), (platform::Rect{0, 0, 90, 14}));
  plain.SetText("0930");
  EXPECT_TRUE(plain.InnerEdit()->IsShown());
  plain.SetText("");
  EXPECT_TRUE(plain.InnerEdit()->IsShown()) << "an empty plain edit stays an edit";
  plain.SetFocus();  // the frame hands it to the edit: no loss yet
  Pump();
  EXPECT_TRUE(plain.InnerEdit()->HasFocus());
  Input::Char("1000");
  Pump();
  EXPECT_EQ(plain.GetText(), "1000");
  EXPECT_TRUE(owner.messages.empty()) << "no frame notices while it has the focus";
  // Tab is the dialog's: the next tab stop takes the focus, which the edit lost.
  Input::KeyDown(platform::kKeyTab);
  Pump();
  EXPECT_TRUE(other.InnerEdit()->HasFocus());
  for (const auto& m : owner.Of(WM_EDIT_SETFOCUS))
    EXPECT_EQ(m.w, platform::WParam(reinterpret_cast<uintptr_t>(&other)));
  EXPECT_TRUE(owner.Of(WM_EDIT_CHANGE).empty());
  EXPECT_TRUE(owner.Of(WM_EDIT_KILLFOCUS).empty());
  ASSERT_EQ(owner.Of(WM_EDIT_DONE).size(), 1u);
  EXPECT_EQ(owner.Of(WM_EDIT_DONE)[0].w, 0u);
  EXPECT_EQ(owner.Of(WM_EDIT_DONE)[0].l, 0);
  plain.SetFocus();
  owner.SetFocus();
  Pump();
  EXPECT_EQ(owner.Of(WM_EDIT_DONE).size(), 2u);
}

TEST_F(EditWindowTest, PasswordDigitsLimitAndClipboard) {
  CMyEdit pass, amount;
  MakeEdit(pass, Style(WS_VISIBLE | ES_PASSWORD, 6), 20, 20);
  MakeEdit(amount, Style(WS_VISIBLE | ES_NUMBER), 20, 80);
  pass.InnerEdit()->SetFocus();
  for (const char* c : {"a", "中", "b", "文", "c"})
    Input::Char(c);
  EXPECT_EQ(pass.GetText(), "a中b文");  // "c" would be the seventh byte
  EXPECT_EQ(pass.InnerEdit()->DisplayText(), "****");
  // A password field neither copies nor cuts.
  platform::SetClipboardText("keep");
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown('A');
  Input::KeyDown('C');
  Input::KeyDown('X');
  Input::SetModifiers(0);
  EXPECT_EQ(platform::GetClipboardText(), "keep");
  EXPECT_EQ(pass.GetText(), "a中b文");
  // Digits only: letters and a pasted text with letters are refused, digits pass.
  amount.InnerEdit()->SetFocus();
  Input::Char("1");
  Input::Char("x");
  platform::SetClipboardText("2a");
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown('V');
  platform::SetClipboardText("23");
  Input::KeyDown('V');
  // Copy and cut with shift-arrow selections.
  Input::SetModifiers(platform::kModShift);
  Input::KeyDown(platform::kKeyLeft);
  Input::KeyDown(platform::kKeyLeft);
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown('X');
  Input::SetModifiers(0);
  EXPECT_EQ(amount.GetText(), "1");
  EXPECT_EQ(platform::GetClipboardText(), "23");
}

// The edit's menu lists cut, copy, paste, delete and select all always, greying what the
// field cannot do now: a password field never gives its text away, a read-only one is never
// changed, only a selection is cut, copied or deleted, and only a text is selected whole.
TEST_F(EditWindowTest, EditMenuGreysWhatTheFieldCannotDo) {
  struct Case {
    const char* name;
    uint32_t bits;
    const char* text;
    bool selected;
    std::vector<bool> enabled;  // cut, copy, paste, delete, select all
  } cases[] = {
      {"nothing selected", WS_VISIBLE, "abc", false, {false, false, true, false, true}},
      {"selected", WS_VISIBLE, "abc", true, {true, true, true, true, true}},
      {"password selected",
       WS_VISIBLE | ES_PASSWORD,
       "abc",
       true,
       {false, false, true, true, true}},
      {"read-only selected",
       WS_VISIBLE | ES_READONLY,
       "abc",
       true,
       {false, true, false, false, true}},
      {"empty", WS_VISIBLE, "", false, {false, false, true, false, false}},
  };
  const std::vector<uint32_t> listed = {kEditMenuCut, kEditMenuCopy, kEditMenuPaste,
                                        kEditMenuDelete, kEditMenuSelectAll};
  int y = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMyEdit edit;
    MakeEdit(edit, Style(c.bits), 20, y += 40);
    edit.SetText(c.text);
    if (c.selected)
      edit.SetSel(0, -1);
    std::vector<uint32_t> commands;
    std::vector<bool> enabled;
    for (const PopupMenuItem& item : EditMenuItems(*edit.InnerEdit())) {
      commands.push_back(item.command);
      enabled.push_back(item.enabled);
    }
    EXPECT_EQ(commands, listed);
    EXPECT_EQ(enabled, c.enabled);
  }
}

// A right click opens the menu in every edit, the skinned field's and a plain one's (as the
// bank's, the horn's and the combo box's); its paste inserts the clipboard's text as Ctrl+V
// does, and its cut takes the selection to the clipboard.
TEST_F(EditWindowTest, RightClickMenuPastesAndCutsInEveryEdit) {
  CMyEdit skinned;
  MakeEdit(skinned, Style(WS_VISIBLE), 20, 20);
  platform::EditControl plain;
  ASSERT_TRUE(plain.CreateEdit(&owner, platform::Rect{20, 80, 200, 100}, 7,
                               platform::EditControl::Style()));
  Pump();
  struct Case {
    const char* name;
    platform::EditControl* edit;
  } cases[] = {{"skinned", skinned.InnerEdit()}, {"plain", &plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::EditControl& edit = *c.edit;
    edit.SetText("ab");
    edit.SetSel(2, 2);  // the caret at the end
    platform::SetClipboardText("粘贴的文字");
    // Chooses the menu's `steps`-th item with the keys, inside the menu's own run.
    auto choose = [this, &edit](int steps) {
      platform::MessageQueue::Current().PostTask([steps] {
        for (int i = 0; i < steps; ++i)
          Input::KeyDown(platform::kKeyDown);
        Input::KeyDown(platform::kKeyEnter);
      });
      const platform::Point at = edit.ClientToScreen(platform::Point{10, 8});
      Input::MouseMove(at);
      Input::ButtonDown(platform::MouseButton::kRight, at);
      Input::ButtonUp(platform::MouseButton::kRight, at);
      Pump();
    };
    choose(3);  // 剪切, 复制, 粘贴
    EXPECT_EQ(edit.GetText(), "ab粘贴的文字");
    EXPECT_TRUE(edit.HasFocus());
    edit.SetSel(0, 2);
    choose(1);  // 剪切
    EXPECT_EQ(edit.GetText(), "粘贴的文字");
    EXPECT_EQ(platform::GetClipboardText(), "ab");
  }
}

// A frame picture whose header holds and whose pixels do not decode (a damaged download): the
// field is made at the header's size without decoding, and the player hears of the picture
// once, when the field is first drawn.
TEST_F(EditWindowTest, AFramePictureThatDoesNotDecodeGivesTheNoticeOnce) {
  gfx_test::WriteFile(dir.Path("cut.png"), gfx_test::PngClaiming(200, 90));
  MyEditStyle s = Style();
  s.picture = dir.Path("cut.png");
  CMyEdit edit;
  ASSERT_TRUE(edit.CreateWnd(&owner));
  ASSERT_TRUE(edit.Create(s));
  EXPECT_EQ(edit.GetSize(), (platform::Size{200, 30}));
  Pump();
  EXPECT_TRUE(notices.empty()) << "hidden: nothing decoded yet";
  edit.Show(platform::ShowMode::kShowNoActivate);
  edit.UpdateNow();
  Pump();
  EXPECT_EQ(notices, std::vector<std::string>{kEditPictureFailed});
  edit.InvalidateAll(true);
  edit.UpdateNow();
  Pump();
  EXPECT_EQ(notices.size(), 1u) << "told once";
}

TEST_F(EditWindowTest, MouseDragSelectsAndMissingPictureGivesTheNotice) {
  CMyEdit edit;
  MakeEdit(edit, Style(WS_VISIBLE), 20, 20);
  edit.SetText("abcdefgh");
  platform::EditControl* inner = edit.InnerEdit();
  const platform::Point from = inner->ClientToScreen(platform::Point{0, 10});
  const platform::Point to = inner->ClientToScreen(platform::Point{170, 10});
  Input::MouseMove(from);
  Input::ButtonDown(platform::MouseButton::kLeft, from);
  Input::MouseMove(to);
  Input::ButtonUp(platform::MouseButton::kLeft, to);
  EXPECT_EQ(inner->SelStart(), 0u);
  EXPECT_EQ(inner->SelEnd(), 8u);
  // The picture is the field's frame: without it the field has no inner edit.
  CMyEdit broken;
  ASSERT_TRUE(broken.CreateWnd(&owner));
  MyEditStyle s = Style();
  s.picture = dir.Path("missing.png");
  EXPECT_FALSE(broken.Create(s));
  EXPECT_EQ(notices, std::vector<std::string>{kEditPictureFailed});
  EXPECT_EQ(broken.InnerEdit(), nullptr);
  broken.SetText("x");
  EXPECT_EQ(broken.GetText(), "");
  // A new skin replaces a picture the frame holds; a frame without one stays without and
  // paints only its frame colour.
  WriteGrid(dir.Path("editbkg2.png"), 200, 30, 1, 3, 4);
  broken.Show(platform::ShowMode::kShowNoActivate);
  broken.SetSkin(dir.Path("editbkg2.png"), platform::MakeRgb(1, 2, 3), 0, 0);
  edit.SetSkin(dir.Path("editbkg2.png"), 0, platform::MakeRgb(255, 255, 255), 0);
  Pump();
  owner.UpdateNow();
  EXPECT_EQ(owner.GetSurface().PixelAt(5, 5), 0xFF010203u);
  EXPECT_EQ(owner.GetSurface().PixelAt(22, 22), controls::testing::CellColor(4 + edit.GetLook()));
}

}  // namespace
}  // namespace controls::testing

namespace controls::testing {
namespace {

TEST_F(UiFixture, MultiLineEditMovesBetweenLinesAndScrolls) {
  RecordingOwner owner;
  owner.Make({0, 0, 400, 300});
  owner.Activate();
  platform::EditControl edit;
  platform::EditControl::Style style;
  style.multiLine = true;
  ASSERT_TRUE(edit.CreateEdit(&owner, {10, 10, 210, 10 + 3 * 20}, 5, style));
  edit.SetFont(platform::Font::Create("微软雅黑", 16));
  int changes = 0;
  edit.onTextChanged = [&] { ++changes; };
  edit.SetFocus();
  for (const char* line : {"第一行", "second", "第三行", "fourth line"}) {
    Input::Char(line);
    Input::KeyDown(platform::kKeyEnter);
  }
  Input::KeyDown(platform::kKeyBack);  // drop the last line break
  EXPECT_EQ(edit.GetText(), "第一行\nsecond\n第三行\nfourth line");
  EXPECT_EQ(changes, 9);
  const int visible = 60 / edit.LineHeight();
  EXPECT_EQ(edit.FirstLine(), 5 - visible) << "scrolled for the fifth line, kept after it went";
  // Up from the end of line 3 lands in line 2; Home/End stay within the line.
  Input::KeyDown(platform::kKeyUp);
  Input::KeyDown(platform::kKeyHome);
  EXPECT_EQ(edit.CaretPos(), std::string("第一行\nsecond\n").size());
  Input::KeyDown(platform::kKeyEnd);
  EXPECT_EQ(edit.CaretPos(), std::string("第一行\nsecond\n第三行").size());
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown(platform::kKeyHome);
  Input::SetModifiers(0);
  EXPECT_EQ(edit.CaretPos(), 0u);
  EXPECT_EQ(edit.FirstLine(), 0);
  Input::KeyDown(platform::kKeyDown);
  EXPECT_EQ(edit.CaretPos(), std::string("第一行\n").size());
}

}  // namespace
}  // namespace controls::testing

namespace controls::testing {
namespace {

TEST_F(UiFixture, PlainEditsTabOnwardAndReadOnlyStillCopies) {
  RecordingOwner owner;
  owner.Make({0, 0, 400, 300});
  owner.Activate();
  platform::EditControl first, second;
  platform::EditControl::Style style;
  ASSERT_TRUE(first.CreateEdit(&owner, {10, 10, 200, 30}, 1, style));
  style.readOnly = true;
  ASSERT_TRUE(second.CreateEdit(&owner, {10, 40, 200, 60}, 2, style));
  second.SetText("只读文本");
  first.SetFocus();
  Input::KeyDown(platform::kKeyTab);
  EXPECT_TRUE(second.HasFocus()) << "Tab is left to the dialog: the next tab stop";
  Input::Char("x");
  Input::KeyDown(platform::kKeyBack);
  EXPECT_EQ(second.GetText(), "只读文本");
  platform::ClearClipboard();
  Input::SetModifiers(platform::kModControl);
  Input::KeyDown('A');
  Input::KeyDown('X');  // cut: refused, nothing copied either
  EXPECT_FALSE(platform::ClipboardHasText());
  Input::KeyDown('C');
  Input::SetModifiers(0);
  EXPECT_EQ(platform::GetClipboardText(), "只读文本");
  EXPECT_EQ(second.GetText(), "只读文本");
}

}  // namespace
}  // namespace controls::testing

namespace controls::testing {
namespace {

// A folder too long for its field: a path field without the focus shows its start and its
// end with "..." between, so nothing of it runs out of the field; with the focus it scrolls
// to its caret as any field, and then its start runs out. A plain field with the same text
// runs out at once.
TEST_F(UiFixture, APathTooLongForItsFieldShowsItsEndsUntilTheFieldHasTheFocus) {
  RecordingOwner owner;
  owner.Make({0, 0, 400, 300});
  owner.Activate();
  const std::string path = "/home/player/games/dromu/build/bin/save/player1";
  platform::EditControl plain, field;
  platform::EditControl::Style style;
  style.readOnly = true;
  ASSERT_TRUE(plain.CreateEdit(&owner, {10, 10, 140, 30}, 1, style));
  style.pathEllipsis = true;
  ASSERT_TRUE(field.CreateEdit(&owner, {10, 40, 140, 60}, 2, style));
  for (platform::EditControl* edit : {&plain, &field}) {
    edit->SetFont(platform::Font::Create("微软雅黑", 16));
    edit->SetText(path);
    edit->SetSel(0xFFFF, 0xFFFF);
  }
  EXPECT_TRUE(plain.TextRunsOut());
  EXPECT_FALSE(field.TextRunsOut()) << "shown shortened in its middle";
  field.SetFocus();
  EXPECT_TRUE(field.TextRunsOut()) << "with the focus it scrolls";
  plain.SetFocus();
  EXPECT_FALSE(field.TextRunsOut());
  EXPECT_EQ(field.GetText(), path) << "what it holds stays whole";
  // A path that fits shows as it is, with or without the focus.
  field.SetText("/tmp/save");
  field.SetFocus();
  EXPECT_FALSE(field.TextRunsOut());
}

}  // namespace
}  // namespace controls::testing
