// The lobby settings page and the in-game settings dialog, driven as the player does: the
// boxes and the slider against the keys of the settings file (read back by the tests' own
// INI parser), the live volume on the sound player (SDL's dummy driver), OK, Back, Cancel
// and Close, and the folders chosen with an injected answer of the desktop's chooser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/check_group.h"
#include "controls/my_edit_browse.h"
#include "controls/slider.h"
#include "ini_entries.h"
#include "lobby/account/set_dlg.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/settings_host.h"
#include "lobby/account/user_settings.h"
#include "lobby_test_support.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/input.h"
#include "utility/sound_player.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::IniEntries;
using lobby_test::IniEntry;
using lobby_test::IniValue;
using platform::Point;
using platform::Input::Click;

// Each test starts from a newly created settings file in a scratch program folder, opens the page
// or the dialog over a fake main window, and sends real mouse and key input to it. OK makes the
// window under test write the file and then call back into the fake, which notes the call and runs
// the stored reloaders so that open windows read the file again. The file, those notes and the
// process-wide sound player are the shared state that the checks look at. A test that opens a
// window more than once has to clear the reloaders in between, because each opening adds one.
constexpr char kAccount[] = "alice";

// The main window as the settings windows see it. Its reload makes every settings window
// read the file again, as the main window does.
class FakeMain : public platform::Window, public ISettingsHost {
 public:
  // Has to end with a slash, since paths are made by plain appending: program + "save/" + "alice"
  // is the default folder for recordings.
  std::string program;
  bool red = false;
  // Tells the settings windows whether they may touch the sound player. Left false, an OK changes
  // the file but not the live volume.
  bool sound = false;
  int roomShows = 0;
  std::vector<std::string> calls;  // "reload" and "table", in order
  std::vector<std::string> notices;
  std::string feeAtTableCheck;  // "fee" in the file when the table check ran
  // One entry per opened window. The entries hold the fixture's pointer and look up page_ or dlg_
  // when they run, so they reach the window that is open at that time.
  std::vector<std::function<void()>> reloaders;

  FakeMain() {
    CreateParams p;
    p.className = "FakeMain";
    p.rect = platform::Rect{0, 0, 1100, 900};
    Create(p);
    Show(platform::ShowMode::kShow);
  }
  // Destroyed here, while the object is still a FakeMain, and not left to the base class's
  // destructor.
  ~FakeMain() override { Destroy(); }

  std::string File() const { return UserSettings::FilePath(program, kAccount); }

  std::string ProgramFolder() const override { return program; }
  std::string Account() const override { return kAccount; }
  std::string MainSkinFolder() const override { return program + "resource/"; }
  bool RedSkin() const override { return red; }
  bool SoundPlayerRuns() const override { return sound; }
  void ShowRoomWindow() override { ++roomShows; }
  // Reads "fee" from the file at the moment of the call. That freezes how far the writing had got,
  // which the file can no longer show once OK has finished.
  void ApplyTableSettings() override {
    calls.push_back("table");
    feeAtTableCheck = IniValue(File(), "set", "fee");
  }
  // Notes the call before it runs the reloaders, so anything they might trigger would be listed
  // after "reload".
  void ReloadSettings() override {
    calls.push_back("reload");
    for (auto& reload : reloaders)
      reload();
  }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
};

// The chooser's answer, and what it was asked.
class ChooserAnswer {
 public:
  explicit ChooserAnswer(std::optional<std::string> answer) : answer_(std::move(answer)) {
    previous_ = platform::SetChooserHookForTest([this](const platform::ChooserRequest& r) {
      requests.push_back(r);
      return answer_;
    });
  }
  ~ChooserAnswer() { platform::SetChooserHookForTest(std::move(previous_)); }
  std::vector<platform::ChooserRequest> requests;

 private:
  std::optional<std::string> answer_;
  platform::ChooserHook previous_;
};

class SettingsPagesTest : public lobby_test::WindowTest {
 protected:
  static void SetUpTestSuite() {
    // Has to come before Sound_Init, because SDL looks at the variable when its audio is opened.
    // The last argument, 1, replaces a value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // silent and the same on every machine
    ASSERT_TRUE(Sound_Init());
  }
  static void TearDownTestSuite() {
    Sound_Reset();
    platform::audio::Close();
  }

  void SetUp() override {
    WindowTest::SetUp();
    main_.program = scratch_.Program();
    // kCreated proves that no file was left over, so the tests may rely on the default values.
    ASSERT_EQ(UserSettings::Prepare(main_.program, kAccount), UserSettings::Prepared::kCreated);
  }

  // Replaces an earlier page, which emplace destroys first. The explicit LoadSettings matters to
  // callers: a first load also writes the two folder keys and creates the folders, so a snapshot
  // of the file for comparison has to be taken after this call.
  CSetWnd& OpenPage() {
    page_.emplace(&main_);
    EXPECT_TRUE(page_->Create(&main_));
    EXPECT_TRUE(page_->Init(main_.program + "resource/set/"));
    page_->SetPosition(Point{76, 185});
    page_->Show(platform::ShowMode::kShowNoActivate);
    page_->LoadSettings();
    main_.reloaders.push_back([this] { page_->LoadSettings(); });
    Pump();
    return *page_;
  }

  // Makes no LoadSettings call of its own, unlike OpenPage, yet the dialog tests expect the boxes
  // to match the file as soon as this returns. A file prepared by hand must therefore be written
  // before the call.
  CSetDlg& OpenDialog() {
    dlg_.emplace(&main_);
    EXPECT_TRUE(dlg_->Create(&main_));
    EXPECT_TRUE(dlg_->Init((lobby_test::BinFolder() / "game/resource/dlg/").string()));
    dlg_->SetPosition(Point{300, 300});
    dlg_->Show(platform::ShowMode::kShow);
    main_.reloaders.push_back([this] { dlg_->LoadSettings(); });
    Pump();
    return *dlg_;
  }

  // A left click at a point of a part's item, as the player makes it.
  void ClickIn(platform::Window& window, const platform::Rect& rect) {
    // Aims at the middle of the rectangle, in screen coordinates, so the click takes the same way
    // through the window system as a player's. Pump then lets the queued messages run before the
    // test checks the outcome.
    Click(window.ClientToScreen(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}));
    Pump();
  }
  void ClickBox(int id) { ClickIn(*page_, page_->Boxes()->GetItemRect(id)); }
  void ClickButton(int id) { ClickIn(*page_, page_->Buttons()->GetBtnRect(id)); }
  void ClickBrowse(controls::CMyEditBrowse* edit) { ClickIn(*edit, edit->ButtonRect()); }
  // Drags the slider's thumb to the client x of the channel.
  void DragSliderTo(int x) {
    controls::CMySlider& s = *page_->Slider();
    const platform::Rect thumb = s.ThumbRect();
    const Point grip = s.ClientToScreen(Point{(thumb.left + thumb.right) / 2, thumb.top + 5});
    platform::Input::MouseMove(grip);
    platform::Input::ButtonDown(platform::MouseButton::kLeft, grip);
    const Point to = s.ClientToScreen(Point{x, thumb.top + 5});
    platform::Input::MouseMove(to);
    platform::Input::ButtonUp(platform::MouseButton::kLeft, to);
    Pump();
  }

  // Changes one key of [set] by hand, as a player with an editor would.
  bool IniWrite(const std::string& key, const std::string& value) {
    std::string text;
    std::string section;
    for (const auto& [sec, k, v] : IniEntries(main_.File())) {
      // A header is written only when the section differs from the previous entry's, and the
      // assignment inside the expression remembers it for the next round.
      if (sec != section)
        text += "[" + (section = sec) + "]\r\n";
      text += k + "=" + (sec == "set" && k == key ? value : v) + "\r\n";
    }
    return platform::WriteWholeFile(main_.File(), text);
  }

  // The entries of the file but the ones named.
  std::vector<IniEntry> EntriesBut(const std::vector<std::string>& keys) {
    std::vector<IniEntry> out;
    for (const IniEntry& e : IniEntries(main_.File())) {
      bool skip = false;
      for (const std::string& k : keys)
        skip = skip || std::get<1>(e) == k;
      if (!skip)
        out.push_back(e);
    }
    return out;
  }

  FakeMain main_;
  std::optional<CSetWnd> page_;
  std::optional<CSetDlg> dlg_;
};

// Runs one option per round and compares the rest of the file before and after, so a handler that
// writes a neighbour's key is caught. An ASSERT that fails ends the whole test, not just its
// round.
TEST_F(SettingsPagesTest, EachOptionOfThePageWritesItsKeyOnOk) {
  struct Case {
    const char* name;
    int box;  // 0: the slider
    const char* key;
    const char* before;
    const char* after;
    bool tableCheck;
  };
  const std::vector<Case> cases = {
      {"music box", kSetCheckMusic, "music", "0", "1", false},
      {"sound box", kSetCheckSound, "sound", "1", "0", false},
      {"watch box", kSetCheckWatch, "watch", "0", "1", true},
      {"fee box", kSetCheckFee, "fee", "0", "1", false},
      {"autosave box", kSetCheckAutosave, "autosave", "1", "0", false},
      {"volume slider", 0, "volume", "50", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPage();
    main_.calls.clear();
    main_.roomShows = 0;
    // Checks the starting value as well: if it already equalled the expected one, the check after
    // OK would prove nothing.
    ASSERT_EQ(IniValue(main_.File(), "set", c.key), c.before);
    const std::vector<IniEntry> others = EntriesBut({c.key});
    if (c.box)
      ClickBox(c.box);
    else
      DragSliderTo(-50);
    ClickButton(kSetBtnOk);
    EXPECT_EQ(IniValue(main_.File(), "set", c.key), c.after);
    EXPECT_EQ(EntriesBut({c.key}), others) << "nothing else changes";
    EXPECT_EQ(main_.roomShows, 1);
    // Only the watch option asks for the table check, and it does so before the reload.
    const std::vector<std::string> calls = c.tableCheck
                                               ? std::vector<std::string>{"table", "reload"}
                                               : std::vector<std::string>{"reload"};
    EXPECT_EQ(main_.calls, calls);
    // The reloaded page shows what was written.
    if (c.box)
      EXPECT_EQ(page_->Boxes()->IsChecked(c.box), std::string(c.after) == "1");
    else
      EXPECT_EQ(page_->Slider()->GetPos(), 0);
    // Back to the defaults for the next case.
    fs::remove(main_.File());
    ASSERT_EQ(UserSettings::Prepare(main_.program, kAccount), UserSettings::Prepared::kCreated);
    main_.reloaders.clear();
  }
}

// The boxes are clicked in the reverse of the writing order, fee before watch. If the clicks
// decided the order, fee would already be "1" at the table check.
TEST_F(SettingsPagesTest, WatchIsWrittenAndCheckedBeforeTheKeysAfterIt) {
  OpenPage();
  ClickBox(kSetCheckFee);
  ClickBox(kSetCheckWatch);
  ClickButton(kSetBtnOk);
  EXPECT_EQ(main_.feeAtTableCheck, "0") << "fee comes after watch";
  EXPECT_EQ(IniValue(main_.File(), "set", "watch"), "1");
  EXPECT_EQ(IniValue(main_.File(), "set", "fee"), "1");
}

TEST_F(SettingsPagesTest, BackAndCancelWriteNothingAndPutTheStoredValuesBack) {
  for (int button : {kSetBtnBack, kSetBtnCancel}) {
    SCOPED_TRACE(button);
    OpenPage();
    // Taken after OpenPage, because the first load stores the folders in the file.
    const std::vector<IniEntry> before = IniEntries(main_.File());
    ClickBox(kSetCheckMusic);
    ClickBox(kSetCheckAutosave);
    ASSERT_TRUE(page_->Boxes()->IsChecked(kSetCheckMusic));
    ClickButton(button);
    EXPECT_EQ(IniEntries(main_.File()), before);
    EXPECT_FALSE(page_->Boxes()->IsChecked(kSetCheckMusic));
    EXPECT_TRUE(page_->Boxes()->IsChecked(kSetCheckAutosave));
    EXPECT_TRUE(main_.calls.empty());
    // Covers the enum values from kMusic to kFee. The folder keys are not checked here, since
    // loading marks them even when the player has changed nothing.
    for (int key = UserSettings::kMusic; key <= UserSettings::kFee; ++key)
      EXPECT_FALSE(page_->IsMarked(UserSettings::SettingKey(key))) << key;
    main_.reloaders.clear();
  }
}

TEST_F(SettingsPagesTest, SliderSetsTheVolumeAtOnceAndCancelUndoesIt) {
  main_.sound = true;
  OpenPage();
  // Gives the player the same volume as the file, so that the later return to 50 is a real change.
  // The player counts in hundredths of the slider's steps: 50 is 5000 and 100 is 10000.
  Sound_SetVolume(50);
  ASSERT_EQ(page_->Slider()->GetPos(), 50);
  DragSliderTo(10000);
  EXPECT_EQ(page_->Slider()->GetPos(), 100);
  EXPECT_EQ(platform::audio::GlobalVolume(), 10000) << "heard while dragging";
  // The drag is heard at once but not stored, which is why Cancel can take 50 from the file again.
  EXPECT_EQ(IniValue(main_.File(), "set", "volume"), "50");
  ClickButton(kSetBtnCancel);
  EXPECT_EQ(page_->Slider()->GetPos(), 50);
  EXPECT_EQ(platform::audio::GlobalVolume(), 5000);
  DragSliderTo(-50);
  EXPECT_EQ(platform::audio::GlobalVolume(), 0);
  ClickButton(kSetBtnOk);
  EXPECT_EQ(IniValue(main_.File(), "set", "volume"), "0");
  EXPECT_EQ(platform::audio::GlobalVolume(), 0);
}

// The player is set to 30 beforehand, a value that neither the file (50) nor the slider (100) has.
// A volume still at 3000 after the drag and after OK shows that the page left it alone.
TEST_F(SettingsPagesTest, WithoutTheSoundPlayerTheSliderOnlyWrites) {
  OpenPage();
  Sound_SetVolume(30);
  DragSliderTo(10000);
  EXPECT_EQ(platform::audio::GlobalVolume(), 3000);
  ClickButton(kSetBtnOk);
  EXPECT_EQ(IniValue(main_.File(), "set", "volume"), "100");
  EXPECT_EQ(platform::audio::GlobalVolume(), 3000);
}

TEST_F(SettingsPagesTest, MusicAndSoundFollowTheBoxesWhenThePlayerRuns) {
  main_.sound = true;
  // Matches the default file, music off and effects on, so each click followed by OK has to flip
  // the player's state.
  Sound_SetMusicOn(false);
  Sound_SetEffectsOn(true);
  OpenPage();
  ClickBox(kSetCheckMusic);
  ClickBox(kSetCheckSound);
  EXPECT_FALSE(CSoundPlayer::Instance().MusicOn()) << "a box changes nothing before OK";
  ClickButton(kSetBtnOk);
  EXPECT_TRUE(CSoundPlayer::Instance().MusicOn());
  EXPECT_FALSE(Sound_EffectsOn());
  // The player is shared by the whole suite, so music is switched off again for the tests that
  // follow.
  Sound_SetMusicOn(false);
}

// A load does more than read here: it creates the default folders, stores their paths and fills
// the fields. Filling a field marks its key as changed, so the folders count as marked before the
// player touches anything.
TEST_F(SettingsPagesTest, FirstLoadShowsTheDefaultFoldersAndMarksThem) {
  OpenPage();
  const std::string save = main_.program + "save/" + kAccount;
  const std::string cut = main_.program + "cut/" + kAccount;
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), save);
  EXPECT_EQ(page_->CutFolderEdit()->GetText(), cut);
  EXPECT_TRUE(fs::is_directory(save));
  EXPECT_TRUE(fs::is_directory(cut));
  EXPECT_EQ(IniValue(main_.File(), "set", "savepath"), save);
  EXPECT_EQ(IniValue(main_.File(), "set", "cutpath"), cut);
  EXPECT_EQ(page_->SaveFolderEdit()->InnerEdit()->CaretPos(), save.size());
  EXPECT_TRUE(page_->IsMarked(UserSettings::kSavePath));
  EXPECT_TRUE(page_->IsMarked(UserSettings::kCutPath));
  EXPECT_FALSE(page_->IsMarked(UserSettings::kMusic));
}

TEST_F(SettingsPagesTest, SecondOkWritesOnlyTheFolders) {
  OpenPage();
  ClickBox(kSetCheckMusic);
  ClickButton(kSetBtnOk);
  // The reload put the folders into their fields again, which marks them and nothing else.
  EXPECT_TRUE(page_->IsMarked(UserSettings::kSavePath));
  EXPECT_TRUE(page_->IsMarked(UserSettings::kCutPath));
  EXPECT_FALSE(page_->IsMarked(UserSettings::kMusic));
  // A second OK: a hand edit of "music" since stays, the folders are written again.
  ASSERT_TRUE(IniWrite("music", "0"));
  ASSERT_TRUE(IniWrite("savepath", "/elsewhere"));
  ClickButton(kSetBtnOk);
  EXPECT_EQ(IniValue(main_.File(), "set", "music"), "0");
  EXPECT_EQ(IniValue(main_.File(), "set", "savepath"), main_.program + "save/" + kAccount);
}

TEST_F(SettingsPagesTest, ChosenFoldersSurviveTheReloadAndARestart) {
  const std::string chosenSave = (scratch_.Root() / "我的录像").string();
  const std::string chosenCut = (scratch_.Root() / "shots").string();
  // A GBK name: made through the file layer, which writes it as UTF-8 on disk.
  ASSERT_TRUE(platform::MakeDirectory(chosenSave));
  ASSERT_TRUE(platform::MakeDirectory(chosenCut));
  OpenPage();
  const std::string before = page_->SaveFolderEdit()->GetText();
  {
    // The inner block ends this answer's life before the second chooser is opened, so each field
    // gets its own folder.
    ChooserAnswer answer(chosenSave);
    ClickBrowse(page_->SaveFolderEdit());
    ASSERT_EQ(answer.requests.size(), 1u);
    EXPECT_EQ(answer.requests[0].kind, platform::ChooserKind::kFolder);
    EXPECT_EQ(answer.requests[0].initial, before) << "the chooser opens at the current folder";
  }
  {
    ChooserAnswer answer(chosenCut);
    ClickBrowse(page_->CutFolderEdit());
  }
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), chosenSave);
  EXPECT_EQ(IniValue(main_.File(), "set", "savepath"), before) << "nothing written before OK";
  ClickButton(kSetBtnOk);
  EXPECT_EQ(IniValue(main_.File(), "set", "savepath"), chosenSave);
  EXPECT_EQ(IniValue(main_.File(), "set", "cutpath"), chosenCut);
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), chosenSave) << "kept by the reload";
  EXPECT_EQ(page_->CutFolderEdit()->GetText(), chosenCut);
  // A restart: a new page loads the same file.
  main_.reloaders.clear();
  OpenPage();
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), chosenSave);
  EXPECT_EQ(page_->CutFolderEdit()->GetText(), chosenCut);
}

TEST_F(SettingsPagesTest, CancelledChooserLeavesTheFolderAlone) {
  OpenPage();
  const std::string before = page_->SaveFolderEdit()->GetText();
  // An empty optional stands for a chooser closed without a choice. The request count shows that
  // the chooser really was asked, so the unchanged text cannot come from a click that missed.
  ChooserAnswer answer(std::nullopt);
  ClickBrowse(page_->SaveFolderEdit());
  EXPECT_EQ(answer.requests.size(), 1u);
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), before);
}

TEST_F(SettingsPagesTest, FolderGoneAtOkIsRefusedAndTheOtherKeysAreSaved) {
  const std::string chosen = (scratch_.Root() / "later-gone").string();
  fs::create_directories(chosen);
  OpenPage();
  const std::string stored = IniValue(main_.File(), "set", "savepath");
  {
    ChooserAnswer answer(chosen);
    ClickBrowse(page_->SaveFolderEdit());
  }
  ClickBox(kSetCheckFee);
  // The folder exists when it is chosen and disappears before OK, so the check has to happen at
  // saving time. fs::remove is enough because the folder is empty.
  fs::remove(chosen);
  ClickButton(kSetBtnOk);
  EXPECT_EQ(main_.notices, std::vector<std::string>{kSaveFolderMissing});
  EXPECT_EQ(IniValue(main_.File(), "set", "savepath"), stored);
  EXPECT_EQ(IniValue(main_.File(), "set", "fee"), "1");
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), stored);
  // The stored default deleted too: the reload after the next OK makes it again.
  fs::remove_all(stored);
  ClickButton(kSetBtnOk);
  EXPECT_EQ(main_.notices.size(), 2u);
  EXPECT_TRUE(fs::is_directory(stored));
  EXPECT_EQ(page_->SaveFolderEdit()->GetText(), stored);
}

TEST_F(SettingsPagesTest, FolderFieldsTakeTheSkinColour) {
  struct Case {
    bool red;
    platform::ColorRef back;
  };
  for (const Case& c : {Case{false, 0x89401E}, Case{true, 0x04173D}}) {
    // Set before the page is opened, so that the page is built and loaded with this skin.
    main_.red = c.red;
    OpenPage();
    for (controls::CMyEditBrowse* edit : {page_->SaveFolderEdit(), page_->CutFolderEdit()}) {
      EXPECT_EQ(edit->InnerEdit()->BackgroundColor(), c.back) << c.red;
      EXPECT_EQ(edit->InnerEdit()->TextColor(), 0xFFFFFFu) << c.red;
      EXPECT_TRUE(edit->InnerEdit()->IsReadOnly());
    }
    main_.reloaders.clear();
  }
}

TEST_F(SettingsPagesTest, PageWithoutAMainWindowReadsAndWritesNothing) {
  const std::vector<IniEntry> before = IniEntries(main_.File());
  // The page gets no settings host but still has main_ as its parent window, so it can be created
  // and initialised. The handlers are called directly, without mouse input, and must cope with the
  // null host. Even the folder keys, which a first load normally stores, stay out of the file.
  CSetWnd page(nullptr);
  ASSERT_TRUE(page.Create(&main_));
  ASSERT_TRUE(page.Init(main_.program + "resource/set/"));
  page.LoadSettings();
  page.OnCheckClick(kSetCheckMusic, true);
  page.OnBtnClick(kSetBtnOk);
  page.OnBtnClick(kSetBtnCancel);
  EXPECT_EQ(IniEntries(main_.File()), before);
  EXPECT_EQ(page.SaveFolderEdit()->GetText(), "");
}

TEST_F(SettingsPagesTest, EveryPartOfBothWindowsLiesOnItsBackground) {
  OpenPage();
  OpenDialog();
  // A rectangle lies inside if cutting it to the client area leaves it unchanged. The test for
  // emptiness is needed because a part that was never laid out should fail and not pass by having
  // no area.
  auto inside = [](const platform::Window& w, const platform::Rect& r) {
    return !r.IsEmpty() && w.ClientRect().Intersected(r) == r;
  };
  EXPECT_EQ(page_->GetSize(), page_->Background()->surface.GetSize());
  for (int id : {kSetBtnBack, kSetBtnOk, kSetBtnCancel})
    EXPECT_TRUE(inside(*page_, page_->Buttons()->GetBtnRect(id))) << id;
  // Walks the ids as numbers, so the box ids have to stay consecutive for each box to be checked.
  for (int id = kSetCheckMusic; id <= kSetCheckAutosave; ++id)
    EXPECT_TRUE(inside(*page_, page_->Boxes()->GetItemRect(id))) << id;
  EXPECT_TRUE(inside(*page_, page_->Slider()->RectInParent()));
  EXPECT_FALSE(page_->Slider()->RectInParent().IsEmpty()) << "sized to its channel";
  EXPECT_TRUE(inside(*page_, page_->SaveFolderEdit()->RectInParent()));
  EXPECT_TRUE(inside(*page_, page_->CutFolderEdit()->RectInParent()));
  EXPECT_EQ(dlg_->GetSize(), dlg_->Background()->surface.GetSize());
  for (int id : {kSetDlgBtnClose, kSetDlgBtnOk, kSetDlgBtnCancel})
    EXPECT_TRUE(inside(*dlg_, dlg_->Buttons()->GetBtnRect(id))) << id;
  for (int id = kSetDlgCheckMusic; id <= kSetDlgCheckFee; ++id)
    EXPECT_TRUE(inside(*dlg_, dlg_->Boxes()->GetItemRect(id))) << id;
}

// ---- the in-game dialog ----

TEST_F(SettingsPagesTest, DialogBoxesShowAndWriteTheirKeys) {
  struct Case {
    int box;
    const char* key;
  };
  const std::vector<Case> cases = {{kSetDlgCheckMusic, "music"},
                                   {kSetDlgCheckSound, "sound"},
                                   {kSetDlgCheckWatch, "watch"},
                                   {kSetDlgCheckFee, "fee"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A hand-written "2" reads as on and is written back as "1"; the others as they are.
    std::string text = "[set]\r\n";
    for (const Case& k : cases)
      text += std::string(k.key) + "=" + (k.box == c.box ? "2" : "0") + "\r\n";
    ASSERT_TRUE(platform::WriteWholeFile(main_.File(), text));
    OpenDialog();
    for (const Case& k : cases)
      EXPECT_EQ(dlg_->Boxes()->IsChecked(k.box), k.box == c.box) << k.key;
    main_.calls.clear();
    ClickIn(*dlg_, dlg_->Buttons()->GetBtnRect(kSetDlgBtnOk));
    for (const Case& k : cases)
      EXPECT_EQ(IniValue(main_.File(), "set", k.key), k.box == c.box ? "1" : "0") << k.key;
    // The dialog reloads first and applies the table settings afterwards, the reverse of the
    // page's order for the watch option.
    EXPECT_EQ(main_.calls, (std::vector<std::string>{"reload", "table"}));
    EXPECT_FALSE(dlg_->IsShown());
    main_.reloaders.clear();
  }
}

TEST_F(SettingsPagesTest, DialogCloseCancelAndEscapePutTheBoxesBack) {
  struct Case {
    const char* name;
    std::function<void(CSetDlg&)> leave;
  };
  const std::vector<Case> cases = {
      {"close", [this](CSetDlg& d) { ClickIn(d, d.Buttons()->GetBtnRect(kSetDlgBtnClose)); }},
      {"cancel", [this](CSetDlg& d) { ClickIn(d, d.Buttons()->GetBtnRect(kSetDlgBtnCancel)); }},
      {"escape",
       [this](CSetDlg& d) {
         // Key input goes to the active window, so the dialog is activated before Escape is
         // pressed.
         d.Activate();
         platform::Input::KeyDown(platform::kKeyEscape);
         Pump();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDialog();
    const std::vector<IniEntry> before = IniEntries(main_.File());
    ClickIn(*dlg_, dlg_->Boxes()->GetItemRect(kSetDlgCheckMusic));
    ASSERT_TRUE(dlg_->Boxes()->IsChecked(kSetDlgCheckMusic));
    c.leave(*dlg_);
    EXPECT_FALSE(dlg_->IsShown());
    // The boxes are checked after the dialog is hidden: leaving must restore them at once, as the
    // dialog object stays and can be shown again.
    EXPECT_FALSE(dlg_->Boxes()->IsChecked(kSetDlgCheckMusic));
    EXPECT_EQ(IniEntries(main_.File()), before);
    EXPECT_TRUE(main_.calls.empty());
    main_.reloaders.clear();
  }
}

TEST_F(SettingsPagesTest, DialogSaveReachesThePageAndTheSoundPlayer) {
  main_.sound = true;
  Sound_SetMusicOn(false);
  // Both windows are open and both have a reloader, so OK in the dialog makes the page read the
  // file without a click on the page.
  OpenPage();
  OpenDialog();
  ClickIn(*dlg_, dlg_->Boxes()->GetItemRect(kSetDlgCheckMusic));
  ClickIn(*dlg_, dlg_->Boxes()->GetItemRect(kSetDlgCheckFee));
  ClickIn(*dlg_, dlg_->Buttons()->GetBtnRect(kSetDlgBtnOk));
  EXPECT_TRUE(CSoundPlayer::Instance().MusicOn());
  EXPECT_TRUE(page_->Boxes()->IsChecked(kSetCheckMusic)) << "the page shows it at once";
  EXPECT_TRUE(page_->Boxes()->IsChecked(kSetCheckFee));
  EXPECT_TRUE(dlg_->IsFeeChecked());
  Sound_SetMusicOn(false);
}

TEST_F(SettingsPagesTest, DialogTakesItsLayoutFromTheSkin) {
  OpenDialog();
  // config.ini [setdlg] of the default skin: rectangles left, top, right, bottom.
  EXPECT_EQ(dlg_->Boxes()->GetItemRect(kSetDlgCheckMusic), (platform::Rect{40, 64, 140, 84}));
  // Compares only the corner of the button, while the box above is compared with its full
  // rectangle, 100 wide and 20 high.
  EXPECT_EQ(dlg_->Buttons()->GetBtnRect(kSetDlgBtnOk).TopLeft(), (Point{60, 160}));
  EXPECT_EQ(dlg_->GetLayeredMode(), platform::LayeredMode::kConstantAlpha);
  EXPECT_EQ(dlg_->LayeredAlpha(), 225);
  // Dragged by the top 45 rows, not by a button there.
  EXPECT_TRUE(dlg_->Caption().Contains(Point{100, 45}));
  EXPECT_FALSE(dlg_->Caption().Contains(Point{100, 46}));
}

}  // namespace
}  // namespace lobby
