// The account-completion reminder, the small pop-up at the main window's left edge that
// invites the player to complete the account's data. Its window sets the port in
// LobbyViews while it exists.
//
// User-interface thread only.
#pragma once

namespace lobby {

class IRewardReminderView {
 public:
  virtual ~IRewardReminderView() = default;
  // Shows the reminder at its place against the main window.
  virtual void ShowReminder() = 0;
};

}  // namespace lobby
