// Routes every server message the lobby receives (message 1025) to the one typed handler
// registered for its id. Each feature registers its own handlers, from its own folder, when
// the lobby starts; the router reads the message's record from the body and calls the
// handler inside a catch-all, so that a body that cannot be read or a handler that fails
// costs one log line and the message, never the lobby.
//
// Registration and dispatch: user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/types.h"
#include "protocol/bin_stream.h"

struct NetMsgHeader;

class CMessageRouter {
 public:
  // Where the router's lines go; the default is the process log.
  using Log = std::function<void(int level, const std::string& text)>;
  // A handler gets the record read whole, and the room of the game link that delivered it
  // (0 for the authentication, lobby and sign-up links).
  template <typename R>
  using Handler = std::function<void(const R& record, int roomId)>;

  explicit CMessageRouter(Log log = {});
  CMessageRouter(const CMessageRouter&) = delete;
  CMessageRouter& operator=(const CMessageRouter&) = delete;

  // Registers the handler of message `id`, whose body is one record R. An id registered
  // twice is a programming error: the process stops at once, naming the id, so that it
  // shows the first time the lobby starts.
  template <typename R>
  void On(int32_t id, Handler<R> handler) {
    Add(id, [handler = std::move(handler)](BinStream& body, int roomId) {
      R record{};  // a fresh zeroed record per message
      record.Read(body);
      handler(record, roomId);
    });
  }
  // A message whose body is not read: the handler gets only the room.
  void OnBare(int32_t id, std::function<void(int roomId)> handler);
  // A message whose record is read and dropped: its window is yet to come.
  template <typename R>
  void Accept(int32_t id) {
    On<R>(id, [](const R&, int) {});
  }

  bool Handles(int32_t id) const { return routes_.count(id) != 0; }
  // The registered ids, ascending.
  std::vector<int32_t> Ids() const;

  // Logs the id, then reads the record from `body` (`header.len` bytes; null reads as empty)
  // and calls its handler. An id without a handler is logged as unknown and ignored; a
  // message from a kind of link (`header.kind`) whose server does not send it is logged
  // and dropped.
  void Dispatch(const NetMsgHeader& header, const char* body);
  // The kind of client whose server sends message `id` with this body (ServerKindOf; a
  // result by its request's id); 0 when any link may carry it.
  static int32_t SendingKind(int32_t id, const char* body, size_t len);

  // Message 1025 as the clients send it: wParam points to the header, lParam to the body.
  // Always 0.
  platform::LResult OnNetMsg(platform::WParam header, platform::LParam body);

 private:
  using Route = std::function<void(BinStream& body, int roomId)>;
  void Add(int32_t id, Route route);

  Log log_;
  std::unordered_map<int32_t, Route> routes_;
};
