// The main window's side of the player's settings: the page it builds when the lobby is
// entered, the sound player it starts, and the per-user file prepared and applied when the
// player's base data arrive (sound switches and volume from the page, the watch option kept
// for the table settings).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controls/check_group.h"
#include "controls/slider.h"
#include "ini_entries.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby_test_support.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "utility/sound_player.h"

namespace lobby {
namespace {

// Drives the dialog's settings side against real files: the fixture creates the dialog in a
// scratch program folder, signs in an account named alice and builds the settings page, and each
// test then loads alice's file or works the page. A load carries values from the file to the page,
// the process-wide sound player and the stored table rule; the OK button carries them back to the
// file. Session account and page have to exist before the first load, so SetUp makes both.
class LobbySettingsTest : public lobby_test::WindowTest {
 protected:
  // SDL reads this variable when audio is opened, so it is set before any test runs; the dummy
  // driver lets the suite run without a sound device.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  static void TearDownTestSuite() {
    Sound_Reset();
    platform::audio::Close();
  }
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(dlg_.CreateDialog());
    dlg_.SetSessionAccount("alice", std::string(32, 'A'));
    dlg_.Settings().BuildPage();
    ASSERT_NE(dlg_.Settings().Page(), nullptr);
  }
  std::string File() const { return UserSettings::FilePath(scratch_.Program(), "alice"); }

  // scratch_ belongs to the base class, so its folder exists before the dialog is built on it and
  // outlives the dialog.
  CLobbyDlg dlg_{scratch_.Program()};
};

TEST_F(LobbySettingsTest, PageIsBuiltHiddenInItsPlace) {
  CSetWnd* page = dlg_.Settings().Page();
  EXPECT_FALSE(page->IsShown());
  EXPECT_EQ(page->Parent(), &dlg_);
  EXPECT_EQ(page->Id(), kSetWndControlId);
  EXPECT_EQ(page->RectInParent().TopLeft(), CUserSettingsHost::kPagePlace);
  EXPECT_EQ(page->SkinFolder(), dlg_.SkinRoot() + "set/");
}

TEST_F(LobbySettingsTest, BaseDataPrepareTheFileAndApplyItToTheSoundPlayer) {
  ASSERT_TRUE(dlg_.Settings().InitSound());
  struct Case {
    const char* name;
    std::string file;  // empty: no file yet
    bool music, effects;
    int volume;  // global, 0-10000
    uint8_t watch;
  };
  // The file's volume is a percentage and the global one is a hundred times that: 70 gives 7000,
  // while 250 is held at 100 and gives 10000.
  const std::vector<Case> cases = {
      {"first sign-in: the defaults", "", false, true, 5000, 0},
      {"stored choices",
       "[set]\r\nsound=0\r\nmusic=1\r\nvolume=70\r\nwatch=1\r\nfee=0\r\nautosave=1\r\n", true,
       false, 7000, 1},
      {"a volume above the range puts the slider at its end",
       "[set]\r\nsound=1\r\nmusic=0\r\nvolume=250\r\nwatch=0\r\n", false, true, 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case would otherwise stand in for the missing one.
    platform::RemoveFile(File());
    if (!c.file.empty()) {
      platform::MakeDirectory(scratch_.Program() + "UserConfig");
      ASSERT_TRUE(platform::WriteWholeFile(File(), c.file));
    }
    // Sets a volume that no case expects, so the volume check passes only if the load applied its
    // own.
    Sound_SetVolume(12);
    dlg_.LoadUserSettings();
    EXPECT_TRUE(platform::IsRegularFile(File()));
    EXPECT_EQ(CSoundPlayer::Instance().MusicOn(), c.music);
    EXPECT_EQ(Sound_EffectsOn(), c.effects);
    EXPECT_EQ(platform::audio::GlobalVolume(), c.volume);
    EXPECT_EQ(dlg_.Settings().StoredRule().option[0], c.watch);
  }
  Sound_SetMusicOn(false);
}

TEST_F(LobbySettingsTest, WatchChangeIsKeptForTheTableSettingsOnlyWhenItChanged) {
  dlg_.LoadUserSettings();
  ASSERT_EQ(dlg_.Settings().StoredRule().option[0], 0);
  CSetWnd* page = dlg_.Settings().Page();
  // SetCheck only alters the box; the click notice is delivered by hand on the next line, as no
  // mouse is involved.
  page->Boxes()->SetCheck(kSetCheckWatch, true);
  page->OnCheckClick(kSetCheckWatch, true);
  page->OnBtnClick(kSetBtnOk);
  EXPECT_EQ(lobby_test::IniValue(File(), "set", "watch"), "1");
  EXPECT_EQ(dlg_.Settings().StoredRule().option[0], 1);
  EXPECT_TRUE(page->Boxes()->IsChecked(kSetCheckWatch)) << "reloaded from the file";
}

}  // namespace
}  // namespace lobby
