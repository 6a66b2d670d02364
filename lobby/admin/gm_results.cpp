/*
 * Turns the answer to an administrator's operation into one notice: a non-zero code gives the
 * failure text, otherwise the two result values pick a success text from a table.
 */
#include "lobby/admin/gm_results.h"

namespace lobby {

CGmResults::CGmResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CGmResults::OnGm(const MsgResult& m) {
  if (m.code != 0) {
    Notice(1, "操作失败");
    return;
  }
  struct Row {
    int32_t v1, v2;
    const char* text;
  };
  static const Row kRows[] = {
      {0, 0, "解除封号成功"}, {1, 0, "封号成功"},     {0, 1, "解除禁言成功"},
      {1, 1, "禁言成功"},     {2, 2, "添加权限成功"}, {2, 3, "添加会员成功"},
  };
  // Stays in place for a pair the table lacks, such as (3, 0).
  const char* text = "操作成功";
  for (const Row& row : kRows) {
    if (row.v1 == m.value1 && row.v2 == m.value2)
      text = row.text;
  }
  Notice(0, text);
}

}  // namespace lobby
