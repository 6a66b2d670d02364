// The face list of a face folder: its "config.ini" names, per section, "num" entries
// "key0" ... each "code,file" with the picture's file name inside the folder. Shared by the
// chat text (codes to pictures) and the emoticon picker (cells to pictures). Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace controls {

struct FaceLine {
  int index = 0;     // i of "key%d"
  std::string code;  // the first field, such as "[:3]"
  std::string file;  // the second field, a plain file name inside the folder
};

// The lines of `section` that split at commas into exactly two fields and whose file is
// one plain path component (a name from the file never leaves the folder), in key order.
std::vector<FaceLine> ReadFaceLines(const std::string& iniPath, std::string_view section);

// The face number a picture file name starts with ("3.gif" gives 3); -1 when it does not
// start with a digit.
int FaceNumberOf(std::string_view file);

}  // namespace controls
