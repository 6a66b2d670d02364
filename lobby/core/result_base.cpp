/*
 * Turns result codes into texts, and texts into notices and log lines for the feature answers.
 * Without a main window a notice is dropped, but logging still works.
 */
#include "lobby/core/result_base.h"

#include "base/log_thread.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"

namespace lobby {

using Base::CLogThread;

const char* FindCodeText(const CodeText* table, int32_t code) {
  // The null text ends the table, not the code, so a row for code 0 can still be found.
  for (; table->text != nullptr; ++table) {
    if (table->code == code)
      return table->text;
  }
  return nullptr;
}

CResultBase::CResultBase(CSession& session, CGameStore& store, LobbyViews& views)
    : session_(session), store_(store), views_(views) {}

void CResultBase::Log(int level, const std::string& line) {
  WriteLog(log_, level, line);
}

void CResultBase::Notice(int32_t face, const std::string& text) {
  if (views_.main)
    views_.main->ShowNotice({3, 0, face, kMsgBtnOk, text});
}

void CResultBase::LogReason(const std::string& text, int32_t code) {
  Log(CLogThread::kDebug, Format("%s reason = %d", text.c_str(), code));
}

}  // namespace lobby
