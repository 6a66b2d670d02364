/*
 * Runs a set of picture buttons drawn straight onto an owner window. Each button is a rectangle, a
 * state and a strip of four equal cells, and the state picks the cell. The owner passes in mouse
 * events and paints; the group changes states, invalidates the rectangles touched and reports a
 * click through the callback on release. Strips can stay undecoded until the first Draw. Init
 * supplies the owner: without it nothing is repainted and no click is reported.
 */
#include "controls/btn_group.h"

#include <cstdio>

#include "controls/control_fonts.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"
#include "utility/draw/draw.h"

namespace controls {

std::unique_ptr<IBtnGroup> CreateBtnGroup() {
  return std::make_unique<CBtnGoup>();
}

CBtnGoup::CBtnGoup() = default;

CBtnGoup::CBtnGoup(BtnGroupVariant variant) : variant_(variant) {}

CBtnGoup::~CBtnGoup() {
  buttons_.clear();
  flashing_.clear();
}

void CBtnGoup::Init(platform::Window* owner, IBtnGroupCallback* callback,
                    platform::ColorRef badgeTextColor, bool showZeroBadge) {
  owner_ = owner;
  callback_ = callback;
  badgeColor_ = badgeTextColor;
  showZeroBadge_ = showZeroBadge;
  badgeFont_ = GetFont(variant_ == BtnGroupVariant::kSaveManager ? "宋体,12,0" : "微软雅黑,16,0");
}

CBtnGoup::Button* CBtnGoup::Find(int id) {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : &it->second;
}

const CBtnGoup::Button* CBtnGoup::Find(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : &it->second;
}

void CBtnGoup::Invalidate(const platform::Rect& rect) {
  if (owner_ && owner_->IsCreated())
    owner_->Invalidate(rect, false);
}

// Reads just the size where it can, leaving the decoding to PictureOf. If the size cannot be read
// it decodes at once, and false then means there is no picture to make a button from.
bool CBtnGoup::TakePicture(const std::string& file, Button* b) {
  b->file = file;
  b->picture.reset();
  b->decoded = false;
  if (Utility::ReadImageSize(file, &b->size))
    return true;
  b->picture = Utility::LoadSharedPicture(file);
  b->decoded = true;
  b->size = b->picture ? b->picture->surface.GetSize() : platform::Size{};
  return b->picture != nullptr;
}

// The rectangle is not recomputed: swap a 400x30 strip for one of 480x40 and GetBtnSize says
// 120x40 while the button still covers 100x30.
void CBtnGoup::SetPicture(const std::string& file, Button* b) {
  // A button that shows already changes its picture at once (its place stays).
  b->file = file;
  b->picture = Utility::LoadSharedPicture(file);
  b->decoded = true;
  b->size = b->picture ? b->picture->surface.GetSize() : platform::Size{};
}

// decoded is set even when loading fails, so a bad file is not tried again at each paint.
const Utility::Picture* CBtnGoup::PictureOf(const Button& b) {
  if (!b.decoded) {
    b.picture = Utility::LoadSharedPicture(b.file);
    b.decoded = true;
  }
  return b.picture.get();
}

void CBtnGoup::ForgetPictures() {
  for (auto& [id, b] : buttons_) {
    // With no file name the picture could not be loaded again, so it is kept.
    if (b.file.empty())
      continue;
    b.picture.reset();
    b.decoded = false;
  }
}

void CBtnGoup::DropUndecodable() {
  // A strip whose header held but whose picture does not decode (damaged past its header)
  // would not have been added had it been decoded then: its button goes before it is drawn.
  for (auto it = buttons_.begin(); it != buttons_.end();) {
    Button& b = it->second;
    // Hidden buttons wait until they are shown. One already decoded stays even with no picture, as
    // after SetBtnImage with a bad file, so only a failed first decode removes a button.
    if (!b.visible || b.decoded || PictureOf(b)) {
      ++it;
      continue;
    }
    if (hoverId_ == it->first)
      hoverId_ = -1;
    it = buttons_.erase(it);
  }
}

void CBtnGoup::Add(int id, Button b, Utility::SharedPicture badgePicture, int x, int y, int badgeX,
                   int badgeY, bool visible, int state, int badge, bool flash) {
  // A quarter of the strip wide: a 400x30 strip at (10, 5) gives {10, 5, 110, 35}.
  b.rect = {x, y, x + b.size.width / 4, y + b.size.height};
  b.badgePicture = std::move(badgePicture);
  b.visible = visible;
  b.badgeX = badgeX;
  b.badgeY = badgeY;
  b.state = state;
  b.badge = badge;
  buttons_[id] = std::move(b);
  if (flash)
    flashing_[id] = true;
}

void CBtnGoup::AddBtn(int id, const std::string& picture, int x, int y, bool visible, int state,
                      bool flash) {
  Button b;
  if (!TakePicture(picture, &b))
    return;
  Add(id, std::move(b), nullptr, x, y, 0, 0, visible, state, 0, flash);
}

void CBtnGoup::AddBadgeBtn(int id, const std::string& picture, const std::string& badgePicture,
                           int x, int y, int badgeX, int badgeY, bool visible, int state, int badge,
                           bool flash) {
  Button b;
  if (!TakePicture(picture, &b))
    return;
  Add(id, std::move(b), Utility::LoadSharedPicture(badgePicture), x, y, badgeX, badgeY, visible,
      state, badge, flash);
}

void CBtnGoup::SetBtnImage(int id, const std::string& picture) {
  Button* b = Find(id);
  if (!b)
    return;
  SetPicture(picture, b);
  // The number is kept, but Draw needs a badge picture, so it no longer shows.
  b->badgePicture.reset();
  Invalidate(b->rect);
}

void CBtnGoup::SetBadgeBtnImage(int id, const std::string& picture,
                                const std::string& badgePicture) {
  Button* b = Find(id);
  if (!b)
    return;
  SetPicture(picture, b);
  b->badgePicture = Utility::LoadSharedPicture(badgePicture);
  if (!b->picture)
    b->badgePicture.reset();
  Invalidate(b->rect);
}

// Moves buttons between normal and hover; other states under the pointer stay, and flashing
// buttons are left to Flash. For the lobby variant a disabled button does not count as hit, and
// hoverId_ goes back to -1 when nothing counts. The save manager variant counts any visible button
// and does not touch hoverId_.
bool CBtnGoup::OnMouseMove(platform::Point point) {
  bool result = false;
  for (auto& [id, b] : buttons_) {
    if (!b.visible)
      continue;
    const bool flashing = IsFlashing(id);
    if (b.rect.Contains(point)) {
      if (variant_ == BtnGroupVariant::kSaveManager) {
        result = true;
      } else {
        hoverId_ = id;
        if (b.state != kBtnDisabled)
          result = true;
      }
      if (b.state == kBtnNormal && !flashing) {
        b.state = kBtnHover;
        Invalidate(b.rect);
      }
    } else if ((b.state == kBtnHover || b.state == kBtnPressed) && !flashing) {
      b.state = kBtnNormal;
      Invalidate(b.rect);
    }
  }
  if (!result && variant_ == BtnGroupVariant::kLobby)
    hoverId_ = -1;
  return result;
}

int CBtnGoup::HitHoverBtn(platform::Point point) {
  for (const auto& [id, b] : buttons_) {
    if (b.visible && b.state != kBtnDisabled && b.rect.Contains(point)) {
      hoverId_ = id;
      return id;
    }
  }
  return 0;
}

// True for any visible button hit, even one whose state does not let it be pressed. A hover or
// pressed button away from the pointer falls back to normal unless it flashes.
bool CBtnGoup::OnLButtonDown(platform::Point point) {
  bool result = false;
  for (auto& [id, b] : buttons_) {
    if (!b.visible)
      continue;
    if (b.rect.Contains(point)) {
      if (b.state == kBtnNormal || b.state == kBtnHover) {
        b.state = kBtnPressed;
        Invalidate(b.rect);
      }
      result = true;
    } else if ((b.state == kBtnHover || b.state == kBtnPressed) && !IsFlashing(id)) {
      b.state = kBtnNormal;
      Invalidate(b.rect);
    }
  }
  return result;
}

// Only a button still in the pressed state clicks; sliding off it resets that state in
// OnMouseMove, unless the button flashes.
void CBtnGoup::OnLButtonUp(platform::Point point) {
  int clicked = -1;
  bool haveClick = false;
  for (auto& [id, b] : buttons_) {
    if (!b.visible)
      continue;
    if (!b.rect.Contains(point)) {
      if ((b.state == kBtnHover || b.state == kBtnPressed) && !IsFlashing(id)) {
        b.state = kBtnNormal;
        Invalidate(b.rect);
      }
    } else if (b.state == kBtnPressed) {
      b.state = kBtnHover;
      if (owner_) {
        flashing_.erase(id);
        Invalidate(b.rect);
        // Where rectangles overlap, several buttons may be pressed, but just the first in map
        // order is reported.
        if (!haveClick) {
          haveClick = true;
          clicked = id;
        }
      }
    }
  }
  // The callback may change or destroy the group's owner: it comes last.
  if (haveClick && callback_)
    callback_->OnBtnClick(clicked);
}

// Each call is half a blink, normal to hover or back. Pressed and other states are left alone, and
// a mark whose button is gone is passed over.
void CBtnGoup::Flash() {
  for (const auto& [id, flag] : flashing_) {
    Button* b = Find(id);
    if (!b || !b->visible)
      continue;
    if (b->state == kBtnNormal)
      b->state = kBtnHover;
    else if (b->state == kBtnHover)
      b->state = kBtnNormal;
    else
      continue;
    Invalidate(b->rect);
  }
}

void CBtnGoup::Draw(platform::DeviceContext& dc) {
  // Erasing must not happen inside the loop below, which walks the same map.
  DropUndecodable();
  for (const auto& [id, b] : buttons_) {
    if (!b.visible)
      continue;
    if (const Utility::Picture* picture = PictureOf(b)) {
      // State 2 of a 400-pixel strip takes x from 200 to 300. The state must be 0 to 3 to stay
      // inside the strip.
      const int cell = picture->Width() / 4;
      platform::Rect source = platform::Rect::FromXYWH(cell * b.state, 0, cell, picture->Height());
      dc.DrawSurface(picture->surface, source, b.rect, 255);
    }
    if (b.badge > 0 || showZeroBadge_) {
      if (!b.badgePicture)
        continue;
      const platform::Rect badge =
          platform::Rect::FromXYWH(b.rect.left + b.badgeX, b.rect.top + b.badgeY,
                                   b.badgePicture->Width(), b.badgePicture->Height());
      dc.DrawSurface(b.badgePicture->surface, b.badgePicture->Bounds(), badge.TopLeft(), 255);
      char text[16];
      std::snprintf(text, sizeof text, "%d", b.badge);
      const bool small = variant_ == BtnGroupVariant::kSaveManager;
      const int boxHeight = small ? 12 : 16;
      const int shift = small ? 1 : 0;
      // Centres the text box on the badge: with a badge 20 high and a box of 12, the text starts 4
      // below the badge's top.
      const int top = badge.top + (badge.Height() - boxHeight) / 2;
      Utility::DrawTextInRect(dc, badgeFont_,
                              {badge.left + shift, top, badge.right + shift, top + boxHeight},
                              platform::kTextCenter, text, badgeColor_);
    }
  }
}

// Resets flashing buttons too, unlike OnMouseMove; the next Flash call turns the visible ones to
// hover again.
void CBtnGoup::OnMouseLeave() {
  for (auto& [id, b] : buttons_) {
    if (b.state == kBtnHover || b.state == kBtnPressed) {
      b.state = kBtnNormal;
      Invalidate(b.rect);
    }
  }
}

// Invalidates twice: the old place must be cleared and the new one drawn.
void CBtnGoup::MoveBtn(Button& b, int x, int y) {
  Invalidate(b.rect);
  b.rect = platform::Rect::FromXYWH(x, y, b.rect.Width(), b.rect.Height());
  Invalidate(b.rect);
}

void CBtnGoup::SetBtnShowPos(int id, bool visible, int x, int y) {
  if (Button* b = Find(id)) {
    b->visible = visible;
    MoveBtn(*b, x, y);
  }
}

void CBtnGoup::SetBtnPos(int id, int x, int y) {
  if (Button* b = Find(id))
    MoveBtn(*b, x, y);
}

void CBtnGoup::ShowBtn(int id, bool visible) {
  if (Button* b = Find(id)) {
    b->visible = visible;
    Invalidate(b->rect);
  }
}

void CBtnGoup::SetBtnState(int id, int state) {
  if (Button* b = Find(id)) {
    b->state = state;
    Invalidate(b->rect);
  }
}

void CBtnGoup::SetBtnBadge(int id, int number) {
  if (Button* b = Find(id)) {
    b->badge = number;
    Invalidate(b->rect);
  }
}

bool CBtnGoup::IsBtnVisible(int id) const {
  const Button* b = Find(id);
  return b && b->visible;
}

platform::Rect CBtnGoup::GetBtnRect(int id) const {
  const Button* b = Find(id);
  return b ? b->rect : platform::Rect{};
}

int CBtnGoup::GetBtnState(int id) const {
  const Button* b = Find(id);
  return b ? b->state : 0;
}

int CBtnGoup::GetBtnBadge(int id) const {
  const Button* b = Find(id);
  return b ? b->badge : 0;
}

platform::Size CBtnGoup::GetBtnSize(int id) const {
  const Button* b = Find(id);
  if (!b || b->size.width == 0)
    return {};
  return {b->size.width / 4, b->size.height};
}

// Switching off leaves the state the last Flash call set; a hover left over goes back to normal on
// the next mouse move elsewhere.
void CBtnGoup::SetBtnFlash(int id, bool on) {
  if (on)
    flashing_[id] = true;
  else
    flashing_.erase(id);
}

bool CBtnGoup::IsFlashShowing() const {
  // A mark can outlive its button; IsBtnVisible is false for an unknown id, so such a mark does
  // not count.
  for (const auto& [id, flag] : flashing_)
    if (IsBtnVisible(id))
      return true;
  return false;
}

}  // namespace controls
