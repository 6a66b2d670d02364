#include "lobby/account/login_dlg.h"

#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/picture.h"

namespace lobby {

using platform::Point;
using platform::Rect;

namespace {

// The advertisement page's place until web views exist: a white area.
class AdvertPlaceholder : public platform::Window {
 protected:
  void OnPaint(platform::DeviceContext& dc) override {
    dc.FillRect(ClientRect(), platform::MakeRgb(255, 255, 255));
  }
};

}  // namespace

CLoginDlg::CLoginDlg(platform::Window* owner) : owner_(owner) {}

CLoginDlg::~CLoginDlg() {
  advert_.reset();
  Destroy();
}

void CLoginDlg::LoadPicture(const char* file, Point at, int columns, int rows) {
  Picture p;
  p.picture = Utility::LoadImageFile(skinFolder_ + file);
  p.at = at;
  p.columns = columns;
  p.rows = rows;
  if (p.picture)
    pictures_.push_back(std::move(p));
}

bool CLoginDlg::Init(const std::string& skinFolder) {
  skinFolder_ = skinFolder;
  CreateParams params;
  params.owner = owner_;
  params.className = "CLoginDlg";
  if (!IsCreated() && !Create(params))
    return false;

  background_ = Utility::LoadImageFile(skinFolder_ + "bkg.png");
  if (background_)
    SetSize(background_->surface.GetSize());
  CenterOnOwner();

  advert_ = std::make_unique<AdvertPlaceholder>();
  CreateParams advert;
  advert.parent = this;
  advert.rect = Rect{6, 61, 443, 282};
  advert.id = 1001;
  advert_->Create(advert);

  // What the panel shows of its controls until they exist: the edit backgrounds, the
  // remember box and the normal state of each button, at their places.
  LoadPicture("editbkg.png", {156, 319}, 1, 3);
  LoadPicture("editbkg_a.png", {153, 360}, 1, 3);
  LoadPicture("check.png", {166, 406}, 4, 2);
  LoadPicture("btn_close.png", {560, 5}, 4, 1);
  LoadPicture("btn_login.png", {416, 322}, 4, 1);
  LoadPicture("btn_regist.png", {316, 404}, 4, 1);
  LoadPicture("btn_find.png", {250, 401}, 4, 1);
  LoadPicture("btn_main.png", {35, 21}, 4, 1);
  LoadPicture("btn_recharge.png", {115, 21}, 4, 1);
  LoadPicture("btn_repair.png", {465, 21}, 4, 1);
  LoadPicture("btn_news.png", {385, 21}, 4, 1);
  return true;
}

void CLoginDlg::ShowAdvert() {
  if (advert_ && advert_->IsCreated())
    advert_->Show(platform::ShowMode::kShowNoActivate);
}

Rect CLoginDlg::CloseButtonRect() const {
  for (const Picture& p : pictures_) {
    if (p.at == Point{560, 5}) {
      return Rect::FromXYWH(560, 5, p.picture->Width() / p.columns, p.picture->Height() / p.rows);
    }
  }
  return Rect{};
}

void CLoginDlg::OnPaint(platform::DeviceContext& dc) {
  if (background_) {
    dc.DrawSurface(background_->surface, background_->Bounds(), Point{0, 0}, 255,
                   platform::BlitMode::kCopy);
  } else {
    dc.FillRect(ClientRect(), platform::MakeRgb(236, 242, 250));
  }
  for (const Picture& p : pictures_) {
    Rect cell = Utility::CellRect(p.picture->surface.GetSize(), p.columns, p.rows, 0, 0);
    dc.DrawSurface(p.picture->surface, cell, p.at);
  }
}

void CLoginDlg::OnLButtonDown(const platform::MouseEvent& e) {
  closePressed_ = CloseButtonRect().Contains(e.point);
}

void CLoginDlg::OnLButtonUp(const platform::MouseEvent& e) {
  bool click = closePressed_ && CloseButtonRect().Contains(e.point);
  closePressed_ = false;
  if (click)
    OnCancel();
}

void CLoginDlg::OnCancel() {
  // Closing the panel asks the main window to quit the program.
  if (owner_ && owner_->IsCreated()) {
    platform::PostMessage(owner_->Handle(), WM_LOBBY_LOGINCMD, 1001, 0);
  }
}

}  // namespace lobby
