// The five widget kinds the updater's windows are built of: a nine-cell background frame
// (which also gives the window its shape), a button of four state sprites with click
// listeners, a text label, a picture and a progress bar of three frame pieces and a bar.
//
// User-interface thread only.
#pragma once

#include <string>

#include "platform/gfx/font.h"
#include "platform/gfx/region.h"
#include "updater/mem_paint_dc.h"
#include "updater/skin_widget.h"

class SkinFrame : public SkinWidget {
 public:
  void SetImage(const std::string& spriteName, const NineGridMargins& margins);
  const SkinSprite* Sprite() const { return sprite_; }
  // The window shape for a client of `size`: the frame less the transparent pixels of its
  // corners. False (region untouched) without a sprite.
  bool BuildRegion(platform::Size size, platform::Region* region) const;

  void ReloadSkin() override;
  void Paint(CMemPaintDC& dc) override;

 private:
  const SkinSprite* sprite_ = nullptr;
  NineGridMargins margins_;
  std::string spriteName_;
};

class SkinButton : public SkinWidget {
 public:
  enum State { kNormal = 0, kHot = 1, kPushed = 2, kDisabled = 3 };
  static constexpr int kDefaultWidth = 16;
  static constexpr int kDefaultHeight = 14;

  SkinButton();

  void SetImage(const std::string& baseName);
  void LoadImages();
  void SetCaption(const std::string& gbkCaption) { caption_ = gbkCaption; }
  platform::Size GetPreferredSize() const;
  const SkinSprite* GetStateSprite() const;
  State GetState() const { return state_; }

  void Enable(bool enable);
  bool IsEnabled() const { return state_ != kDisabled; }
  bool IsHot() const { return state_ == kHot; }
  void SetHot(bool hot);
  void SetNormal();
  bool CanFocus() const;
  bool AcceptsButton(const SkinEvent& e) const { return (e.flags & acceptMask_) != 0; }

  // `member` of `target` runs on each click, after the listeners added before it.
  template <typename T>
  void AddClickListener(T* target, void (T::*member)()) {
    clicks_.Add(target, [target, member] { (target->*member)(); });
  }
  void RemoveClickListeners(ConnectionTracker* target) { clicks_.Remove(target); }
  size_t ClickListenerCount() { return clicks_.Count(); }

  bool OnButtonDown(const SkinEvent& e) override;
  bool OnDrag(const SkinEvent& e) override;
  void OnButtonUp(const SkinEvent& e, bool lost) override;
  void OnMouseMove(const SkinEvent& e) override;
  void OnMouseEnter(const SkinEvent& e) override;
  void OnMouseLeave(const SkinEvent& e) override;
  void ReloadSkin() override;
  void UpdateLayout() override;
  void Paint(CMemPaintDC& dc) override;

 private:
  bool Inside(const SkinEvent& e) const;
  void SetState(State state);

  State state_ = kNormal;
  uint32_t acceptMask_ = SkinEvent::kLeft;
  ClickListenerList clicks_;
  const SkinSprite* sprites_[4] = {};
  std::string baseName_;
  std::string caption_;
  platform::Font font_;
  platform::ColorRef captionColour_ = 0;
};

class SkinLabel : public SkinWidget {
 public:
  SkinLabel();
  void SetText(const std::string& gbkText);
  const std::string& Text() const { return text_; }
  void SetTextColour(platform::ColorRef colour);
  platform::ColorRef TextColour() const { return colour_; }
  void SetFormat(uint32_t format) { format_ = format; }
  uint32_t Format() const { return format_; }
  void SetFont(int height, int weight, const std::string& gbkFace);
  const platform::Font& GetFont() const { return font_; }

  void Paint(CMemPaintDC& dc) override;

 private:
  std::string text_;
  platform::ColorRef colour_ = 0;
  platform::Font font_;
  uint32_t format_ = 0x8824;
};

// A picture named by the attribute "Picture"; it takes its picture's size.
class SkinImage : public SkinWidget {
 public:
  platform::Size PictureSize() const;
  void UpdateLayout() override;
  void Paint(CMemPaintDC& dc) override;
};

// Pieces named by "LeftImg", "MidImg", "RightImg" and "BarImg".
class SkinProgress : public SkinWidget {
 public:
  void SetRange(int minimum, int maximum);
  void SetPos(int position);
  int Pos() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  // The bar's rectangle in the widget; empty when nothing is filled.
  platform::Rect BarRect() const;

  void Paint(CMemPaintDC& dc) override;

 private:
  int position_ = 0, minimum_ = 0, maximum_ = 0;
};
