// What the player data window asks of the main window: its requests, notices, the
// shielded words, the safe-password function and the main window's copy of the player's
// data.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/account/chg_psd_wnd.h"

namespace lobby {

struct CSession;

class IPlayerDataHost : public ILoginPasswordHost {
 public:
  // MSGLSMODIFYINFO: sex character ('1' male), nickname (GBK), head index.
  virtual void RequestModifyInfo(char sex, const std::string& nickname, int32_t head) = 0;
  // A plain notice with one OK button and the face picture `face`.
  virtual void ShowPlayerNotice(int32_t face, const std::string& text) = 0;
  // True when the GBK text holds a shielded word.
  virtual bool HasShieldedWords(const std::string& text) = 0;
  // The safe-password function: the bank at its safe-password page.
  virtual void OpenSafePassword() = 0;
  // The session's copy of the player's data (nickname, head, sex, ids).
  virtual const CSession& Session() = 0;
};

}  // namespace lobby
