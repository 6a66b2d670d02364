// Draws the tables of a CTableModel into a back buffer of the content's size: tables,
// locks, captions, chairs, heads, VIP badges, statuses, nicknames, table numbers and the
// frame round the player's own table (mode 2); tables with a join button and a player count
// (mode 3); the waiting animation (modes 0 and 1). The 2-D table view copies the part of the
// buffer it shows; one table is drawn again on its own when its seats change.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "utility/draw/picture.h"

namespace lobby {

class CTableModel;

struct TableColours {
  platform::ColorRef background = 0;
  platform::ColorRef tableNumber = 0;
  platform::ColorRef caption = 0;
  platform::ColorRef nickname = 0;
  platform::ColorRef vipNickname = 0;
  platform::ColorRef ownOutline = 0;
  platform::ColorRef ownFrame = 0;
};

struct TableFonts {
  platform::Font number;
  platform::Font caption;
  platform::Font nickname;
};

class CTableRenderer {
 public:
  static constexpr int kWaitFrames = 12;

  void SetColours(const TableColours& colours) { colours_ = colours; }
  const TableColours& Colours() const { return colours_; }
  void SetFonts(TableFonts fonts) { fonts_ = std::move(fonts); }
  // The heads "../../head/<n>.png" (n from 0 to count - 1; one that does not load is left
  // out) and "vip.png" of the skin folder.
  void LoadSkinPictures(const std::string& skinFolder, int headCount);
  // The room pictures of a game's folder "games/<key>/room/" and its layout file, handed to
  // the model (call after the model's SetRoom: the frame sizes follow its mode).
  void LoadRoom(const std::string& roomFolder, CTableModel& model);

  // Lays the model out for the client and draws every table into a new buffer.
  void Rebuild(CTableModel& model, platform::Size client);
  // Draws one table again (mode 3: every table, as the join hover may move).
  void DrawTable(const CTableModel& model, int32_t table);
  // Draws the next frame of the waiting animation (modes 0 and 1).
  void DrawWaitFrame();

  // The seat or table under the mouse: drawn hovered.
  void SetHoveredSeat(int32_t table, int32_t seat) { hoveredSeat_ = {table, seat}; }
  std::pair<int32_t, int32_t> HoveredSeat() const { return hoveredSeat_; }
  void SetHoveredTable(int32_t table) { hoveredTable_ = table; }
  int32_t HoveredTable() const { return hoveredTable_; }

  const platform::Surface& Buffer() const { return buffer_; }

 private:
  void DrawSeatTable(platform::DeviceContext& dc, const CTableModel& model, int32_t table);
  void DrawJoinTable(platform::DeviceContext& dc, const CTableModel& model, int32_t table,
                     bool fromPaintAll);
  void DrawWait(platform::DeviceContext& dc, int frame);

  TableColours colours_;
  TableFonts fonts_;
  std::vector<Utility::PicturePtr> heads_;
  Utility::PicturePtr vip_;
  Utility::PicturePtr table_, chair_, status_, lock_, join_, wait_;
  platform::Surface buffer_;
  std::pair<int32_t, int32_t> hoveredSeat_{-1, -1};
  int32_t hoveredTable_ = -1;
  int waitFrame_ = 0;
};

}  // namespace lobby
