// The settings dialog of a game window: background music, sound effects, watch and fee as
// check boxes, with OK, Cancel and Close. It edits those four keys of the section "set" of
// the signed-in account's settings file, as the lobby's settings page does, and is drawn
// from the game's own dialog skin (pictures and "config.ini" [setdlg] of its folder).
//
// A box changes only the box until OK; OK writes all four keys, switches the sound player
// and lets the main window reload every settings window. Close, Cancel and Esc put the
// stored values back. The dialog is dragged by its top 45 rows and shown at alpha 225.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"

namespace lobby {

class ISettingsHost;

enum SetDlgId : int {
  kSetDlgBtnClose = 1001,
  kSetDlgBtnOk = 1002,
  kSetDlgBtnCancel = 1003,
  kSetDlgCheckMusic = 2001,
  kSetDlgCheckSound = 2002,
  kSetDlgCheckWatch = 2003,
  kSetDlgCheckFee = 2004,
};

class CSetDlg : public controls::CSkinWnd,
                public controls::IBtnGroupCallback,
                public controls::ICheckGroupCallback {
 public:
  // `host` may be null (not signed in: nothing is read or written).
  explicit CSetDlg(ISettingsHost* host);
  ~CSetDlg() override;

  // A hidden pop-up owned by the game window.
  bool Create(platform::Window* gameWindow);
  // Builds the dialog from the game's dialog skin folder (ends with '/') and loads it.
  bool Init(const std::string& skinFolder);

  void LoadSettings();
  void SaveSettings();

  void OnBtnClick(int id) override;
  void OnCheckClick(int, bool) override {}

  // The fee box as last loaded or saved, for the game module.
  bool IsFeeChecked() const;
  controls::ICheckGroup* Boxes() const { return boxes_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }

 protected:
  void OnOk() override { OnBtnClick(kSetDlgBtnOk); }
  void OnCancel() override { OnBtnClick(kSetDlgBtnCancel); }
  void OnClose() override { OnBtnClick(kSetDlgBtnClose); }

 private:
  std::string SettingsPath() const;

  ISettingsHost* host_;
  platform::Window* gameWindow_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> boxes_;
};

}  // namespace lobby
