// A server client for the senders' tests: records what reaches the link or the queue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/msg_client.h"

namespace testing_records {

struct Packet {
  int32_t id;
  std::vector<uint8_t> body;
};

class RecordingClient : public IAuthMsgClient {
 public:
  bool connected = true;
  bool linkAccepts = true;
  std::vector<Packet> sent;
  std::vector<Packet> queued;

  bool IsConnected() const override { return connected; }
  bool SendPacket(int32_t id, const char* body, int32_t len) override {
    sent.push_back({id, std::vector<uint8_t>(body, body + len)});
    return linkAccepts;
  }
  void QueuePending(int32_t id, const char* body, int32_t len) override {
    queued.push_back({id, std::vector<uint8_t>(body, body + len)});
  }
};

}  // namespace testing_records
