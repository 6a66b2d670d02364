#include "lobby/popups/msgbox.h"

#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby {

namespace {

using platform::Point;

constexpr Point kPlaceA{20, 120};
constexpr Point kPlaceB{125, 120};
constexpr Point kPlaceC{230, 120};
constexpr Point kPlaceD{60, 120};
constexpr Point kPlaceE{200, 120};
constexpr Point kClosePlace{325, 4};
constexpr Point kFacePlace{25, 38};
constexpr platform::Rect kModelessTextRect{75, 58, 315, 118};
constexpr platform::Rect kModalTextRect{75, 58, 315, 98};
// The boxes draw no title bar: the name the desktop (task bar, window list) shows for them.
constexpr char kBoxTitle[] = "提示";
constexpr platform::ColorRef kWhiteText = 0xFFFFFF;
constexpr platform::ColorRef kYellowText = 0x00FFFF;
constexpr platform::ColorRef kOutline = 0x000000;
constexpr char kTextFace[] = "微软雅黑";
constexpr uint32_t kTextFormat = 17;  // centred, word break

platform::Font TextFontOfSize(int size) {
  return controls::GetFont(std::string(kTextFace) + "," + std::to_string(size) + ",0");
}

struct FlagButton {
  int32_t flag;
  int modelessId;
  int modalId;  // 0: the modal box does not know the flag
  const char* picture;
};
// In the order the layouts hand out their places.
constexpr FlagButton kFlagButtons[] = {
    {kMsgBtnOk, kMsgIdOk, kModalIdOk, "btn_ok.png"},
    {kMsgBtnRecharge, kMsgIdRecharge, kModalIdRecharge, "btn_recharge.png"},
    {kMsgBtnAllowance, kMsgIdAllowance, kModalIdAllowance, "btn_getlow.png"},
    {kMsgBtnBuy, kMsgIdBuy, 0, "btn_buy.png"},
    {kMsgBtnQuitLobby, kMsgIdQuitLobby, 0, "btn_quitlobby.png"},
    {kMsgBtnChangeAccount, kMsgIdChangeAccount, 0, "btn_chgact.png"},
    {kMsgBtnCancel, kMsgIdCancel, kModalIdCancel, "btn_cancel.png"},
};
constexpr char kClosePicture[] = "../common/btn_cls.png";
constexpr char kBackgroundPicture[] = "msgbox.png";
constexpr char kFacePicture[] = "face.png";

// The folder above "msgbox/": the skin root, "resource" for the blue skin.
bool IsBlueSkinFolder(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && (f.back() == '/' || f.back() == '\\'))
    f.pop_back();
  const size_t cut = f.find_last_of("/\\");
  if (cut == std::string::npos)
    return false;
  f.resize(cut);
  const size_t start = f.find_last_of("/\\");
  return f.substr(start == std::string::npos ? 0 : start + 1) == "resource";
}

}  // namespace

bool IsTransferKind(int32_t kind) {
  return kind == 21 || kind == 23;
}

std::vector<std::pair<int, Point>> MsgBoxLayout(int32_t flags, bool modal) {
  std::vector<int> ids;
  for (const FlagButton& b : kFlagButtons) {
    if (!(flags & b.flag))
      continue;
    if (modal && b.modalId == 0)
      continue;
    ids.push_back(modal ? b.modalId : b.modelessId);
  }
  std::vector<Point> places;
  switch (ids.size()) {
    case 1:
      places = {kPlaceB};
      break;
    case 2:
      places = {kPlaceD, kPlaceE};
      break;
    case 3:
      places = {kPlaceA, kPlaceB, kPlaceC};
      break;
    default:
      return {};
  }
  std::vector<std::pair<int, Point>> out;
  for (size_t i = 0; i < ids.size(); ++i)
    out.emplace_back(ids[i], places[i]);
  return out;
}

// ---- CMsgBoxFrame -----------------------------------------------------------------

CMsgBoxFrame::CMsgBoxFrame() {
  SetBackground(kBackgroundPicture);
  SetCaption(kWholeWindow);
}

CMsgBoxFrame::~CMsgBoxFrame() = default;

int CMsgBoxFrame::LoadPictures(const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  const Utility::Picture* face = Skin(kFacePicture);
  faceRect_ =
      face ? platform::Rect::FromXYWH(kFacePlace.x, kFacePlace.y, face->Width() / 3, face->Height())
           : platform::Rect{};
  return (Background() != nullptr) + (face != nullptr);
}

std::string CMsgBoxFrame::ButtonPicture(int flagOrClose) const {
  for (const FlagButton& b : kFlagButtons)
    if (b.flag == flagOrClose)
      return SkinFolder() + b.picture;
  return SkinFolder() + kClosePicture;
}

void CMsgBoxFrame::MakeGroup(int closeId, const std::vector<std::pair<int, Point>>& hidden) {
  group_ = controls::CreateBtnGroup();
  group_->Init(this, this, 0xFFFFFF, false);
  group_->AddBtn(closeId, ButtonPicture(0), kClosePlace.x, kClosePlace.y, true, 0, false);
  const bool modal = closeId == kModalIdClose;
  for (const auto& [id, place] : hidden) {
    int flag = 0;
    for (const FlagButton& b : kFlagButtons)
      if ((modal ? b.modalId : b.modelessId) == id)
        flag = b.flag;
    group_->AddBtn(id, ButtonPicture(flag), place.x, place.y, false, 0, false);
  }
  SetParts({group_.get()});
}

void CMsgBoxFrame::OnPaintContent(platform::DeviceContext& dc) {
  const Utility::Picture* face = Skin(kFacePicture);
  if (face && !faceRect_.IsEmpty()) {
    const int w = faceRect_.Width();
    dc.DrawSurface(face->surface, platform::Rect::FromXYWH(w * face_, 0, w, faceRect_.Height()),
                   faceRect_.TopLeft(), 255);
  }
}

int MsgBoxTextSize(platform::DeviceContext& dc, const std::string& text,
                   const platform::Rect& rect) {
  int size = kMsgBoxTextSize;
  for (; size > kMsgBoxSmallestTextSize; size -= 2) {
    platform::Rect needed = rect;
    dc.DrawText(text, TextFontOfSize(size), needed, kTextFormat | platform::kTextCalcRect, 0);
    if (needed.Height() <= rect.Height())
      break;
  }
  return size;
}

void CMsgBoxFrame::OnPaintOverlay(platform::DeviceContext& dc) {
  if (text_.empty())
    return;
  // A text of two lines or more stands in even lines: no word's last character alone.
  textSize_ = MsgBoxTextSize(dc, text_, textRect_);
  const platform::Font font = TextFontOfSize(textSize_);
  Utility::DrawOutlinedText(dc, font, kTextFormat, text_, textColor_, kOutline,
                            Utility::BalancedTextRect(dc, font, textRect_, kTextFormat, text_));
}

// ---- CMsgbox ----------------------------------------------------------------------

CMsgbox::~CMsgbox() {
  Destroy();
}

void CMsgbox::ChooseTextColor() {
  // The blue skin's boxes write in white; the red skin's, and a box without main window,
  // in yellow.
  textColor_ = owner_ && IsBlueSkinFolder(SkinFolder()) ? kWhiteText : kYellowText;
}

CMsgbox::CMsgbox(platform::Window* owner) : owner_(owner) {
  SetRoundCorners(5, 5);
}

bool CMsgbox::Create(const std::string& skinFolder) {
  if (!IsCreated()) {
    CreateParams params;
    params.rect = {0, 0, 360, 200};
    params.topMost = true;
    params.toolWindow = true;
    params.className = "CMsgbox";
    params.title = kBoxTitle;
    if (!Window::Create(params))
      return false;
  }
  SetSkinFolder(skinFolder);
  ChooseTextColor();
  textRect_ = kModelessTextRect;
  skinsBeforeBuild_ = {skinFolder};
  // A box built before takes the new folder's pictures now; a new one waits for its first
  // message.
  if (group_)
    Build();
  return true;
}

void CMsgbox::Build() {
  // Built as Create would have built it, from the folder it was given; the skins switched to
  // since then are applied in turn as they are to a built box: its size and face rectangle
  // stay, and a picture that was missing stays missing.
  std::vector<std::string> skins;
  skins.swap(skinsBeforeBuild_);
  if (skins.empty())
    skins.push_back(SkinFolder());
  loaded_ = LoadPictures(skins.front());
  if (const Utility::Picture* background = Background())
    SetSize({background->Width() + 1, background->Height() + 1});
  MakeGroup(kMsgIdClose, {{kMsgIdOk, kPlaceD},
                          {kMsgIdRecharge, kPlaceD},
                          {kMsgIdCancel, kPlaceE},
                          {kMsgIdAllowance, kPlaceE},
                          {kMsgIdBuy, kPlaceE},
                          {kMsgIdQuitLobby, kPlaceA},
                          {kMsgIdChangeAccount, kPlaceB}});
  for (int id = kMsgIdClose; id <= kMsgIdChangeAccount; ++id)
    loaded_ += group_->GetBtnSize(id).width > 0;
  for (size_t i = 1; i < skins.size(); ++i)
    ReloadSkin(skins[i]);
}

void CMsgbox::OnReloadSkin() {
  ChooseTextColor();
  if (!group_) {
    skinsBeforeBuild_.push_back(SkinFolder());
    return;
  }
  group_->SetBtnImage(kMsgIdClose, ButtonPicture(0));
  for (const FlagButton& b : kFlagButtons)
    group_->SetBtnImage(b.modelessId, ButtonPicture(b.flag));
}

void CMsgbox::ShowMsg(const MsgBoxContent& content) {
  // A transfer or gift still waiting for its answer is answered as cancelled before the new
  // message takes its place: a confirmation must not vanish unanswered.
  if (IsShown() && IsTransferKind(request_.kind) && owner_ && owner_->IsCreated()) {
    MsgBoxRequest replaced = request_;
    platform::SendMessage(owner_->Handle(), WM_LOBBY_MSGBOXRESULT, kMsgIdCancel,
                          platform::LParam(reinterpret_cast<intptr_t>(&replaced)));
  }
  request_ = content.request;
  face_ = content.face;
  if (!IsCreated())
    return;
  if (!group_)
    Build();
  for (const FlagButton& b : kFlagButtons)
    group_->ShowBtn(b.modelessId, false);
  const auto layout = MsgBoxLayout(content.buttons, false);
  if (layout.empty())
    return;
  for (const auto& [id, place] : layout)
    group_->SetBtnShowPos(id, true, place.x, place.y);
  if (!content.text.empty())
    text_ = content.text;
  if (owner_ && owner_->IsCreated() && owner_->GetSize().width == 1024)
    CenterOn(owner_);
  else
    CenterOnWorkArea();
  // The box takes the keyboard: Return and Escape answer it, never the window behind.
  Show(platform::ShowMode::kShow);
  InvalidateAll(false);
}

void CMsgbox::OnBtnClick(int id) {
  if (owner_ && owner_->IsCreated()) {
    // The request is copied: the main window may show another message in this very box
    // while it handles the answer.
    MsgBoxRequest answered = request_;
    request_ = MsgBoxRequest{};
    Show(platform::ShowMode::kHide);
    platform::SendMessage(owner_->Handle(), WM_LOBBY_MSGBOXRESULT, platform::WParam(id),
                          platform::LParam(reinterpret_cast<intptr_t>(&answered)));
    return;
  }
  Show(platform::ShowMode::kHide);
}

void CMsgbox::OnOk() {
  // Enter is the box's default answer, OK, whether or not OK is shown: a shortage box
  // (recharge and allowance) answered with Enter opens the bank's withdraw tab, as its
  // text suggests.
  if (IsShown())
    OnBtnClick(kMsgIdOk);
}

void CMsgbox::OnCancel() {
  if (IsShown())
    OnBtnClick(kMsgIdCancel);
}

void CMsgbox::OnClose() {
  if (IsShown())
    OnBtnClick(kMsgIdClose);
}

// ---- CModelMsgBoxDlg --------------------------------------------------------------

CModelMsgBoxDlg::~CModelMsgBoxDlg() {
  Destroy();
}

void CModelMsgBoxDlg::SetContent(const std::string& skinFolder, int face, int32_t buttons,
                                 const std::string& text) {
  face_ = face;
  buttons_ = buttons;
  text_ = text;
  textColor_ = kYellowText;
  textRect_ = kModalTextRect;
  LoadPictures(skinFolder);
}

int CModelMsgBoxDlg::DoModal() {
  if (!IsCreated()) {
    CreateParams params;
    params.owner = parent_ && parent_->IsCreated() ? parent_ : nullptr;
    params.rect = {0, 0, 360, 200};
    params.className = "CModelMsgBoxDlg";
    params.title = Title().empty() ? std::string(kBoxTitle) : Title();
    if (!Window::Create(params))
      return -1;
  }
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  CenterOn(parent_);
  MakeGroup(kModalIdClose, {{kModalIdOk, kPlaceD},
                            {kModalIdRecharge, kPlaceD},
                            {kModalIdCancel, kPlaceE},
                            {kModalIdAllowance, kPlaceE}});
  for (const auto& [id, place] : MsgBoxLayout(buttons_, true))
    group_->SetBtnShowPos(id, true, place.x, place.y);
  return platform::MessageQueue::Current().RunModal(*this);
}

void CModelMsgBoxDlg::OnBtnClick(int id) {
  platform::MessageQueue::EndModal(*this, id);
}

// Each key closes the box with a button the box shows: a caller never reads an answer it
// did not offer.
void CModelMsgBoxDlg::OnOk() {
  OnBtnClick(group_ && group_->IsBtnVisible(kModalIdOk) ? kModalIdOk : kModalIdClose);
}

void CModelMsgBoxDlg::OnCancel() {
  OnBtnClick(group_ && group_->IsBtnVisible(kModalIdCancel) ? kModalIdCancel : kModalIdClose);
}

}  // namespace lobby
