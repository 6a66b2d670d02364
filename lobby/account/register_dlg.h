// The two modal dialogs of the login panel: the registration page (a web page that reports
// through window.external.HtmlMsg) and the repair notice (a picture with an OK button).
// Both are dragged by their top 51 rows outside the button; Escape and the button close
// them; Enter does nothing. A modal run ends with 1001 in every closing path.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/account/register_host.h"
#include "lobby/web/web_page_wnd.h"

namespace lobby {

inline constexpr int kAccountPageClosed = 1001;
inline constexpr char kRegisterDone[] = "注册成功，请妥善保管您的帐号、密码";
inline constexpr char kRegisterDoneNoCard[] =
    "注册成功，但新手卡使用失败，请妥善保管您的帐号、密码";
// The game the registration page's code 4 opens in the room window.
inline constexpr int32_t kRegisterGameClick = 11022;

class CRegisterDlg : public CWebPageWnd {
 public:
  // `host` (may be null: no main window) shows the notices and reaches the room window;
  // `login` receives the new account.
  CRegisterDlg(IRegisterHost* host, IAccountField* login);

  void SetSkinDir(const std::string& folder) { SetSkinFolder(folder); }
  // Builds the hidden dialog, centred over `owner`, and opens the page.
  bool Init(platform::Window* owner);
  // The page address: [login] registlink, the machine token, the skin suffix.
  const std::string& Address() const { return address_; }

  void OnBtnClick(int id) override;

 protected:
  void OnCancel() override { Close(); }
  void OnClose() override { Close(); }
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void Close();

  IRegisterHost* loginHost_;
  IAccountField* login_;
  std::string address_;
};

class CRepairWnd : public CWebPageWnd {
 public:
  CRepairWnd();
  void SetSkinDir(const std::string& folder) { SetSkinFolder(folder); }
  bool Init(platform::Window* owner);
  void OnBtnClick(int id) override;

 protected:
  void OnCancel() override { Close(); }
  void OnClose() override { Close(); }

 private:
  void Close();
};

}  // namespace lobby
