// The login panel: the checks of a login as a table, and the panel driven as the player
// does (typed fields, remembered digest, drop-down choice, the message to the main window,
// the credential store).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/check_group.h"
#include "controls/combo_box.h"
#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/login_pictures.h"
#include "lobby/account/register_dlg.h"
#include "lobby_test_support.h"
#include "platform/encoding.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/centre_tokens.h"
#include "utility/draw/picture_cache.h"
#include "utility/machine_id.h"

namespace lobby {
namespace {

using lobby_test::PythonMd5Upper;

// Tests signing in at three depths: the login check as a plain function, the credential store by
// writing and reading back, and the panel with its account dialogs under a recording main window.
// The fixture fills the FakeOwner with saved accounts, opens a panel on it, sets texts or presses
// buttons, serves the message queue and compares what the owner recorded. The owner's data must be
// in place before the panel opens, and the queue must be served before the records are read. The
// credential store is not part of the fixture, so its content passes from one test to the next.
TEST(LoginChecks, Table) {
  const std::string remembered = "0123456789ABCDEF0123456789ABCDEF";
  // Longer than the 63 bytes a digest is cut to, so the last case can see the cut.
  const std::string longHash(70, 'A');
  struct Case {
    const char* name;
    std::string account, password, rememberedAccount, rememberedHash;
    const char* error;
    std::string hashOf;     // the password whose MD5 is sent, when `sent` is empty
    std::string sent = {};  // a digest sent as it is
  };
  // The limit is 6 bytes for account and password alike, and the cases sit on both sides of it. A
  // Chinese character counts as two bytes, so two characters (4) are refused and three (6) pass.
  // The remembered digest counts only for exactly the remembered account; otherwise the six
  // asterisks are hashed like any typed password.
  const std::vector<Case> cases = {
      {"5-byte account", "abcde", "123456", "", "", kLoginAccountError, ""},
      {"6-byte account", "abcdef", "123456", "", "", nullptr, "123456"},
      {"2-character Chinese account is 4 bytes", "玩家", "123456", "", "", kLoginAccountError, ""},
      {"3-character Chinese account is 6 bytes", "玩家一", "abc123", "", "", nullptr, "abc123"},
      {"5-byte password", "abcdef", "12345", "", "", kLoginPasswordError, ""},
      {"account error comes first", "abc", "1", "", "", kLoginAccountError, ""},
      {"remembered digest, field not looked at", "player1", "", "player1", remembered, nullptr, "",
       remembered},
      {"remembered digest with the mark", "player1", "******", "player1", remembered, nullptr, "",
       remembered},
      {"other account: the mark is hashed", "player2", "******", "player1", remembered, nullptr,
       "******"},
      {"account differing in case only", "Player1", "******", "player1", remembered, nullptr,
       "******"},
      {"no remembered digest", "player1", "******", "player1", "", nullptr, "******"},
      {"remembered digest cut to 63 bytes", "player1", "", "player1", longHash, nullptr, "",
       std::string(63, 'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoginCheck check =
        CheckLogin(c.account, c.password, c.rememberedAccount, c.rememberedHash);
    if (c.error) {
      // Both sides are const char*, so this compares addresses: the check has to return the named
      // constant itself, not a copy of its text.
      EXPECT_EQ(check.error, c.error);
      EXPECT_TRUE(check.hash.empty());
      continue;
    }
    EXPECT_EQ(check.error, nullptr);
    EXPECT_EQ(check.hash, c.sent.empty() ? PythonMd5Upper(c.hashOf) : c.sent);
  }
}

TEST(CredentialStore, KeepsTheLatestAttemptScrambled) {
  // The account is cut to 31 characters on its way through the store, while the 32-character
  // digest comes back whole.
  CredentialStore::Write(std::string(40, 'x'), PythonMd5Upper("123456"));
  auto [account, hash] = CredentialStore::Read();
  EXPECT_EQ(account, std::string(31, 'x'));
  EXPECT_EQ(hash, PythonMd5Upper("123456"));
  // A second attempt overwrites the first; a reader finds the latest.
  CredentialStore::Write("player2", PythonMd5Upper("654321"));
  EXPECT_EQ(CredentialStore::Read(),
            std::make_pair(std::string("player2"), PythonMd5Upper("654321")));
  // Reading twice gives the same (the block is scrambled again after each read).
  EXPECT_EQ(CredentialStore::Read().first, "player2");
}

// The main window as the panel sees it: records notices and logins.
class FakeOwner : public platform::Window, public ILoginHost {
 public:
  // The vectors and counters below grow with each call and are never reset by the owner itself; a
  // test that loops over cases clears the ones it compares.
  std::vector<std::string> notices;
  std::vector<LoginInfo> logins;
  int quits = 0;
  std::string savedAccount, savedHash;
  std::vector<std::string> comboItems;
  bool red = false;

  // The window is created here because the panel is given its owner at construction and sends its
  // commands to it.
  FakeOwner() {
    CreateParams p;
    p.className = "FakeOwner";
    p.rect = platform::Rect{0, 0, 800, 600};
    Create(p);
  }
  // Destroyed while this class is still whole: once the base destructor runs, virtual calls no
  // longer reach the OnMessage below or its records.
  ~FakeOwner() override { Destroy(); }

  void ShowLoginNotice(const std::string& text) override { notices.push_back(text); }
  // Plays the saved-account list: fills the panel's combo and returns the account and digest to
  // start with. Both strings empty means nothing is remembered.
  std::pair<std::string, std::string> LoadSavedAccountsInto(controls::CMyComboBox* combo) override {
    for (const std::string& item : comboItems)
      combo->AddString(item);
    return {savedAccount, savedHash};
  }
  bool RedSkin() const override { return red; }
  std::string LoginConfigText(const std::string& key) const override {
    // Uses find rather than operator[], which would not compile in a const method; a key that was
    // not set reads as an empty text.
    auto it = loginConfig.find(key);
    return it == loginConfig.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> loginConfig;  // config.ini [login]
  void OpenLoginLink(const std::string& key) override { links.push_back(key); }
  void RepairLobby() override { ++repairs; }
  void HideTextTip() override { ++tipHides; }
  // The account dialogs, by class name, and what was done when each ran.
  std::vector<std::string> dialogs;
  std::vector<std::string> pagesOpened;
  // Stands in for the modal run: notes the dialog and reports it closed at once, so a button press
  // that opens a dialog returns without anyone having to close it.
  int RunAccountDialog(platform::Window& dlg) override {
    dialogs.push_back(dlg.ClassName());
    // The cast gives null for a dialog that is not a web page, and View() is null for a page
    // without a browser, as the repair notice is; both leave pagesOpened as it was.
    if (auto* page = dynamic_cast<CWebPageWnd*>(&dlg); page && page->View())
      pagesOpened = page->View()->Navigations();
    return kAccountPageClosed;
  }
  std::vector<int32_t> gameClicks;
  void PostRoomGameClick(int32_t gameId) override { gameClicks.push_back(gameId); }
  int tipHides = 0;
  std::vector<std::string> links;
  int repairs = 0;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    // The message carries the address of a LoginInfo, which is copied here so that the record does
    // not depend on how long the sender keeps its own.
    if (id == WM_LOBBY_LOGINCMD && w == kLoginBtnLogin)
      logins.push_back(*reinterpret_cast<const LoginInfo*>(l));
    if (id == WM_LOBBY_LOGINCMD && w == kLoginBtnClose)
      ++quits;
    // The login commands are recorded and still passed on, so the window's ordinary handling is
    // unchanged.
    return platform::Window::OnMessage(id, w, l);
  }
};

class LoginDlgTest : public lobby_test::WindowTest {
 protected:
  // Opens a panel as the program would with the given saved account, digest and list. An earlier
  // panel is destroyed by the emplace. The ASSERT leaves only this method on failure, not the
  // calling test.
  void Open(const std::string& account = {}, const std::string& hash = {},
            std::vector<std::string> items = {}) {
    owner_.savedAccount = account;
    owner_.savedHash = hash;
    owner_.comboItems = std::move(items);
    dlg_.emplace(&owner_, &owner_);
    ASSERT_TRUE(dlg_->Init(scratch_.Program() + "resource/login/"));
    dlg_->Show(platform::ShowMode::kShow);
  }
  // Replaces both texts at once rather than key by key; setting the password this way counts as
  // touching it, even if the text ends up the same.
  void Type(const std::string& account, const std::string& password) {
    dlg_->AccountCombo()->Edit().SetText(account);
    dlg_->PasswordEdit()->SetText(password);
  }
  // The queue is served after the click so that anything posted has reached the owner before a
  // test looks at its records.
  void PressLogin() {
    dlg_->OnBtnClick(kLoginBtnLogin);
    Pump();
  }

  // Declared before the panel and therefore destroyed after it: the panel holds pointers to this
  // owner.
  FakeOwner owner_;
  std::optional<CLoginDlg> dlg_;
};

// What the opening decodes ahead is every picture the panel takes from the picture cache: with
// the listed pictures held, building and showing the panel decodes no other.
TEST_F(LoginDlgTest, ThePictureListHoldsEveryPictureThePanelReads) {
  dlg_.reset();
  const std::string folder = scratch_.Program() + "resource/login/";
  // Keeping these references is what keeps the pictures in the shared cache while the panel is
  // built; a path that gives no picture is skipped.
  std::vector<Utility::SharedPicture> held;
  for (const std::string& path : LoginPanelPictures(folder))
    if (Utility::SharedPicture picture = Utility::LoadSharedPicture(path))
      held.push_back(std::move(picture));
  // Guards against a pass on nothing: with no skin at all, the count would be 0 before and after.
  ASSERT_GT(held.size(), 10u);  // the built skin has them
  const size_t before = Utility::SharedPictureCount();
  Open();
  Pump();
  // A picture the panel reads but the list lacks would be a new cache entry and raise the count.
  EXPECT_EQ(Utility::SharedPictureCount(), before);
}

// Hidden (the sign-in hides it for the whole stay in the lobby) the panel holds none of its
// background, logo and button pictures; shown again (a switch of account, a lost
// connection) it reads them again and draws as it did.
TEST_F(LoginDlgTest, AHiddenPanelLetsItsPicturesGoAndDrawsWholeWhenShownAgain) {
  const std::string folder = scratch_.Program() + "resource/login/";
  Open("player1", PythonMd5Upper("123456"), {"player1"});
  // A state other than the normal one, so that the comparison below also shows that hiding and
  // showing keep the button's state.
  dlg_->BtnGroup()->SetBtnState(kLoginBtnLogin, 3);  // as a sent login leaves it
  dlg_->UpdateNow();
  const platform::Surface first = dlg_->GetSurface();
  ASSERT_FALSE(first.IsEmpty());
  // Only these four are followed; nothing is said here about the panel's other pictures.
  const std::vector<std::string> large = {folder + "bkg.png", folder + "logo.png",
                                          folder + "btn_login.png", folder + "btn_close.png"};
  for (const std::string& path : large)
    EXPECT_TRUE(controls::testing::HoldsPicture(path)) << path;

  dlg_->Show(platform::ShowMode::kHide);
  Pump();
  for (const std::string& path : large)
    EXPECT_FALSE(controls::testing::HoldsPicture(path)) << path << " held while hidden";

  dlg_->Show(platform::ShowMode::kShow);
  dlg_->UpdateNow();
  const platform::Surface again = dlg_->GetSurface();
  // The sizes must agree before the loops, which use the first surface's bounds to read both.
  ASSERT_EQ(again.GetSize(), first.GetSize());
  // Pixels are counted rather than checked one by one, so a bad redraw gives one failure with its
  // extent instead of thousands.
  int differing = 0;
  for (int y = 0; y < first.Height(); ++y)
    for (int x = 0; x < first.Width(); ++x)
      differing += again.PixelAt(x, y) != first.PixelAt(x, y);
  EXPECT_EQ(differing, 0);
  for (const std::string& path : large)
    EXPECT_TRUE(controls::testing::HoldsPicture(path)) << path;
  // And a login from the panel shown again goes out as before.
  dlg_->ResetLoginButton();
  // The password field was never touched, so the digest given to Open goes out, not a hash of the
  // asterisks.
  PressLogin();
  ASSERT_EQ(owner_.logins.size(), 1u);
  EXPECT_EQ(owner_.logins[0].passwordHash, PythonMd5Upper("123456"));
}

TEST_F(LoginDlgTest, TypedLoginGoesToTheMainWindowAndHidesThePanel) {
  Open();
  Type("player1", "123456");
  PressLogin();
  ASSERT_EQ(owner_.logins.size(), 1u);
  EXPECT_EQ(owner_.logins[0].account, "player1");
  EXPECT_EQ(owner_.logins[0].passwordHash, PythonMd5Upper("123456"));
  EXPECT_FALSE(dlg_->IsShown());
  // State 3 stays on the button after the login is sent, until ResetLoginButton puts it back to 0.
  EXPECT_EQ(dlg_->BtnGroup()->GetBtnState(kLoginBtnLogin), 3);
  EXPECT_EQ(CredentialStore::Read().first, "player1");
  dlg_->ResetLoginButton();
  EXPECT_EQ(dlg_->BtnGroup()->GetBtnState(kLoginBtnLogin), 0);
}

TEST_F(LoginDlgTest, ControlsSitWhereTheyBelong) {
  Open();
  struct Case {
    int id;
    platform::Point at;
  } buttons[] = {{kLoginBtnClose, {560, 5}},      {kLoginBtnLogin, {416, 322}},
                 {kLoginBtnRegister, {316, 404}}, {kLoginBtnFind, {250, 401}},
                 {kLoginBtnMain, {35, 21}},       {kLoginBtnRecharge, {115, 21}},
                 {kLoginBtnRepair, {465, 21}},    {kLoginBtnNews, {385, 21}}};
  for (const Case& c : buttons) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(dlg_->BtnGroup()->IsBtnVisible(c.id));
    EXPECT_EQ(dlg_->BtnGroup()->GetBtnState(c.id), 0);
    EXPECT_EQ(dlg_->BtnGroup()->GetBtnRect(c.id).TopLeft(), c.at);
  }
  // WindowRect is in screen coordinates; this brings a child's rectangle into the panel's own, so
  // the expected places do not depend on where the panel stands.
  const auto inDialog = [&](const platform::Window* child) {
    return dlg_->ScreenToClient(child->WindowRect());
  };
  EXPECT_EQ(inDialog(dlg_->PasswordEdit()).TopLeft(), (platform::Point{153, 360}));
  const platform::Rect combo = inDialog(dlg_->AccountCombo());
  EXPECT_EQ(combo.TopLeft(), (platform::Point{193, 325}));
  EXPECT_EQ(combo.Width(), 200);
  // The rectangles are left, top, right, bottom: the advert is 443 - 6 = 437 wide and 282 - 61 =
  // 221 high.
  EXPECT_EQ(inDialog(dlg_->AdvertView()), (platform::Rect{6, 61, 443, 282}));
  EXPECT_EQ(dlg_->CheckGroup()->GetItemRect(kLoginCheckRemember),
            (platform::Rect{166, 403, 246, 428}));
  EXPECT_FALSE(dlg_->IsRememberChecked());
}

TEST_F(LoginDlgTest, AdvertPageCarriesTheSkinSet) {
  struct Case {
    const char* link;  // null: no advertlink key
    bool red;
    std::string opened;
  } cases[] = {
      {"http://ad.example/login?a=1", false, "http://ad.example/login?a=1&skin=blue"},
      {"http://ad.example/login?a=1", true, "http://ad.example/login?a=1&skin=red"},
      {nullptr, false, "&skin=blue"},  // a missing key leaves the suffix alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    owner_.loginConfig.clear();
    // With a null link the key stays absent, which differs from a key with an address: the page
    // address is then just the suffix.
    if (c.link)
      owner_.loginConfig["advertlink"] = c.link;
    owner_.red = c.red;
    // The address is put together when a panel opens, so each case needs a new one, made after the
    // link and skin are set.
    dlg_.reset();
    Open();
    EXPECT_EQ(dlg_->AdvertLink(), c.opened);
    // Opened hidden and then reloaded; the suffix alone is no address and opens nothing.
    const auto* view = dlg_->AdvertView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->HasScrollBars());
    EXPECT_EQ(view->Navigations(),
              c.link ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    EXPECT_EQ(view->Refreshes(), c.link ? 1 : 0);
  }
  // Without a main window the red set's suffix is used.
  dlg_.emplace(nullptr, nullptr);
  ASSERT_TRUE(dlg_->Init(scratch_.Program() + "resource/login/"));
  const std::string link = dlg_->AdvertLink();
  // The suffix is nine characters long, so this compares the tail and leaves open what stands
  // before it.
  EXPECT_EQ(link.substr(link.size() - 9), "&skin=red");
}

TEST_F(LoginDlgTest, RefusedChecksChangeNothing) {
  struct Case {
    std::string account, password;
    const char* notice;
  } cases[] = {{"abcde", "123456", kLoginAccountError}, {"abcdef", "12345", kLoginPasswordError}};
  // One panel serves both cases: a refusal leaves it shown and usable, so the second attempt
  // starts from where the first ended.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    owner_.notices.clear();
    Type(c.account, c.password);
    PressLogin();
    EXPECT_EQ(owner_.notices, std::vector<std::string>{c.notice});
    EXPECT_TRUE(owner_.logins.empty());
    EXPECT_TRUE(dlg_->IsShown());
    EXPECT_EQ(dlg_->BtnGroup()->GetBtnState(kLoginBtnLogin), 0);
    // The typed texts have to survive the refusal, so that the player can correct them instead of
    // typing again.
    EXPECT_EQ(dlg_->AccountCombo()->GetWindowText(), c.account);
    EXPECT_EQ(dlg_->PasswordEdit()->GetText(), c.password);
  }
}

TEST_F(LoginDlgTest, RememberedDigestIsSentUntilThePasswordIsTouched) {
  const std::string digest = PythonMd5Upper("secret1");
  struct Case {
    const char* name;
    std::function<void()> act;
    std::optional<std::string> sent;  // nullopt: refused with the password notice
  };
  // Touching the password drops the digest for good. Typing a character and deleting it restores
  // six asterisks, which are now hashed as if they were the password; five asterisks fall below
  // the 6-byte limit and are refused.
  const std::vector<Case> cases = {
      {"pressed at once", [] {}, digest},
      {"one character typed and deleted",
       [this] {
         // The two calls stand for one key and one backspace: the text ends as it began, so only
         // the change itself can tell the panel that the field was touched.
         dlg_->PasswordEdit()->SetText("******1");
         dlg_->PasswordEdit()->SetText("******");
       },
       PythonMd5Upper("******")},
      {"one asterisk deleted", [this] { dlg_->PasswordEdit()->SetText("*****"); }, std::nullopt},
      {"another account typed", [this] { dlg_->AccountCombo()->Edit().SetText("player2"); },
       PythonMd5Upper("******")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner_.logins.clear();
    owner_.notices.clear();
    dlg_.reset();
    // A new panel for each case, since an earlier action may have dropped the remembered digest.
    Open("player1", digest, {"player1", "player2"});
    EXPECT_EQ(dlg_->PasswordEdit()->GetText(), kRememberedPasswordMark);
    EXPECT_TRUE(dlg_->IsRememberChecked());
    EXPECT_EQ(dlg_->AccountCombo()->GetWindowText(), "player1");
    c.act();
    PressLogin();
    // A refused case has no login to look at, so it ends here, before logins[0] would be read.
    if (!c.sent) {
      EXPECT_EQ(owner_.notices, std::vector<std::string>{kLoginPasswordError});
      EXPECT_TRUE(owner_.logins.empty());
      continue;
    }
    ASSERT_EQ(owner_.logins.size(), 1u);
    EXPECT_EQ(owner_.logins[0].passwordHash, *c.sent);
  }
}

TEST_F(LoginDlgTest, ChoosingAnotherSavedAccountEmptiesThePassword) {
  const std::string digest = PythonMd5Upper("secret1");
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    dlg_.reset();
    Open("player1", digest, {"player1", "player2"});
    // Sends the combo's own notification, with the control's id and the index chosen. Index 0 is
    // the remembered player1 and keeps mark and digest; index 1 is player2 and loses both.
    platform::SendMessage(dlg_->Handle(), controls::WM_COMBO_SELCHANGE, kLoginAccountCombo, chosen);
    EXPECT_EQ(dlg_->PasswordEdit()->GetText(), chosen == 0 ? kRememberedPasswordMark : "");
    EXPECT_EQ(dlg_->HasRememberedHash(), chosen == 0);
  }
}

TEST_F(LoginDlgTest, AccountFromTheRegistrationComparesWithTheRemembered) {
  const std::string digest = PythonMd5Upper("secret1");
  Open("player1", digest, {"player1"});
  // Naming the remembered account again changes nothing; a different name drops the digest and
  // empties the field.
  dlg_->SetAccountText("player1");
  EXPECT_TRUE(dlg_->HasRememberedHash());
  dlg_->SetAccountText("newplayer");
  EXPECT_FALSE(dlg_->HasRememberedHash());
  EXPECT_EQ(dlg_->PasswordEdit()->GetText(), "");
  // The combo's text is not changed.
  EXPECT_EQ(dlg_->AccountCombo()->GetWindowText(), "player1");
}

TEST_F(LoginDlgTest, LongAccountIsSentWholeAndStoredCut) {
  Open();
  const std::string account(40, 'a');
  Type(account, "123456");
  PressLogin();
  ASSERT_EQ(owner_.logins.size(), 1u);
  // The cut to 31 characters belongs to the store alone: the main window gets all 40.
  EXPECT_EQ(owner_.logins[0].account, account);
  EXPECT_EQ(CredentialStore::Read().first, std::string(31, 'a'));
}

TEST_F(LoginDlgTest, LinkButtonsOpenTheirConfiguredPages) {
  Open();
  struct Case {
    int id;
    std::vector<std::string> links;
    int repairs;
  } cases[] = {
      {kLoginBtnFind, {"findlink"}, 0},
      {kLoginBtnMain, {"mainlink"}, 0},
      {kLoginBtnRecharge, {"rechargelink"}, 0},
      {kLoginBtnNews, {"newslink"}, 0},
      {kLoginBtnRepair, {}, 1},
      {kLoginBtnRegister, {}, 0},
      {1003, {}, 0},
      {1005, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The owner adds to its records, so both are cleared for the next button to be judged alone.
    owner_.links.clear();
    owner_.repairs = 0;
    dlg_->OnBtnClick(c.id);
    EXPECT_EQ(owner_.links, c.links);
    EXPECT_EQ(owner_.repairs, c.repairs);
    EXPECT_TRUE(owner_.logins.empty());
  }
}

TEST_F(LoginDlgTest, PointerOverButtonsAndTheDragBar) {
  Open();
  using platform::Cursor;
  namespace Input = platform::Input;
  using platform::Point;
  using platform::StandardCursor;
  const platform::Rect login = dlg_->BtnGroup()->GetBtnRect(kLoginBtnLogin);
  // Three pixels inside the button's corner, clear of its edge; the pointer has to be given in
  // screen coordinates.
  Input::MouseMove(dlg_->ClientToScreen(Point{login.left + 3, login.top + 3}));
  EXPECT_EQ(platform::CurrentCursor(), Cursor::Standard(StandardCursor::kHand));
  EXPECT_EQ(owner_.tipHides, 0);
  // Off the buttons: the arrow, and the lobby's text tip goes.
  Input::MouseMove(dlg_->ClientToScreen(Point{300, 40}));
  EXPECT_EQ(platform::CurrentCursor(), Cursor::Standard(StandardCursor::kArrow));
  EXPECT_EQ(owner_.tipHides, 1);
  // A press in the top 55 pixels away from the buttons drags the panel; lower it does not.
  struct Case {
    // The bar ends at y 55 inclusive: a press at 55 still drags and one at 56 does not.
    int y;
    bool drags;
  } cases[] = {{40, true}, {55, true}, {56, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    // Worked out anew for each case, because the drag before it has moved the panel on the screen.
    const Point grip = dlg_->ClientToScreen(Point{300, c.y});
    const Point before = dlg_->WindowRect().TopLeft();
    Input::MouseMove(grip);
    Input::ButtonDown(platform::MouseButton::kLeft, grip);
    // The panel follows the pointer by the same offset, 20 to the right and 10 down, when the
    // press was on the bar.
    Input::MouseMove({grip.x + 20, grip.y + 10});
    Input::ButtonUp(platform::MouseButton::kLeft, {grip.x + 20, grip.y + 10});
    const Point expected = c.drags ? Point{before.x + 20, before.y + 10} : before;
    EXPECT_EQ(dlg_->WindowRect().TopLeft(), expected);
  }
}

TEST_F(LoginDlgTest, ReloadedSkinGivesTheButtonsTheirNewPictures) {
  Open();
  // Taken before the reload, as the size to differ from; the button's size comes from its picture.
  const platform::Size before = dlg_->BtnGroup()->GetBtnSize(kLoginBtnLogin);
  // A skin whose login button is drawn from another picture (the close button's).
  const std::string source = scratch_.Program() + "resource/login/";
  const std::string other = scratch_.Program() + "otherskin/";
  lobby_test::fs::create_directories(other);
  for (const auto& entry : lobby_test::fs::directory_iterator(source))
    lobby_test::fs::copy_file(entry.path(), other + entry.path().filename().string());
  // The loop has already copied a btn_login.png, so overwriting must be allowed; without the
  // option copy_file throws on the existing file.
  lobby_test::fs::copy_file(source + "btn_close.png", other + "btn_login.png",
                            lobby_test::fs::copy_options::overwrite_existing);
  dlg_->ReloadSkin(other);
  EXPECT_EQ(dlg_->SkinFolder(), other);
  EXPECT_NE(dlg_->BtnGroup()->GetBtnSize(kLoginBtnLogin), before);
  EXPECT_EQ(dlg_->BtnGroup()->GetBtnSize(kLoginBtnLogin),
            dlg_->BtnGroup()->GetBtnSize(kLoginBtnClose));
}

TEST_F(LoginDlgTest, CloseAsksTheMainWindowToQuit) {
  Open();
  dlg_->OnBtnClick(kLoginBtnClose);
  // The close command is counted by the owner's OnMessage, so the queue is served before the count
  // is read.
  Pump();
  EXPECT_EQ(owner_.quits, 1);
  EXPECT_TRUE(dlg_->IsShown());  // the panel does not end itself
}

TEST_F(LoginDlgTest, WithoutAMainWindowNothingIsSentOrShown) {
  dlg_.emplace(nullptr, nullptr);
  ASSERT_TRUE(dlg_->Init(scratch_.Program() + "resource/login/"));
  // First a password that is too short, which would give a notice, then a valid login, which would
  // give a message. With null for both owner pointers, neither has anywhere to go.
  Type("player1", "1");
  dlg_->OnBtnClick(kLoginBtnLogin);
  Type("player1", "123456");
  dlg_->OnBtnClick(kLoginBtnLogin);
  Pump();
  EXPECT_TRUE(owner_.notices.empty());
  EXPECT_TRUE(owner_.logins.empty());
  // The attempt still reaches the credential store.
  EXPECT_EQ(CredentialStore::Read().second, PythonMd5Upper("123456"));
}

TEST_F(LoginDlgTest, RegisterAndRepairButtonsRunTheirDialogs) {
  // Set before the panel opens; the registration page's address starts with this text.
  owner_.loginConfig["registlink"] = "http://127.0.0.1:8/web/register?t=";
  Open();
  dlg_->OnBtnClick(kLoginBtnRepair);
  EXPECT_EQ(owner_.repairs, 1);  // the versions record went before the notice shows
  dlg_->OnBtnClick(kLoginBtnRegister);
  // The names stand in the order of the two clicks, repair first. FakeOwner returns from each
  // dialog at once, so the second click is reached.
  EXPECT_EQ(owner_.dialogs, (std::vector<std::string>{"CRepairWnd", "CRegisterDlg"}));
  // The registration page carries the machine token and the skin suffix.
  const std::string mac = Utility::GetMacAddressString();
  // A machine without a readable network address gives an empty token, and the expected address
  // then has nothing between link and suffix.
  const std::string token = mac.empty() ? "" : webtest::CentreTokens({mac}).at(0);
  EXPECT_EQ(owner_.pagesOpened,
            (std::vector<std::string>{owner_.loginConfig["registlink"] + token + "&skin=blue"}));
}

TEST_F(LoginDlgTest, RegistrationPageCodesReachTheRegisterDialog) {
  struct Case {
    int32_t code;
    const char* text;
    std::vector<std::string> notices;
    std::vector<int32_t> gameClicks;
    // True when the page's call itself ends the modal run. Codes 1, 2 and 7 do; 0 only shows the
    // page's text and 4 only passes on a game click.
    bool closes;
  } cases[] = {
      {0, "帐号已存在", {"帐号已存在"}, {}, false},
      {1, "newcomer", {kRegisterDone}, {}, true},
      {2, "newcomer", {kRegisterDoneNoCard}, {}, true},
      {4, "", {}, {kRegisterGameClick}, false},
      {7, "", {}, {}, true},
  };
  owner_.loginConfig["registlink"] = "http://127.0.0.1:8/web/register?t=";
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    owner_.notices.clear();
    owner_.gameClicks.clear();
    // Typed again for each case, because codes 1 and 2 empty the password and the last check needs
    // one to be there.
    Type("player1", "123456");
    // A new dialog for each case, built on the owner and the open panel; it must go before either
    // of them.
    CRegisterDlg page(&owner_, &*dlg_);
    page.SetSkinDir(scratch_.Program() + "resource/login/");
    ASSERT_TRUE(page.Init(&*dlg_));
    ASSERT_NE(page.View(), nullptr);
    // The page's call ends the modal run (1001) or leaves it running.
    int code = -1;
    // Posted before RunModal, which does not return until the dialog ends; the task runs inside
    // its loop. The captured locals outlive it for the same reason.
    platform::MessageQueue::Current().PostTask([&] {
      // The page's text arrives as UTF-8 and reaches the dialog as GBK.
      EXPECT_TRUE(page.View()->CallHtmlMsg(c.code, platform::GbkToUtf8(c.text)));
      // A code that leaves the dialog open would keep RunModal waiting for ever, so the test ends
      // the run itself. Its 99 then shows that the page's call had not closed the dialog.
      if (!c.closes)
        platform::MessageQueue::EndModal(page, 99);
    });
    code = platform::MessageQueue::Current().RunModal(page);
    EXPECT_EQ(code, c.closes ? kAccountPageClosed : 99);
    EXPECT_EQ(owner_.notices, c.notices);
    EXPECT_EQ(owner_.gameClicks, c.gameClicks);
    // The new account reaches the login panel, which forgets the password typed.
    EXPECT_EQ(dlg_->PasswordEdit()->GetText().empty(), c.code == 1 || c.code == 2);
  }
}

TEST_F(LoginDlgTest, RepairNoticeClosesWithItsButtonAndEscape) {
  Open();
  for (bool escape : {false, true}) {
    CRepairWnd notice;
    notice.SetSkinDir(scratch_.Program() + "resource/login/");
    ASSERT_TRUE(notice.Init(&*dlg_));
    // The notice has no browser view, unlike the registration page.
    EXPECT_EQ(notice.View(), nullptr);
    // The closing action is queued first and served by the modal loop, once through the Escape key
    // and once through the notice's button; both must end the run with the same code.
    platform::MessageQueue::Current().PostTask([&] {
      if (escape)
        platform::Input::KeyDown(platform::kKeyEscape);
      else
        notice.OnBtnClick(1001);
    });
    EXPECT_EQ(platform::MessageQueue::Current().RunModal(notice), kAccountPageClosed);
  }
}

}  // namespace
}  // namespace lobby
