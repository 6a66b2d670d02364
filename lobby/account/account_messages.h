// The account's service answers: the bank transfer's result, the lottery ticket and the
// nickname lookup. Their windows come with their own issues; until then each record is
// read and dropped, so that a body that cannot be read still costs its log line.
//
// User-interface thread only.
#pragma once

class CMessageRouter;

namespace lobby {

void RegisterAccountMessages(CMessageRouter& router);

}  // namespace lobby
