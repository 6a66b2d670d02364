#include "controls/face_config.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "base/log_thread.h"
#include "platform/files.h"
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
  // Told by its size before anything of it is read.
  const platform::FileStatus file = platform::StatPath(iniPath);
  if (file.size > kMaxFaceListBytes) {
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "ReadFaceLines: %s holds %llu bytes, more than any face list "
                             "(%llu): its faces are not read",
                             iniPath.c_str(), static_cast<unsigned long long>(file.size),
                             static_cast<unsigned long long>(kMaxFaceListBytes));
    return lines;
  }
  // One read of the file for all its keys: a list of a thousand lines would otherwise read
  // and split the whole file a thousand times.
  const IniProfileReader ini(iniPath);
  const int count = std::min(ini.GetInt(section, "num"), kMaxFaceLines);
  for (int i = 0; i < count; ++i) {
    const std::vector<std::string> fields =
        SplitString(ini.GetString(section, FormatString("key%d", i)), ',');
    if (fields.size() != 2 || !Utility::IsPlainPathComponent(fields[1]))
      continue;
    lines.push_back({i, fields[0], fields[1]});
  }
  return lines;
}

namespace {

struct SharedFace {
  std::weak_ptr<const platform::GifAnimation> face;
  uint64_t bytes = 0;
};
using FaceKey = std::tuple<std::string, int, int, int>;  // path, box, frames
std::mutex g_facesMutex;
std::map<FaceKey, SharedFace> g_faces;

uint64_t BytesOf(const platform::GifAnimation& face) {
  uint64_t bytes = 0;
  for (const platform::GifFrame& frame : face.frames)
    bytes += uint64_t(frame.pixels.Width()) * uint64_t(frame.pixels.Height()) * 4;
  return bytes;
}

// The bytes of the faces still held, forgetting the ones nobody holds.
uint64_t LiveBytesLocked() {
  uint64_t bytes = 0;
  for (auto it = g_faces.begin(); it != g_faces.end();) {
    if (it->second.face.expired()) {
      it = g_faces.erase(it);
    } else {
      bytes += it->second.bytes;
      ++it;
    }
  }
  return bytes;
}

}  // namespace

std::shared_ptr<const platform::GifAnimation> LoadSharedFace(const std::string& path,
                                                             platform::Size box, int maxFrames) {
  const FaceKey key{path, box.width, box.height, maxFrames};
  std::lock_guard<std::mutex> guard(g_facesMutex);
  auto found = g_faces.find(key);
  if (found != g_faces.end())
    if (auto face = found->second.face.lock())
      return face;
  // A face decoded at its cell's size is small; the bound holds against many of them.
  if (LiveBytesLocked() >= kMaxFaceBytes)
    return nullptr;
  auto face = std::make_shared<platform::GifAnimation>();
  if (!platform::ReadGifFile(path, face.get(), maxFrames, box))
    return nullptr;
  const uint64_t bytes = BytesOf(*face);
  if (LiveBytesLocked() + bytes > kMaxFaceBytes)
    return nullptr;
  g_faces[key] = SharedFace{face, bytes};
  return face;
}

uint64_t SharedFaceBytes() {
  std::lock_guard<std::mutex> guard(g_facesMutex);
  return LiveBytesLocked();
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
