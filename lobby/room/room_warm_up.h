// What a room's first entry would otherwise do cold, done ahead while the player looks at a
// game's room list, one click before a room: the game's room pictures are decoded through
// the shared picture cache and held (a picture read-ahead), and the table view's fonts are
// opened (faces, metrics, the glyphs of digits and of a few common characters) on a small
// thread of its own. The table view then takes the pictures from the cache and finds the
// fonts loaded, so that entering a room for the first time costs what entering it again does.
// The same thread then scales the table view's heads to the room's seats, which the table view
// takes when the room is entered (TakeScaledHeads).
//
// Warming only saves time: a thread that cannot start leaves its half undone, and a failure
// on either thread is left to the table view, which meets it itself when it draws. The
// pictures are held until the warm-up is let go (by then the table view holds them, or the
// player left the room list). Made and let go on one thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lobby/room/table_renderer.h"
#include "utility/draw/picture_read_ahead.h"

namespace lobby {

class CRoomWarmUp {
 public:
  // `roomFolder`: a game's "games/<key>/room/" folder; `fonts`: the table view's fonts;
  // `viewPictures`: the table view's own pictures it shows with the room's (its background);
  // `heads`: the table view's heads, scaled to the room's seats after the fonts.
  CRoomWarmUp(std::string roomFolder, TableFonts fonts,
              const std::vector<std::string>& viewPictures = {},
              std::vector<Utility::SharedPicture> heads = {});
  // Stops the font thread at its next step and waits for it; the pictures' read-ahead stops
  // between two pictures without being waited for, and the pictures are let go.
  ~CRoomWarmUp();
  CRoomWarmUp(const CRoomWarmUp&) = delete;
  CRoomWarmUp& operator=(const CRoomWarmUp&) = delete;

  const std::string& RoomFolder() const { return roomFolder_; }

  // The heads scaled so far: stops the thread at its next step (between two fonts or two
  // heads) and waits for it; the heads it did not scale are scaled when first drawn. Once;
  // after it the warm-up holds no heads.
  ScaledHeads TakeScaledHeads();
  // Waits for the thread to end all its work, unstopped (for a full set of heads).
  void Finish();

 private:
  void OpenFonts();
  void ScaleHeads();

  const std::string roomFolder_;
  const TableFonts fonts_;
  std::atomic<bool> stop_{false};
  ScaledHeads scaled_;                  // the thread's until it is joined
  Utility::PictureReadAhead pictures_;  // does nothing when its thread cannot start
  std::thread fontThread_;              // started in the constructor's body, once the rest is made
};

}  // namespace lobby
