// Window handles, message parameters and the layer's own message ids: all that posting and
// sending a message needs. Code that only talks to windows through messages includes this
// (through message_queue.h) and not the geometry and event types of types.h.
#pragma once

#include <cstdint>

namespace platform {

// Identifies a window for as long as it lives. 0 is "no window". The high 32 bits are the
// id of the process that owns the window, so a handle handed to another of our processes
// (on a command line, in a copy-data message) tells it where to send.
using WindowHandle = uint64_t;
constexpr WindowHandle kNoWindow = 0;
inline uint32_t ProcessOfHandle(WindowHandle handle) {
  return uint32_t(handle >> 32);
}

// The two parameters of a message and its result. Wide enough to carry a pointer.
using WParam = uint64_t;
using LParam = int64_t;
using LResult = int64_t;

// Message ids the layer itself uses. The programs' own ids (1025, 11043, 9913, ...) are
// all below 0x10000, so these can never meet them.
enum SystemMessage : uint32_t {
  kMsgClose = 0x10001,       // ask the window to close: OnClose
  kMsgSysCommand = 0x10002,  // wparam: kSysCommandMove or kSysCommandClose
  kMsgMouseLeave = 0x10003,  // internal: a leave notice that was queued
  kMsgMouseHover = 0x10004,  // internal
};
// System commands (values as the skins' code has always used them).
constexpr WParam kSysCommandMove = 0xF012;   // start dragging the window with the mouse
constexpr WParam kSysCommandClose = 0xF060;  // same as kMsgClose

}  // namespace platform
