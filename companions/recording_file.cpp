#include "companions/recording_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "utility/text/gbk_text.h"

namespace companions {

namespace {

constexpr size_t kSeatAt = 8;
constexpr size_t kVersionAt = 2940;
constexpr size_t kTitleAt = 3004;
constexpr size_t kKeyAt = 3036;

int32_t IntAt(std::span<const uint8_t> image, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= uint32_t(image[at + i]) << (8 * i);
  return int32_t(value);
}

std::string TextAt(std::span<const uint8_t> image, size_t at, size_t size) {
  const char* field = reinterpret_cast<const char*>(image.data() + at);
  return std::string(field, strnlen(field, size));
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::optional<RecordingHeader> ParseRecordingHeader(std::span<const uint8_t> image) {
  if (image.size() < kRecordingHeaderSize)
    return std::nullopt;
  RecordingHeader header;
  header.roomType = IntAt(image, 0);
  header.seat = IntAt(image, kSeatAt);
  header.version = TextAt(image, kVersionAt, 64);
  header.title = TextAt(image, kTitleAt, 32);
  header.gameKey = TextAt(image, kKeyAt, 32);
  header.description = TextAt(image, kRecordingDescriptionAt, kRecordingDescriptionSize);
  return header;
}

RecordingRead ReadRecordingFile(const std::string& path, std::string* image) {
  if (!platform::ReadWholeFile(path, image))
    return RecordingRead::kUnreadable;
  return image->size() < kRecordingHeaderSize ? RecordingRead::kDamaged : RecordingRead::kOk;
}

std::string StoredDescription(const std::string& text) {
  return Utility::CutGbk(std::string_view(text).substr(0, text.find('\0')),
                         kRecordingDescriptionSize - 1);
}

bool WriteRecordingDescription(const std::string& path, const std::string& text) {
  std::unique_ptr<FILE, FileCloser> file(platform::OpenFile(path, "r+b"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0 ||
      std::ftell(file.get()) < long(kRecordingHeaderSize))
    return false;
  char field[kRecordingDescriptionSize] = {};
  const std::string stored = StoredDescription(text);
  std::memcpy(field, stored.data(), stored.size());
  if (std::fseek(file.get(), long(kRecordingDescriptionAt), SEEK_SET) != 0 ||
      std::fwrite(field, 1, sizeof field, file.get()) != sizeof field)
    return false;
  return std::fflush(file.get()) == 0 && std::fclose(file.release()) == 0;
}

}  // namespace companions
