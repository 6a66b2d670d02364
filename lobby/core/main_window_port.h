// What the lobby's handlers, requests and store ask of the main window: its boxes, the wait
// screen, the login panel, the lobby buttons and labels, and the steps of the session that
// are the main window's (entering the lobby, restarting, the player's settings). The main
// window sets itself as LobbyViews::main when it opens.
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
  virtual void ShowNotice(const Notice& notice) = 0;
  // A modal message box over the main window; the clicked button's id, -1 when none ran.
  virtual int RunModalMsgBox(int32_t kind, int32_t buttonSet, const std::string& text) = 0;
  virtual void ShowWaitScreen(bool show, const std::string& text) = 0;
  // Ends the wait-screen program.
  virtual void EndWaitScreenProgram() = 0;

  // ---- the login panel ----
  virtual bool HasLoginPanel() = 0;
  virtual bool IsRememberChecked() = 0;
  virtual void ResetLoginButton() = 0;
  virtual void ShowLoginPanel() = 0;
  virtual void SaveAccounts(const std::string& account, const std::string& hash) = 0;

  // ---- the lobby buttons and labels ----
  // Shows or hides a button of the lobby button group.
  virtual void ShowLobbyBtn(int id, bool show) = 0;
  // A lobby button, pressed as the player would.
  virtual void PressLobbyButton(int id) = 0;
  // A tab of the bank panel, pressed as the player would (the panel is made if need be).
  virtual void PressBankTab(int id) = 0;
  // User id, nickname, VIP display, head picture.
  virtual void RefreshPlayerLabels() = 0;
  // The level picture of the session's online minutes.
  virtual void RefreshLevelPicture() = 0;
  // The wealth labels, from the session's values.
  virtual void RefreshWealthLabels(const PlayerValue& values) = 0;
  // The update notes of a new version.
  virtual void ShowUpdateNotes() = 0;

  // ---- the session's steps ----
  // The lobby login succeeded: the login chain goes on (enters the lobby the first time).
  virtual void EnterLobby() = 0;
  virtual void RestartLobby() = 0;
  // The per-user settings file is read again.
  virtual void LoadUserSettings() = 0;
  // Opens an http(s) link with the system's opener.
  virtual void OpenLink(const std::string& url) = 0;
  // Opens `link` followed by the player's `token`; a player told that it could not be opened
  // is shown the link's address alone, never the token.
  virtual void OpenLinkWithToken(const std::string& link, const std::string& token) = 0;
};

}  // namespace lobby
