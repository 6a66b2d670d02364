// Copy-data messages between windows of our processes.
//
// A window handle names its process (ProcessOfHandle). Each process that owns windows
// which other processes talk to runs one listener (StartCopyDataListener) on a Unix-domain
// socket "copydata-<pid>" in the per-user runtime folder. SendCopyData connects to the
// target's process, hands over {target, sender, tag, bytes} and waits for the answer, as a
// synchronous send does: the target's OnCopyData runs on the target window's own thread
// and its result comes back. While the sender waits, its thread keeps serving sends made to
// it, so a receiver that sends back to the sender inside its handler does not deadlock.
//
// Safety: the folder is created with mode 0700 and must belong to the user; the listener
// reads nothing from a peer of another user (SO_PEERCRED) and refuses a message whose
// sender handle names another process than the peer's, so the sender a receiver sees is
// a window of the process that sent (or kNoWindow); the sender checks that the listening
// end is the target process of the same user; lengths are bounded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/ui/types.h"

namespace platform::ipc {

// Largest payload a copy-data message may carry.
constexpr uint32_t kMaxCopyDataBytes = 1u << 20;
// How long a sender waits for a receiver that accepted the message but does not answer.
constexpr int kCopyDataReplyTimeoutMs = 30000;

// The socket path of a process's listener, in platform::UserRuntimeFolder(); empty when
// there is no safe folder.
std::string CopyDataSocketPath(uint32_t processId);

// Starts the listener of this process (once; later calls return the first result).
// Any thread.
bool StartCopyDataListener();
// Stops it and removes the socket (program end, tests).
void StopCopyDataListener();

enum class CopyDataStatus {
  kDelivered,  // the target's OnCopyData ran; `result` holds its answer
  kNoWindow,   // the target process does not have that window
  kNoProcess,  // no listener for the target's process
  kRefused,    // the listener is not a process of ours, or the message was too large
  kFailed,     // the exchange broke off or timed out
};

// Sends `data` with `tag` to `target` on behalf of `sender` and waits for the answer.
// Works within the process too (no socket then). Any thread.
CopyDataStatus SendCopyData(WindowHandle target, WindowHandle sender, uint64_t tag,
                            std::span<const uint8_t> data, LResult* result = nullptr);

}  // namespace platform::ipc
