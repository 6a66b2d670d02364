#include "lobby/room/room_warm_up.h"

#include <utility>

#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"

namespace lobby {

namespace {

// Table numbers and counts are digits; nicknames and captions mostly Chinese, which the
// fallback face draws: a text of both opens every face the table view draws with.
constexpr const char* kSampleText = "0123456789 玩家桌号";

void OpenFont(platform::DeviceContext& dc, const platform::Font& font) {
  if (!font)
    return;
  // Drawn, not only measured: the glyphs are rendered and kept by the text engine too.
  platform::Rect rect{0, 0, dc.Target().Width(), dc.Target().Height()};
  dc.DrawText(kSampleText, font, rect, 0, 0xFFFFFF);
}

}  // namespace

CRoomWarmUp::CRoomWarmUp(std::string roomFolder, TableFonts fonts)
    : roomFolder_(std::move(roomFolder)), fonts_(std::move(fonts)), thread_([this] { Run(); }) {}

CRoomWarmUp::~CRoomWarmUp() {
  thread_.join();
}

void CRoomWarmUp::Run() {
  for (const std::string& path : RoomPictureFiles(roomFolder_))
    if (Utility::SharedPicture picture = Utility::LoadSharedPicture(path))
      held_.push_back(std::move(picture));
  platform::Surface scratch(256, 64);
  platform::DeviceContext dc(scratch);
  for (const platform::Font* font : {&fonts_.number, &fonts_.caption, &fonts_.nickname})
    OpenFont(dc, *font);
  done_ = true;
}

}  // namespace lobby
