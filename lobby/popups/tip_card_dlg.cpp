/*
 * Draws a card of text and image items, tracks the one under the mouse and follows its link when
 * pressed. Both item maps draw their ids from one counter, so hovered_ alone identifies an item of
 * either kind. OnMouseMove sets hovered_, and a press acts only on the item it names. Leaving the
 * card starts a timer that hides it, and moving over the card again stops that timer.
 */
#include "lobby/popups/tip_card_dlg.h"

#include <cstdlib>

#include "lobby/core/open_link.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby {

bool CTipDlg::CreateCard(platform::Window* parent) {
  parent_ = parent;
  CreateParams params;
  params.owner = parent && parent->IsCreated() ? parent->TopLevel() : nullptr;
  params.rect = {0, 0, 100, 100};
  params.noActivate = true;
  params.toolWindow = true;
  params.className = "CTipDlg";
  if (!Create(params))
    return false;
  SetLayered(platform::LayeredMode::kConstantAlpha, kOpacity);
  return true;
}

void CTipDlg::LoadCursor() {
  // The standard arrow is the fallback, so a cursor file that does not load still leaves the card
  // with a cursor.
  platform::Cursor cursor = platform::Cursor::Standard(platform::StandardCursor::kArrow);
  if (wantCursor_) {
    platform::Cursor loaded = platform::Cursor::FromFile(cursorFolder_ + "common/arrow.cur");
    if (!loaded.IsNull())
      cursor = loaded;
  }
  SetDefaultCursor(cursor);
}

void CTipDlg::Init(platform::ColorRef frame, const platform::Font& linkFont,
                   platform::ColorRef fill, const platform::Font& hoverLinkFont, bool loadCursor,
                   const std::string& cursorFolder) {
  frame_ = frame;
  fill_ = fill;
  linkFont_ = linkFont;
  hoverLinkFont_ = hoverLinkFont;
  wantCursor_ = loadCursor;
  cursorFolder_ = cursorFolder;
  LoadCursor();
}

void CTipDlg::ReloadSkin(platform::ColorRef frame, platform::ColorRef fill) {
  frame_ = frame;
  fill_ = fill;
  // The file is read again from the folder given to Init, as this call brings only colours.
  if (HasCursor())
    LoadCursor();
  if (IsCreated())
    InvalidateAll(false);
}

void CTipDlg::ClearItems() {
  texts_.clear();
  images_.clear();
  nextId_ = 0;
  // Ids restart at 0, so a kept hovered_ would point at an unrelated new item.
  hovered_ = -1;
}

// Adds to the items already there; ClearItems starts afresh. Two texts take ids 0 and 1, and an
// image added next takes 2.
void CTipDlg::SetTextItems(const std::vector<controls::EditPrompt>& items) {
  for (const auto& item : items)
    texts_[nextId_++] = item;
}

void CTipDlg::SetImageItems(const std::vector<TipImageItem>& items) {
  for (const auto& item : items)
    images_[nextId_++] = item;
}

void CTipDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Size s = GetSize();
  Utility::DrawFilledRoundRect(frame_, dc, fill_, 0, 0, s.width - 1, s.height - 1);
  // Images come first, so texts lie above them. Each picture is inset by one pixel to leave room
  // for its frame, which is drawn even when there is no picture.
  for (const auto& [id, item] : images_) {
    const platform::Rect& r = item.rect;
    if (item.picture)
      dc.DrawSurface(item.picture->surface, item.picture->Bounds(),
                     {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 255);
    Utility::DrawRoundFrame(frame_, dc, r.left, r.top, r.right, r.bottom);
  }
  for (const auto& [id, item] : texts_)
    Utility::DrawTextInRect(dc, item.font, item.rect, item.format, item.text, item.color);
}

// Has to run before hovered_ takes a new value, because it uses the old id to repaint that item
// and, for a text with a link, to restore the normal font.
void CTipDlg::EndHover() {
  if (hovered_ < 0)
    return;
  auto text = texts_.find(hovered_);
  if (text != texts_.end()) {
    Invalidate(text->second.rect, false);
    if (!text->second.text2.empty())
      text->second.font = linkFont_;
  } else {
    auto image = images_.find(hovered_);
    if (image != images_.end())
      Invalidate(image->second.rect, false);
  }
  hovered_ = -1;
}

void CTipDlg::OnMouseMove(const platform::MouseEvent& e) {
  // The base arms the leave notice, so that leaving straight from an item still hides the
  // card.
  CSkinWnd::OnMouseMove(e);
  // Coming back before the delay ends keeps the card open.
  KillTimer(kHideTimer);
  // Texts are tested before images, so a text lying over an image gets the hover; OnLButtonDown
  // uses the same order.
  for (auto& [id, item] : texts_) {
    if (!item.rect.Contains(e.point))
      continue;
    // Moving within the same item changes nothing, so it causes no repaint.
    if (id == hovered_)
      return;
    EndHover();
    if (!item.text2.empty())
      item.font = hoverLinkFont_;
    hovered_ = id;
    Invalidate(item.rect, false);
    return;
  }
  for (auto& [id, item] : images_) {
    if (!item.rect.Contains(e.point))
      continue;
    if (id == hovered_)
      return;
    EndHover();
    hovered_ = id;
    Invalidate(item.rect, false);
    return;
  }
  EndHover();
}

// An item without a link leaves the card open. Otherwise the link goes to the parent as a number
// or to OpenLink as text, and then the card hides.
void CTipDlg::FollowLink(const std::string& link) {
  if (link.empty())
    return;
  if (kind == kKindNumberLink) {
    if (parent_ && parent_->IsCreated())
      platform::SendMessage(parent_->Handle(), WM_TIPDLG_LINK, 8,
                            platform::LParam(std::atoi(link.c_str())));
  } else {
    OpenLink(link);
  }
  EndHover();
  // Capture is given up before hiding, so that a hidden card does not go on receiving the mouse.
  if (HasCapture())
    ReleaseCapture();
  Show(platform::ShowMode::kHide);
}

void CTipDlg::OnLButtonDown(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonDown(e);
  for (const auto& [id, item] : texts_) {
    if (!item.rect.Contains(e.point))
      continue;
    // The press counts only if an earlier move made this item the hovered one. OnLButtonUp clears
    // the hover, so another press needs a move first.
    if (id == hovered_)
      FollowLink(item.text2);
    return;
  }
  for (const auto& [id, item] : images_) {
    if (!item.rect.Contains(e.point))
      continue;
    if (id == hovered_) {
      Invalidate(item.rect, false);
      FollowLink(item.link);
    }
    return;
  }
  EndHover();
}

void CTipDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  EndHover();
}

void CTipDlg::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  SetTimer(kHideTimer, kHideDelayMs);
}

void CTipDlg::OnTimer(uint32_t id) {
  if (id != kHideTimer)
    return;
  // Stopping the timer makes the hide happen once per leave.
  KillTimer(kHideTimer);
  EndHover();
  Show(platform::ShowMode::kHide);
}

void CTipDlg::OnKillFocus(platform::WindowHandle) {
  Show(platform::ShowMode::kHide);
}

void CTipDlg::OnActivate(bool active) {
  if (!active && IsShown())
    Show(platform::ShowMode::kHide);
}

}  // namespace lobby
