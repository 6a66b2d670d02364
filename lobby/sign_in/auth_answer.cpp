/*
 * Maps a refusal reason to the text shown to the player; two reasons prefer the server's own text
 * and fall back to a fixed one when it is empty.
 */
#include "lobby/sign_in/auth_answer.h"

#include "utility/text/text_format.h"

namespace lobby {

std::string AuthFailureText(int32_t reason, const std::string& answerText) {
  switch (reason) {
    case 100006:
      return "您输入的帐号不存在";
    case 100007:
      return "您输入的密码有误，请重新输入";
    case 110001:
      return "帐号已绑定机器，请先解绑";
    case 110002:
      return "尚未登陆";
    case 100015:
    case 100016:
    case 100017:
      return "验证失败";
    case 110003:
      return answerText.empty() ? "验证失败" : answerText;
    case 100037:
      return "已在电脑端登录,请退出后再试";
    case 100038:
      return "已在安卓端登录,请退出后再试";
    case 100039:
      return "已在苹果端登录,请退出后再试";
    case 100035:
      return answerText.empty() ? "帐号被封，请联系客服了解相关信息" : answerText;
    // Reason 0 would also land here, so callers must handle success first.
    default:
      return Utility::FormatString("登录失败，其他错误 reason = %d", reason);
  }
}

}  // namespace lobby
