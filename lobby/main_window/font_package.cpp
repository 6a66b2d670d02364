// The font the skins name: when the system does not have it, the update server's font
// package brings it, and its installer makes it known.
#include <memory>
#include <utility>

#include "lobby/core/notice.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/room/room_entry.h"
#include "lobby/sign_in/sign_in.h"
#include "platform/gfx/installed_fonts.h"
#include "update/novate_proxy.h"

namespace lobby {

namespace {

constexpr char kSkinFont[] = "微软雅黑";
constexpr char kFontPackageName[] = "微软雅黑字体包";
constexpr char kFontPackageKey[] = "res";
constexpr char kFontInstaller[] = "Font/Font.exe";

}  // namespace

void CLobbyDlg::LookAheadForSkinFont() {
  if (!fontPackageChecked_ && !skinFontLook_)
    skinFontLook_ = std::make_shared<platform::FontFamilyLook>(kSkinFont);
}

void CLobbyDlg::CheckFontPackage() {
  Novate::INovateProxy* update = signIn_.UpdateClient();
  if (fontPackageChecked_ || !update)
    return;
  fontPackageChecked_ = true;
  const std::shared_ptr<platform::FontFamilyLook> look = std::move(skinFontLook_);
  if (look ? look->Installed() : platform::FontFamilyInstalled(kSkinFont))
    return;
  // Asked as a game's module is: the same answers, told with the same texts. A package in
  // place while the font is still unknown means its installer has not run yet.
  const ModuleCheck check = CheckGameModule(update, kFontPackageName, kFontPackageKey);
  if (check.go)
    StartProgram(kFontInstaller);
  else if (!check.text.empty())
    ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, check.text});
}

}  // namespace lobby
