/*
 * Turns the server's answer to a task request into a notice, taking failure texts from a fixed
 * table and the task's name from the port in views_.
 */
#include "lobby/tasks/task_results.h"

#include "lobby/core/lobby_views.h"
#include "lobby/tasks/task_view.h"

namespace lobby {

const CodeText TaskResultTables::kTask[] = {
    {100100, "很抱歉，您请求的任务不存在"},     {100102, "很抱歉，您请求的任务过期"},
    {100103, "很抱歉，您请求的任务状态不合法"}, {100110, "很抱歉，您请求的任务已接取"},
    {100111, "很抱歉，您请求任务奖励不存在"},   {0, nullptr},
};

CTaskResults::CTaskResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CTaskResults::OnTask(const MsgResult& m) {
  if (m.code == 0) {
    // Other successes stay silent, as does this one while no task port is set; value1 carries the
    // task id.
    if (m.value2 == 3 && views_.task) {
      const std::string name = views_.task->TaskName(m.value1).value_or("");
      Notice(0, Format("恭喜，任务：%s \n已完成,请在邮箱查收奖励", name.c_str()));
    }
    return;
  }
  const char* fixed = FindCodeText(TaskResultTables::kTask, m.code);
  Notice(1, fixed ? std::string(fixed) : Format("数据异常，reason = %d", m.code));
}

}  // namespace lobby
