// The chat lines the player sends: to the lobby (kinds 1 and 3 only) and in a room, on the
// room's game link.
//
// User-interface thread only; see lobby/core/request_base.h for what the requests share.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/request_base.h"

namespace lobby::chat {

class CChatRequests : public virtual CRequestBase {
 public:
  CChatRequests(CSession& session, CGameStore& store, LobbyViews& views, IRequestLinks& links);

  bool RequestLobbyChat(int32_t kind, const std::string& nickname, const std::string& text,
                        int32_t senderArea, int32_t senderUser);
  bool RequestChatMsg(int32_t roomId, int32_t kind, const std::string& nickname, int32_t value,
                      const std::string& text, int32_t senderArea, int32_t senderUser,
                      int32_t receiverArea, int32_t receiverUser);
};

}  // namespace lobby::chat
