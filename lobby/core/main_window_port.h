// What the lobby's handlers, requests and store ask of the main window: its boxes, the wait
// screen, the login panel, the lobby buttons and labels, and the steps of the session that
// are the main window's (entering the lobby, restarting, the player's settings). The main
// window sets itself as LobbyViews::main when it opens; every default does nothing.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/notice.h"
#include "protocol/records_shared.h"

namespace lobby {

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;

  // ---- boxes and the wait screen ----
  // The notice in a pooled message box.
  virtual void ShowNotice(const Notice& notice) {}
  // A modal message box over the main window; the clicked button's id, -1 when none ran.
  virtual int RunModalMsgBox(int32_t kind, int32_t buttonSet, const std::string& text) {
    return -1;
  }
  virtual void ShowWaitScreen(bool show, const std::string& text) {}
  // Ends the wait-screen program.
  virtual void EndWaitScreenProgram() {}

  // ---- the login panel ----
  virtual bool HasLoginPanel() { return false; }
  virtual bool IsRememberChecked() { return false; }
  virtual void ResetLoginButton() {}
  virtual void ShowLoginPanel() {}
  virtual void SaveAccounts(const std::string& account, const std::string& hash) {}

  // ---- the lobby buttons and labels ----
  // Shows or hides a button of the lobby button group.
  virtual void ShowLobbyBtn(int id, bool show) {}
  // A lobby button, or a tab of the bank panel, pressed as the player would.
  virtual void PressLobbyButton(int id) {}
  virtual void PressBankTab(int id) {}
  // User id, nickname, VIP display, head picture.
  virtual void RefreshPlayerLabels() {}
  // The level picture of the session's online minutes.
  virtual void RefreshLevelPicture() {}
  // The wealth labels, from the session's values.
  virtual void RefreshWealthLabels(const PlayerValue& values) {}
  // The update notes of a new version; the completion reminder at its place.
  virtual void ShowUpdateNotes() {}
  virtual void ShowCompleteReminder() {}

  // ---- the session's steps ----
  // The lobby login succeeded: the login chain goes on (enters the lobby the first time).
  virtual void EnterLobby() {}
  virtual void RestartLobby() {}
  // The per-user settings file is read again.
  virtual void LoadUserSettings() {}
  // Opens an http(s) link with the system's opener.
  virtual void OpenLink(const std::string& url) {}
};

}  // namespace lobby
