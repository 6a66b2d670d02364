/*
 * Turns the messages between a game program and the room window into scrambled bytes and back.
 * Each builder fills a zeroed buffer and scrambles it last, since a field written later would
 * travel unscrambled. ReadExeGameRecord checks the length, unscrambles a copy and decodes the
 * header; Int and Text then fetch fields by offset. Offsets count from the record's start, so
 * fields begin at 8, and writer and reader must agree on them.
 */
#include "games/sdk/exe_game_msg.h"

#include <algorithm>
#include <cstring>

#include "utility/crypto/data_scrambler.h"

namespace lobby::game {

namespace {

// Shifting fixes the byte order whatever the host's own. The offset is not checked: the caller
// sizes the record to fit.
void PutInt(std::vector<uint8_t>& record, size_t offset, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i)
    record[offset + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> Record(size_t size, int32_t command, uint32_t now) {
  std::vector<uint8_t> record(size, 0);
  PutInt(record, 0, command);
  PutInt(record, 4, int32_t(now));
  return record;
}

// Copies `text` up to its first zero into a zero-filled field, keeping room for the zero.
void PutText(std::vector<uint8_t>& record, size_t offset, size_t field, const std::string& text) {
  // A field of 32 takes at most 31 bytes; longer text is cut.
  const size_t n = std::min(std::strlen(text.c_str()), field - 1);
  std::memcpy(record.data() + offset, text.data(), n);
}

std::vector<uint8_t> Scrambled(std::vector<uint8_t> record) {
  ScrambleData(record.data(), int(record.size()));
  return record;
}

}  // namespace

std::vector<uint8_t> BuildExeHelloReply(uint32_t now, const std::string& account,
                                        const std::string& hash) {
  // 8 header bytes, 32 for the account and 64 for the hash make 104, which puts the hash at offset
  // 40.
  std::vector<uint8_t> record = Record(104, EXEGAME_HELLO, now);
  PutText(record, 8, 32, account);
  PutText(record, 40, 64, hash);
  return Scrambled(std::move(record));
}

std::vector<uint8_t> BuildExeDetach(uint32_t now) {
  return Scrambled(Record(12, EXEGAME_DETACH, now));
}

std::vector<uint8_t> BuildExeGold(uint32_t now, int32_t gold) {
  std::vector<uint8_t> record = Record(16, EXEGAME_GOLD, now);
  PutInt(record, 8, gold);
  return Scrambled(std::move(record));
}

std::vector<uint8_t> BuildExeHello(uint32_t now, const char* marker) {
  const size_t n = std::strlen(marker);
  // The extra byte stays zero and ends the marker: the default one of 21 characters gives 30
  // bytes.
  std::vector<uint8_t> record = Record(8 + n + 1, EXEGAME_HELLO, now);
  std::memcpy(record.data() + 8, marker, n);
  return Scrambled(std::move(record));
}

std::vector<uint8_t> BuildExeSetGold(uint32_t now, int32_t mode, int32_t amount) {
  std::vector<uint8_t> record = Record(16, EXEGAME_SETGOLD, now);
  PutInt(record, 8, mode);
  PutInt(record, 12, amount);
  return Scrambled(std::move(record));
}

std::vector<uint8_t> BuildExeRefresh(uint32_t now, int32_t flags) {
  std::vector<uint8_t> record = Record(12, EXEGAME_REFRESH, now);
  PutInt(record, 8, flags);
  return Scrambled(std::move(record));
}

std::vector<uint8_t> BuildExeOver(uint32_t now) {
  return Scrambled(Record(8, EXEGAME_OVER, now));
}

int32_t ExeGameRecord::Int(size_t offset) const {
  // A field past the end reads as 0, so a caller that must tell it from a real 0 has to look at
  // size.
  if (offset + 4 > bytes.size())
    return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t(bytes[offset + i]) << (8 * i);
  return int32_t(v);
}

std::string ExeGameRecord::Text(size_t offset, size_t maxBytes) const {
  if (offset >= bytes.size())
    return {};
  // Without a zero before this end, the text simply stops here.
  const size_t end = std::min(bytes.size(), offset + maxBytes);
  const auto first = bytes.begin() + std::ptrdiff_t(offset);
  const auto zero = std::find(first, bytes.begin() + std::ptrdiff_t(end), uint8_t(0));
  return std::string(first, zero);
}

std::optional<ExeGameRecord> ReadExeGameRecord(std::span<const uint8_t> data) {
  // Eight bytes at least, so both header reads below find their data. Age is not judged here; the
  // receiver calls IsFreshExeGameRecord.
  if (data.size() < 8 || data.size() >= kExeGameMaxRecord)
    return std::nullopt;
  ExeGameRecord record;
  record.bytes.assign(data.begin(), data.end());
  UnscrambleData(record.bytes.data(), int(record.bytes.size()));
  record.size = record.bytes.size();
  record.command = record.Int(0);
  record.time = uint32_t(record.Int(4));
  return record;
}

}  // namespace lobby::game
