/*
 * Turns Frame values into length-prefixed bytes and back, and moves them over a blocking
 * descriptor. Sending goes from BodySize through EncodeFrame to one SendAll; receiving reads the
 * length, judges it, then hands the whole frame to DecodeFrame. Both directions take the layout
 * from FixedSize and HasText, so a new kind must be added there: one that FixedSize does not know
 * is encoded without its numbers and refused on arrival.
 */
#include "platform/web/web_channel.h"

#include "platform/ipc/stream_io.h"

namespace platform::web {
namespace {

// The kind byte and the view's number.
constexpr size_t kHeadSize = 5;

void PutI32(std::string& out, int32_t v) {
  uint32_t u = uint32_t(v);
  for (int i = 0; i < 4; ++i)
    out.push_back(char((u >> (8 * i)) & 0xFF));
}

// Reads in[0] to in[3] unchecked, so the caller makes sure four bytes are there. The cast through
// uint8_t keeps a byte such as 0xFF from being sign-extended over the higher ones.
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

// The fixed part of each kind's body after its head (the numbers), in bytes.
std::optional<size_t> FixedSize(char kind) {
  // Any byte may be cast, as the enum's underlying type is char; one that names no kind falls
  // through to nullopt.
  switch (FrameKind(kind)) {
    case FrameKind::kNavigate:
    case FrameKind::kLoadHtml:
    case FrameKind::kRefresh:
    case FrameKind::kQuit:
    case FrameKind::kCloseView:
    case FrameKind::kEmbedFailed:
      return 0;
    case FrameKind::kHtmlMsg:
    case FrameKind::kToLobby:
    case FrameKind::kPageEnded:
      return 4;
    case FrameKind::kSize:
    case FrameKind::kOpen:
      return 8;
  }
  return std::nullopt;
}

size_t BodySize(const Frame& frame) {
  return kHeadSize + FixedSize(char(frame.kind)).value_or(0) +
         (HasText(frame.kind) ? frame.text.size() : 0);
}

// Only `text` is folded, so `prefix` has to be given in lower case.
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

// Reads and drops `length` bytes; false at the end of the stream.
bool Skip(int fd, uint32_t length) {
  char scrap[4096];
  while (length > 0) {
    const uint32_t part = length < sizeof scrap ? length : uint32_t(sizeof scrap);
    if (!ipc::ReceiveAll(fd, scrap, part))
      return false;
    length -= part;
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
  std::string out;
  out.reserve(4 + BodySize(frame));
  // The length leaves out its own four bytes: a size frame says 5 + 8 = 13 and takes 17 bytes in
  // all.
  PutI32(out, int32_t(BodySize(frame)));
  out.push_back(char(frame.kind));
  PutI32(out, frame.view);
  size_t fixed = FixedSize(char(frame.kind)).value_or(0);
  if (fixed >= 4)
    PutI32(out, frame.a);
  if (fixed >= 8)
    PutI32(out, frame.b);
  if (HasText(frame.kind))
    out += frame.text;
  return out;
}

std::optional<Frame> DecodeFrame(std::string_view bytes) {
  // The size is tested first, so that GetU32 and body[0] have bytes to read.
  if (bytes.size() < 4 + kHeadSize || GetU32(bytes) != bytes.size() - 4)
    return std::nullopt;
  std::string_view body = bytes.substr(4);
  std::optional<size_t> fixed = FixedSize(body[0]);
  if (!fixed || body.size() < kHeadSize + *fixed)
    return std::nullopt;
  Frame frame;
  frame.kind = FrameKind(body[0]);
  // Text may fill any length past the numbers; a kind without text must match exactly, so 'S' with
  // 14 body bytes is refused.
  if (!HasText(frame.kind) && body.size() != kHeadSize + *fixed)
    return std::nullopt;
  frame.view = int32_t(GetU32(body.substr(1)));
  if (*fixed >= 4)
    frame.a = int32_t(GetU32(body.substr(kHeadSize)));
  if (*fixed >= 8)
    frame.b = int32_t(GetU32(body.substr(kHeadSize + 4)));
  frame.text = std::string(body.substr(kHeadSize + *fixed));
  return frame;
}

bool FitsChannel(const Frame& frame) {
  return BodySize(frame) <= kMaxFrameBody;
}

bool WriteFrame(int fd, const Frame& frame) {
  std::string bytes = EncodeFrame(frame);
  return ipc::SendAll(fd, bytes.data(), bytes.size());
}

ReadResult ReadFrame(int fd, Frame& out) {
  char head[4];
  if (!ipc::ReceiveAll(fd, head, 4))
    return ReadResult::kEnded;
  uint32_t length = GetU32(std::string_view(head, 4));
  if (length > kMaxSkippedFrame)
    return ReadResult::kEnded;
  // Reading past exactly `length` bytes leaves the stream at the next frame's length.
  if (length > kMaxFrameBody)
    return Skip(fd, length) ? ReadResult::kSkipped : ReadResult::kEnded;
  std::string bytes(head, 4);
  bytes.resize(4 + size_t(length));
  if (!ipc::ReceiveAll(fd, bytes.data() + 4, length))
    return ReadResult::kEnded;
  // The frame is wholly consumed by now, so a malformed one costs only itself and leaves `out`
  // untouched.
  std::optional<Frame> frame = DecodeFrame(bytes);
  if (!frame)
    return ReadResult::kSkipped;
  out = std::move(*frame);
  return ReadResult::kFrame;
}

}  // namespace platform::web
