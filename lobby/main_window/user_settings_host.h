// The main window's side of the player's settings: the sound player it starts when the
// lobby is entered, the lobby settings page it owns (made when first shown), the per-user
// file it prepares and applies once the player's base data arrive, and what the settings
// windows ask of it (ISettingsHost): the reload after a save, the table settings sent when
// they changed, the notices. It keeps the player's one table rule: the watch choice and the
// table-settings dialog's password, conditions and invitation, sent with every room entry.
// The choices the rooms read (sound, music, volume, watch, autosave) are the page's while it
// exists and the file's otherwise. The page's are its boxes and slider as they stand, saved
// or not, on purpose: the rooms read the page, not the file. The file stands in for a page
// not made yet because a page would hold just that: it is filled from the file when the
// settings are applied and again after every save.
//
// User-interface thread only (asserted in debug builds).
#pragma once

#include <memory>
#include <string>

#include "lobby/account/settings_host.h"
#include "lobby/account/user_settings.h"
#include "platform/geometry.h"
#include "platform/ui/thread_check.h"
#include "protocol/records_shared.h"

namespace lobby {

class CLobbyDlg;
class CRoomSetDlg;
class CSetWnd;

class CUserSettingsHost : public ISettingsHost {
 public:
  // The page's place in the main window.
  static constexpr platform::Point kPagePlace{76, 185};

  explicit CUserSettingsHost(CLobbyDlg& lobby);
  ~CUserSettingsHost() override;

  // Starts the sound player once (its switches start off); true while it runs.
  bool InitSound();
  // Builds the hidden settings page from the main window's skin ("set/"), as the entry would
  // have built it and switched since, filled from the file once the settings are applied.
  void BuildPage();
  // The page goes with the main window.
  void DestroyPage();
  // After the player's base data: the file made when missing (a damaged one kept as .bak),
  // the page loaded from it, the sound player switched and set to the page's volume, and
  // the watch option kept for the table settings.
  void InitUserConfig();

  CSetWnd* Page() const { return page_.get(); }
  // The player's choices as the rooms read them: the page's boxes and slider while the page
  // exists, the file's once the settings are applied, and all off before.
  UserSettings::SetOptions Choices() const;
  const TableRule& StoredRule() const { return rule_; }
  // The table password the rule carries (the dialog's, for a running VIP only).
  void KeepTablePassword(const std::string& password);

  // ISettingsHost.
  std::string ProgramFolder() const override;
  std::string Account() const override;
  std::string MainSkinFolder() const override;
  bool RedSkin() const override;
  bool SoundPlayerRuns() const override { return soundRuns_; }
  void ShowRoomWindow() override;
  void ApplyTableSettings() override;
  void ReloadSettings() override;
  void ShowNotice(const std::string& text) override;

 private:
  // The room window's table-settings dialog; null while it does not exist.
  CRoomSetDlg* TableDialog() const;

  CLobbyDlg& lobby_;
  std::unique_ptr<CSetWnd> page_;
  bool soundRuns_ = false;
  bool applied_ = false;  // the file was prepared after the base data
  TableRule rule_;        // zeroed until the settings are applied
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby
