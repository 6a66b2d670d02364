/*
 * Builds the table settings dialog and carries its values between the settings file, the controls
 * and the lobby. LoadSettings reads the file and ShowForm puts the result into the controls; Form
 * reads them back, and Save lets SaveForm judge that form before anything is written. Init has to
 * succeed before the other methods are used, since they reach into the boxes, buttons and edits it
 * creates. The edits are found by position: 0 is the password, 1 to 3 are the net, gold and score
 * limits.
 */
#include "lobby/room/room_set_dlg.h"

#include "controls/my_edit.h"
#include "lobby/account/user_settings.h"
#include "utility/draw/font_spec.h"
#include "utility/files/ini_profile.h"

namespace lobby {

using platform::Rect;

namespace {

struct EditRow {
  const char* picture;
  uint32_t style;
  Rect inner;
  int limit;
  platform::Point at;
};
// The order is the index into edits_ and must match LimitEdit, which computes box - 1003 + 1: the
// gold box, 1004, gives row 2.
constexpr EditRow kEdits[4] = {
    {"editbkg.png",
     controls::ES_PASSWORD | controls::ES_AUTOHSCROLL,
     {3, 1, 63, 21},
     16,
     {120, 96}},
    {"editbkg_a.png",
     controls::ES_NUMBER | controls::ES_AUTOHSCROLL,
     {1, 1, 84, 21},
     10,
     {320, 80}},
    {"editbkg_a.png", controls::ES_NUMBER, {1, 1, 84, 21}, 10, {320, 120}},
    {"editbkg_a.png", controls::ES_NUMBER, {1, 1, 84, 21}, 10, {320, 160}},
};

struct BoxRow {
  int id;
  Rect rect;
};
constexpr BoxRow kBoxes[] = {
    {kSetBoxPassword, {30, 76, 180, 96}},  {kSetBoxNet, {220, 81, 320, 101}},
    {kSetBoxGold, {220, 123, 320, 143}},   {kSetBoxScore, {220, 161, 320, 181}},
    {kSetBoxInvite0, {32, 195, 192, 215}}, {kSetBoxInvite1, {32, 222, 192, 242}},
};

struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at;
};
// Pictures are appended directly to the skin folder, which must therefore end with a separator;
// "../common/" steps up to a folder beside the skin's own.
constexpr ButtonRow kButtons[] = {{kRoomSetBtnClose, "../common/btn_cls.png", {470, 4}},
                                  {kRoomSetBtnOk, "btn_ok.png", {100, 285}},
                                  {kRoomSetBtnCancel, "btn_cancel.png", {290, 285}}};

struct Colours {
  platform::ColorRef fill, back, text;
};
// Outside the red skin the frame and the background share one colour, so the edit shows no
// separate border.
Colours EditColoursFor(bool red) {
  return red ? Colours{0x2D221D, 0x041D40, 0xFFFFFF} : Colours{0x793518, 0x793518, 0xFFFFFF};
}

}  // namespace

CRoomSetDlg::CRoomSetDlg() {
  SetBackground("setdlg.png");
  SetCaption(TopRows(46));
  SetRoundCorners(5, 5);
}

// Defined here, where CMyEdit is a complete type: the header only declares it, and the unique_ptr
// members need the full class to destroy it.
CRoomSetDlg::~CRoomSetDlg() = default;

// Returns false only when the window cannot be created; a window that already exists is kept. The
// host is held as a plain pointer and must outlive its use here. No settings are read yet: the
// controls stay unfilled until LoadSettings.
bool CRoomSetDlg::Init(platform::Window* owner, ITableSettingsHost* host,
                       const std::string& skinFolder) {
  host_ = host;
  SetSkinFolder(skinFolder);
  CreateParams params;
  params.owner = owner;
  params.className = "CRoomSetDlg";
  if (!IsCreated() && !Create(params))
    return false;
  SizeToBackground({1, 1});

  boxes_ = controls::CreateCheckGroup();
  boxes_->Init(this, this, skinFolder + "../common/check.png", 0xFFFFFF,
               Utility::CreateFontFromSpec("微软雅黑,20,0"), false, 0);
  for (const BoxRow& b : kBoxes)
    boxes_->AddItem(b.id, "", b.rect, false, true);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, true, 0, false);
  // The window gets plain pointers; the members keep ownership of both groups.
  SetParts({buttons_.get(), boxes_.get()});

  const bool red = host_ && host_->RedSkin();
  for (int i = 0; i < 4; ++i) {
    const EditRow& row = kEdits[i];
    edits_[i] = std::make_unique<controls::CMyEdit>();
    edits_[i]->CreateWnd(this);
    controls::MyEditStyle style;
    style.picture = skinFolder + row.picture;
    style.style = row.style;
    style.rect = row.inner;
    style.fontSize = 110;
    style.limit = row.limit;
    const Colours c = EditColoursFor(red);
    style.frameColor = c.fill;
    style.editBackColor = c.back;
    style.textColor = c.text;
    if (i == 0) {
      style.prompt = "输入密码";
      style.promptColor = 0x7D7D7D;
      style.promptFont = Utility::CreateFontFromSpec("微软雅黑,20,0");
    }
    edits_[i]->Create(style);
    edits_[i]->SetPosition(row.at);
    edits_[i]->Show(platform::ShowMode::kShowNoActivate);
  }
  return true;
}

void CRoomSetDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (boxes_)
    boxes_->SetSkin(skinFolder + "../common/check.png",
                    IniGetColor("roomset", "checktextcolor", skinFolder + "config.ini"));
  for (const ButtonRow& b : kButtons)
    buttons_->SetBtnImage(b.id, skinFolder + b.picture);
  // The host is asked again, so it must already have switched to the new skin when Reload is
  // called, or the edits get the old colours.
  const Colours c = EditColoursFor(host_ && host_->RedSkin());
  for (int i = 0; i < 4; ++i)
    if (edits_[i])
      edits_[i]->SetSkin(skinFolder + kEdits[i].picture, c.fill, c.back, c.text);
  InvalidateAll(false);
}

TableSettingsForm CRoomSetDlg::Form() const {
  TableSettingsForm f;
  // Taken from the password edit's enabled state, not from the host. ShowForm disables that edit
  // when the password box is unticked, so a VIP with no table password also reads as false here.
  f.vip = edits_[0] && edits_[0]->IsEnabled();
  f.passwordOn = boxes_->IsChecked(kSetBoxPassword);
  f.password = edits_[0] ? edits_[0]->GetText() : std::string();
  f.netOn = boxes_->IsChecked(kSetBoxNet);
  f.goldOn = boxes_->IsChecked(kSetBoxGold);
  f.scoreOn = boxes_->IsChecked(kSetBoxScore);
  // The limits stay text; no number is parsed in this class.
  f.net = edits_[1]->GetText();
  f.gold = edits_[2]->GetText();
  f.score = edits_[3]->GetText();
  f.invite0 = boxes_->IsChecked(kSetBoxInvite0);
  f.invite1 = boxes_->IsChecked(kSetBoxInvite1);
  return f;
}

// The password edit opens only for a VIP with the box ticked, while each limit edit follows its
// own tick alone. Texts are set even for closed edits, so a stored value is still there when its
// box is ticked later.
void CRoomSetDlg::ShowForm(const TableSettingsForm& f) {
  boxes_->SetCheck(kSetBoxPassword, f.passwordOn);
  const bool passwordOn = f.vip && f.passwordOn;
  edits_[0]->Enable(passwordOn);
  edits_[0]->EnableEdit(passwordOn);
  edits_[0]->SetText(f.password);
  // The pointers refer into f and are used only during this call. Both arrays keep the order net,
  // gold, score, so entry i belongs to edits_[i + 1].
  const std::pair<int, const std::string*> limits[3] = {
      {kSetBoxNet, &f.net}, {kSetBoxGold, &f.gold}, {kSetBoxScore, &f.score}};
  const bool on[3] = {f.netOn, f.goldOn, f.scoreOn};
  for (int i = 0; i < 3; ++i) {
    boxes_->SetCheck(limits[i].first, on[i]);
    edits_[i + 1]->EnableEdit(on[i]);
    edits_[i + 1]->SetText(*limits[i].second);
  }
  boxes_->SetCheck(kSetBoxInvite0, f.invite0);
  boxes_->SetCheck(kSetBoxInvite1, f.invite1);
  InvalidateAll(false);
}

// Does not look at the tick: for a VIP the edit opens even with the box unticked, until ShowForm
// or a click on the box sets it again.
void CRoomSetDlg::EnablePassword(bool vip) {
  boxes_->EnableItem(kSetBoxPassword, vip);
  edits_[0]->Enable(vip);
  edits_[0]->EnableEdit(vip);
}

void CRoomSetDlg::LoadSettings() {
  if (!host_)
    return;
  const std::string file = host_->SettingsFile();
  const UserSettings::RoomOptions o = UserSettings::ReadRoomOptions(file);
  const bool vip = host_->IsVip();
  // Loading only ever disables box 1002; the lobby enables it for a VIP.
  if (!vip)
    boxes_->EnableItem(kSetBoxPassword, false);
  // The form as it stands goes in beside the stored options, so the controls must exist by now.
  ShowForm(FormFromOptions(o, vip, Form()));
}

// The dialog is hidden first whatever the outcome, so a refusal or a failed write is told with it
// already closed.
void CRoomSetDlg::Save() {
  Show(platform::ShowMode::kHide);
  if (!host_)
    return;
  const std::string file = host_->SettingsFile();
  const UserSettings::RoomOptions stored = UserSettings::ReadRoomOptions(file);
  const SaveOutcome out = SaveForm(Form(), stored);
  if (!out.options) {
    host_->ShowNotice(out.refusal);
    // Only the password goes back to the stored one; the other controls keep what the player
    // entered, though nothing was written.
    edits_[0]->SetText(stored.password);
    return;
  }
  if (!UserSettings::WriteRoomOptions(file, *out.options)) {
    host_->ShowNotice("保存设置失败");
    return;
  }
  // Reached only after a successful write, so the lobby is never told of settings the file does
  // not hold.
  host_->TableSettingsSaved();
}

void CRoomSetDlg::OnBtnClick(int id) {
  if (id == kRoomSetBtnClose || id == kRoomSetBtnCancel) {
    Show(platform::ShowMode::kHide);
    // Reading the file again drops the changes given up; otherwise they would still be in the
    // controls when the dialog is next shown.
    LoadSettings();
  } else if (id == kRoomSetBtnOk) {
    Save();
  }
}

void CRoomSetDlg::OnCheckClick(int id, bool checked) {
  switch (id) {
    case kSetBoxPassword:
      edits_[0]->Enable(checked);
      edits_[0]->EnableEdit(checked);
      return;
    case kSetBoxNet:
    case kSetBoxGold:
    case kSetBoxScore: {
      controls::CMyEdit& edit = *LimitEdit(id);
      // An empty limit becomes "0" on ticking and unticking alike, so the edit holds a number
      // either way.
      if (edit.GetText().empty())
        edit.SetText("0");
      edit.EnableEdit(checked);
      return;
    }
    case kSetBoxInvite0:
    case kSetBoxInvite1: {
      // The click is worked out on a copy of the form and both ticks are written back, as one
      // click may change the pair. ShowForm is not used, which leaves the edits untouched.
      TableSettingsForm f = Form();
      f.TickInvite(id);
      boxes_->SetCheck(kSetBoxInvite0, f.invite0);
      boxes_->SetCheck(kSetBoxInvite1, f.invite1);
      InvalidateAll(false);
      return;
    }
    default:
      return;
  }
}

}  // namespace lobby
