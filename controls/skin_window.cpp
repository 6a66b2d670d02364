#include "controls/skin_window.h"

#include <algorithm>

#include "platform/gfx/region.h"
#include "platform/ui/input.h"

namespace controls {

CSkinWnd::CSkinWnd() = default;
CSkinWnd::~CSkinWnd() = default;

void CSkinWnd::SetSkinFolder(const std::string& folder) {
  skinFolder_ = folder;
  pictures_.clear();
}

const Utility::Picture* CSkinWnd::Skin(const std::string& name) const {
  auto it = pictures_.find(name);
  if (it == pictures_.end())
    it = pictures_.emplace(name, Utility::LoadSharedPicture(skinFolder_ + name)).first;
  return it->second.get();
}

void CSkinWnd::ForgetPictures() {
  pictures_.clear();
  for (IInputPart* part : parts_)
    part->ForgetPictures();
}

void CSkinWnd::ReloadSkin(const std::string& folder) {
  skinFolder_ = folder;
  for (auto& [name, picture] : pictures_)
    if (picture)
      picture = Utility::LoadSharedPicture(skinFolder_ + name);
  OnReloadSkin();
  // Pictures read for the new skin while hidden are not held until the window shows.
  if (forgetWhenHidden_ && !IsShown())
    ForgetPictures();
  if (IsCreated())
    InvalidateAll(false);
}

void CSkinWnd::SetBackground(const std::string& name, platform::BlitMode mode) {
  background_ = name;
  backgroundMode_ = mode;
}

const Utility::Picture* CSkinWnd::Background() const {
  return background_.empty() ? nullptr : Skin(background_);
}

platform::Size CSkinWnd::BackgroundSize() const {
  return background_.empty() ? platform::Size{} : SkinSize(background_);
}

void CSkinWnd::SizeToBackground(platform::Size extra) {
  const platform::Size size = BackgroundSize();
  if (size.width <= 0)
    return;
  sizedFromBackground_ = true;
  sizeBeforeBackground_ = GetSize();
  SetSize({size.width + extra.width, size.height + extra.height});
  sizeFromBackground_ = GetSize();
}

void CSkinWnd::KeepSizeUnlessBackgroundDecodes() {
  if (!sizedFromBackground_)
    return;
  sizedFromBackground_ = false;
  // The size may have come from the header alone: a picture that then does not decode takes
  // it back (unless the window has been sized otherwise since).
  if (GetSize() == sizeFromBackground_ && !Background())
    SetSize(sizeBeforeBackground_);
}

platform::Size CSkinWnd::SkinSize(const std::string& name) const {
  platform::Size size;
  if (!pictures_.count(name) && Utility::ReadImageSize(skinFolder_ + name, &size)) {
    // The picture cache refuses such a picture from the same header: it does not load.
    const bool loads = int64_t(size.width) * size.height <= Utility::kMaxSharedPicturePixels;
    return loads ? size : platform::Size{};
  }
  const Utility::Picture* picture = Skin(name);
  return picture ? picture->surface.GetSize() : platform::Size{};
}

void CSkinWnd::SetFillColor(platform::ColorRef color) {
  fill_ = true;
  fillColor_ = color;
}

bool CSkinWnd::PaintsOpaque() const {
  if (HasRegion())
    return false;
  if (fill_)
    return true;
  const Utility::Picture* background = Background();
  const platform::Size size = GetSize();
  return background && background->opaque && background->Width() >= size.width &&
         background->Height() >= size.height;
}

void CSkinWnd::SetParts(std::vector<IInputPart*> parts) {
  parts_.clear();
  for (IInputPart* part : parts)
    AddPart(part);
}

void CSkinWnd::AddPart(IInputPart* part) {
  if (part)
    parts_.push_back(part);
}

bool CSkinWnd::IsOverHotPart() const {
  return std::any_of(parts_.begin(), parts_.end(), [](const IInputPart* p) { return p->IsHot(); });
}

template <typename Pass>
void CSkinWnd::ForEachPart(Pass pass) {
  // A part's callback may change the list (a window that rebuilds its buttons): the pass
  // runs over the parts listed when it started that are still listed.
  const std::vector<IInputPart*> parts = parts_;
  for (IInputPart* part : parts)
    if (std::find(parts_.begin(), parts_.end(), part) != parts_.end())
      pass(*part);
}

void CSkinWnd::SetRoundCorners(int ellipseWidth, int ellipseHeight) {
  corners_ = {ellipseWidth, ellipseHeight};
  if (IsCreated())
    OnSize(GetSize());
}

void CSkinWnd::OnPaint(platform::DeviceContext& dc) {
  if (fill_)
    dc.FillRect(ClientRect(), fillColor_);
  if (const Utility::Picture* background = Background())
    dc.DrawSurface(background->surface, background->Bounds(), platform::Point{0, 0}, 255,
                   backgroundMode_);
  OnPaintContent(dc);
  ForEachPart([&](IInputPart& part) { part.Draw(dc); });
  OnPaintOverlay(dc);
}

void CSkinWnd::OnSize(platform::Size size) {
  if (corners_.width > 0 || corners_.height > 0)
    SetRegion(platform::Region::FromRoundRect({0, 0, size.width, size.height}, corners_.width,
                                              corners_.height));
}

void CSkinWnd::OnShow(bool shown) {
  if (!shown && forgetWhenHidden_)
    ForgetPictures();
  // Decoded as the window shows, before it is first presented at a size its picture does
  // not bear out.
  if (shown)
    KeepSizeUnlessBackgroundDecodes();
}

void CSkinWnd::OnMouseMove(const platform::MouseEvent& e) {
  if (!tracking_) {
    tracking_ = true;
    TrackMouseLeave();
  }
  ForEachPart([&](IInputPart& part) { part.OnMouseMove(e.point); });
  // The cursor is asked for before the move reaches the parts: choose it again now that
  // their hover is known.
  OnSetCursor(e.point);
}

void CSkinWnd::OnLButtonDown(const platform::MouseEvent& e) {
  bool taken = false;
  ForEachPart([&](IInputPart& part) { taken = part.OnLButtonDown(e.point) || taken; });
  if (!taken && caption_.Contains(e.point))
    StartDragMove();
}

void CSkinWnd::OnLButtonUp(const platform::MouseEvent& e) {
  ForEachPart([&](IInputPart& part) { part.OnLButtonUp(e.point); });
}

void CSkinWnd::OnMouseLeave() {
  tracking_ = false;
  ForEachPart([](IInputPart& part) { part.OnMouseLeave(); });
}

bool CSkinWnd::OnSetCursor(platform::Point) {
  platform::SetCursor(IsOverHotPart() ? platform::Cursor::Standard(platform::StandardCursor::kHand)
                                      : DefaultCursor());
  return true;
}

}  // namespace controls
