// The frames the lobby and its web-view helper program exchange over their socket pair.
// A frame is a little-endian u32 length (of what follows), one kind byte and the body:
//   to the helper:   'N' navigate (URL, UTF-8)   'R' refresh   'S' size (i32 width, height)
//                    'Q' close   'H' show a page's text (HTML, UTF-8: no scripts, no base
//                    address, nothing loaded but http and https pictures and styles)
//   from the helper: 'M' the page's HtmlMsg (i32 code, text as UTF-8)
//                    'L' the page's HtmlToLobbyMsg (i32 code)
// Pure functions and a blocking reader; any thread (one reader per descriptor).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

enum class FrameKind : char {
  kNavigate = 'N',
  kRefresh = 'R',
  kSize = 'S',
  kClose = 'Q',
  kLoadHtml = 'H',
  kHtmlMsg = 'M',
  kToLobby = 'L',
};

// The largest body accepted; a longer frame ends the channel.
inline constexpr uint32_t kMaxFrameBody = 1 << 20;

struct Frame {
  FrameKind kind = FrameKind::kClose;
  int32_t a = 0;     // code or width
  int32_t b = 0;     // height
  std::string text;  // URL, page text or HTML
};

// True for an address the views open: printable ASCII that starts with http:// or https://
// (the scheme compared without case).
bool IsWebAddress(std::string_view url);

// The bytes of one frame.
std::string EncodeFrame(const Frame& frame);
// The frame held by `bytes` (a whole frame, length included); nullopt when it is malformed
// (unknown kind, a body of the wrong size).
std::optional<Frame> DecodeFrame(std::string_view bytes);

// Writes a whole frame to `fd`; false when the peer is gone.
bool WriteFrame(int fd, const Frame& frame);
// Reads the next frame from `fd`, blocking; nullopt at the end of the stream or on a
// malformed frame.
std::optional<Frame> ReadFrame(int fd);

}  // namespace platform::web
