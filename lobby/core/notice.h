// A notice for the player: what a message box shows (kind, face, buttons, text), as a value
// the lobby's handlers hand to the main window, and the flags and button ids of the boxes.
// Light on purpose: data classes include this, not the message-box window.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

// The answer buttons a box shows.
enum MsgBoxFlag : int32_t {
  kMsgBtnOk = 0x01,
  kMsgBtnRecharge = 0x02,
  kMsgBtnAllowance = 0x04,
  kMsgBtnBuy = 0x08,
  kMsgBtnQuitLobby = 0x10,
  kMsgBtnChangeAccount = 0x20,
  kMsgBtnCancel = 0x80,
};

// Button ids of the modal box.
enum ModalMsgBoxButton : int {
  kModalIdClose = 1000,
  kModalIdOk = 1001,
  kModalIdCancel = 1002,
  kModalIdRecharge = 1003,
  kModalIdAllowance = 1004,
};

// What the player is told when a server cannot be reached.
inline constexpr char kNetworkFailureText[] = "请检测网络是否异常！";
// What the player is told when a login broke off on the way: the panel is back to try again.
inline constexpr char kLoginRetryText[] = "网络异常，请尝试重新登录";
// What the player is told when the updater cannot be started.
inline constexpr char kUpdaterNotStartedText[] = "无法开启自动更新进程";

// The kind of the plain notice (its answer means nothing).
inline constexpr int32_t kNoticePlain = 3;

struct Notice {
  int32_t kind = kNoticePlain;  // what the answer means to the main window
  int32_t param = 0;            // handed back with the answer
  int32_t face = 0;             // column of the face picture: 0, 1 or 2
  int32_t buttons = kMsgBtnOk;  // MsgBoxFlag bits
  std::string text;             // GBK
  // Handed back with a confirmation (the amount and the digest of a gold transfer, the count
  // of a prop gift).
  int32_t value = 0;
  std::string text1{};
  std::string text2{};

  bool operator==(const Notice&) const = default;
};

}  // namespace lobby
