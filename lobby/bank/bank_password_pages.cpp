/*
 * Runs the two pages that set and change the safe password. A press on OK makes CBankPasswordPage
 * call the derived Check, which reads the edits by index and hands the texts to one of the free
 * checking functions. The PasswordSubmission that comes back says whether to empty the edits and
 * carries either a refusal to show or the digests to send. The checking functions touch no window,
 * and the order of their tests decides which message the player gets when several things are
 * wrong.
 */
#include "lobby/bank/bank_password_pages.h"

#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_page.h"
#include "lobby/core/notice.h"
#include "utility/text/fields.h"

namespace lobby {

namespace {

// The kind has to be non-zero, since OnBtnClick takes 0 for an accepted password. Unless told
// otherwise the typed text stays, so the player can correct it.
PasswordSubmission Refuse(std::string text, bool clear = false, int32_t kind = kNoticePlain) {
  PasswordSubmission s;
  s.refusalKind = kind;
  s.refusal = std::move(text);
  s.clear = clear;
  return s;
}

// Built at the first call and kept until the program ends, so the reference handed out stays good.
const CBankPasswordPage::Layout& SetLayout() {
  static const CBankPasswordPage::Layout layout{
      1065,
      "CSetBankPsdWnd",
      "setpsd.png",
      {0, 0},
      {100, 50},
      kSetPasswordOk,
      // The small layout paints the picture from (100, 50): the edits and the OK button move
      // with it, so that they stay beside their captions and above the small panel's bottom.
      {{243, 240}, {343, 290}},
      {{"输入安全密码", {{203, 58}, {303, 108}}}, {"重复安全密码", {{203, 94}, {303, 144}}}}};
  return layout;
}

// The edits stand in the order old, new, repeated, and CChgBankPsdWnd::Check reads them by these
// positions; a row moved here has to move there as well.
const CBankPasswordPage::Layout& ChangeLayout() {
  static const CBankPasswordPage::Layout layout{1061,
                                                "CChgBankPsdWnd",
                                                "psd.png",
                                                {90, 72},
                                                {100, 80},
                                                kChangePasswordOk,
                                                {{260, 168}, {343, 290}},
                                                {{"输入旧安全密码", {{236, 15}, {336, 87}}},
                                                 {"输入新安全密码", {{236, 49}, {336, 122}}},
                                                 {"重复新安全密码", {{236, 82}, {336, 156}}}}};
  return layout;
}

}  // namespace

PasswordSubmission CheckSetPassword(const std::string& password, const std::string& repeated) {
  if (password.empty())
    return Refuse("请输入密码");
  if (repeated.empty())
    return Refuse("请重复新密码");
  // Past this test both texts are equal, so the length tests need to look at only one of them.
  if (repeated != password)
    return Refuse("新密码两次输入不同，请重新输入");
  // Lengths 6 and 16 pass, 5 and 17 do not. These two refusals also empty the edits, while the
  // earlier ones leave them.
  if (password.size() < 6)
    return Refuse("密码少于6个字符，请重新输入", true);
  if (password.size() > 16)
    return Refuse("密码超过16个字符，请重新输入", true);
  PasswordSubmission s;
  s.clear = true;
  s.newDigest = PasswordDigest(password);
  return s;
}

PasswordSubmission CheckChangePassword(bool hasSafePassword, const std::string& oldPassword,
                                       const std::string& password, const std::string& repeated) {
  // After this test and the next, an old password was typed exactly when the player has a safe
  // password. A player without one may leave the field empty and set his first password from this
  // page.
  if (oldPassword.empty() && hasSafePassword)
    return Refuse("请输入旧的安全密码");
  if (!oldPassword.empty() && !hasSafePassword)
    return Refuse("请先设置安全密码", false, kNoticeSetSafePassword);
  if (password.empty())
    return Refuse("请输入新密码。");
  if (repeated.empty())
    return Refuse("请重复新密码。");
  if (repeated != password)
    return Refuse("新密码两次输入不同，请重新输入");
  // Cannot strike when the old password was left empty, because the new one is known not to be
  // empty by now.
  if (password == oldPassword)
    return Refuse("新旧密码不能相同，请重新输入");
  // Comes before the length tests, so that for them one byte is one character.
  if (Utility::HasNonAscii(password))
    return Refuse("密码中有中文，请重新输入！", true);
  if (password.size() < 6)
    return Refuse("密码少于6个字符，请重新输入！", true);
  if (password.size() > 16)
    return Refuse("密码超过16个字符，请重新输入！", true);
  PasswordSubmission s;
  s.clear = true;
  s.newDigest = PasswordDigest(password);
  // Left empty when there is no old password, which the request takes as setting the first one;
  // the MD5 of an empty text would not be empty.
  if (!oldPassword.empty())
    s.oldDigest = PasswordDigest(oldPassword);
  return s;
}

CBankPasswordPage::CBankPasswordPage(IBankHost& host, const Layout& layout)
    : host_(host), layout_(layout) {}

CBankPasswordPage::~CBankPasswordPage() = default;

bool CBankPasswordPage::Create(platform::Window* panel, const std::string& skinFolder) {
  const bool small = host_.SmallLayout();
  if (!CreateBankPage(*this, panel, layout_.windowId, layout_.className, skinFolder,
                      layout_.background, small ? layout_.smallCut : platform::Size{0, 0}))
    return false;
  // Index 0 of each pair of places is the small layout, 1 the big one.
  const int at = small ? 0 : 1;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(layout_.okId, skinFolder + "btn_ok.png", layout_.okAt[at].x, layout_.okAt[at].y,
                   true, controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  const BankEditLook look = CreatedEditLook(host_.RedSkin(), kPasswordPageRedBackground);
  // An edit that could not be made is stored as null rather than left out, so the others keep the
  // positions Text() is asked for.
  for (const EditRow& row : layout_.edits)
    edits_.push_back(MakeBankEdit(this, skinFolder, row.prompt,
                                  controls::ES_PASSWORD | controls::ES_AUTOHSCROLL, 16, look,
                                  row.at[at]));
  // Tab goes round in a ring: with three edits 0 leads to 1, 1 to 2, and 2 back to 0 through the
  // modulo. A null edit breaks only the links on its two sides.
  for (size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i] && edits_[(i + 1) % edits_.size()])
      edits_[i]->SetTabNext(edits_[(i + 1) % edits_.size()].get());
  return true;
}

void CBankPasswordPage::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_)
    buttons_->SetBtnImage(layout_.okId, skinFolder + "btn_ok.png");
  // With the red skin both functions give the same three colours, as kPasswordPageRedBackground
  // equals the background used after a switch; the blue look does differ between creation and
  // reload.
  const BankEditLook look =
      host_.RedSkin() ? CreatedEditLook(true, kPasswordPageRedBackground) : ReloadedEditLook(false);
  for (const auto& edit : edits_)
    ReskinBankEdit(edit.get(), skinFolder, look);
  InvalidateAll(false);
}

// A position out of range or a missing edit reads as an empty text, so the checks treat it as a
// field not filled in.
std::string CBankPasswordPage::Text(size_t i) const {
  return i < edits_.size() && edits_[i] ? edits_[i]->GetText() : std::string();
}

void CBankPasswordPage::ClearInputs() {
  for (const auto& edit : edits_)
    if (edit)
      edit->SetText("");
}

void CBankPasswordPage::OnBtnClick(int id) {
  if (id != layout_.okId)
    return;
  const PasswordSubmission s = Check();
  // The submission already holds its own digests, so emptying the edits first takes nothing from
  // the request below.
  if (s.clear)
    ClearInputs();
  // Nothing is sent after a refusal; the box is all that follows.
  if (s.refusalKind != 0)
    return host_.ShowMsgBox(s.refusalKind, s.refusal);
  host_.RequestModifyPassword(1, s.oldDigest, s.newDigest);
}

void CBankPasswordPage::OnPaintContent(platform::DeviceContext& dc) {
  PaintBankPage(*this, dc, layout_.background, host_.SmallLayout(), layout_.smallCorner,
                platform::BlitMode::kCopy);
}

CSetBankPsdWnd::CSetBankPsdWnd(IBankHost& host) : CBankPasswordPage(host, SetLayout()) {}

// Position 0 is the password and 1 its repetition, as SetLayout lists them.
PasswordSubmission CSetBankPsdWnd::Check() const {
  return CheckSetPassword(Text(0), Text(1));
}

CChgBankPsdWnd::CChgBankPsdWnd(IBankHost& host) : CBankPasswordPage(host, ChangeLayout()) {}

// Whether a safe password exists is asked of the host at each press, so the page follows a
// password set since it was created.
PasswordSubmission CChgBankPsdWnd::Check() const {
  return CheckChangePassword(Host().HasSafePassword(), Text(0), Text(1), Text(2));
}

}  // namespace lobby
