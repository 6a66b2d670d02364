// Zip extraction: the archive listed and unpacked into a scratch folder, under the
// extractor's own checks (names, sizes, ratios).
#include <filesystem>

#include "tests/fuzz/fuzz_target.h"
#include "utility/files/unzipper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string zip = fuzz::WriteScratchFile("package.zip", data, size);
  const std::string out = fuzz::ScratchFolder() + "unpacked/";
  {
    CUnzipper unzipper;
    if (unzipper.OpenZip(zip)) {
      UnzipEntryInfo info;
      for (int i = 0; i < unzipper.GetEntryCount() && i < 64; ++i)
        unzipper.GetEntryInfo(i, info);
      unzipper.UnzipTo(out);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(out, ignored);
  return 0;
}
