/*
 * Runs the sign-in panel: it collects account and password, turns them into an account and digest
 * pair and hands that to the main window. Init builds the controls and fills in a remembered
 * account, whose stored digest then stands in for a typed password. Login passes the input through
 * CheckLogin, sends the result to the owner window, keeps a copy in the credential store and hides
 * the panel. The remembered digest is valid only while account and password field are untouched,
 * so the change handlers clear it. Links, repair and registration go through the host.
 */
#include "lobby/account/login_dlg.h"

#include <cstring>

#include "controls/combo_box.h"
#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "lobby/account/login_pictures.h"
#include "lobby/account/register_dlg.h"
#include "lobby/web/web_link_token.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/crypto/data_scrambler.h"
#include "utility/crypto/md5.h"
#include "utility/draw/font_spec.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"

namespace lobby {

using platform::Point;
using platform::Rect;

namespace {

// Both minimums count bytes, not characters, so text with multi-byte characters reaches them
// sooner.
constexpr size_t kMinAccountBytes = 6;
constexpr size_t kMinPasswordBytes = 6;
constexpr size_t kMaxRememberedHash = 63;
constexpr char kBackgroundPicture[] = "bkg.png";
constexpr char kLogoPicture[] = "logo.png";
constexpr char kComboArrowPicture[] = "btn_cmbx.png";
constexpr char kPasswordPicture[] = "editbkg_a.png";
constexpr char kCheckPicture[] = "check.png";
constexpr Point kLogoPlace{198, 8};
constexpr platform::ColorRef kNoBackgroundColor = platform::MakeRgb(236, 242, 250);
constexpr int kCaptionRows = 56;  // y from 0 to 55

struct ButtonRow {
  int id;
  const char* picture;
  Point at;
};
// Init, OnReloadSkin and LoginPanelPictures all walk this table, so a new row gets its button,
// skin change and picture path from here. Its click still needs a case in OnBtnClick.
constexpr ButtonRow kButtons[] = {
    {kLoginBtnClose, "btn_close.png", {560, 5}},
    {kLoginBtnLogin, "btn_login.png", {416, 322}},
    {kLoginBtnRegister, "btn_regist.png", {316, 404}},
    {kLoginBtnFind, "btn_find.png", {250, 401}},
    {kLoginBtnMain, "btn_main.png", {35, 21}},
    {kLoginBtnRecharge, "btn_recharge.png", {115, 21}},
    {kLoginBtnRepair, "btn_repair.png", {465, 21}},
    {kLoginBtnNews, "btn_news.png", {385, 21}},
};

// The block of the credential store.
unsigned char g_credentials[96] = {};
// False until the first Write, which also tells Read that nothing is stored. The block holds the
// account in bytes 0 to 31 and the digest in bytes 32 to 95, each with its terminator.
bool g_credentialsScrambled = false;

}  // namespace

// The order of the tests matters. A 5-byte account is refused before anything else. A remembered
// account with a stored digest returns that digest without looking at the password, because the
// field then holds only a placeholder. Any other case needs at least 6 bytes of password, which
// are hashed.
LoginCheck CheckLogin(const std::string& account, const std::string& password,
                      const std::string& rememberedAccount, const std::string& rememberedHash) {
  LoginCheck check;
  if (account.size() < kMinAccountBytes) {
    check.error = kLoginAccountError;
    return check;
  }
  if (account == rememberedAccount && !rememberedHash.empty()) {
    check.hash = rememberedHash.substr(0, kMaxRememberedHash);
    return check;
  }
  if (password.size() < kMinPasswordBytes) {
    check.error = kLoginPasswordError;
    return check;
  }
  check.hash = MD5HexString(password);
  return check;
}

namespace CredentialStore {

// The block is scrambled in place, so it has to be plain before parts of it are overwritten; the
// first call finds it plain already. Longer input is cut: a 40-byte account keeps 31 bytes with
// the terminator at index 31. A digest of 32 hex digits fits whole, with its terminator at index
// 64.
void Write(const std::string& account, const std::string& hash) {
  if (g_credentialsScrambled)
    UnscrambleData(g_credentials, sizeof g_credentials);
  // Bytes behind each terminator keep what they held.
  const size_t a = std::min<size_t>(account.size(), 31);
  std::memcpy(g_credentials, account.data(), a);
  g_credentials[a] = 0;
  const size_t h = std::min<size_t>(hash.size(), 63);
  std::memcpy(g_credentials + 32, hash.data(), h);
  g_credentials[32 + h] = 0;
  ScrambleData(g_credentials, sizeof g_credentials);
  g_credentialsScrambled = true;
}

// The strings are copied out before the block is scrambled again. In between it is plain and
// nothing here locks it, so calls to Read and Write must not overlap. Before the first Write both
// strings are empty.
std::pair<std::string, std::string> Read() {
  if (!g_credentialsScrambled)
    return {};
  UnscrambleData(g_credentials, sizeof g_credentials);
  const char* block = reinterpret_cast<const char*>(g_credentials);
  std::pair<std::string, std::string> out{std::string(block, strnlen(block, 32)),
                                          std::string(block + 32, strnlen(block + 32, 64))};
  ScrambleData(g_credentials, sizeof g_credentials);
  return out;
}

}  // namespace CredentialStore

// Gives the name under which the host looks up a button's link. OnBtnClick passes only the four
// ids listed here, so the empty default is not reached from there.
const char* LoginLinkKey(int buttonId) {
  switch (buttonId) {
    case kLoginBtnFind:
      return "findlink";
    case kLoginBtnMain:
      return "mainlink";
    case kLoginBtnRecharge:
      return "rechargelink";
    case kLoginBtnNews:
      return "newslink";
    default:
      return "";
  }
}

// Only names and settings are fixed here; the skin folder, the window and the controls come with
// Init.
CLoginDlg::CLoginDlg(platform::Window* owner, ILoginHost* host) : owner_(owner), host_(host) {
  SetFillColor(kNoBackgroundColor);
  SetBackground(kBackgroundPicture, platform::BlitMode::kCopy);
  SetCaption(TopRows(kCaptionRows));
  ForgetPicturesWhenHidden();
}

// The child controls go before the window they were created in.
CLoginDlg::~CLoginDlg() {
  combo_.reset();
  password_.reset();
  advert_.reset();
  Destroy();
}

// Returns false only when the window itself cannot be created; a failing advert page does not stop
// the rest of the panel.
bool CLoginDlg::Init(const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  CreateParams params;
  params.owner = owner_;
  params.className = "CLoginDlg";
  if (!IsCreated() && !Create(params))
    return false;
  // Without a host the panel takes the red skin's colours and link suffix.
  const bool red = !host_ || host_->RedSkin();

  // 1.
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  // Centring depends on the size, so it follows SetSize.
  CenterOnOwner();
  Skin(kLogoPicture);  // read with the background, so that a skin change re-reads both

  // 2. The advert page, hidden until the main window shows it.
  advertLink_ = (host_ ? host_->LoginConfigText("advertlink")
                       : IniGetString("login", "advertlink", Utility::GetExeDir() + "config.ini")) +
                WebLink::SkinSuffix(red);
  advert_ = std::make_unique<platform::web::HtmlViewNoScroll>();
  if (advert_->Create(this, Rect{6, 61, 443, 282}, kLoginAdvertView) &&
      advert_->Navigate(advertLink_))
    advert_->Refresh();

  // 4. The account combo.
  combo_ = std::make_unique<controls::CMyComboBox>();
  combo_->Create(this, kLoginAccountCombo);
  combo_->Init(SkinFolder(), kComboArrowPicture, 0xFFFFFF, 0x000000, true, true);
  combo_->Move(Rect::FromXYWH(193, 325, 200, 20));

  // 5.-6. The password field.
  password_ = std::make_unique<controls::CMyEdit>();
  password_->CreateWnd(this);
  controls::MyEditStyle style;
  style.picture = SkinFolder() + kPasswordPicture;
  style.style = controls::ES_AUTOHSCROLL | controls::ES_PASSWORD;
  style.rect = Rect{40, 9, 235, 29};
  style.fontSize = 110;
  style.limit = 16;
  // OnReloadSkin repeats these three colour pairs; a change here has to be made there as well, or
  // the field changes its look after a skin switch.
  style.frameColor = red ? 0x2D221D : 0xFFFFFF;
  style.editBackColor = red ? 0x04042F : 0xFFFFFF;
  style.textColor = red ? 0xFFFFFF : 0x000000;
  password_->Create(style);
  // Only the place is set here; width and height stay as they were after Create.
  password_->Move(
      Rect::FromXYWH(153, 360, password_->ClientRect().Width(), password_->ClientRect().Height()));
  password_->Show(platform::ShowMode::kShowNoActivate);
  // Tab goes round between these two fields. Each is given a plain pointer to the other, so they
  // belong together for the panel's lifetime.
  combo_->SetTabNext(password_.get());
  password_->SetTabNext(combo_.get());

  // 7. The remember box.
  auto checks = std::make_unique<controls::CCheckGroup>();
  checks->Init(this, this, SkinFolder() + kCheckPicture, 0x6A6A6A,
               Utility::CreateFontFromSpec("微软雅黑,20,0"), false, 0);
  checks->AddItem(kLoginCheckRemember, "", Rect{166, 403, 246, 428}, false, true);
  checks_ = std::move(checks);

  // 8. The buttons.
  auto buttons = std::make_unique<controls::CBtnGoup>();
  buttons->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons->AddBtn(b.id, SkinFolder() + b.picture, b.at.x, b.at.y, true, 0, false);
  buttons_ = std::move(buttons);
  // Drawn and hit in this order: the buttons, then the check box.
  SetParts({buttons_.get(), checks_.get()});

  // 9. The remembered account.
  if (host_) {
    // The order keeps the digest alive: a change of selection or of the password field can clear
    // rememberedHash_ through OnMessage, so it is stored after SetCurSel and SetText. An account
    // without a digest is filled in, but its password has to be typed.
    auto [account, hash] = host_->LoadSavedAccountsInto(combo_.get());
    if (combo_->GetCount() > 0)
      combo_->SetCurSel(0);
    if (!account.empty()) {
      accountHolder_ = account;
      rememberedAccount_ = account;
      if (!hash.empty()) {
        password_->SetText(kRememberedPasswordMark);
        rememberedHash_ = hash;
        checks_->SetCheck(kLoginCheckRemember, true);
      }
    }
  }
  return true;
}

// Lists the 5 fixed pictures and the 8 button pictures, 13 paths in all, without needing a panel.
// Names are appended directly, so skinFolder has to end with a separator.
std::vector<std::string> LoginPanelPictures(const std::string& skinFolder) {
  std::vector<std::string> paths;
  for (const char* name :
       {kBackgroundPicture, kLogoPicture, kComboArrowPicture, kPasswordPicture, kCheckPicture})
    paths.push_back(skinFolder + name);
  for (const ButtonRow& b : kButtons)
    paths.push_back(skinFolder + b.picture);
  return paths;
}

// Texts, the check mark and the remembered digest are left alone, so a skin change does not
// disturb a half-finished sign-in.
void CLoginDlg::OnReloadSkin() {
  if (buttons_) {
    for (const ButtonRow& b : kButtons)
      buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
  }
  if (checks_)
    checks_->SetSkin(SkinFolder() + kCheckPicture, 0x6A6A6A);
  const bool red = !host_ || host_->RedSkin();
  if (password_) {
    password_->SetSkin(SkinFolder() + kPasswordPicture, red ? 0x2D221D : 0xFFFFFF,
                       red ? 0x04042F : 0xFFFFFF, red ? 0xFFFFFF : 0x000000);
  }
}

void CLoginDlg::ShowAdvert() {
  if (advert_ && advert_->IsCreated())
    advert_->Show(platform::ShowMode::kShowNoActivate);
}

Rect CLoginDlg::CloseButtonRect() const {
  return buttons_ ? buttons_->GetBtnRect(kLoginBtnClose) : Rect{};
}

bool CLoginDlg::IsRememberChecked() const {
  return checks_ && checks_->IsChecked(kLoginCheckRemember);
}

// Login leaves the button in state 3, which OnMouseMove does not count as live; this puts it back
// to the state Init gave it, for another attempt.
void CLoginDlg::ResetLoginButton() {
  if (buttons_)
    buttons_->SetBtnState(kLoginBtnLogin, 0);
}

// Compares with the account loaded at the start, not with the previous text. Moving from "player1"
// to "player2" clears the password and digest, and going back to "player1" does not bring them
// back.
void CLoginDlg::SetAccountText(const std::string& account) {
  accountHolder_ = account;
  if (accountHolder_ != rememberedAccount_)
    ClearPassword();
}

// Field and digest are cleared together. With the digest left behind, CheckLogin would still
// accept the remembered account while the field is empty.
void CLoginDlg::ClearPassword() {
  if (password_)
    password_->SetText("");
  rememberedHash_.clear();
}

void CLoginDlg::Notice(const std::string& text) {
  if (host_)
    host_->ShowLoginNotice(text);
}

void CLoginDlg::Login() {
  // 1.
  const std::string account = combo_ ? combo_->GetWindowText() : std::string();
  const std::string password = password_ ? password_->GetText() : std::string();
  // 2.-3.
  const LoginCheck check = CheckLogin(account, password, rememberedAccount_, rememberedHash_);
  // A refusal leaves the panel open with its input and the button usable.
  if (check.error) {
    Notice(check.error);
    return;
  }
  // 4.
  if (buttons_)
    buttons_->SetBtnState(kLoginBtnLogin, 3);
  // 5.
  if (host_ && owner_ && owner_->IsCreated()) {
    // info lives on the stack and travels as a pointer, which works because SendMessage returns
    // only after the owner has handled it; a posted message would arrive too late. The credential
    // store is written after that, so the handler has to take the pair from info.
    LoginInfo info{account, check.hash};
    platform::SendMessage(owner_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnLogin,
                          reinterpret_cast<platform::LParam>(&info));
  }
  // 6.
  CredentialStore::Write(account, check.hash);
  // 7.
  Show(platform::ShowMode::kHide);
}

void CLoginDlg::OnBtnClick(int id) {
  switch (id) {
    case kLoginBtnClose:
      OnCancel();
      break;
    case kLoginBtnLogin:
      Login();
      break;
    case kLoginBtnFind:
    case kLoginBtnMain:
    case kLoginBtnRecharge:
    case kLoginBtnNews:
      if (host_)
        host_->OpenLoginLink(LoginLinkKey(id));
      break;
    case kLoginBtnRepair: {
      // The record of installed versions is gone before the notice says so.
      if (!host_)
        break;
      host_->RepairLobby();
      // The dialog is a local object, so RunAccountDialog has to be finished with it when it
      // returns. The same holds for the registration page below.
      CRepairWnd notice;
      notice.SetSkinDir(SkinFolder());
      if (notice.Init(this))
        host_->RunAccountDialog(notice);
      break;
    }
    case kLoginBtnRegister: {
      if (!host_)
        break;
      CRegisterDlg page(host_, this);
      page.SetSkinDir(SkinFolder());
      if (page.Init(this))
        host_->RunAccountDialog(page);
      break;
    }
    default:
      // 1003 and 1005 do nothing.
      break;
  }
}

// The logo is looked up by name on each paint, and a missing picture just leaves its place empty.
void CLoginDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* logo = Skin(kLogoPicture))
    dc.DrawSurface(logo->surface, logo->Bounds(), kLogoPlace);
}

void CLoginDlg::OnMouseMove(const platform::MouseEvent& e) {
  // The base class goes first, so that the button under the pointer is up to date when it is asked
  // for below.
  CSkinWnd::OnMouseMove(e);
  // Over a live button the hover time runs; anywhere else the lobby's text tip goes.
  const int hover = buttons_ ? buttons_->GetHoverBtn() : -1;
  // A missing button group also gives -1, so the calls after the first test run only when buttons_
  // is set.
  if (hover != -1 && buttons_->IsBtnVisible(hover) && buttons_->GetBtnState(hover) != 3) {
    TrackMouseHover(200);
  } else if (host_) {
    host_->HideTextTip();
  }
}

// A pointer that leaves the window sends no further moves here, so the tip has to be hidden at
// this point too.
void CLoginDlg::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  if (host_)
    host_->HideTextTip();
}

// The request is posted, so the click that led here finishes before the owner acts on it. It
// carries no LoginInfo: the owner has to look at wParam before it uses lParam as a pointer.
void CLoginDlg::OnCancel() {
  // Closing the panel asks the main window to quit the program.
  if (owner_ && owner_->IsCreated())
    platform::PostMessage(owner_->Handle(), WM_LOBBY_LOGINCMD, kLoginBtnClose, 0);
}

platform::LResult CLoginDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                       platform::LParam lparam) {
  // Changes from other edits fall through to the base class. Once the digest is gone, CheckLogin
  // judges and hashes what the field holds.
  if (id == controls::WM_EDIT_CHANGE &&
      reinterpret_cast<controls::CMyEdit*>(wparam) == password_.get()) {
    // Any change of the password field drops the remembered digest.
    rememberedHash_.clear();
    return 0;
  }
  if (id == controls::WM_COMBO_SELCHANGE && static_cast<int>(wparam) == kLoginAccountCombo) {
    // A selection change with lParam 0 keeps password and digest; any other value clears both, so
    // the digest of one account is not sent for another.
    if (static_cast<int>(lparam) != 0)
      ClearPassword();
    return 0;
  }
  return platform::Window::OnMessage(id, wparam, lparam);
}

}  // namespace lobby
