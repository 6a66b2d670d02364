// The folder trees of the player's pictures and recordings: <root>/<sub>/<year>年<month>月/
// <day>号, created one level at a time, and the file name of a moment's time of day.
//
// Only inside the root: the sub-folder must be one plain path component, and a level that
// exists as anything but a real folder (a file, a symbolic link) stops the walk. Paths are
// GBK. Any thread.
#pragma once

#include <ctime>
#include <string>

namespace Utility {

// Creates what is missing of root/sub/"%d年%d月"/"%d号" for the local time `when` (the root
// itself one level only) and returns the day folder with a trailing '/'; empty when a level
// could not be made or is not a real folder, or when `sub` is not a plain component (an
// empty `sub` adds no level).
std::string MakeDatedFolder(const std::string& root, const std::string& sub, const std::tm& when);

// "%02d%02d%02d" of the hour, minute and second, followed by `extension` (".jpg").
std::string TimeOfDayFileName(const std::tm& when, const char* extension);

}  // namespace Utility
