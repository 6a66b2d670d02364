/*
 * Runs the settings page around marks_, the record of which keys the player touched. Create, then
 * Init build the window and its controls; Init reads no settings, so LoadSettings has to follow
 * before the page shows stored values. Clicks arrive through OnCheckClick, folder edits and slider
 * moves through OnMessage, and each sets a mark. SaveSettings takes the values from the controls
 * and writes the marked keys, while RestoreSettings refills the controls from the file; both end
 * with no marks from the player's changes.
 */
#include "lobby/account/set_wnd.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "controls/my_edit_browse.h"
#include "controls/slider.h"
#include "lobby/account/settings_host.h"
#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "utility/draw/draw.h"
#include "utility/sound_player.h"

namespace lobby {

using platform::Point;
using platform::Rect;
using UserSettings::SetOptions;

namespace {

constexpr char kBackground[] = "bkg.png";
constexpr char kChannel[] = "channel.png";
constexpr char kThumb[] = "thumb.png";
constexpr char kCheck[] = "check.png";
// After a skin change the boxes take the shared picture of the new skin.
constexpr char kCommonCheck[] = "../common/check.png";
constexpr char kEditFrame[] = "editbkg.png";
constexpr char kBrowseButton[] = "btn_browse.png";
constexpr char kFont[] = "微软雅黑,20,0";
constexpr char kTitle[] = "设置";
constexpr Rect kTitleRect{15, 0, 165, 20};
constexpr platform::ColorRef kTitleColor = 0x00FFFF;
constexpr platform::ColorRef kTitleOutline = 0x000000;
constexpr platform::ColorRef kBoxTextColor = 0xFAFAFA;
constexpr platform::ColorRef kEditTextColor = 0xFFFFFF;
// The bytes run blue, green, red: 0x89401E has blue 0x89 as its strongest part, and kEditRed,
// 0x04173D, has red 0x3D.
constexpr platform::ColorRef kEditBlue = 0x89401E;
constexpr platform::ColorRef kEditRed = 0x04173D;
constexpr Point kSliderAt{338, 112};
// The folder fields: the frame picture's place, and the field inside it.
constexpr Point kSaveFrameAt{421, 405};
constexpr Point kCutFrameAt{421, 523};
// The small layout's picture (712 x 520, from the content panels' top to the content area's
// bottom): the screenshot folder and the OK and Cancel row come up, the back button comes
// left.
constexpr char kSmallBackground[] = "bkg_small.png";
constexpr Point kSmallCutFrameAt{421, 440};
constexpr Rect kFieldInFrame{3, 1, 213, 21};

struct ButtonRow {
  int id;
  const char* picture;
  // `smallAt` is used when the small layout was chosen before Init. The OK and Cancel row then
  // moves up 91 rows, from 565 to 474, and the back button 200 columns left.
  Point at, smallAt;
};
constexpr ButtonRow kButtons[] = {
    {kSetBtnBack, "../common/btn_back.png", {834, 2}, {634, 2}},
    {kSetBtnOk, "btn_ok.png", {320, 565}, {320, 474}},
    {kSetBtnCancel, "btn_cancel.png", {475, 565}, {475, 474}},
};

// Ties a box's control id to the settings key it edits, so that OnCheckClick can turn a click into
// a mark. A new box also needs its line in ShowBoxes and in SaveSettings.
struct BoxRow {
  int id;
  UserSettings::SettingKey key;
  Rect rect;
};
constexpr BoxRow kBoxes[] = {
    {kSetCheckMusic, UserSettings::kMusic, {268, 65, 328, 85}},
    {kSetCheckSound, UserSettings::kSound, {546, 65, 606, 85}},
    {kSetCheckWatch, UserSettings::kWatch, {268, 232, 366, 252}},
    {kSetCheckFee, UserSettings::kFee, {546, 232, 644, 252}},
    {kSetCheckAutosave, UserSettings::kAutosave, {376, 352, 456, 372}},
};

void ShowBoxes(controls::ICheckGroup& boxes, const SetOptions& o) {
  boxes.SetCheck(kSetCheckMusic, o.music);
  boxes.SetCheck(kSetCheckSound, o.sound);
  boxes.SetCheck(kSetCheckWatch, o.watch);
  boxes.SetCheck(kSetCheckFee, o.fee);
  boxes.SetCheck(kSetCheckAutosave, o.autosave);
}

}  // namespace

CSetWnd::CSetWnd(ISettingsHost* host) : host_(host) {
  SetBackground(kBackground, platform::BlitMode::kCopy);
}

// The edits and the slider were created as children of this window, so they are released first,
// while it still exists.
CSetWnd::~CSetWnd() {
  saveEdit_.reset();
  cutEdit_.reset();
  slider_.reset();
  Destroy();
}

bool CSetWnd::Create(platform::Window* parent) {
  return CreateChild(parent, Rect{}, kSetWndControlId, "CSetWnd");
}

bool CSetWnd::Init(const std::string& skinFolder) {
  if (!IsCreated())
    return false;
  SetSkinFolder(skinFolder);
  // Replaces the picture named in the constructor. This must come before Background() is asked
  // below, because the page takes its size from that picture.
  if (small_)
    SetBackground(kSmallBackground, platform::BlitMode::kCopy);
  // 1.
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  // 2.
  auto buttons = controls::CreateBtnGroup();
  buttons->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons) {
    const Point at = small_ ? b.smallAt : b.at;
    buttons->AddBtn(b.id, SkinFolder() + b.picture, at.x, at.y, true, 0, false);
  }
  buttons_ = std::move(buttons);
  // 3.
  boxes_ = controls::CreateCheckGroup();
  boxes_->Init(this, this, SkinFolder() + kCheck, kBoxTextColor, controls::GetFont(kFont), false,
               0);
  for (const BoxRow& b : kBoxes)
    boxes_->AddItem(b.id, "", b.rect, false, true);
  SetParts({buttons_.get(), boxes_.get()});
  // 4.
  slider_ = std::make_unique<controls::CMySlider>();
  slider_->Create(this);
  const Utility::Picture* channel = Skin(kChannel);
  slider_->SetPictures(channel, Skin(kThumb));
  // The slider is as large as its channel picture; without the picture it gets an empty size.
  const platform::Size channelSize = channel ? channel->surface.GetSize() : platform::Size{};
  slider_->Move(Rect::FromXYWH(kSliderAt.x, kSliderAt.y, channelSize.width, channelSize.height));
  slider_->SetRange(0, 100);
  slider_->SetTicFreq(10);
  slider_->SetPageSize(10);
  slider_->SetLineSize(1);
  slider_->Show(platform::ShowMode::kShowNoActivate);
  // 5. The folder fields: read-only text, chosen with the browse button.
  Skin(kEditFrame);
  // Builds one folder field inside its frame. For the frame at {421, 405} the field's top left
  // corner lands at 421 + 3 = 424 and 405 + 1 = 406.
  auto makeField = [&](Point frameAt) {
    auto edit = std::make_unique<controls::CMyEditBrowse>();
    // Both fields get the same control id, so OnMessage tells them apart by pointer.
    edit->Create(this, controls::kEditFrameId,
                 controls::WS_VISIBLE | controls::ES_READONLY | controls::ES_AUTOHSCROLL);
    edit->Init(SkinFolder() + kBrowseButton, controls::CMyEditBrowse::kModeFolder);
    edit->Move(kFieldInFrame.Translated(frameAt));
    return edit;
  };
  saveEdit_ = makeField(kSaveFrameAt);
  cutEdit_ = makeField(CutFrameAt());
  ApplyEditSkin();
  // The two fields point at each other, so Tab goes round between them.
  saveEdit_->SetTabNext(cutEdit_.get());
  cutEdit_->SetTabNext(saveEdit_.get());
  // 6.
  marks_.clear();
  return true;
}

platform::Point CSetWnd::CutFrameAt() const {
  return small_ ? kSmallCutFrameAt : kCutFrameAt;
}

// Called from Init once both fields exist and again after a skin change, since the colour depends
// on the host's skin. Without a host the blue one is used.
void CSetWnd::ApplyEditSkin() {
  const platform::ColorRef back = host_ && host_->RedSkin() ? kEditRed : kEditBlue;
  for (controls::CMyEditBrowse* edit : {saveEdit_.get(), cutEdit_.get()})
    if (edit)
      edit->SetColors(kEditTextColor, back);
}

std::string CSetWnd::SettingsPath() const {
  return host_ ? UserSettings::FilePath(host_->ProgramFolder(), host_->Account()) : std::string();
}

bool CSetWnd::SoundRuns() const {
  return host_ && host_->SoundPlayerRuns();
}

bool CSetWnd::IsMarked(SettingKey key) const {
  // Uses find because operator[] would add an entry for a key that was only asked about, and could
  // not be called in a const method.
  auto it = marks_.find(key);
  return it != marks_.end() && it->second;
}

// Testing boxes_ stands for the other controls too: Init makes them together and has no exit
// between them. Only the slider's position is set here; the sound player's volume is left alone.
void CSetWnd::LoadSettings() {
  const std::string path = SettingsPath();
  if (path.empty() || !boxes_)
    return;
  // 1.-2.
  const SetOptions stored = UserSettings::ReadSetOptions(path);
  ShowBoxes(*boxes_, stored);
  slider_->SetPos(stored.volume);
  // 3. The player's folders, or the default ones when they are gone.
  const UserSettings::Folders folders =
      UserSettings::LoadFolders(host_->ProgramFolder(), host_->Account());
  saveEdit_->SetText(folders.savePath);
  cutEdit_->SetText(folders.cutPath);
  InvalidateAll(false);
}

// A volume outside 0 to 100 is dropped, not clamped. The settings file is read without a range
// check, so a stored 150 can get here and then leaves the player as it was.
void CSetWnd::SetVolumeLive(int volume) {
  if (SoundRuns() && volume >= 0 && volume <= 100)
    Sound_SetVolume(volume);
}

void CSetWnd::SaveFolder(controls::CMyEditBrowse* edit, SettingKey key, const std::string& stored,
                         const char* notice) {
  // `o` starts with default values and only the chosen folder's member is filled in. That is
  // enough, because WriteSetting writes this one key.
  const std::string path = SettingsPath();
  SetOptions o;
  const std::string chosen = edit->GetText();
  // A folder counts only as an absolute path to an existing directory, so "save" is refused and
  // "/save" is taken if it exists. The empty test must come first, as front() on an empty string
  // is undefined.
  if (!chosen.empty() && chosen.front() == '/' && platform::IsDirectory(chosen)) {
    (key == UserSettings::kSavePath ? o.savePath : o.cutPath) = chosen;
    UserSettings::WriteSetting(path, key, o);
    return;
  }
  // Setting the text marks the field again; SaveSettings clears that mark after its loop.
  edit->SetText(stored);
  if (host_)
    host_->ShowNotice(notice);
}

void CSetWnd::SaveSettings() {
  const std::string path = SettingsPath();
  if (path.empty() || !boxes_)
    return;
  // Takes all the boxes and the slider, touched or not; the marks decide below what is written.
  // The folders are missing here because SaveFolder reads them from their fields.
  SetOptions o;
  o.music = boxes_->IsChecked(kSetCheckMusic);
  o.sound = boxes_->IsChecked(kSetCheckSound);
  o.volume = slider_->GetPos();
  o.autosave = boxes_->IsChecked(kSetCheckAutosave);
  o.watch = boxes_->IsChecked(kSetCheckWatch);
  o.fee = boxes_->IsChecked(kSetCheckFee);
  // Read before the first write, so that SaveFolder can put the old folder back if the chosen one
  // is refused.
  const SetOptions stored = UserSettings::ReadSetOptions(path);
  // The marks change while the folders are put back: go over a copy.
  const std::map<int, bool> marks = marks_;
  for (const auto& [key, marked] : marks) {
    if (!marked)
      continue;
    switch (key) {
      case UserSettings::kMusic:
        UserSettings::WriteSetting(path, UserSettings::kMusic, o);
        if (SoundRuns())
          Sound_SetMusicOn(o.music);
        break;
      case UserSettings::kSound:
        UserSettings::WriteSetting(path, UserSettings::kSound, o);
        if (SoundRuns())
          Sound_SetEffectsOn(o.sound);
        break;
      case UserSettings::kWatch:
        UserSettings::WriteSetting(path, UserSettings::kWatch, o);
        // host_ cannot be null here, since a path was found only through it.
        host_->ApplyTableSettings();
        break;
      case UserSettings::kSavePath:
        SaveFolder(saveEdit_.get(), UserSettings::kSavePath, stored.savePath, kSaveFolderMissing);
        break;
      case UserSettings::kCutPath:
        SaveFolder(cutEdit_.get(), UserSettings::kCutPath, stored.cutPath, kCutFolderMissing);
        break;
      default:  // volume, autosave, fee
        // The volume needs no call to the sound player, because OnMessage already set it while the
        // slider moved.
        UserSettings::WriteSetting(path, SettingKey(key), o);
        break;
    }
  }
  // Clearing after the loop also removes marks made by refused folders that were put back.
  marks_.clear();
  // Comes after the writes, because the settings windows now read the file again.
  host_->ReloadSettings();
}

// Unlike LoadSettings, this shows the stored folder texts as they are and makes no default
// folders. The marks are cleared last, because setting the folder texts marks them again. With no
// file to read, the controls stay as they are and just the marks go.
void CSetWnd::RestoreSettings() {
  const std::string path = SettingsPath();
  if (path.empty() || !boxes_) {
    marks_.clear();
    return;
  }
  const SetOptions stored = UserSettings::ReadSetOptions(path);
  // 1.
  ShowBoxes(*boxes_, stored);
  // 2.
  if (slider_->GetPos() != stored.volume) {
    slider_->SetPos(stored.volume);
    SetVolumeLive(stored.volume);
  }
  // 3.
  saveEdit_->SetText(stored.savePath);
  cutEdit_->SetText(stored.cutPath);
  // 4.
  marks_.clear();
  InvalidateAll(false);
}

// The room window is shown first in both cases, so a notice about a missing folder comes up after
// the page has given way to it.
void CSetWnd::OnBtnClick(int id) {
  switch (id) {
    case kSetBtnOk:
      if (host_)
        host_->ShowRoomWindow();
      SaveSettings();
      break;
    case kSetBtnBack:
    case kSetBtnCancel:
      if (host_)
        host_->ShowRoomWindow();
      RestoreSettings();
      break;
    default:
      break;
  }
}

// The new state is ignored, because SaveSettings asks the box itself. Two clicks that cancel out
// still leave the mark, and the same value is written again.
void CSetWnd::OnCheckClick(int id, bool) {
  for (const BoxRow& b : kBoxes)
    if (b.id == id)
      marks_[b.key] = true;
}

platform::LResult CSetWnd::OnMessage(uint32_t id, platform::WParam wparam,
                                     platform::LParam lparam) {
  if (id == controls::WM_EDIT_CHANGE) {
    // The pointer is only compared, never followed. The null test keeps an empty `wparam` from
    // matching a field that Init has not made yet.
    const auto* edit = reinterpret_cast<const controls::CMyEditBrowse*>(wparam);
    if (edit && edit == saveEdit_.get())
      marks_[UserSettings::kSavePath] = true;
    else if (edit && edit == cutEdit_.get())
      marks_[UserSettings::kCutPath] = true;
    return 0;
  }
  // `lparam` carries the handle of the control that scrolled, so other scroll bars do not touch
  // the volume. Unlike the edit message, this one goes on to the base class.
  if (id == controls::WM_HSCROLL && slider_ &&
      platform::WindowHandle(lparam) == slider_->Handle()) {
    SetVolumeLive(slider_->GetPos());
    marks_[UserSettings::kVolume] = true;
  }
  return CSkinWnd::OnMessage(id, wparam, lparam);
}

void CSetWnd::OnPaintContent(platform::DeviceContext& dc) {
  // The folder fields sit in their frames.
  if (const Utility::Picture* frame = Skin(kEditFrame)) {
    // The picture is split 1 by 3, and both frames are drawn with cell 0, 0 whatever state the
    // fields are in.
    const Rect look = Utility::CellRect(frame->surface.GetSize(), 1, 3, 0, 0);
    for (Point at : {kSaveFrameAt, CutFrameAt()})
      dc.DrawSurface(frame->surface, look, at);
  }
  Utility::DrawOutlinedText(dc, controls::GetFont(kFont), platform::kTextLeft, kTitle, kTitleColor,
                            kTitleOutline, kTitleRect);
}

// Swaps pictures and colours only; places, values and marks stay. The null tests let it run before
// Init has made the controls.
void CSetWnd::OnReloadSkin() {
  if (buttons_)
    for (const ButtonRow& b : kButtons)
      buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
  if (boxes_)
    boxes_->SetSkin(SkinFolder() + kCommonCheck, kBoxTextColor);
  if (slider_) {
    slider_->SetPictures(Skin(kChannel), Skin(kThumb));
    slider_->InvalidateAll(false);
  }
  for (controls::CMyEditBrowse* edit : {saveEdit_.get(), cutEdit_.get()})
    if (edit)
      edit->SetSkin(SkinFolder() + kBrowseButton);
  ApplyEditSkin();
}

}  // namespace lobby
