/*
 * Shows one picture with an OK button as a modal dialog. DoModal creates the window on first use
 * and blocks until OnBtnClick ends the loop with kBtnOk, which DoModal then returns.
 */
#include "lobby/wheel/big_wheel_detail.h"

#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

constexpr platform::Point kOkAt{180, 240};

}  // namespace

CBigWheelDetail::CBigWheelDetail(platform::Window* parent)
    : main_(parent ? parent->TopLevel() : nullptr) {
  SetBackground("detail.png");
  SetCaption(kWholeWindow);
}

CBigWheelDetail::~CBigWheelDetail() {
  // The window holds a plain pointer to the button group, so it lets go of it before Destroy and
  // before the member itself is freed.
  SetParts({});
  Destroy();
}

bool CBigWheelDetail::Create() {
  CreateParams params;
  params.owner = main_ && main_->IsCreated() ? main_ : nullptr;
  // A provisional size: the background's own size replaces it when the picture loads, and centring
  // comes after that.
  params.rect = {0, 0, 440, 300};
  params.className = "CBigWheelDetail";
  if (!Window::Create(params))
    return false;
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  CenterOn(params.owner);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnOk, SkinFolder() + "btn_ok.png", kOkAt.x, kOkAt.y, true,
                   controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  return true;
}

int CBigWheelDetail::DoModal() {
  if (!IsCreated() && !Create())
    return -1;
  return platform::MessageQueue::Current().RunModal(*this);
}

void CBigWheelDetail::OnBtnClick(int id) {
  if (id == kBtnOk)
    platform::MessageQueue::EndModal(*this, kBtnOk);
}

}  // namespace lobby
