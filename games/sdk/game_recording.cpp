/*
 * Turns one recorded round into the bytes of a replay file and back. SaveRecording makes the dated
 * folder, has BuildReplayFileHeader lay out the fixed header, and writes that header with the
 * recorded data behind it. ReadReplayFile walks the same offsets and gives up at the first field
 * that does not fit. Both directions share the offset constants, but the field widths are repeated
 * as literals where they are used and have to change along with them.
 */
#include "games/sdk/game_recording.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "utility/dated_folder.h"
#include "utility/text/gbk_text.h"

namespace lobby::game {

namespace {

constexpr char kPublisher[] = "GameCentre";
constexpr size_t kPublisherAt = 12 + kReplayPlayerSlots * kReplayPlayerRecordSize;  // 2812
constexpr size_t kVersionAt = kPublisherAt + 128;                                   // 2940
constexpr size_t kTitleAt = kVersionAt + 64;                                        // 3004
constexpr size_t kKeyAt = kTitleAt + 32;                                            // 3036
constexpr size_t kDescriptionAt = kKeyAt + 32;                                      // 3068
// 3068 + 128 + 128 = 3324: the description and the zero block behind it end exactly where the data
// begins, so a width changed in the chain of offsets alone stops the build.
static_assert(kDescriptionAt + 128 + 128 == kReplayHeaderSize);

void PutInt(uint8_t* out, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i)
    out[i] = uint8_t(v >> (8 * i));
}

// Copies the text's own bytes and adds no terminator: the zeros behind them are those the header
// was created with, so the target must still be zero. The limit of field - 1 keeps at least one; a
// 24-byte name takes at most 23 bytes.
void PutText(uint8_t* out, size_t field, std::string_view text) {
  const std::string cut = Utility::CutGbk(text.substr(0, text.find('\0')), field - 1);
  std::memcpy(out, cut.data(), cut.size());
}

int32_t GetInt(const uint8_t* in) {
  // Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more shifted by 24
  // would not fit an int.
  return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                 uint32_t(in[3]) << 24);
}

// The text of a zero-terminated field; nothing when the field holds no terminator.
std::optional<std::string> GetText(std::span<const uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), uint8_t(0));
  if (end == field.end())
    return std::nullopt;
  return std::string(field.begin(), end);
}

bool AllZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

int32_t OwnRecordingSeat(const std::vector<SaveGamePlayer>& players, int32_t areaId,
                         int32_t userId) {
  int32_t seat = 0;
  for (const SaveGamePlayer& p : players)
    if (p.areaId == areaId && p.userId == userId)
      seat = p.value[SaveGamePlayer::kSeat];
  return seat;
}

std::vector<uint8_t> BuildReplayFileHeader(const RecordingInfo& info,
                                           const std::vector<SaveGamePlayer>& players) {
  std::vector<uint8_t> header(kReplayHeaderSize, 0);
  PutInt(&header[0], info.roomType);
  PutInt(&header[4], info.tally);
  PutInt(&header[8], info.seat);
  // Slot i starts at 12 + i * 56, so the second player's is at 68. Players past the fiftieth are
  // dropped.
  for (size_t i = 0; i < players.size() && i < kReplayPlayerSlots; ++i) {
    uint8_t* slot = &header[12 + i * kReplayPlayerRecordSize];
    const SaveGamePlayer& p = players[i];
    PutInt(slot, p.areaId);
    PutInt(slot + 4, p.userId);
    // The bounded length keeps the read inside the array when a nickname fills it without a
    // terminator.
    PutText(slot + 8, 24, std::string_view(p.nickname, strnlen(p.nickname, sizeof p.nickname)));
    for (int k = 0; k < 6; ++k)
      PutInt(slot + 32 + 4 * k, p.value[k]);
  }
  PutText(&header[kPublisherAt], 128, kPublisher);
  PutText(&header[kVersionAt], 64, info.version);
  PutText(&header[kTitleAt], 32, info.title);
  PutText(&header[kKeyAt], 32, info.gameKey);
  // Built from the uncut title, so it can hold more of a long name than the 31 bytes of the title
  // field.
  PutText(&header[kDescriptionAt], 128, info.title + "游戏录像文件");
  return header;
}

std::string SaveRecording(const std::string& saveFolder, const RecordingInfo& info,
                          std::span<const uint8_t> data, const std::vector<SaveGamePlayer>& players,
                          const std::tm& when) {
  if (info.title.empty())
    return {};
  const std::string folder = Utility::MakeDatedFolder(saveFolder, info.title, when);
  if (folder.empty())
    return {};
  // Joined without a separator, so the folder has to end in one.
  const std::string path = folder + Utility::TimeOfDayFileName(when, ".rp");
  const std::vector<uint8_t> header = BuildReplayFileHeader(info, players);
  std::string contents(header.begin(), header.end());
  contents.append(data.begin(), data.end());
  if (!platform::WriteWholeFile(path, contents))
    return {};
  return path;
}

std::optional<ReplayFile> ReadReplayFile(std::span<const uint8_t> file) {
  // A file of exactly 3324 bytes passes and yields empty data; past this check every fixed offset
  // below is in range.
  if (file.size() < kReplayHeaderSize)
    return std::nullopt;
  ReplayFile replay;
  replay.roomType = GetInt(&file[0]);
  replay.tally = GetInt(&file[4]);
  replay.seat = GetInt(&file[8]);
  // The players fill the first slots; an empty slot ends them and every later one is empty.
  bool ended = false;
  for (size_t i = 0; i < kReplayPlayerSlots; ++i) {
    const std::span<const uint8_t> slot =
        file.subspan(12 + i * kReplayPlayerRecordSize, kReplayPlayerRecordSize);
    // A slot counts as empty only when all 56 bytes are zero; a nameless player with a nonzero id
    // is still read.
    if (AllZero(slot)) {
      ended = true;
      continue;
    }
    const std::optional<std::string> name = GetText(slot.subspan(8, 24));
    if (ended || !name)
      return std::nullopt;
    ReplayPlayerRecord& player = replay.players.emplace_back();
    player.areaId = GetInt(&slot[0]);
    player.userId = GetInt(&slot[4]);
    player.name = *name;
    for (size_t k = 0; k < 6; ++k)
      player.value[k] = GetInt(&slot[32 + 4 * k]);
  }
  struct TextField {
    std::string ReplayFile::*text;
    size_t at, width;
  };
  // The description may run into the reserved block behind it (a save manager that edits
  // it in place may use both).
  static constexpr TextField kTexts[] = {
      {&ReplayFile::publisher, kPublisherAt, 128},
      {&ReplayFile::version, kVersionAt, 64},
      {&ReplayFile::title, kTitleAt, 32},
      {&ReplayFile::gameKey, kKeyAt, 32},
      {&ReplayFile::description, kDescriptionAt, 256},
  };
  for (const TextField& field : kTexts) {
    // Bytes behind the first zero are ignored, so leftovers of a longer text do no harm.
    std::optional<std::string> text = GetText(file.subspan(field.at, field.width));
    if (!text)
      return std::nullopt;
    replay.*field.text = std::move(*text);
  }
  replay.data = file.subspan(kReplayHeaderSize);
  return replay;
}
}  // namespace lobby::game
