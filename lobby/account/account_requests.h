// The account's requests: the logins to the authentication, lobby and sign-up servers, the
// refresh of the player's data, the machine lock, the passwords (the login password and the
// safe password, which the bank's pages change too) and the player-data page's profile.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/request_base.h"

namespace lobby {

class CAccountRequests : public virtual CRequestBase {
 public:
  CAccountRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  // ---- authentication link ----
  bool RequestAuthLogin(const std::string& account, const std::string& hash);
  bool RequestAuth10020(int32_t value, const std::string& text1, const std::string& text2,
                        const std::string& text3, const std::string& text4,
                        const std::string& text5, const std::string& text6);
  bool RequestAuth10030(int32_t value, const std::string& text);
  bool RequestAuth10040(int32_t value, const std::string& text);

  // ---- lobby link: login, profile, passwords ----
  bool RequestLobbyLogin();
  bool RequestRefreshInfo(int32_t mask, int32_t value);
  bool RequestBindMachine(bool bind);
  bool RequestModifyPassword(int32_t kind, const std::string& oldHash, const std::string& newHash);
  // The profile of the player-data page: nickname, head and sex.
  bool RequestModifyInfo(uint8_t flag, const std::string& nickname, int32_t value);

  // ---- sign-up link ----
  bool RequestSignUpLogin();
  // MSGREQNETTYPE: net type 0 on the sign-up link, then the sign-up login again.
  void OnMSGREQNETTYPE();

 private:
  // Shows the login panel again with the network notice; false, for the request's answer.
  bool BackToLoginPanel();
};

}  // namespace lobby
