/*
 * Lays out a grid of face pictures in a pop-up and reports the clicked one to the owner window.
 * Init builds the cells, loads the faces and draws both into cached_, in that order, because each
 * step reads what the one before it left. Painting then only copies cached_ and frames the cell in
 * hovered_, which mouse moves update and a button release reads. Init also works before Create,
 * since the drawing uses the fixed size while there is no window.
 */
#include "lobby/room/face_dlg.h"

#include "controls/face_config.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/gif_animation.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/draw/picture.h"

namespace lobby {

using platform::Rect;

namespace {
constexpr int kAlpha = 200;
constexpr int kCorner = 5;

// The first frame of a GIF face, or any other picture the skins use, scaled down to fit
// its cell when it is bigger: what a cell shows is all the picker keeps.
platform::Surface LoadFacePicture(const std::string& path) {
  constexpr platform::Size kCellBox{CFaceDlg::kCell, CFaceDlg::kCell};
  // The shared face loader is tried first and the general image loader only when it gives nothing;
  // if both fail, the empty surface returned makes DrawCached leave the cell blank.
  if (auto gif = controls::LoadSharedFace(path, kCellBox, 1))
    return gif->frames[0].pixels;
  if (Utility::PicturePtr picture = Utility::LoadImageFile(path))
    return platform::FitWithin(picture->surface, kCellBox);
  return platform::Surface();
}
}  // namespace

CFaceDlg::CFaceDlg() {
  SetRoundCorners(kCorner, kCorner);
}

CFaceDlg::~CFaceDlg() {
  Destroy();
}

bool CFaceDlg::Create(platform::Window* owner) {
  owner_ = owner;
  CreateParams p;
  p.owner = owner;
  p.rect = Rect{0, 0, kWidth, kHeight};
  p.toolWindow = true;
  p.className = "CFaceDlg";
  if (!platform::Window::Create(p))
    return false;
  SetLayered(platform::LayeredMode::kConstantAlpha, kAlpha);
  return true;
}

void CFaceDlg::BuildCells() {
  // One cell's worth of each dimension is kept as margin: 270 / 30 - 1 gives 8 columns and 180 /
  // 30 - 1 gives 5 rows, so the grid starts at (270 - 240) / 2 = 15 from the left and (180 - 150)
  // / 2 = 15 from the top.
  columns_ = kWidth / kCell - 1;
  rows_ = kHeight / kCell - 1;
  const int left = (kWidth - columns_ * kCell) / 2, top = (kHeight - rows_ * kCell) / 2;
  cells_.clear();
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      cells_.push_back(Rect::FromXYWH(left + c * kCell, top + r * kCell, kCell, kCell));
}

// Needs cells_ already built, as its size decides which pictures are read. Faces are keyed by
// index, so a repeated index keeps the later line.
void CFaceDlg::LoadFaces() {
  faces_.clear();
  const std::string folder = SkinFolder() + "gif/";
  // A face past the last cell is counted but never drawn: its picture is not read.
  for (const controls::FaceLine& line : controls::ReadFaceLines(folder + "config.ini", "config"))
    faces_[line.index] =
        FaceItem{line.index, line.code,
                 line.index < int(cells_.size()) ? LoadFacePicture(folder + line.file)
                                                 : platform::Surface()};
}

void CFaceDlg::DrawCached() {
  const platform::Size size = IsCreated() ? GetSize() : platform::Size{kWidth, kHeight};
  cached_.Resize(size.width, size.height);
  platform::DeviceContext dc(cached_);
  Utility::DrawFilledRoundRect(colors_.frame, dc, colors_.fill, 0, 0, size.width - 1,
                               size.height - 1);
  for (const Rect& cell : cells_)
    dc.FrameRect(cell, colors_.cellFrame);
  for (const auto& [index, face] : faces_) {
    if (index >= int(cells_.size()) || face.picture.IsEmpty())
      continue;
    const Rect& cell = cells_[size_t(index)];
    // Centres the picture in its cell: one 20 wide in the first cell, 15 to 45, lands at 15 + (45
    // - 20 - 15) / 2 = 20.
    const int x = cell.left + (cell.right - face.picture.Width() - cell.left) / 2;
    const int y = cell.top + (cell.bottom - face.picture.Height() - cell.top) / 2;
    dc.DrawSurface(face.picture, face.picture.Bounds(), platform::Point{x, y});
  }
}

void CFaceDlg::Init(const std::string& skinFolder, const FaceColors& colors) {
  SetSkinFolder(skinFolder);
  colors_ = colors;
  if (IsCreated())
    Move(Rect{0, 0, kWidth, kHeight});
  BuildCells();
  LoadFaces();
  DrawCached();
}

void CFaceDlg::ReloadSkin(const std::string& skinFolder, const FaceColors& colors) {
  colors_ = colors;
  controls::CSkinWnd::ReloadSkin(skinFolder);
  DrawCached();
  if (IsCreated())
    InvalidateAll(false);
}

int CFaceDlg::HitTest(platform::Point client) const {
  // Cells beyond the number of faces don't react, so with 12 faces only cells 0 to 11 can be hit.
  const size_t n = std::min(cells_.size(), faces_.size());
  for (size_t i = 0; i < n; ++i)
    if (cells_[i].Contains(client))
      return int(i);
  return -1;
}

void CFaceDlg::OnPaintContent(platform::DeviceContext& dc) {
  dc.DrawSurface(cached_, cached_.Bounds(), platform::Point{0, 0}, 255, platform::BlitMode::kCopy);
  if (hovered_ >= 0 && hovered_ < int(cells_.size()))
    dc.FrameRect(cells_[size_t(hovered_)], colors_.hover);
}

void CFaceDlg::OnMouseMove(const platform::MouseEvent& e) {
  controls::CSkinWnd::OnMouseMove(e);
  const int hit = HitTest(e.point);
  if (hit != hovered_) {
    hovered_ = hit;
    InvalidateAll(false);
  }
}

void CFaceDlg::OnLButtonUp(const platform::MouseEvent& e) {
  controls::CSkinWnd::OnLButtonUp(e);
  // Sent rather than posted, so the owner has handled the choice before the picker hides.
  if (hovered_ >= 0 && hovered_ < int(faces_.size()) && owner_)
    platform::SendMessage(owner_->Handle(), WM_FACE_SELECT, platform::WParam(hovered_), 0);
  Show(platform::ShowMode::kHide);
}

void CFaceDlg::OnKillFocus(platform::WindowHandle) {
  Show(platform::ShowMode::kHide);
}

void CFaceDlg::OnActivate(bool active) {
  if (!active)
    Show(platform::ShowMode::kHide);
}

void CFaceDlg::OnCancel() {
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby
