// The frames the lobby and its web-view helper program exchange over their socket pair. One
// helper serves every web view of the lobby; each frame names the view it is for.
// A frame is a little-endian u32 length (of what follows), one kind byte, the view's number
// (i32) and the kind's body:
//   to the helper:   'O' open a view (u32 X window to embed in, i32 flags: kOpenBridge,
//                        kOpenNoScroll)
//                    'C' close the view
//                    'N' navigate (URL, UTF-8)   'R' refresh   'S' size (i32 width, height)
//                    'H' show a page's text (HTML, UTF-8: no scripts, no base address,
//                        nothing loaded from anywhere, no navigation once shown)
//                    'Q' quit (the view number is 0: every view goes)
//   from the helper: 'M' the page's HtmlMsg (i32 code, text as UTF-8)
//                    'L' the page's HtmlToLobbyMsg (i32 code)
//                    'E' the view could not be embedded in its window (or lost it)
//                    'T' the process that drew the view's page ended (i32 reason): the
//                        page is blank until it is opened again
// Pure functions and a blocking reader; any thread (one reader per descriptor).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

enum class FrameKind : char {
  kOpen = 'O',
  kCloseView = 'C',
  kNavigate = 'N',
  kRefresh = 'R',
  kSize = 'S',
  kQuit = 'Q',
  kLoadHtml = 'H',
  kHtmlMsg = 'M',
  kToLobby = 'L',
  kEmbedFailed = 'E',
  kPageEnded = 'T',
};

// The flags of an 'O' frame.
inline constexpr int32_t kOpenBridge = 1;    // window.external for the page
inline constexpr int32_t kOpenNoScroll = 2;  // no scroll bars

// The largest body accepted. A longer frame is never sent (FitsChannel) and, should one
// come, the reader skips it: one page's oversized message costs that message, not the
// channel every view shares.
inline constexpr uint32_t kMaxFrameBody = 1 << 20;
// No writer sends a frame over kMaxFrameBody, so a length beyond this one is not a large
// message but a stream out of step (or a peer that does not speak the protocol): the
// reader ends the channel instead of reading gigabytes past it.
inline constexpr uint32_t kMaxSkippedFrame = 64u << 20;

struct Frame {
  FrameKind kind = FrameKind::kQuit;
  int32_t a = 0;     // code, width or window
  int32_t b = 0;     // height or flags
  std::string text;  // URL, page text or HTML
  int32_t view = 0;  // the view's number, given by the lobby
};

// True for an address the views open: printable ASCII that starts with http:// or https://
// (the scheme compared without case).
bool IsWebAddress(std::string_view url);

// The bytes of one frame.
std::string EncodeFrame(const Frame& frame);
// The frame held by `bytes` (a whole frame, length included); nullopt when it is malformed
// (unknown kind, a body of the wrong size).
std::optional<Frame> DecodeFrame(std::string_view bytes);
// True when the frame's body is within kMaxFrameBody.
bool FitsChannel(const Frame& frame);

// Writes a whole frame to `fd`; false when the peer is gone. The caller checks FitsChannel
// first.
bool WriteFrame(int fd, const Frame& frame);

enum class ReadResult {
  kFrame,    // `out` holds the next frame
  kSkipped,  // a frame too long or malformed was read past; the stream goes on
  kEnded,    // the end of the stream, or a length no writer sends (kMaxSkippedFrame)
};
// Reads the next frame from `fd`, blocking.
ReadResult ReadFrame(int fd, Frame& out);

}  // namespace platform::web
