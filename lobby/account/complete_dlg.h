// The reward reminder: a small pop-up at the main window's left edge, shaped and made
// translucent by its picture's alpha, inviting the player to complete the account's data;
// over it the claim dialog with a "get" button, a close button and a box that puts the
// reminder off for a week (the time is kept as [config] remind of the per-user settings
// file). The main window is the lobby's reminder port: it makes the pop-up when the reminder
// is first shown.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"

namespace lobby {

// What the reminder asks of the main window.
class IRewardReminderHost {
 public:
  virtual ~IRewardReminderHost() = default;
  // The main window's action 7: the account-safety page, which ends in hiding the reminder.
  virtual void OpenRewardPage() = 0;
  // Hides the main window's button 7.
  virtual void HideRewardButton() = 0;
  // The signed-in account's settings file; empty when the account names none.
  virtual std::string UserSettingsFile() = 0;
};

class CCompleteDlg;

// The claim dialog (177) over the pop-up.
class CCompltDlg : public controls::CSkinWnd,
                   public controls::IBtnGroupCallback,
                   public controls::ICheckGroupCallback {
 public:
  enum Id : int { kBtnClose = 1001, kBtnGet = 1002, kCheckLater = 1001 };

  CCompltDlg(CCompleteDlg& popup, IRewardReminderHost* host) : popup_(popup), host_(host) {}
  ~CCompltDlg() override;

  bool Init(platform::Window* owner, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  bool PutOff() const;

  void OnBtnClick(int id) override;
  // The box is read when the pop-up hides.
  void OnCheckClick(int, bool) override {}

  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::ICheckGroup* Checks() const { return checks_.get(); }

 protected:
  void OnCancel() override { OnBtnClick(kBtnClose); }

 private:
  CCompleteDlg& popup_;
  IRewardReminderHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> checks_;
};

class CCompleteDlg : public controls::CSkinWnd {
 public:
  // The claim dialog's place in the pop-up.
  static constexpr platform::Rect kClaimRect{6, 27, 194, 219};
  // The pop-up's place against the main window's top left.
  static constexpr platform::Point kOffset{3, 54};
  // A week: a put-off reminder comes back after it.
  static constexpr int64_t kPutOffSeconds = 604800;

  explicit CCompleteDlg(IRewardReminderHost* host);
  ~CCompleteDlg() override;

  // A hidden pop-up above `main` from `skinFolder` (the skin root + "complete/").
  bool Create(platform::Window* main, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  // Shows both windows at (x, y) (screen) without activating them; or hides them, keeping
  // the put-off time when the box is checked.
  void ShowPopup(bool show, int x, int y);
  void MoveTo(int x, int y);

  // Keeps the pop-up at its place against the main window (which has moved).
  void FollowMainWindow();

  // Shows the reminder at its place against the main window.
  void ShowReminder();

  CCompltDlg* Claim() const { return claim_.get(); }

 private:
  void SavePutOff();

  IRewardReminderHost* host_;
  platform::Window* main_ = nullptr;
  std::unique_ptr<CCompltDlg> claim_;
};

}  // namespace lobby
