// The font the skins name: when the system does not have it, the update server's font
// package brings it, and its installer makes it known.
#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/gfx/installed_fonts.h"
#include "update/novate_proxy.h"

namespace lobby {

namespace {

constexpr char kSkinFont[] = "微软雅黑";
constexpr char kFontPackageName[] = "微软雅黑字体包";
constexpr char kFontPackageKey[] = "res";
constexpr char kFontInstaller[] = "Font/Font.exe";

// What the player is told for an answer of the update client; null: nothing.
const char* FontPackageNotice(int status) {
  switch (status) {
    case Novate::kCheckUnknownKey:
      return "无法连接更新服务器";
    case Novate::kCheckTooMany:
      return "同时更新任务数满";
    case Novate::kCheckNoUpdater:
      return "无法开启自动更新进程";
    default:
      return nullptr;
  }
}

}  // namespace

void CLobbyDlg::CheckFontPackage() {
  Novate::INovateProxy* update = signIn_.UpdateClient();
  if (fontPackageChecked_ || !update)
    return;
  fontPackageChecked_ = true;
  if (platform::FontFamilyInstalled(kSkinFont))
    return;
  const int status = update->CheckModule(kFontPackageName, kFontPackageKey, 0);
  // The package is in place but the font is not: its installer has not run yet.
  if (status == Novate::kCheckCurrent)
    StartProgram(kFontInstaller);
  else if (const char* text = FontPackageNotice(status))
    ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, text});
}

}  // namespace lobby
