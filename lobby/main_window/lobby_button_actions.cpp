// The lobby buttons' actions, the quit dialog and the main window's modal message box.
#include "base/log_thread.h"
#include "controls/btn_group.h"
#include "lobby/account/complete_dlg.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/account/set_wnd.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/play/room_road.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/quit_lobby_dlg.h"
#include "lobby/room/room_records.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_link_token.h"
#include "platform/ui/message_queue.h"
#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"

namespace lobby {

namespace {

// The page of the wages, which the quit dialog's event button opens.
constexpr int kWagesButton = kBtnGetPaid;
// The refresh asks for everything the lobby shows.
constexpr int32_t kRefreshMask = 0x1043B;

// Marks `key` of [flag] in the player's own settings file; an account that is not a plain
// file name (it comes from the login panel) writes nothing.
void MarkUserFlag(const std::string& programFolder, const std::string& account, const char* key) {
  if (!Utility::IsPlainPathComponent(account))
    return;
  // Account "abc" with key "activity" sets activity=1 under [flag] in UserConfig/abc.ini. The
  // account becomes part of the path, which is why the test above must come first. The program
  // folder has to end with a separator.
  IniWriteString("flag", key, "1", programFolder + "UserConfig/" + account + ".ini");
}

}  // namespace

// The address is looked up in the configuration at each press. With `token`, the link carries a
// token made from the session's user id and password hash, so it needs the session of a signed-in
// player.
void CLobbyDlg::OpenConfiguredLink(const char* section, const char* key, bool token) {
  const std::string link = IniGetString(section, key, ConfigPath());
  if (!token) {
    OpenLink(link);
    return;
  }
  OpenLinkWithToken(link,
                    WebLink::MakeWebLinkToken(core_.session.userId, core_.session.passwordHash));
}

// Blocks until the player answers and returns the dialog's result, or -1 when the dialog could not
// be made.
int CLobbyDlg::RunQuitDialog() {
  CQuitLobbyDlg dlg(this);
  // The folder is given before Create, so that the dialog has its skin when it is built.
  dlg.SetSkinDir(skinRoot_ + "quitlobby/");
  if (!dlg.Create())
    return -1;
  // Until the entry places it the main window has no area: the question then stands over
  // the login panel, where the player is, as the message boxes do.
  if (GetSize().width == 0 || GetSize().height == 0)
    dlg.CenterOn(login_ && login_->IsVisible() ? login_.get() : nullptr);
  return dlg.DoModal();
}

// Returns only when the box is closed, with the result of its modal loop. Messages are handled
// meanwhile, so a caller must not count on the window's state being the same afterwards.
int CLobbyDlg::RunModalMsgBox(int32_t kind, int32_t buttonSet, const std::string& text) {
  CModelMsgBoxDlg box(this);
  box.SetContent(skinRoot_ + "msgbox/", kind, buttonSet, text);
  return box.DoModal();
}

void CLobbyDlg::OnQuitDialogResult(int result) {
  switch (result) {
    case kQuitIdQuit:
      // Posted rather than done here: the button click that led to this point returns before the
      // quit is handled.
      platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
      break;
    case kQuitIdChangeAccount:
      RestartLobby();
      break;
    case kQuitIdWages:
      // Goes back into OnBtnClick, which may still be on the stack from the quit button. This ends
      // because the wages button leads to another action than the quit dialog.
      OnBtnClick(kWagesButton);
      break;
    default:
      break;
  }
}

// LobbyButtonActionOf turns the button id into an action, and for links also into the section and
// key of the address. Calls come from code as well as from clicks: the bank host's
// PressLobbyButton, the quit dialog's result and the shop case below, so a case must not assume
// that its button was really pressed.
void CLobbyDlg::OnBtnClick(int id) {
  const LobbyButtonAction action = LobbyButtonActionOf(id);
  switch (action.action) {
    case LobbyAction::kNone:
      break;
    case LobbyAction::kQuitDialog:
      OnQuitDialogResult(RunQuitDialog());
      break;
    case LobbyAction::kMinimise:
      Show(platform::ShowMode::kMinimize);
      break;
    case LobbyAction::kOpenLink:
      OpenConfiguredLink(action.section, action.key, action.token);
      // Among the link buttons only this one does more: once its page is opened, the button and
      // the reminder popup are taken away.
      if (id == kBtnSafety) {
        ShowLobbyBtn(kBtnSafety, false);
        if (CCompleteDlg* reminder = CompleteDlg())
          reminder->ShowPopup(false, 0, 0);
      }
      break;
    case LobbyAction::kConfirmBind:
      // Nothing is bound here, the notice only asks. Its kind, 7 here and 8 for unbinding, tells
      // the two questions apart.
      ShowNotice({7, 0, 0, kMsgBtnOk | kMsgBtnCancel,
                  "您确定要绑定本机吗？\n绑定后本帐号将不能在别的机器上登录"});
      break;
    case LobbyAction::kConfirmUnbind:
      ShowNotice({8, 0, 0, kMsgBtnOk | kMsgBtnCancel,
                  "您确定要解除绑定本机吗？\n解除绑定后本帐号将可以在任何机器上登录"});
      break;
    case LobbyAction::kRefresh:
      // The disabled state doubles as the mark that a refresh was made a short while ago. The test
      // also stops calls that come from code, which a greyed button alone would not hold back.
      if (buttons_ && buttons_->GetBtnState(kBtnRefresh) == controls::kBtnDisabled)
        break;
      core_.requests.RequestRefreshInfo(kRefreshMask, 1);
      if (buttons_)
        buttons_->SetBtnState(kBtnRefresh, controls::kBtnDisabled);
      // Started after the request, so the spacing counts from this refresh. This case only
      // disables the button and does not enable it again.
      SetTimer(kTimerRefresh, static_cast<uint32_t>(signIn_.RefreshSpacing()));
      break;
    case LobbyAction::kShowSettings:
      settings_.BuildPage();  // made when first shown
      ShowContentPanel(settings_.Page());
      // Above whatever else lies in the content area.
      if (settings_.Page())
        settings_.Page()->BringToTop();
      break;
    case LobbyAction::kShowGetLow:
      ShowSubWnd(SubWindow::kGetLow);
      break;
    case LobbyAction::kShowNoviceRecharge:
      ShowSubWnd(SubWindow::kRecharge);
      // Written as soon as the window has been asked for, whatever the player then does in it. The
      // activity case does the same with its own key.
      MarkUserFlag(programFolder_, core_.session.account, "newplayer");
      break;
    case LobbyAction::kShowQuickCharge:
      ShowSubWnd(SubWindow::kQuickCharge);
      break;
    case LobbyAction::kShowWages:
      ShowSubWnd(SubWindow::kGetPaid);
      break;
    case LobbyAction::kShowActivity:
      ShowSubWnd(SubWindow::kActivity);
      MarkUserFlag(programFolder_, core_.session.account, "activity");
      break;
    case LobbyAction::kShowBank:
      ShowSubWnd(SubWindow::kBank);
      // The bank is opened even without a safe password, and the notice follows it. When the bank
      // window could not be had, the notice is left out too.
      if (SubWnd(SubWindow::kBank) && !core_.session.hasSafePassword)
        ShowNotice({kNoticeSetSafePassword, 0, 0, kMsgBtnOk, "请先设置安全密码"});
      break;
    case LobbyAction::kShowMail:
      if (CMailWnd* mail = MailWnd()) {
        // Called without a panel before the mail window is shown. It stands inside the test, so
        // that without a mail window the content area stays as it is.
        ShowContentPanel(nullptr);
        mail->ShowPanel();
      }
      break;
    case LobbyAction::kShowTask:
      ShowSubWnd(SubWindow::kTask);
      break;
    case LobbyAction::kShowBag:
      if (SubWnd(SubWindow::kBag)) {
        const controls::CSkinWnd* rooms = SubWnd(SubWindow::kRoom);
        // The bag is placed over the room window, or over the main window when there is no room
        // window.
        propHost_->ShowBagOver(rooms ? rooms->WindowRect() : WindowRect());
      }
      break;
    case LobbyAction::kShowShopOrBank:
      // The shop needs a safe password. Without one the press is handed to the bank button, and
      // the shop does not open.
      if (core_.session.hasSafePassword)
        ShowSubWnd(SubWindow::kShop);
      else
        OnBtnClick(kBtnBank);
      break;
    case LobbyAction::kShowPlayerData:
      if (CPlayerDataWnd* data = PlayerDataWnd()) {
        // Centred over the room window, as the bag is (halves rounded toward zero).
        if (const controls::CSkinWnd* rooms = SubWnd(SubWindow::kRoom)) {
          const platform::Rect over = rooms->WindowRect();
          const platform::Size size = data->ClientRect().GetSize();
          // A room window at left 100 and 800 wide with a panel 500 wide gives 100 + 300 / 2 =
          // 250. A panel wider than the room window gives a negative half and starts left of it.
          // The sum is in screen coordinates, so it is converted to the main window's client
          // coordinates for SetPosition.
          data->SetPosition(
              ScreenToClient(platform::Point{over.left + (over.Width() - size.width) / 2,
                                             over.top + (over.Height() - size.height) / 2}));
        }
        // Outside the test for the room window: without one the panel is still shown, at the place
        // it already has.
        data->ShowWindow(true);
      }
      break;
    case LobbyAction::kCopyId:
      if (CPlayerDataWnd* data = PlayerDataWnd())
        data->BasePage()->CopyInfo();
      break;
    case LobbyAction::kBackToGameList:
      roomRoad_.BackToGameList();
      break;
    case LobbyAction::kOpenMatchList:
      roomRoad_.OpenGame(kMatchClassId);
      break;
  }
}

void CLobbyDlg::PressBankTab(int id) {
  // Called for its effect, the result is dropped. It must come before views.bank is read, or the
  // first press could find no view and be lost.
  SubWnd(SubWindow::kBank);  // made when first needed
  if (IBankView* bank = Core().views.bank)
    bank->PressTab(id);
}

}  // namespace lobby
