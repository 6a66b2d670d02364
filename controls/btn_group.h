// A windowless group of picture buttons living inside an owner window. The owner forwards
// its mouse messages and its paint context (it is an IInputPart: a skinned window does this
// by itself); clicks come back through IBtnGroupCallback.
// Each button's picture is a strip of four cells: normal, hover, pressed, disabled.
//
// User-interface thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "controls/input_part.h"
#include "platform/geometry.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

namespace controls {

enum BtnState { kBtnNormal = 0, kBtnHover = 1, kBtnPressed = 2, kBtnDisabled = 3 };

class IBtnGroupCallback {
 public:
  virtual ~IBtnGroupCallback() = default;
  virtual void OnBtnClick(int id) = 0;
};

class IBtnGroup : public IInputPart {
 public:
  virtual void Init(platform::Window* owner, IBtnGroupCallback* callback,
                    platform::ColorRef badgeTextColor, bool showZeroBadge) = 0;
  // Nothing is added when the picture does not load (no file, or none of a known kind). A
  // button's picture is decoded when the button is first drawn; its size comes from the
  // file's header until then, and a button whose picture then does not decode is taken out
  // before anything is drawn. Paths are GBK.
  virtual void AddBtn(int id, const std::string& picture, int x, int y, bool visible, int state,
                      bool flash) = 0;
  virtual void SetBtnImage(int id, const std::string& picture) = 0;
  virtual void AddBadgeBtn(int id, const std::string& picture, const std::string& badgePicture,
                           int x, int y, int badgeX, int badgeY, bool visible, int state, int badge,
                           bool flash) = 0;
  virtual void SetBadgeBtnImage(int id, const std::string& picture,
                                const std::string& badgePicture) = 0;
  // (The mouse passes and Draw are IInputPart's, points in the owner's client coordinates.)
  // One blink step of the flashing buttons (the owner's timer calls it).
  virtual void Flash() = 0;
  virtual void SetBtnShowPos(int id, bool visible, int x, int y) = 0;
  virtual void SetBtnPos(int id, int x, int y) = 0;
  virtual void ShowBtn(int id, bool visible) = 0;
  virtual void SetBtnState(int id, int state) = 0;
  virtual void SetBtnBadge(int id, int number) = 0;
  virtual bool IsBtnVisible(int id) const = 0;
  virtual platform::Rect GetBtnRect(int id) const = 0;
  virtual int GetBtnState(int id) const = 0;
  virtual int GetBtnBadge(int id) const = 0;
  virtual platform::Size GetBtnSize(int id) const = 0;
  virtual int GetHoverBtn() const = 0;
  virtual void SetBtnFlash(int id, bool on) = 0;
  // True while a flashing button is visible, so that a blink step can show.
  virtual bool IsFlashShowing() const = 0;
  // Lets the buttons' pictures go (an owner hidden for long): each is decoded again when its
  // button is next drawn; the buttons keep their places and sizes.
  void ForgetPictures() override = 0;
  // Hot while a button is the hover button.
  bool IsHot() const override { return GetHoverBtn() != -1; }
};

// A new group (the caller owns it).
std::unique_ptr<IBtnGroup> CreateBtnGroup();

// The save manager's build of the group differs in a few points (see CBtnGoup).
enum class BtnGroupVariant { kLobby, kSaveManager };

class CBtnGoup : public IBtnGroup {
 public:
  CBtnGoup();
  // kSaveManager: badge font "宋体,12,0" in a box 12 pixels high one pixel to the right;
  // OnMouseMove reports any visible button under the point (disabled ones too) and keeps no
  // hover id; HitHoverBtn is the hover query.
  explicit CBtnGoup(BtnGroupVariant variant);
  ~CBtnGoup() override;

  void Init(platform::Window* owner, IBtnGroupCallback* callback, platform::ColorRef badgeTextColor,
            bool showZeroBadge) override;
  void AddBtn(int id, const std::string& picture, int x, int y, bool visible, int state,
              bool flash) override;
  void SetBtnImage(int id, const std::string& picture) override;
  void AddBadgeBtn(int id, const std::string& picture, const std::string& badgePicture, int x,
                   int y, int badgeX, int badgeY, bool visible, int state, int badge,
                   bool flash) override;
  void SetBadgeBtnImage(int id, const std::string& picture,
                        const std::string& badgePicture) override;
  bool OnMouseMove(platform::Point point) override;
  bool OnLButtonDown(platform::Point point) override;
  void OnLButtonUp(platform::Point point) override;
  void Flash() override;
  void Draw(platform::DeviceContext& dc) override;
  void OnMouseLeave() override;
  void SetBtnShowPos(int id, bool visible, int x, int y) override;
  void SetBtnPos(int id, int x, int y) override;
  void ShowBtn(int id, bool visible) override;
  void SetBtnState(int id, int state) override;
  void SetBtnBadge(int id, int number) override;
  bool IsBtnVisible(int id) const override;
  platform::Rect GetBtnRect(int id) const override;
  int GetBtnState(int id) const override;
  int GetBtnBadge(int id) const override;
  platform::Size GetBtnSize(int id) const override;
  int GetHoverBtn() const override { return hoverId_; }
  void SetBtnFlash(int id, bool on) override;
  bool IsFlashShowing() const override;
  void ForgetPictures() override;

  // The save manager's hover query: the first visible, enabled button under the point in
  // id order, which becomes the hover id; 0 when none.
  int HitHoverBtn(platform::Point point);
  bool IsFlashing(int id) const { return flashing_.count(id) != 0; }

 private:
  struct Button {
    // The strip's file and size; its pixels are decoded when the button is first drawn (a
    // button of a window never shown never decodes them), unless the file's header gave no
    // size and the picture was decoded to learn it.
    std::string file;
    platform::Size size;
    mutable Utility::SharedPicture picture;
    mutable bool decoded = false;
    Utility::SharedPicture badgePicture;
    bool visible = true;
    platform::Rect rect;
    int badgeX = 0;
    int badgeY = 0;
    int state = kBtnNormal;
    int badge = 0;
  };
  Button* Find(int id);
  const Button* Find(int id) const;
  void Invalidate(const platform::Rect& rect);
  void MoveBtn(Button& b, int x, int y);
  // False when `file` does not load (no file, or no picture of a known kind).
  static bool TakePicture(const std::string& file, Button* b);
  static void SetPicture(const std::string& file, Button* b);
  static const Utility::Picture* PictureOf(const Button& b);
  // Decodes the strips of the visible buttons not yet drawn; a button whose strip does not
  // decode is taken out, as it would not have been added.
  void DropUndecodable();
  void Add(int id, Button b, Utility::SharedPicture badgePicture, int x, int y, int badgeX,
           int badgeY, bool visible, int state, int badge, bool flash);

  platform::Window* owner_ = nullptr;
  IBtnGroupCallback* callback_ = nullptr;
  std::map<int, Button> buttons_;
  std::map<int, bool> flashing_;
  platform::Font badgeFont_;
  platform::ColorRef badgeColor_ = 0;
  bool showZeroBadge_ = false;
  int hoverId_ = -1;
  BtnGroupVariant variant_ = BtnGroupVariant::kLobby;
};

}  // namespace controls
