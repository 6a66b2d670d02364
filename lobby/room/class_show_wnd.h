// CClassShowWnd: the room window's first view, the game classes as picture tiles twelve to
// a page, with page buttons, page dots, dragging and an eased scroll. A click on a tile posts
// WM_GAME_CLICK with the class id to the room window. The scroll timer runs only while a
// scroll is under way and the carousel can be seen.
//
// What it holds is what it can show, however long the game list: the strip of tiles it draws
// is the one page wide window on the pages, and the class pictures are those of the tiles of
// the pages in that window, all together within kMaxPixels (held and being read). A picture
// not held yet is read on a thread of its own, and its tile drawn without it until it comes;
// one that does not fit in what is left is drawn without it until a tile leaving the view
// makes room, and one that gives none is drawn without it while the tile stays in view. Hidden (a
// class's rooms or a room in its place) it holds neither its strip, nor the class pictures, nor its
// skin pictures: all are made again when it is shown again.
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "controls/motion_timer.h"
#include "controls/skin_window.h"
#include "lobby/core/ui_messages.h"
#include "lobby/room/class_pages.h"
#include "lobby/room/room_records.h"
#include "utility/draw/picture_read_ahead.h"

namespace lobby {

class CClassShowWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr uint32_t kScrollTimer = 1001;
  static constexpr uint32_t kScrollMs = 15;
  // What the class pictures held and being read may have together.
  static constexpr int64_t kMaxPixels = Utility::PictureReadAhead::kMaxPixels;
  enum { kBtnPrevious = 2006, kBtnNext = 2007 };
  static constexpr char kBoxPicture[] = "box.png";
  static constexpr char kClassTypePicture[] = "class_type.png";
  static constexpr char kNoDownPicture[] = "nodown.png";
  static constexpr char kPointPicture[] = "point.png";
  static constexpr char kPreviousPicture[] = "btn_indexback.png";
  static constexpr char kNextPicture[] = "btn_indexnext.png";
  // The skin pictures (besides its background) the carousel draws as soon as it shows.
  static constexpr const char* kShownPictures[] = {kBoxPicture,   kClassTypePicture, kNoDownPicture,
                                                   kPointPicture, kPreviousPicture,  kNextPicture};

  CClassShowWnd();
  ~CClassShowWnd() override;

  bool Init(platform::Window* roomWnd, const std::string& skinFolder, platform::ColorRef fill,
            bool small);
  void Reload(const std::string& skinFolder, platform::ColorRef fill);
  void SetGames(const std::vector<RoomClass>& classes);
  void MarkUpdated(const std::string& gameKey);

  const CClassPages& Pages() const { return pages_; }
  const std::vector<RoomClass>& Classes() const { return classes_; }
  int Hovered() const { return hovered_; }
  bool Scrolling() const { return scrollTimer_.Running(); }
  // The drawn strip of tiles is held (only while the carousel is shown).
  bool HoldsStrip() const { return !strip_.IsEmpty(); }
  platform::Size StripSize() const { return strip_.GetSize(); }
  // The class picture of the tile, when it is held (null: not held, or the file gives none).
  const Utility::Picture* TilePicture(int tile) const;
  // How many class pictures are held, and their pixels.
  size_t TilePicturesHeld() const;
  int64_t TilePixelsHeld() const;
  // Whether the tile's picture is no longer being read: held, given by no file, or waiting
  // for room.
  bool TileSettled(int tile) const;
  // Lets the strip and the pictures go (the room window holding it is hidden): they are
  // drawn and read again at the next paint.
  void LetPicturesGo();
  void OnBtnClick(int id) override;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  bool OnSetCursor(platform::Point client) override;
  void OnTimer(uint32_t id) override;
  void OnShow(bool shown) override;

 private:
  struct Margins {
    int left, right, top, bottom;
  };
  platform::Point Visible(platform::Point client) const {
    return {client.x - margins_.left, client.y - margins_.top};
  }
  void DrawStrip();
  void DrawTile(platform::DeviceContext& dc, int index);
  void RedrawTile(int index);
  // Keeps the class pictures of the tiles in view, takes those another holds already, lets
  // the others go and starts reading what is missing.
  void TakePicturesInView();
  void ReadMissingPictures();
  // A picture read for `tile` in reading `round` has come (on this thread).
  void OnPictureRead(uint64_t round, int tile, Utility::SharedPicture picture, bool overBound);
  // The class pictures held and being read are forgotten (the classes or the skin changed, or
  // the carousel is hidden).
  void ForgetTilePictures();
  // After a button or a drag's release: the timer runs while the scroll they began does.
  void FollowScroll();
  void SkinButtons();

  platform::Window* roomWnd_ = nullptr;
  platform::ColorRef fill_ = 0;
  bool small_ = false;
  Margins margins_{63, 100, 50, 80};
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::vector<RoomClass> classes_;
  CClassPages pages_;
  platform::Surface strip_;  // the page wide window on the pages; empty while hidden
  int stripOffset_ = 0;      // the scroll offset it was drawn at
  bool stripStale_ = true;   // something in it changed since it was drawn
  std::map<int, Utility::SharedPicture> pictures_;  // tiles in view; null: the file gives none
  std::set<int> reading_;                           // tiles whose picture is being read
  std::set<int> waiting_;  // tiles in view whose picture did not fit: read once there is room
  std::unique_ptr<Utility::PictureReadAhead> reader_;
  uint64_t round_ = 0;         // changes whenever a reading is let go
  bool buttonsStale_ = false;  // the skin changed while hidden: the arrows take it when shown
  int hovered_ = -1;
  int pressX_ = -1, pressOffset_ = -1;
  controls::CMotionTimer scrollTimer_;
};

}  // namespace lobby
