// The login panel: the first window the player sees. It checks the account and password
// typed, turns the password into its MD5 digest (or reuses the digest remembered from an
// earlier run), hands both to the main window with WM_LOBBY_LOGINCMD 1002, keeps a scrambled
// copy in the process-wide credential store and hides itself. The main window shows it
// again when the login fails.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/skin_window.h"
#include "lobby/account/login_host_port.h"
#include "platform/web/html_view.h"

namespace controls {
class CMyComboBox;
class CMyEdit;
}  // namespace controls

namespace lobby {

// The message the login panel sends its main window (wParam 1001: closed, 1002: log in).
inline constexpr uint32_t WM_LOBBY_LOGINCMD = 1124;

// What the panel hands the main window with WM_LOBBY_LOGINCMD 1002 (valid during the send
// only).
struct LoginInfo {
  std::string account;       // GBK, as typed
  std::string passwordHash;  // 32 upper-case hex digits
};

// The controls and items of the panel.
enum LoginDlgId : int {
  kLoginBtnClose = 1001,
  kLoginBtnLogin = 1002,
  kLoginBtnRegister = 1004,
  kLoginBtnFind = 1006,
  kLoginBtnMain = 1007,
  kLoginBtnRecharge = 1008,
  kLoginBtnRepair = 1009,
  kLoginBtnNews = 1010,
  kLoginCheckRemember = 500,
  kLoginAccountCombo = 1184,
  kLoginAdvertView = 1001,  // the advert view (the close button is windowless: no clash)
};

inline constexpr char kLoginAccountError[] = "帐号输入有误，请您重新输入";
inline constexpr char kLoginPasswordError[] = "密码输入有误，请您重新输入";
// What the password field shows for a remembered digest.
inline constexpr char kRememberedPasswordMark[] = "******";

// The outcome of the login checks: an error text, or the digest to send.
struct LoginCheck {
  const char* error = nullptr;  // kLoginAccountError, kLoginPasswordError or null
  std::string hash;             // 32 upper-case hex digits when error is null
};

// The checks of a login: an account of at least 6 bytes; the remembered digest (up to 63
// bytes) when the account is the remembered one byte for byte and a digest is remembered;
// otherwise a password of at least 6 bytes, whose MD5 digest is sent.
LoginCheck CheckLogin(const std::string& account, const std::string& password,
                      const std::string& rememberedAccount, const std::string& rememberedHash);

// The process-wide credential block (96 bytes: account at 0, at most 31 bytes and a zero;
// digest at 32, NUL-terminated), kept scrambled between two operations.
namespace CredentialStore {
void Write(const std::string& account, const std::string& hash);
// {account, digest}, read through a short unscrambled moment.
std::pair<std::string, std::string> Read();
}  // namespace CredentialStore

// The config.ini [login] key of a link button (1006, 1007, 1008, 1010); empty otherwise.
const char* LoginLinkKey(int buttonId);

// Hidden, it holds none of its larger pictures (the background, the logo, the buttons): it
// stays hidden for the whole stay in the lobby after the sign-in, and decodes them again when
// shown again (a failed login, a switch of account, a lost connection).
// Dragged by its top 56 rows outside the buttons; a skin change goes through ReloadSkin
// (every picture and the edit colours from the new folder, then a repaint; the
// advertisement page keeps the skin it was opened with).
class CLoginDlg : public controls::CSkinWnd,
                  public controls::IBtnGroupCallback,
                  public controls::ICheckGroupCallback,
                  public IAccountField {
 public:
  // `owner` is the main window (the messages go to it); `host` may be null (no main
  // window: no login is sent and no notice shown).
  explicit CLoginDlg(platform::Window* owner, ILoginHost* host = nullptr);
  ~CLoginDlg() override;

  // Creates the hidden panel and builds it from `skinFolder` (ends with '/').
  bool Init(const std::string& skinFolder);

  // The advertisement web view (created hidden; ShowAdvert shows it).
  platform::web::HtmlViewNoScroll* AdvertView() const { return advert_.get(); }
  // The page the advertisement view is opened with: config.ini [login] advertlink followed
  // by the skin set's suffix ("&skin=red" also when there is no main window).
  const std::string& AdvertLink() const { return advertLink_; }
  void ShowAdvert();

  bool HasBackground() const { return Background() != nullptr; }
  platform::Rect CloseButtonRect() const;

  bool IsRememberChecked() const;
  void ResetLoginButton();
  void SetAccountText(const std::string& account) override;
  // The login of button 1002 and Enter.
  void Login();

  controls::CMyComboBox* AccountCombo() const { return combo_.get(); }
  controls::CMyEdit* PasswordEdit() const { return password_.get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  controls::ICheckGroup* CheckGroup() const { return checks_.get(); }
  const std::string& RememberedAccount() const { return rememberedAccount_; }
  bool HasRememberedHash() const { return !rememberedHash_.empty(); }

  // IBtnGroupCallback / ICheckGroupCallback.
  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override {}

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnReloadSkin() override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnOk() override { Login(); }
  void OnCancel() override;
  void OnClose() override { OnCancel(); }
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void Notice(const std::string& text);
  void ClearPassword();

  platform::Window* owner_;
  ILoginHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> checks_;
  std::unique_ptr<platform::web::HtmlViewNoScroll> advert_;
  std::string advertLink_;
  std::unique_ptr<controls::CMyEdit> password_;
  std::unique_ptr<controls::CMyComboBox> combo_;
  std::string accountHolder_;  // the never-shown account holder of SetAccountText
  std::string rememberedAccount_;
  std::string rememberedHash_;
};

}  // namespace lobby
