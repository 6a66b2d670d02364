/*
 * Sorts the answer to a request for a mail's attachment: code 0 goes to the mail view, if one is
 * set, and other codes become a notice, with a general text for codes outside the table.
 */
#include "lobby/mail/mail_results.h"

#include "lobby/core/lobby_views.h"
#include "lobby/mail/mail_view.h"

namespace lobby {

const CodeText MailResultTables::kMail[] = {
    {100070, "领取附件失败，邮件不存在"},
    {100071, "领取附件失败，附件已领取"},
    {100072, "领取附件失败，没有附件"},
    {100020, "该邮件不能在游戏房子中领取"},
    {0, nullptr},
};

CMailResults::CMailResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CMailResults::OnMail(const MsgResult& m) {
  if (m.code == 0) {
    if (views_.mail)
      views_.mail->OnAttachmentTaken(m.value1);
    return;
  }
  const char* fixed = FindCodeText(MailResultTables::kMail, m.code);
  Notice(1, fixed ? fixed : "领取附件失败，数据错误");
}

}  // namespace lobby
