/*
 * Runs the small withdrawal dialog of a game window. Create has to come first, since Init gives up
 * without a window; Init then reads the skin's config.ini and builds the edits, the gold label and
 * the buttons. Clicks arrive in OnBtnClick, whose confirm case hides the window and leaves the
 * typed text to Withdraw, which ends in either one message box or one request through the host.
 * The label paints a stored text, so a new balance shows only after SetBankGoldText, while the
 * checks ask the host for the gold of the moment.
 */
#include "lobby/bank/bank_dlg.h"

#include "controls/control_fonts.h"
#include "lobby/bank/bank_input.h"
#include "lobby/core/notice.h"
#include "lobby/popups/dlg_ini.h"
#include "utility/draw/draw.h"
#include "utility/files/ini_profile.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr char kBackground[] = "bankdlg.png";
constexpr char kConfig[] = "config.ini";
constexpr char kSection[] = "bankdlg";
constexpr char kArrowCursor[] = "common/arrow.cur";
constexpr int kDragRows = 51;  // a press at y <= 50 drags
constexpr int kEditPoints = 110;
constexpr size_t kAmountDigits = 10;
constexpr size_t kPasswordLimit = 16;

struct ButtonRow {
  int id;
  const char* picture;
  const char* key;
};
// Added in this order.
constexpr ButtonRow kButtons[] = {
    {kBankDlgClose, "btn_bankcls.png", "btnclspt"},
    {kBankDlgAll, "btn_bankall.png", "btnallpt"},
    {kBankDlgOk, "btn_bankok.png", "btnokpt"},
};

}  // namespace

CBankDlg::CBankDlg(IGameBankHost& host) : host_(host) {
  SetBackground(kBackground);
  SetCaption(TopRows(kDragRows));
  label_.format = platform::kTextLeft;
}

CBankDlg::~CBankDlg() {
  Destroy();
}

bool CBankDlg::Create(platform::Window* gameWindow) {
  gameWindow_ = gameWindow;
  CreateParams params;
  params.owner = gameWindow;
  params.className = "CBankDlg";
  return platform::Window::Create(params);
}

bool CBankDlg::Init(const std::string& skinFolder, int32_t roomId) {
  if (!IsCreated())
    return false;
  // 1.
  roomId_ = roomId;
  SetSkinFolder(skinFolder);
  SizeToBackground();
  // 2.
  const platform::Cursor arrow = platform::Cursor::FromFile(host_.MainSkinFolder() + kArrowCursor);
  // A cursor file that does not load leaves the window's cursor as it was.
  if (!arrow.IsNull())
    SetDefaultCursor(arrow);
  // 3.
  const std::string config = SkinFolder() + kConfig;
  const platform::ColorRef background = IniGetColor(kSection, "editbkgcolor", config);
  const platform::ColorRef text = IniGetColor(kSection, "edittextcolor", config);
  const platform::Font font = controls::GetPointFont(kEditPoints);
  // Both edits share the font and colours read above. A failed CreateEdit gives null, and Init
  // still goes on to build the label and the buttons.
  auto makeEdit = [&](const char* key, int id, bool password, size_t limit) {
    auto edit = std::make_unique<platform::EditControl>();
    platform::EditControl::Style style;
    style.password = password;
    style.digitsOnly = !password;
    if (!edit->CreateEdit(this, IniGetCorners(kSection, key, config), id, style))
      return std::unique_ptr<platform::EditControl>();
    edit->SetLimitText(limit);
    edit->SetFont(font);
    edit->SetColors(text, background);
    return edit;
  };
  amount_ = makeEdit("editgoldrc", kBankDlgAmountEdit, false, kAmountDigits);
  password_ = makeEdit("editpsdrc", kBankDlgPasswordEdit, true, kPasswordLimit);
  // 4.
  label_.text = std::to_string(host_.BankGold());
  label_.rect = IniGetCorners(kSection, "textrc", config);
  label_.color = IniGetColor(kSection, "textcolor", config);
  const std::string spec = IniGetString(kSection, "textfont", config);
  if (!spec.empty())
    label_.font = controls::GetFont(spec);
  // 5.
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons) {
    platform::Point at;
    IniGetPoint(kSection, b.key, config, &at);
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, at.x, at.y, true, controls::kBtnNormal, false);
  }
  // The window gets a bare pointer; buttons_ keeps the ownership.
  SetParts({buttons_.get()});
  // False when either edit is missing, although the window is otherwise built by then; the click
  // handlers test the pointers for that case.
  return amount_ && password_;
}

void CBankDlg::Show(bool show) {
  if (!show) {
    Show(platform::ShowMode::kHide);
    return;
  }
  // Centred again at every showing, so a dialog the player dragged away comes back to the middle
  // of the game window.
  if (gameWindow_)
    CenterOn(gameWindow_);
  Show(platform::ShowMode::kShow);
  Activate();
}

void CBankDlg::SetBankGoldText(const std::string& text) {
  label_.text = text;
  Invalidate(label_.rect, true);
}

void CBankDlg::OnBtnClick(int id) {
  switch (id) {
    case kBankDlgClose:
      Show(platform::ShowMode::kHide);
      break;
    case kBankDlgAll:
      if (amount_)
        amount_->SetText(std::to_string(host_.BankGold()));
      break;
    case kBankDlgOk:
      Show(platform::ShowMode::kHide);
      Withdraw();
      break;
    default:
      break;
  }
}

void CBankDlg::Withdraw() {
  if (!amount_ || !password_)
    return;
  const int64_t amount = ParseAmount(amount_->GetText());
  const std::string password = password_->GetText();
  // Asked before the typed text is looked at, so a player without a safe password is sent to set
  // one whatever he entered.
  if (!host_.HasSafePassword())
    return host_.ShowMsgBox(kNoticeSetSafePassword, "请先设置安全密码");
  if (amount <= 0)
    return host_.ShowMsgBox(kNoticePlain, "请输入要取出的金币数。");
  if (password.empty())
    return host_.ShowMsgBox(kNoticePlain, "请输入银行密码。");
  // With 500 in the bank "500" passes and "501" is refused. Ten nines read as 2^31, one more than
  // the largest int32_t balance, so they stop here too and the cast to int32_t below cannot cut
  // the amount.
  if (amount > host_.BankGold())
    return host_.ShowMsgBox(
        kNoticePlain, FormatString("取出金币超出银行最大金币(%d)，请重新输入。", host_.BankGold()));
  // Reached only when all the checks have passed; after a refusal both edits keep what was typed
  // for the next showing.
  amount_->SetText("");
  password_->SetText("");
  host_.RequestBankOut(roomId_, static_cast<int32_t>(amount), PasswordDigest(password));
}

void CBankDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (!label_.text.empty())
    Utility::DrawTextInRect(dc, label_.font, label_.rect, label_.format, label_.text, label_.color);
}

}  // namespace lobby
