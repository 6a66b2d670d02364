#include "controls/face_config.h"

#include <algorithm>

#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace controls {

namespace {
// A broken "num" must not make the reader loop for ever.
constexpr int kMaxFaceLines = 1000;
}  // namespace

std::vector<FaceLine> ReadFaceLines(const std::string& iniPath, std::string_view section) {
  std::vector<FaceLine> lines;
  const int count = std::min(IniGetInt(section, "num", iniPath), kMaxFaceLines);
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> fields =
        SplitString(IniGetString(section, FormatString("key%d", i), iniPath), ',');
    if (fields.size() != 2 || !Utility::IsPlainPathComponent(fields[1]))
      continue;
    lines.push_back({i, fields[0], fields[1]});
  }
  return lines;
}

int FaceNumberOf(std::string_view file) {
  if (file.empty() || file[0] < '0' || file[0] > '9')
    return -1;
  int number = 0;
  for (size_t i = 0; i < file.size() && file[i] >= '0' && file[i] <= '9' && number < 100000; ++i)
    number = number * 10 + (file[i] - '0');
  return number;
}

}  // namespace controls
