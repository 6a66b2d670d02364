// The update channel: framed messages in both directions between the lobby (the listening
// end, mode 0) and the updater (the connecting end, mode 1) over the local pipe
// "RXTB.Novate.Upgrade".
//
// Each process runs one I/O thread (StartIoThread ... Shutdown). Every received frame and
// every failure reaches the channel's IListener on that thread, outside the channel's lock;
// a listener may call Send from inside a callback. Send, Close, SetListener and Release
// may be called from any thread; Close and Release wait for a callback of the same channel
// that runs on the I/O thread, so they must not be called while holding a lock that a
// callback takes, and Release must not be called from inside its own callbacks.
//
// Both ends send a hello frame (their process id) first; IsConnected is true once the
// peer's hello has arrived. Frames are bounded: one whose payload is larger than the
// largest update message closes the channel and is reported as kErrorFrameTooLarge.
//
// The listening end takes one peer at a time, so a peer must say hello within
// kHelloDeadlineMs of its connect, or it is reported as kErrorNoHello (its owner then
// listens again). What waits to be written is bounded too: a Send that would queue more
// than kMaxQueuedBytes for a peer that does not read fails.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ipc/pipe.h"

namespace IPC {

class IChannel;

// The pipe name both programs use.
inline constexpr char kUpdateChannelName[] = "RXTB.Novate.Upgrade";
// The I/O thread names of the two programs.
inline constexpr char kLobbyIoThreadName[] = "RXTB.Novate.Server";
inline constexpr char kUpdaterIoThreadName[] = "RXTB.Novate.Client";

// Error codes given to OnChannelError: errno values of the failed call, or these.
constexpr int kErrorPeerGone = EPIPE;          // the peer closed its end
constexpr int kErrorFrameTooLarge = EMSGSIZE;  // a frame above kMaxFramePayload
constexpr int kErrorNoHello = ETIMEDOUT;       // no hello within kHelloDeadlineMs

// The largest payload a frame may announce (the largest update message).
constexpr uint32_t kMaxFramePayload = 4128;
// How long an accepted peer has for its hello: ours send it at once.
constexpr int kHelloDeadlineMs = 10000;
// The most bytes of frames waiting to be written: hundreds of the largest messages.
constexpr size_t kMaxQueuedBytes = size_t(1) << 20;

// What the I/O thread calls for the descriptors a channel watches.
using IOHandler = platform::ipc::IoHandler;

class IListener {
 public:
  // A data frame arrived; `payload` is valid only during the call.
  virtual void OnMessageReceived(IChannel* channel, const uint8_t* payload, size_t size) = 0;
  // The peer's hello arrived with its process id.
  virtual void OnChannelConnected(IChannel* channel, uint32_t peerProcessId) {}
  // The channel failed; its owner closes and releases it.
  virtual void OnChannelError(IChannel* channel, int error) {}

 protected:
  ~IListener() = default;
};

class IChannel {
 public:
  // Starts the connection: a listening end waits for its peer, a connecting end starts
  // reading and writing. False when the pipe could not be made or opened.
  virtual bool Connect() = 0;
  virtual bool IsServer() const = 0;
  // Stops all I/O and closes the pipe. Bytes already handed to the socket stay readable
  // for the peer; queued messages the socket has not taken are dropped.
  virtual void Close() = 0;
  virtual void SetListener(IListener* listener) = 0;
  virtual bool IsConnected() const = 0;
  // Sends one data frame holding `length` bytes; queued until the peer is there. False
  // when closed, or when the queue would pass kMaxQueuedBytes (the frame is dropped).
  virtual bool Send(const void* bytes, size_t length) = 0;
  // Closes and destroys the channel.
  virtual void Release() = 0;

 protected:
  ~IChannel() = default;
};

// Starts this process's I/O thread; false when it already runs or cannot start.
bool StartIoThread(const std::string& name);
// Stops the I/O thread (its watches end; channels stay and must still be released).
void Shutdown();
// A channel on pipe `name`: mode 0 listens, mode 1 connects. Never null; a channel whose
// pipe could not be made or opened fails in Connect.
IChannel* CreateChannel(const std::string& name, IListener* listener, int mode);

}  // namespace IPC
