// A recording (.rp) file as the save manager reads it back: its header, player slots and
// texts, and its description as it would be stored again.
#include "companions/recording_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("round.rp", data, size);
  companions::RecordingImage image;
  if (companions::ReadRecordingFile(path, &image) == companions::RecordingRead::kOk)
    lobby::game::StoredReplayDescription(image.file.description);
  return 0;
}
