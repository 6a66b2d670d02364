#include "companions/file_info.h"

#include <cinttypes>
#include <vector>

#include "companions/recording_file.h"
#include "companions/save_folders.h"
#include "platform/files.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace companions {

namespace {

void SetRecordingLines(const std::string& path, FileInfoLines& lines) {
  RecordingImage image;
  switch (ReadRecordingFile(path, &image)) {
    case RecordingRead::kUnreadable:
      return;  // the lines keep what they showed
    case RecordingRead::kDamaged:
      lines[4] = "版本: ";
      lines[5] = "游戏: ";
      lines[6] = kDamagedRecording;
      return;
    case RecordingRead::kOk:
      break;
  }
  lines[4] = "版本: " + image.file.version;
  lines[5] = "游戏: " + image.file.title;
  lines[6] = "描叙: " + image.file.description;
}

}  // namespace

bool UpdateFileInfo(const std::string& path, const std::string& gameFolder, FileInfoLines& lines) {
  const std::vector<std::string> parts = SplitString(path, '/');
  // Counts the parts the split returns: a/b/c/d/e has five and is refused before a line changes,
  // a/b/c/d/e/f has six and passes.
  if (parts.size() <= 5)
    return false;
  const std::string& name = parts.back();
  lines[0] = "文件名: " + name;
  const platform::FileStatus status = platform::StatPath(path);
  if (status.exists) {
    lines[1] = "创建时间: " + FormatDateTime(platform::FileBirthTime(path));
    lines[2] = FormatString("大小: %" PRIu64 "字节", status.size);
  } else {
    // The file went after the listing: nothing to tell of it.
    lines[1] = "创建时间: ";
    lines[2] = "大小: ";
  }
  lines[3] = "公司: ";
  // Appended in a second step because a string literal and a char array cannot be joined with +.
  lines[3] += kCompanyName;
  switch (KindOfFileName(name)) {
    case SaveFileKind::kRecording:
      SetRecordingLines(path, lines);
      break;
    case SaveFileKind::kPicture:
      lines[4] = kPictureVersion;
      lines[5] = "游戏: " + gameFolder;
      lines[6] = "描叙: " + gameFolder + "游戏截图";
      break;
    case SaveFileKind::kNone:
      break;
  }
  return true;
}

}  // namespace companions
