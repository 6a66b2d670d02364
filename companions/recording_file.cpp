/*
 * Reads a recording whole into memory and parses it there, telling an unreadable file from a
 * damaged one.
 */
#include "companions/recording_file.h"

#include <span>

#include "platform/files.h"

namespace companions {

RecordingRead ReadRecordingFile(const std::string& path, RecordingImage* image) {
  if (!platform::ReadWholeFile(path, &image->bytes))
    return RecordingRead::kUnreadable;
  std::optional<lobby::game::ReplayFile> file = lobby::game::ReadReplayFile(
      std::span(reinterpret_cast<const uint8_t*>(image->bytes.data()), image->bytes.size()));
  // The bytes are already in the image here, but its fields stay untouched.
  if (!file)
    return RecordingRead::kDamaged;
  image->file = std::move(*file);
  return RecordingRead::kOk;
}

}  // namespace companions
