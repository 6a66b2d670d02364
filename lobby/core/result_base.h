// What every feature's answers to MSGRESULT share: the session, the store, the windows'
// ports, the notice of a result, its log line, and the code-to-text tables' row type. Each
// answered request id turns its result code into the notice the player sees, and a success
// into the few changes of state it brings.
//
// Each feature's answer class (account, bank, shop, mail, tasks, wheel, admin, room), in the
// feature's folder, derives virtually from CResultBase, so that the lobby's one
// CResultHandler, which routes each request id to its answer, holds a single copy of it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "lobby/core/log_sink.h"
#include "protocol/records_recv.h"

namespace lobby {

class CGameStore;
struct LobbyViews;
struct CSession;

// One row of a code-to-text table.
struct CodeText {
  int32_t code;
  const char* text;
};

// The text of `code` in a table ending with {0, nullptr}; null when absent.
const char* FindCodeText(const CodeText* table, int32_t code);

class CResultBase {
 public:
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }

 protected:
  CResultBase(CSession& session, CGameStore& store, LobbyViews& views);
  ~CResultBase() = default;
  CResultBase(const CResultBase&) = delete;
  CResultBase& operator=(const CResultBase&) = delete;

  // The answer's text field, up to its first zero.
  static std::string Text(const MsgResult& m) {
    return std::string(m.text, strnlen(m.text, sizeof m.text));
  }
  template <typename... A>
  static std::string Format(const char* format, A... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
  }

  // An information box (kind 3, OK button) with `face`.
  void Notice(int32_t face, const std::string& text);
  // "<text> reason = <code>" at debug level.
  void LogReason(const std::string& text, int32_t code);
  void Log(int level, const std::string& line);

  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;

 private:
  LogSink log_;
};

}  // namespace lobby
