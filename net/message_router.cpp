/*
 * Keeps a table from message id to handler and takes each message through it: find the route,
 * compare the link's kind with the sender the id implies, wrap the body in a stream, run the
 * handler. A message that fails one of the first two steps is logged and never reaches its
 * handler.
 */
#include "net/message_router.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/log_thread.h"
#include "net/clients.h"
#include "protocol/msg_ids.h"
#include "protocol/msg_names.h"

using Base::CLogThread;

CMessageRouter::CMessageRouter(Log log) : log_(std::move(log)) {
  if (!log_)
    log_ = [](int level, const std::string& text) { CLogThread::Write(level, text.c_str()); };
}

void CMessageRouter::OnBare(int32_t id, std::function<void(int roomId)> handler) {
  // The wrapper drops the stream, so bare handlers fit the same table as those that read a record.
  Add(id, [handler = std::move(handler)](BinStream&, int roomId) { handler(roomId); });
}

void CMessageRouter::Add(int32_t id, Route route) {
  // emplace leaves an existing entry alone and reports false, which is how a duplicate id is
  // noticed.
  if (!routes_.emplace(id, std::move(route)).second) {
    // Two features claim the same message: a mistake in the code, never in the input.
    std::fprintf(stderr, "CMessageRouter: message %d registered twice\n", id);
    std::abort();
  }
}

std::vector<int32_t> CMessageRouter::Ids() const {
  std::vector<int32_t> ids;
  ids.reserve(routes_.size());
  for (const auto& [id, route] : routes_)
    ids.push_back(id);
  // The hash map has no useful order, hence the sort.
  std::sort(ids.begin(), ids.end());
  return ids;
}

int32_t CMessageRouter::SendingKind(int32_t id, const char* body, size_t len) {
  if (id != MSGRESULT)
    return ServerKindOf(id);
  // A result answers a request: it comes from the server the request went to, known by the
  // request's id (its first int32) where that lies in a server's range.
  if (body == nullptr || len < sizeof(int32_t))
    return 0;
  // Read as unsigned bytes, lowest first, so a byte of 0x80 or more is not sign-extended: 01 02 00
  // 00 gives 513.
  const auto* b = reinterpret_cast<const unsigned char*>(body);
  const uint32_t request =
      uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return ServerKindOf(static_cast<int32_t>(request));
}

void CMessageRouter::Dispatch(const NetMsgHeader& header, const char* body) {
  const int32_t id = header.id;
  log_(CLogThread::kInfo, "CLobbyDlg::OnMsg pid = " + std::to_string(id));
  const auto route = routes_.find(id);
  if (route == routes_.end()) {
    log_(CLogThread::kError, "CLobbyDlg::OnMsg recv unknow msg pid = " + std::to_string(id));
    return;
  }
  // A missing body reads as an empty one.
  static const char kEmpty[1] = {0};
  // Negative lengths are caught before the cast, which would turn -1 into a huge size.
  const size_t len = (body == nullptr || header.len < 0) ? 0 : static_cast<size_t>(header.len);
  // An owner of 0 means the message is tied to no kind of link, so it passes from any of them.
  if (const int32_t owner = SendingKind(id, body, len); owner != 0 && owner != header.kind) {
    log_(CLogThread::kError, "CLobbyDlg::OnMsg pid = " + std::to_string(id) + " from link kind " +
                                 std::to_string(header.kind) + " dropped: sent by kind " +
                                 std::to_string(owner));
    return;
  }
  BinStream stream(body != nullptr ? body : kEmpty, len);
  try {
    route->second(stream, header.roomId);
  } catch (...) {
    const char* name = MessageName(id);
    log_(CLogThread::kError,
         std::string("CLobbyDlg::OnMsg ") + (name ? name : std::to_string(id)) + " catch");
  }
}

platform::LResult CMessageRouter::OnNetMsg(platform::WParam header, platform::LParam body) {
  if (const auto* h = reinterpret_cast<const NetMsgHeader*>(header))
    Dispatch(*h, reinterpret_cast<const char*>(body));
  return 0;
}
