/*
 * Collects a round's recorded data and writes it as a file made of a fixed-size header followed by
 * the raw bytes. The buffer gathers messages until one carries a nonzero flag, and that message
 * also supplies the players. The header is built in a zeroed block at computed offsets, and the
 * save step joins it with the data. The buffer does not empty itself, so it has to be cleared
 * before the next round.
 */
#include "lobby/room/game_recording.h"

#include <algorithm>
#include <cstring>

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
// Ties the offsets to the declared size: 3068 plus the description's 128 and 128 unused bytes is
// 3324. Changing a field's width without the total stops the build.
static_assert(kDescriptionAt + 128 + 128 == kReplayHeaderSize);

// Written byte by byte, lowest first, so the file does not depend on the machine's byte order.
void PutInt(uint8_t* out, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i)
    out[i] = uint8_t(v >> (8 * i));
}

// Stops at the first zero byte and keeps at most field - 1 bytes. The terminator is not written
// here; it comes from the block being zeroed beforehand.
void PutText(uint8_t* out, size_t field, std::string_view text) {
  const std::string cut = Utility::CutGbk(text.substr(0, text.find('\0')), field - 1);
  std::memcpy(out, cut.data(), cut.size());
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
  // Players beyond the 50 slots are left out, and unused slots stay zero.
  for (size_t i = 0; i < players.size() && i < kReplayPlayerSlots; ++i) {
    uint8_t* slot = &header[12 + i * kReplayPlayerRecordSize];
    const SaveGamePlayer& p = players[i];
    PutInt(slot, p.areaId);
    PutInt(slot + 4, p.userId);
    // The length is bounded by the array, as a nickname that fills it may have no terminator.
    PutText(slot + 8, 24, std::string_view(p.nickname, strnlen(p.nickname, sizeof p.nickname)));
    // Six integers from offset 32 end at 56, exactly the record size.
    for (int k = 0; k < 6; ++k)
      PutInt(slot + 32 + 4 * k, p.value[k]);
  }
  PutText(&header[kPublisherAt], 128, kPublisher);
  PutText(&header[kVersionAt], 64, info.version);
  PutText(&header[kTitleAt], 32, info.title);
  PutText(&header[kKeyAt], 32, info.gameKey);
  PutText(&header[kDescriptionAt], 128, info.title + "游戏录像文件");
  return header;
}

std::string SaveRecording(const std::string& saveFolder, const RecordingInfo& info,
                          std::span<const uint8_t> data, const std::vector<SaveGamePlayer>& players,
                          const std::tm& when) {
  // Checked first, so an untitled recording creates no folder.
  if (info.title.empty())
    return {};
  const std::string folder = Utility::MakeDatedFolder(saveFolder, info.title, when);
  if (folder.empty())
    return {};
  const std::string path = folder + Utility::TimeOfDayFileName(when, ".rp");
  const std::vector<uint8_t> header = BuildReplayFileHeader(info, players);
  std::string contents(header.begin(), header.end());
  contents.append(data.begin(), data.end());
  if (!platform::WriteWholeFile(path, contents))
    return {};
  return path;
}

bool GameRecordingBuffer::Append(const MsgGsSaveGame& msg) {
  // Clamped before the conversion, because a negative length would turn into a huge unsigned one.
  const size_t length = size_t(std::clamp(msg.length, 0, MsgGsSaveGame::kMaxData));
  // Cannot wrap, since the insert below never lets the data exceed the capacity. With 51000 bytes
  // held, a message of 500 adds only its first 200.
  const size_t room = kCapacity - data_.size();
  // A stream longer than the buffer keeps its beginning; nothing is written past the end.
  data_.insert(data_.end(), msg.data, msg.data + std::min(length, room));
  // Tested after the append, so the closing message's own data belongs to the round.
  if (msg.flag == 0)
    return false;
  const int32_t count = std::clamp(msg.count, 0, MsgGsSaveGame::kMaxPlayers);
  players_.assign(msg.players, msg.players + count);
  return true;
}

void GameRecordingBuffer::Clear() {
  data_.clear();
  players_.clear();
}

}  // namespace lobby::game
