// CRoomSetDlg: the table settings dialog. The boxes and edits of the table password (VIP
// players only), the three table conditions and the invitation choice, kept in the section
// "roomset" of the per-user settings file; OK stores them and lets the lobby send the table
// rule again when it changed.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"
#include "lobby/room/table_settings.h"
#include "lobby/room/table_settings_host.h"

namespace controls {
class CMyEdit;
}

namespace lobby {

enum RoomSetId : int {
  kSetBoxPassword = 1002,
  kSetBoxNet = 1003,
  kSetBoxGold = 1004,
  kSetBoxScore = 1005,
  kSetBoxInvite0 = 1007,
  kSetBoxInvite1 = 1008,
  kRoomSetBtnClose = 2008,
  kRoomSetBtnOk = 2009,
  kRoomSetBtnCancel = 2010,
};

class CRoomSetDlg : public controls::CSkinWnd,
                    public controls::IBtnGroupCallback,
                    public controls::ICheckGroupCallback {
 public:
  CRoomSetDlg();
  ~CRoomSetDlg() override;

  bool Init(platform::Window* owner, ITableSettingsHost* host, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);

  // Fills the boxes and edits from the settings file.
  void LoadSettings();
  // OK: checks the password, stores everything and hands over to the lobby.
  void Save();
  // The boxes and edits as they stand.
  TableSettingsForm Form() const;
  // What the lobby enables when the player's data arrive: box 1002 and the password edit.
  void EnablePassword(bool vip);

  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override;
  controls::ICheckGroup* Boxes() { return boxes_.get(); }
  controls::CMyEdit* PasswordEdit() { return edits_[0].get(); }
  controls::CMyEdit* LimitEdit(int box) { return edits_[box - kSetBoxNet + 1].get(); }

 protected:
  void OnOk() override { OnBtnClick(kRoomSetBtnOk); }
  void OnCancel() override { OnBtnClick(kRoomSetBtnCancel); }

 private:
  void ShowForm(const TableSettingsForm& form);
  void EditColours(bool red, controls::CMyEdit& edit, const std::string& picture);

  ITableSettingsHost* host_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> boxes_;
  std::unique_ptr<controls::CMyEdit> edits_[4];  // password, net, gold, score
};

}  // namespace lobby
