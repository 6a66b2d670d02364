// A recording (.rp) file as the save manager reads it: its bytes and, for a whole recording,
// the fields the game library reads from them (games/sdk/game_recording.h: the lobby's
// 3324-byte header, then the recorded data to the end of the file). A damaged file (too short
// for its header, a text without its terminator, a player slot out of place) is refused, and
// nothing is read past its end.
//
// Plain functions over the file layer; any thread.
#pragma once

#include <string>

#include "games/sdk/game_recording.h"

namespace companions {

struct RecordingImage {
  std::string bytes;
  lobby::game::ReplayFile file;  // its data lies in `bytes`
};

enum class RecordingRead { kOk, kUnreadable, kDamaged };
// Reads the file into `image`; its fields only with kOk.
RecordingRead ReadRecordingFile(const std::string& path, RecordingImage* image);

}  // namespace companions
