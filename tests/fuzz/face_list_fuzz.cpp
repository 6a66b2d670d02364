// A face folder's list (its config.ini) as the chat text and the emoticon picker read it.
#include "controls/face_config.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("config.ini", data, size);
  for (const char* section : {"config", "channel"})
    for (const controls::FaceLine& line : controls::ReadFaceLines(path, section))
      controls::FaceNumberOf(line.file);
  return 0;
}
