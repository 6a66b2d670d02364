// What the login panel's registration page needs of those around it: of the main window,
// the look, the login links, the pooled notice and the room window (IRegisterHost, which the
// login panel's host serves); of the login panel, the account field the new account goes
// into (IAccountField). The page owns these, so that it need not know the panel that runs it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

class IRegisterHost {
 public:
  virtual ~IRegisterHost() = default;
  // The pooled notice (kind 3, parameter 0, OK).
  virtual void ShowLoginNotice(const std::string& text) = 0;
  // The red skin set (else blue).
  virtual bool RedSkin() const = 0;
  // The text of config.ini [login] `key` of the program folder (empty when missing).
  virtual std::string LoginConfigText(const std::string& key) const = 0;
  // Posts WM_GAME_CLICK (11032) with `gameId` to the room window, when there is one.
  virtual void PostRoomGameClick(int32_t gameId) = 0;
};

class IAccountField {
 public:
  virtual ~IAccountField() = default;
  virtual void SetAccountText(const std::string& account) = 0;
};

}  // namespace lobby
