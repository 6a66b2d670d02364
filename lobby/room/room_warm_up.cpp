#include "lobby/room/room_warm_up.h"

#include <system_error>
#include <utility>

#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"

namespace lobby {

namespace {

// Table numbers and counts are digits; nicknames and captions mostly Chinese, which the
// fallback face draws: a text of both opens every face the table view draws with.
constexpr const char* kSampleText = "0123456789 玩家桌号";

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

}  // namespace

CRoomWarmUp::CRoomWarmUp(std::string roomFolder, TableFonts fonts,
                         const std::vector<std::string>& viewPictures,
                         std::vector<Utility::SharedPicture> heads)
    : roomFolder_(std::move(roomFolder)),
      fonts_(std::move(fonts)),
      pictures_(Joined(RoomPictureFiles(roomFolder_), viewPictures)) {
  scaled_.from = std::move(heads);
  // Out of threads the room list still opens: the room's first entry then does it all itself.
  try {
    fontThread_ = std::thread([this] {
      OpenFonts();
      ScaleHeads();
    });
  } catch (const std::system_error&) {
  }
}

CRoomWarmUp::~CRoomWarmUp() {
  // Let go before it ended (the player left the list at once): what is not opened yet is not
  // wanted, and the user-interface thread waits here.
  stop_ = true;
  if (fontThread_.joinable())
    fontThread_.join();
}

void CRoomWarmUp::Finish() {
  if (fontThread_.joinable())
    fontThread_.join();
}

ScaledHeads CRoomWarmUp::TakeScaledHeads() {
  stop_ = true;
  if (fontThread_.joinable())
    fontThread_.join();
  return std::move(scaled_);
}

void CRoomWarmUp::ScaleHeads() {
  // As the fonts: a failure here is met again where the table view scales the head itself.
  try {
    if (scaled_.from.empty() || stop_)
      return;
    scaled_.size = RoomHeadSize(roomFolder_);
    if (scaled_.size.width <= 0 || scaled_.size.height <= 0)
      return;
    for (const Utility::SharedPicture& head : scaled_.from) {
      if (stop_)
        break;
      scaled_.heads.push_back(ScaleHead(*head, scaled_.size));
    }
  } catch (...) {
    scaled_.heads.clear();
  }
}

void CRoomWarmUp::OpenFonts() {
  // An exception leaving this thread would end the lobby for a speed-up: a font that fails
  // here (out of memory, say) fails again where the table view draws with it.
  try {
    platform::Surface scratch(256, 64);
    platform::DeviceContext dc(scratch);
    const platform::Rect rect{0, 0, scratch.Width(), scratch.Height()};
    for (const platform::Font* font : {&fonts_.number, &fonts_.caption, &fonts_.nickname}) {
      // One font is one step: opening a face cannot be cut short, but the rest can be left.
      if (stop_)
        return;
      // Drawn, not only measured: the glyphs are rendered and kept by the text engine too.
      if (*font)
        dc.DrawText(kSampleText, *font, rect, 0, 0xFFFFFF);
    }
  } catch (...) {
  }
}

}  // namespace lobby
