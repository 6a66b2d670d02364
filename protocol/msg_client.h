// What a server client offers the senders: whether its link is up and a way to hand it one
// serialised message. The network layer's clients implement these; tests implement them
// with a recorder.
//
// Called on the user-interface thread (the requests), like the senders.
#pragma once

#include <cstdint>

class IMsgClient {
 public:
  virtual ~IMsgClient() = default;
  // True when the client has a link and that link is connected.
  virtual bool IsConnected() const = 0;
  // Hands one message (id and unscrambled body) to the link, with both link parameters 0.
  // False when the link refuses it.
  virtual bool SendPacket(int32_t id, const char* body, int32_t len) = 0;
};

// The authentication client keeps messages made while its link is down and sends them, in
// order, when the link comes up.
class IAuthMsgClient : public IMsgClient {
 public:
  virtual void QueuePending(int32_t id, const char* body, int32_t len) = 0;
};
