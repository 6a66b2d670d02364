/*
 * Shows the horn dialog and passes one typed message to the host. Init builds the window, edit box
 * and buttons; ShowWithCount then stores the kind and room that a later send uses. Each edit
 * change recounts the string that MessageText would send, so the bytes left on show match what
 * goes out. The two captions are painted text and change on screen when their area is invalidated.
 */
#include "lobby/chat/speaker_dlg.h"

#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/text/gbk_text.h"

namespace lobby {

using platform::Rect;

namespace {
constexpr char kBackgroundPicture[] = "bkg.png";
constexpr char kChannelPicture[] = "channel.png";
constexpr platform::ColorRef kTextColor = 0xFAFAFA;
constexpr platform::ColorRef kEditBackBlue = 0x8D5114;
constexpr platform::ColorRef kEditBackRed = 0x011641;
constexpr char kCaptionFont[] = "微软雅黑,20,0";
constexpr int kCaptionRows = 36;  // a press drags the dialog with y at most 35
constexpr uint32_t kCentred = 0x25;
constexpr int32_t kNoticeKindShop = 17;
constexpr int32_t kButtonsBuyCancel = 0x88;
}  // namespace

CSpeakerDlg::CSpeakerDlg(platform::Window* owner, ISpeakerHost* host) : owner_(owner), host_(host) {
  SetBackground(kBackgroundPicture);
  SetCaption(TopRows(kCaptionRows));
  SetRoundCorners(5, 5);
}

// The edit box is a child of this window and its change handler captures this, so it is destroyed
// first.
CSpeakerDlg::~CSpeakerDlg() {
  edit_.Destroy();
  Destroy();
}

// Without a host the blue background applies. Init and OnReloadSkin both call this, so a skin
// switch recolours the existing edit box.
void CSpeakerDlg::ApplyColors() {
  const bool red = host_ && host_->RedSkin();
  edit_.SetColors(kTextColor, red ? kEditBackRed : kEditBackBlue);
}

bool CSpeakerDlg::Init(const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  CreateParams p;
  p.owner = owner_;
  p.toolWindow = true;
  p.className = "CSpeakerDlg";
  // A window that already exists is kept; Init fails only when a new one cannot be created.
  if (!IsCreated() && !Create(p))
    return false;
  SizeToBackground({1, 1});
  Skin(kChannelPicture);
  const platform::Font font = Utility::CreateFontFromSpec(kCaptionFont);
  count_ = {"0", font, kTextColor, 0, Rect{105, 29, 138, 49}, {}};
  left_ = {std::to_string(kMaxBytes), font, kTextColor, kCentred, Rect{108, 50, 141, 70}, {}};
  platform::EditControl::Style style;
  style.multiLine = true;
  edit_.CreateEdit(this, Rect{12, 75, 347, 202}, kSpeakerEdit, style);
  edit_.SetFont(controls::GetPointFont(110));
  edit_.SetLimitText(kMaxBytes);
  edit_.onTextChanged = [this] { TextChanged(); };
  ApplyColors();
  auto buttons = controls::CreateBtnGroup();
  buttons->Init(this, this, 0xFFFFFF, false);
  buttons->AddBtn(kSpeakerBtnClose, SkinFolder() + "../common/btn_cls.png", 338, 4, true, 0, false);
  buttons->AddBtn(kSpeakerBtnSend, SkinFolder() + "btn_send.png", 252, 250, true, 0, false);
  buttons_ = std::move(buttons);
  SetParts({buttons_.get()});
  return true;
}

void CSpeakerDlg::ReloadSkin(const std::string& skinFolder) {
  controls::CSkinWnd::ReloadSkin(skinFolder);
}

void CSpeakerDlg::OnReloadSkin() {
  ApplyColors();
  // buttons_ stays null until Init has made the group.
  if (buttons_) {
    buttons_->SetBtnImage(kSpeakerBtnClose, SkinFolder() + "../common/btn_cls.png");
    buttons_->SetBtnImage(kSpeakerBtnSend, SkinFolder() + "btn_send.png");
  }
}

void CSpeakerDlg::ShowWithCount(int32_t kind, int32_t roomId, int32_t count) {
  kind_ = kind;
  roomId_ = roomId;
  count_.text = std::to_string(count);
  if (owner_)
    CenterOn(owner_);
  Show(platform::ShowMode::kShow);
  // The whole window is repainted, because kind_ decides whether the channel picture is drawn and
  // the count is painted text too.
  InvalidateAll(false);
}

void CSpeakerDlg::SetCharsLeft(int left) {
  left_.text = std::to_string(left);
  if (IsCreated())
    Invalidate(left_.rect, false);
}

std::string CSpeakerDlg::MessageText() const {
  std::string text;
  for (char c : edit_.GetText()) {
    if (c == '\n')
      text += '\r';
    text += c;
  }
  // The edit counts each break as these two bytes, so what the player typed or pasted is
  // never cut here; only a text the program set longer would be (a break cut in half goes
  // with its other half).
  text = Utility::CutGbk(text, kMaxBytes);
  // With 124 bytes and then a break the text is 126 bytes; the cut to 125 leaves a lone '\r', and
  // dropping it gives 124.
  if (!text.empty() && text.back() == '\r')
    text.pop_back();
  return text;
}

void CSpeakerDlg::TextChanged() {
  // MessageText returns at most kMaxBytes, so the result stays within 0 to 125. "abc", a break and
  // "d" make 6 bytes and show 119.
  SetCharsLeft(int(kMaxBytes) - int(MessageText().size()));
}

void CSpeakerDlg::OnBtnClick(int id) {
  if (id == kSpeakerBtnClose) {
    Show(platform::ShowMode::kHide);
    return;
  }
  if (id != kSpeakerBtnSend)
    return;
  // The text is taken before the box is emptied; the send below works on this copy.
  const std::string text = MessageText();
  edit_.SetText("");
  SetCharsLeft(int(kMaxBytes));
  if (host_ && host_->HasBag() && !text.empty()) {
    // The horns are counted again here, since the number on show dates from ShowWithCount. Empty
    // text or a missing bag gets neither a send nor a notice.
    if (host_->PropCount(kSmallHornProp) >= 1)
      host_->RequestChatMsg(roomId_, kind_, text);
    else
      host_->ShowMsgBox(kNoticeKindShop, 0, 0, kButtonsBuyCancel, kNoHornText);
  }
  Show(platform::ShowMode::kHide);
}

void CSpeakerDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* channel = Skin(kChannelPicture)) {
    // Two images side by side; the horn's is the right half.
    const int half = channel->surface.Width() / 2;
    // Other kinds leave this area to the background. With a picture 40 wide, half is 20 and
    // columns 20 to 40 are drawn.
    if (kind_ == kHornChatKind)
      dc.DrawSurface(channel->surface, Rect{half, 0, half * 2, channel->surface.Height()},
                     platform::Point{4, 2});
  }
  for (const controls::EditPrompt* caption : {&count_, &left_})
    Utility::DrawTextInRect(dc, caption->font, caption->rect, caption->format, caption->text,
                            caption->color);
}

}  // namespace lobby
