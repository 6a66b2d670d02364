// The skinned-window base: what every skinned window of the programs does the same way, so
// that a window class holds only what is its own (the names of its pictures, its painting,
// its button callbacks).
//   - Skin pictures by name from one skin folder, read on first use and re-read together by
//     ReloadSkin; a file shown by other windows too is decoded once for all of them.
//   - Painting, in this order: the fill colour, the background picture at (0, 0), the
//     window's OnPaintContent, its input parts in the order they were listed, OnPaintOverlay.
//     The background erase is left out: the paint covers it.
//   - Mouse: moves, presses, releases and leaves go to every part in order. The first move
//     after the pointer entered arms leave tracking. The hand cursor shows while a part is
//     hot, the window's default cursor elsewhere. A press that no part takes and that lies in
//     the caption rectangle drags the window.
//   - Shape: a round rectangle fitted on every size change, when asked for.
//   - Keys: Enter and Escape that no control takes reach OnOk and OnCancel, which do nothing
//     here (also in a modal run): the window says what they mean.
// Nothing here assumes a modal run, a size or an owner, so it serves small boxes and the
// main window alike.
//
// User-interface thread only (the thread that created the window).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/input_part.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/window.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"

namespace controls {

class CSkinWnd : public platform::Window {
 public:
  // A caption that covers every point of the window.
  static constexpr platform::Rect kWholeWindow{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};
  // The caption of the top `rows` rows (y from 0 to rows - 1), whatever the width.
  static constexpr platform::Rect TopRows(int rows) { return {-(1 << 28), 0, 1 << 28, rows}; }

  CSkinWnd();
  ~CSkinWnd() override;

  // ---- skin pictures ----
  // The folder the pictures come from (GBK, ends with '/').
  const std::string& SkinFolder() const { return skinFolder_; }
  // Takes another folder and forgets the pictures read so far: each is read from the new
  // folder when next asked for.
  void SetSkinFolder(const std::string& folder);
  // The picture `name` of the skin folder (a relative path, GBK), read on first use; null
  // when it does not load. The pointer holds until the next SetSkinFolder, ReloadSkin or
  // ForgetPictures.
  const Utility::Picture* Skin(const std::string& name) const;
  // The size of the picture `name`, (0, 0) when it does not load: read from the file's header
  // when it holds and the picture is not held already, so asking decodes nothing. A header
  // beyond the picture cache's bound (kMaxSharedPicturePixels) gives (0, 0) at once.
  platform::Size SkinSize(const std::string& name) const;
  // Lets the pictures read so far go, its own and its parts' (a window hidden for long keeps
  // none): each is read again when next asked for, the background at the next paint.
  void ForgetPictures();
  // From now on the window forgets its pictures whenever it is hidden (for a window that
  // shows seldom, or gives its place to others for long stretches).
  void ForgetPicturesWhenHidden() { forgetWhenHidden_ = true; }
  // After a skin change: takes `folder`, re-reads every picture that loaded before (one that
  // did not stays absent), lets the window re-skin the rest (OnReloadSkin) and repaints.
  // The window keeps its size. A hidden window that forgets its pictures when hidden holds
  // none afterwards.
  void ReloadSkin(const std::string& folder);

  // ---- background ----
  // The skin picture painted first, at (0, 0) at its own size; none when `name` is empty.
  void SetBackground(const std::string& name, platform::BlitMode mode = platform::BlitMode::kBlend);
  // The background picture, or null (none set, or it does not load).
  const Utility::Picture* Background() const;
  // The background picture's size, (0, 0) for none. A window sized by its background learns
  // the size from the file's header, and the picture is decoded when the window is first
  // drawn: a window that is never shown never decodes it. A background larger than the
  // screen is drawn at its size all the same (the window shows what of it the screen holds).
  platform::Size BackgroundSize() const;
  // Sizes the window to its background plus `extra`; a window without one keeps its size.
  // When the size came from the file's header and the picture then does not decode (a file
  // damaged after its header), the window takes back the size it had, as it shows.
  void SizeToBackground(platform::Size extra = {});
  // A colour filled over the whole window before the background picture.
  void SetFillColor(platform::ColorRef color);
  // Whether the window's own painting hides every pixel of it: a fill colour, or a background
  // picture without a see-through pixel that reaches its size (decoded to learn it), on a
  // window not shaped by a region. What lies below such a window is never seen.
  bool PaintsOpaque() const;

  // ---- input parts ----
  // The parts, in order (null ones are left out). Parts are not owned: the window keeps
  // them, and a part must stay alive while it is listed.
  void SetParts(std::vector<IInputPart*> parts);
  void AddPart(IInputPart* part);
  const std::vector<IInputPart*>& Parts() const { return parts_; }
  // True when a part is hot (the hand cursor shows).
  bool IsOverHotPart() const;

  // ---- caption and shape ----
  // The rectangle (client coordinates) by which the player drags the window; empty (the
  // default): no drag. kWholeWindow and TopRows(n) are the common ones.
  void SetCaption(const platform::Rect& caption) { caption_ = caption; }
  const platform::Rect& Caption() const { return caption_; }
  // Clips the window to a rectangle with round corners of this ellipse whenever it is sized
  // (from its creation on); 0 x 0 keeps it rectangular.
  void SetRoundCorners(int ellipseWidth, int ellipseHeight);

 protected:
  // The window's own painting, above the background and below the parts.
  virtual void OnPaintContent(platform::DeviceContext& dc) {}
  // Painting above the parts (a text that must stay readable over them).
  virtual void OnPaintOverlay(platform::DeviceContext& dc) {}
  // ReloadSkin has re-read the pictures: give the parts and controls their new skin.
  virtual void OnReloadSkin() {}

  // The handlers that do the common work. A window that overrides one calls it first.
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnShow(bool shown) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnSetCursor(platform::Point client) override;
  void OnOk() override {}
  void OnCancel() override {}

 private:
  template <typename Pass>
  void ForEachPart(Pass pass);
  void KeepSizeUnlessBackgroundDecodes();

  std::string skinFolder_;
  mutable std::map<std::string, Utility::SharedPicture> pictures_;  // null: did not load
  std::string background_;
  platform::BlitMode backgroundMode_ = platform::BlitMode::kBlend;
  bool fill_ = false;
  platform::ColorRef fillColor_ = 0;
  std::vector<IInputPart*> parts_;
  platform::Rect caption_;
  platform::Size corners_;
  bool tracking_ = false;  // leave tracking armed since the pointer entered
  bool forgetWhenHidden_ = false;
  // SizeToBackground's: the size before and the size it gave, until the picture decodes.
  bool sizedFromBackground_ = false;
  platform::Size sizeBeforeBackground_;
  platform::Size sizeFromBackground_;
};

}  // namespace controls
