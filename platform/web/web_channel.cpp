#include "platform/web/web_channel.h"

#include "platform/ipc/stream_io.h"

namespace platform::web {
namespace {

void PutI32(std::string& out, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i)
    out.push_back(char((u >> (8 * i)) & 0xFF));
}

uint32_t GetU32(std::string_view in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= uint32_t(uint8_t(in[size_t(i)])) << (8 * i);
  return u;
}

bool HasText(FrameKind kind) {
  return kind == FrameKind::kNavigate || kind == FrameKind::kHtmlMsg ||
         kind == FrameKind::kLoadHtml;
}

// The fixed part of each kind's body (the numbers), in bytes.
std::optional<size_t> FixedSize(char kind) {
  switch (FrameKind(kind)) {
    case FrameKind::kNavigate:
    case FrameKind::kLoadHtml:
    case FrameKind::kRefresh:
    case FrameKind::kClose:
      return 0;
    case FrameKind::kHtmlMsg:
    case FrameKind::kToLobby:
      return 4;
    case FrameKind::kSize:
      return 8;
  }
  return std::nullopt;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  for (char c : url) {
    if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F)
      return false;  // an address is printable ASCII; anything else is not ours to open
  }
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::string EncodeFrame(const Frame& frame) {
  std::string body;
  body.push_back(char(frame.kind));
  size_t fixed = FixedSize(char(frame.kind)).value_or(0);
  if (fixed >= 4)
    PutI32(body, frame.a);
  if (fixed >= 8)
    PutI32(body, frame.b);
  if (HasText(frame.kind))
    body += frame.text;
  std::string out;
  PutI32(out, int32_t(body.size()));
  return out + body;
}

std::optional<Frame> DecodeFrame(std::string_view bytes) {
  if (bytes.size() < 5 || GetU32(bytes) != bytes.size() - 4)
    return std::nullopt;
  std::string_view body = bytes.substr(4);
  std::optional<size_t> fixed = FixedSize(body[0]);
  if (!fixed || body.size() < 1 + *fixed)
    return std::nullopt;
  Frame frame;
  frame.kind = FrameKind(body[0]);
  if (!HasText(frame.kind) && body.size() != 1 + *fixed)
    return std::nullopt;
  if (*fixed >= 4)
    frame.a = int32_t(GetU32(body.substr(1)));
  if (*fixed >= 8)
    frame.b = int32_t(GetU32(body.substr(5)));
  frame.text = std::string(body.substr(1 + *fixed));
  return frame;
}

bool WriteFrame(int fd, const Frame& frame) {
  std::string bytes = EncodeFrame(frame);
  return ipc::SendAll(fd, bytes.data(), bytes.size());
}

std::optional<Frame> ReadFrame(int fd) {
  char head[4];
  if (!ipc::ReceiveAll(fd, head, 4))
    return std::nullopt;
  uint32_t length = GetU32(std::string_view(head, 4));
  if (length == 0 || length > kMaxFrameBody)
    return std::nullopt;
  std::string bytes(head, 4);
  bytes.resize(4 + size_t(length));
  if (!ipc::ReceiveAll(fd, bytes.data() + 4, length))
    return std::nullopt;
  return DecodeFrame(bytes);
}

}  // namespace platform::web
