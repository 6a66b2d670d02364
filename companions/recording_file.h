// The save manager's side of a game recording (.rp) file, as the lobby writes it: a
// 3324-byte header, then the recorded data to the end of the file. Little-endian:
//   0     int32 room type           8     int32 the recording player's seat
//   12    50 player slots of 56 bytes
//   2812  char[128] publisher        2940  char[64] version
//   3004  char[32] game title        3036  char[32] game module key
//   3068  char[128] description      3196  128 zero bytes
//   3324  the recorded data
// Texts are GBK, read up to their zero and never past their field.
//
// A file shorter than the header is damaged: it is refused, nothing is read past its end.
// Plain functions over the file layer; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace companions {

inline constexpr size_t kRecordingHeaderSize = 3324;
inline constexpr size_t kRecordingDescriptionAt = 3068;
inline constexpr size_t kRecordingDescriptionSize = 128;

// The header fields the save manager shows and uses.
struct RecordingHeader {
  int32_t roomType = 0;
  int32_t seat = 0;
  std::string version;
  std::string title;
  std::string gameKey;
  std::string description;
};

// The header of a file image; nothing when it is shorter than the header.
std::optional<RecordingHeader> ParseRecordingHeader(std::span<const uint8_t> image);

enum class RecordingRead { kOk, kUnreadable, kDamaged };
// Reads the whole file into `image`; kDamaged when it is shorter than the header.
RecordingRead ReadRecordingFile(const std::string& path, std::string* image);

// Stores `text` as the description: at most 127 bytes, cut at a character boundary and at
// an embedded zero, zero-filled to the field's end. Only the field is written, in place,
// so that the rest of the file and its creation time stay. False when the file cannot be
// opened for writing, is damaged, or the write fails.
bool WriteRecordingDescription(const std::string& path, const std::string& text);

// The description as it would be stored.
std::string StoredDescription(const std::string& text);

}  // namespace companions
