// The web views' browser channel: frames cut from a byte stream as its reader cuts them
// (an oversized length skips that frame), each decoded, and every frame decoded encodes
// back to the same bytes.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/web_channel.h"
#include "tests/fuzz/fuzz_target.h"

namespace web = platform::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (rest.size() >= 4) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= uint32_t(uint8_t(rest[size_t(i)])) << (8 * i);
    if (length > rest.size() - 4)
      break;
    const std::string_view bytes = rest.substr(0, 4 + size_t(length));
    rest.remove_prefix(bytes.size());
    if (length > web::kMaxFrameBody)
      continue;
    const std::optional<web::Frame> frame = web::DecodeFrame(bytes);
    if (frame && (web::EncodeFrame(*frame) != bytes || !web::FitsChannel(*frame)))
      std::abort();
    if (frame)
      web::IsWebAddress(frame->text);
  }
  return 0;
}
