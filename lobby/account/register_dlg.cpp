/*
 * Runs two pop-up dialogs of the login panel: a registration page inside a web view, and a small
 * notice with one button. The web page reports back through WM_HTML_MSG, and OnMessage turns its
 * codes into notices, an account name for the login field, or the end of the dialog. Both dialogs
 * close through CloseAccountDialog, so they work inside and outside a modal run.
 */
#include "lobby/account/register_dlg.h"

#include "lobby/web/web_link_token.h"
#include "platform/ui/message_queue.h"
#include "utility/machine_id.h"

namespace lobby {
namespace {

constexpr int kCloseButton = 1001;
constexpr int kCaptionRows = 51;  // y from 0 to 50

// Ends the modal run with 1001, or hides a dialog that runs none.
void CloseAccountDialog(platform::Window& dlg) {
  if (dlg.IsInModalRun())
    platform::MessageQueue::EndModal(dlg, kAccountPageClosed);
  else
    dlg.Show(platform::ShowMode::kHide);
}

}  // namespace

CRegisterDlg::CRegisterDlg(IRegisterHost* host, IAccountField* login)
    : CWebPageWnd(nullptr), loginHost_(host), login_(login) {
  SetBackground("bkg_register.png");
  SetCaption(TopRows(kCaptionRows));
}

bool CRegisterDlg::Init(platform::Window* owner) {
  if (!CreateAsPopup(owner, "CRegisterDlg"))
    return false;
  // The background gives the dialog its size, so this must come before the centring, which depends
  // on it.
  SizeToBackground();
  CenterOnOwner();
  MakeButtons({{kCloseButton, "../common/btn_cls.png", {818, 6}}});
  // Without a host the red skin is assumed, and the link is read through the page's own Link.
  const bool red = !loginHost_ || loginHost_->RedSkin();
  const std::string link =
      loginHost_ ? loginHost_->LoginConfigText("registlink") : Link("login", "registlink");
  address_ = WebLink::PageAddress(link, WebLink::MakeMachineToken(Utility::GetMacAddressString()),
                                  WebLink::SkinSuffix(red));
  MakeView<platform::web::HtmlViewCallBack>(platform::Rect{2, 29, 841, 555}, 1000);
  OpenPage(address_);
  return true;
}

void CRegisterDlg::OnBtnClick(int id) {
  if (id == kCloseButton)
    Close();
}

platform::LResult CRegisterDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                          platform::LParam lparam) {
  if (id != platform::web::WM_HTML_MSG)
    return 0;
  const int32_t code = int32_t(wparam);
  // The text is copied before anything is called with it; a null lparam gives an empty string.
  const std::string text = lparam ? reinterpret_cast<const char*>(lparam) : "";
  // Codes 0 and 4 leave the page open. Codes 1 and 2 put the new account into the login field and
  // show a notice before closing; they differ in the notice alone. Any other code, 3 for instance,
  // just closes the page.
  switch (code) {
    case 0:
      if (loginHost_)
        loginHost_->ShowLoginNotice(text);
      break;
    case 1:
    case 2:
      if (login_)
        login_->SetAccountText(text);
      if (loginHost_)
        loginHost_->ShowLoginNotice(code == 1 ? kRegisterDone : kRegisterDoneNoCard);
      Close();
      break;
    case 4:
      if (loginHost_)
        loginHost_->PostRoomGameClick(kRegisterGameClick);
      break;
    default:
      Close();
      break;
  }
  return 0;
}

void CRegisterDlg::Close() {
  CloseAccountDialog(*this);
}

CRepairWnd::CRepairWnd() : CWebPageWnd(nullptr) {
  SetBackground("repairbox.png");
  SetCaption(TopRows(kCaptionRows));
}

bool CRepairWnd::Init(platform::Window* owner) {
  if (!CreateAsPopup(owner, "CRepairWnd"))
    return false;
  SizeToBackground();
  CenterOnOwner();
  MakeButtons({{kCloseButton, "../msgbox/btn_ok.png", {125, 120}}});
  return true;
}

void CRepairWnd::OnBtnClick(int id) {
  if (id == kCloseButton)
    Close();
}

void CRepairWnd::Close() {
  CloseAccountDialog(*this);
}

}  // namespace lobby
