// The information panel's seven lines about the file last clicked in the grid: name,
// creation time, size, publisher, and for a recording the version, game title and
// description of its header; for a picture a fixed version and a description made from the
// current game folder. Each line keeps its text until it is set again.
//
// Plain functions over the file layer; any thread.
#pragma once

#include <array>
#include <string>

namespace companions {

// Panel lines 1 to 7 (index 0 is line 1).
using FileInfoLines = std::array<std::string, 7>;

// The publisher shown on line 4: the name the lobby writes into its recordings.
inline constexpr char kCompanyName[] = "GameCentre";
inline constexpr char kPictureVersion[] = "版本: 1.0.0.1";
// A damaged recording (also the replay's refusal).
inline constexpr char kDamagedRecording[] = "录像文件已损坏!";

// Sets the lines for the file at `path` (base/game/month/day/file); `gameFolder` is the
// main window's current game folder. Nothing changes for a path of five names or fewer
// (false). Lines 5 to 7 change only for a recording that can be read, or a picture; a
// damaged recording shows kDamagedRecording instead of its description.
bool UpdateFileInfo(const std::string& path, const std::string& gameFolder, FileInfoLines& lines);

}  // namespace companions
