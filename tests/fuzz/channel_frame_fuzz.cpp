// The update channel: frames cut from a byte stream, and every update message decoded from
// a frame's payload.
#include "tests/fuzz/fuzz_target.h"
#include "update/shared/channel.h"
#include "update/shared/message.h"
#include "update/shared/update_messages.h"

namespace proto = UpdateProtocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  while (end - at >= ptrdiff_t(IPC::kHeaderSize)) {
    const std::optional<size_t> frame = IPC::Message::NextFrame(at, end);
    if (!frame)
      break;
    const IPC::Message message(at, *frame);
    const uint8_t* payload = message.Payload();
    const size_t length = message.PayloadSize();
    try {
      switch (proto::MessageId(payload, length)) {
        case proto::UPDMSG_ADD_SERVER:
          proto::DecodeAddServer(payload, length);
          break;
        case proto::UPDMSG_UPDATE_MODULE:
          proto::DecodeModuleRequest(payload, length);
          break;
        case proto::UPDMSG_UPDATE_LOBBY:
          proto::DecodeLobbyRequest(payload, length);
          break;
        case proto::UPDMSG_MODULE_RESULT:
          proto::DecodeModuleResult(payload, length);
          break;
        case proto::UPDMSG_LOBBY_RESULT:
          proto::DecodeLobbyResult(payload, length);
          break;
        case proto::UPDMSG_SET_WINDOW_POS:
          proto::DecodeWindowPos(payload, length);
          break;
        default:
          proto::DecodeValue(payload, length);
          break;
      }
    } catch (...) {
      // A short record is refused by its decoder; the channel's owner drops it.
    }
    at += *frame;
  }
  return 0;
}
