// What a room's first entry would otherwise do cold, done ahead while the player looks at a
// game's room list, one click before a room: the game's room pictures are decoded through
// the shared picture cache and held, and the table view's fonts are opened (faces, metrics,
// the glyphs of digits and of a few common characters). The table view then takes the
// pictures from the cache and finds the fonts loaded, so that entering a room for the first
// time costs what entering it again does.
//
// The work runs on a thread of its own, once; the pictures are held until the warm-up is let
// go (by then the table view holds them, or the player left the room list). Made and let go
// on one thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lobby/room/table_renderer.h"
#include "utility/draw/picture_cache.h"

namespace lobby {

class CRoomWarmUp {
 public:
  // `roomFolder`: a game's "games/<key>/room/" folder; `fonts`: the table view's fonts.
  CRoomWarmUp(std::string roomFolder, TableFonts fonts);
  // Waits for the thread, then lets the pictures go.
  ~CRoomWarmUp();
  CRoomWarmUp(const CRoomWarmUp&) = delete;
  CRoomWarmUp& operator=(const CRoomWarmUp&) = delete;

  const std::string& RoomFolder() const { return roomFolder_; }
  // Whether the pictures are decoded and the fonts opened (any thread).
  bool Done() const { return done_; }

 private:
  void Run();

  const std::string roomFolder_;
  const TableFonts fonts_;
  std::vector<Utility::SharedPicture> held_;  // the thread's alone until it is joined
  std::atomic<bool> done_{false};
  std::thread thread_;  // last: starts once the rest is made
};

}  // namespace lobby
