// The emoticon picker: a borderless, semi-transparent pop-up with a grid of 8 x 5 faces
// from the skin's "gif/" folder. A click on a face sends its index to the owner in
// WM_FACE_SELECT and closes the picker; a click elsewhere, Escape or losing the focus only
// closes it. The background, the grid and the faces are drawn once into a cached picture
// per Init or ReloadSkin.
//
// User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "platform/gfx/surface.h"

namespace lobby {

// To the owner: wParam = face index (0-39), lParam = 0.
inline constexpr uint32_t WM_FACE_SELECT = 11030;

struct FaceColors {
  platform::ColorRef fill, frame, cellFrame, hover;
};
inline constexpr FaceColors kFaceColorsBlue{0x44321B, 0xA15700, 0xA15700, 0x00FFFF};
inline constexpr FaceColors kFaceColorsRed{0x004960, 0x079487, 0x079487, 0x00FFFF};

class CFaceDlg : public controls::CSkinWnd {
 public:
  static constexpr int kWidth = 270, kHeight = 180, kCell = 30;

  struct FaceItem {
    int index = 0;
    std::string text;           // the first field of the face's line (not used here)
    platform::Surface picture;  // empty when it did not load
  };

  CFaceDlg();
  ~CFaceDlg() override;

  // Creates the hidden picker owned by `owner`, which receives WM_FACE_SELECT.
  bool Create(platform::Window* owner);
  // The skin folder ends in a separator; the faces come from its "gif/config.ini".
  void Init(const std::string& skinFolder, const FaceColors& colors);
  void ReloadSkin(const std::string& skinFolder, const FaceColors& colors);

  // The reacting cell under a client point, -1 for none.
  int HitTest(platform::Point client) const;
  int Hovered() const { return hovered_; }
  const std::vector<platform::Rect>& Cells() const { return cells_; }
  const std::map<int, FaceItem>& Faces() const { return faces_; }
  const platform::Surface& Cached() const { return cached_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnKillFocus(platform::WindowHandle next) override;
  void OnActivate(bool active) override;
  void OnOk() override {}
  void OnCancel() override;

 private:
  void BuildCells();
  void LoadFaces();
  void DrawCached();

  platform::Window* owner_ = nullptr;
  FaceColors colors_{};
  int columns_ = 0, rows_ = 0;
  std::vector<platform::Rect> cells_;
  std::map<int, FaceItem> faces_;
  int hovered_ = -1;
  platform::Surface cached_;
};

}  // namespace lobby
