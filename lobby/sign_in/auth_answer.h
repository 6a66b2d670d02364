// The authentication server's answer to the login (MSGAUTHLOGINRE): what the player is
// told when it refuses. The sign-in chain handles the answer (CSignInChain::OnAuthAnswer).
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

// The reason of a successful authentication.
inline constexpr int32_t kAuthReasonOk = 0;

// The text of the message box for a refusal with `reason`; `answerText` is the answer's own
// text (shown for the reasons that carry one).
std::string AuthFailureText(int32_t reason, const std::string& answerText);

}  // namespace lobby
