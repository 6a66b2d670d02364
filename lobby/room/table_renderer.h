// Draws the tables of a CTableModel: tables, locks, captions, chairs, heads, VIP badges,
// statuses, nicknames, table numbers and the frame round the player's own table (mode 2);
// tables with a join button and a player count (mode 3); the waiting animation (modes 0 and
// 1). It keeps no picture of the room: the 2-D table view has it paint the part of the
// content it shows, and only the tables that reach into that part, so a room of a hundred
// tables costs what its visible ones cost. A changed table asks for its own area again.
//
// What is the same for every table is drawn once: a table's empty cell (background, table,
// lock and every chair), for each look a table has, is composed when first needed after a
// layout and copied into each table's cell; the parts of the cell where a player, his texts
// or the caption go are copied from the same cell without chairs, and the chairs there are
// drawn again in their order, so the pixels are those of drawing the table piece by piece.
// The heads are scaled to the seat once and copied.
//
// The renderer: user-interface thread only. GameRoomFolder and RoomPictureFiles only build
// names and may be called from any thread (the room's warm-up does).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "utility/draw/picture_cache.h"

namespace lobby {

class CTableModel;
struct TableCell;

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

// A head scaled to a seat, as the tables show it: `size` is the seat's less two pixels on
// every side. Any thread.
platform::Surface ScaleHead(const Utility::Picture& head, platform::Size size);
// The size a head is shown at in a seat of `seat`'s size: two pixels less on every side; empty
// when the seat leaves no room.
platform::Size HeadSizeIn(platform::Size seat);
// The heads' size in a room folder's seats (its layout file and chair picture); empty when
// the room shows no heads. Any thread: it decodes the chair through the picture cache.
platform::Size RoomHeadSize(const std::string& roomFolder);

// Heads scaled ahead (the room list's warm-up), for a renderer to take: `heads[i]` is
// `from[i]` scaled to `size`; a warm-up stopped half way has scaled only the first of `from`.
struct ScaledHeads {
  platform::Size size;
  std::vector<Utility::SharedPicture> from;
  std::vector<platform::Surface> heads;
};

// A game's room folder, "games/<key>/room/" of the program folder.
std::string GameRoomFolder(const std::string& programFolder, const std::string& gameKey);
// The pictures of a room folder that LoadRoom takes, in its order.
std::vector<std::string> RoomPictureFiles(const std::string& roomFolder);

class CTableRenderer {
 public:
  static constexpr int kWaitFrames = 12;

  // The composed empty tables hold the background colour: they are made again.
  void SetColours(const TableColours& colours) {
    colours_ = colours;
    for (EmptyTable& e : emptyTables_)
      e = EmptyTable{};
  }
  const TableColours& Colours() const { return colours_; }
  void SetFonts(TableFonts fonts) { fonts_ = std::move(fonts); }
  const TableFonts& Fonts() const { return fonts_; }
  // The heads "../../head/<n>.png" (n from 0 to count - 1; one that does not load is left
  // out) and "vip.png" of the skin folder.
  void LoadSkinPictures(const std::string& skinFolder, int headCount);
  const std::vector<Utility::SharedPicture>& Heads() const { return heads_; }
  // Takes heads scaled ahead when they are of this renderer's heads: the first of them or all
  // (the rest are scaled when first drawn). Those it has scaled for another size are let go,
  // as a layout for that size would.
  void TakeScaledHeads(ScaledHeads scaled);
  // The room pictures of a game's folder "games/<key>/room/" and its layout file, handed to
  // the model (call after the model's SetRoom: the frame sizes follow its mode).
  void LoadRoom(const std::string& roomFolder, CTableModel& model);

  // How far a table's drawing may reach past its cell (nicknames above and below the seats
  // near its edge): a table whose cell is farther from an area than this leaves it alone.
  static constexpr int kOverreach = 32;

  // Lays the model out for the client; the waiting animation starts again at its first
  // frame, and mode 3's counts take the caption colour until a table changes.
  void Layout(CTableModel& model, platform::Size client);
  // Paints `area` of the content (content coordinates, which are the context's logical
  // ones): the background colour, then, in index order, every table that reaches into it,
  // or the waiting animation. Nothing without a content (no layout).
  void Paint(platform::DeviceContext& dc, const CTableModel& model,
             const platform::Rect& area) const;
  // One table changed (its seats, status or hover): the content area to paint again. In
  // mode 3 every table is drawn again, its count in the nickname colour.
  platform::Rect TableChanged(const CTableModel& model, int32_t table);
  // The next frame of the waiting animation (modes 0 and 1): the content area to paint
  // again.
  platform::Rect NextWaitFrame(const CTableModel& model);

  // The seat or table under the mouse: drawn hovered.
  void SetHoveredSeat(int32_t table, int32_t seat) { hoveredSeat_ = {table, seat}; }
  std::pair<int32_t, int32_t> HoveredSeat() const { return hoveredSeat_; }
  void SetHoveredTable(int32_t table) { hoveredTable_ = table; }
  int32_t HoveredTable() const { return hoveredTable_; }

  int WaitFrame() const { return waitFrame_; }

  // Off: every table is drawn piece by piece (the drawing the composed empty tables must
  // match; for comparisons). Takes effect at the next Layout.
  void SetComposedTables(bool on) { composedWanted_ = on; }
  // The empty tables are composed for the current layout.
  bool ComposedTables() const { return composed_; }

 private:
  // A table's empty cell in one look (status frame, lock): with every chair and without.
  struct EmptyTable {
    bool made = false;
    platform::Surface withChairs, withoutChairs;
  };
  // Every table's cell holds its table, lock and chairs at the same places, all inside it.
  bool TablesAlike(const CTableModel& model) const;
  // The cell's background, its table in its status frame and its lock.
  void DrawTableBody(platform::DeviceContext& dc, const CTableModel& model,
                     const TableCell& t) const;
  const EmptyTable& EmptyTableOf(const CTableModel& model, const TableCell& t) const;
  const platform::Surface* ScaledHead(int32_t head, platform::Size size) const;
  void DrawSeatTable(platform::DeviceContext& dc, const CTableModel& model, int32_t table) const;
  void DrawJoinTable(platform::DeviceContext& dc, const CTableModel& model, int32_t table) const;
  platform::Rect WaitRect(const CTableModel& model) const;

  TableColours colours_;
  TableFonts fonts_;
  std::vector<Utility::SharedPicture> heads_;
  Utility::SharedPicture vip_;
  Utility::SharedPicture table_, chair_, status_, lock_, join_, wait_;
  std::pair<int32_t, int32_t> hoveredSeat_{-1, -1};
  int32_t hoveredTable_ = -1;
  int waitFrame_ = 0;
  bool countsInCaptionColour_ = true;  // mode 3: laid out since the last table change
  bool composedWanted_ = true;
  bool composed_ = false;
  // By status frame (0-2) and lock; made when a table of that look is first painted.
  mutable std::array<EmptyTable, 6> emptyTables_;
  // The heads scaled to the seat, by head; empty until first drawn at that size.
  mutable std::vector<platform::Surface> scaledHeads_;
  mutable platform::Size scaledHeadSize_;
};

}  // namespace lobby
